#include "families/kit/version_lookup.h"

#include <QByteArray>

#include <exception>

#include "core/error_log.h"
#include "link/version_tables.h"

bool lookUpFamilyVersion(const VersionRules& rules, const char* reply, int connection,
                         ConnectionRecord& record, const std::function<void(int)>& beginLookup) {
  try {
    if (connection == kUsbConnection && beginLookup) beginLookup(connection);
    // The older families' text is shaped as the newer ones write it, so one lookup serves both.
    const QByteArray shaped = rules.text == VersionRules::Text::AfterFirstV
                                  ? " V" + versionTextAfterFirstV(reply).toLatin1()
                                  : QByteArray(reply);
    const int row = lookUpVersion(record, VersionTables::rows(rules.table), shaped.constData());
    if (row < 0) return false;
    record.featureLevel = 0;
    if (rules.variants) rules.variants(record, reply);
    return true;
  } catch (const std::exception& error) {
    ErrorToFile(error, "version lookup");
    return false;
  }
}
