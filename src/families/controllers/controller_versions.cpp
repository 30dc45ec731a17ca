/*
 * Turns a controller's version reply into a table row and the switches that decide how its user
 * list is handled. Both parsers look the firmware up first and then combine the matched layout
 * with the build number read from the record's firmware text. The record size is derived from the
 * same layout and switches.
 */
#include "families/controllers/controller_versions.h"

#include <QStringList>

#include "families/kit/version_lookup.h"
#include "link/identification.h"

namespace {
constexpr int kBuildDigits = 2;

int buildOf(const ConnectionRecord& record) {
  return versionBuild(QString::fromLatin1(record.firmwareText));
}
}  // namespace

// For "1.4.123b" the third part yields the digits "123", of which the first two give build 12.
// Reading stops at the first character that is not a digit.
int versionBuild(const QString& versionText) {
  const QStringList parts = versionText.trimmed().split(QLatin1Char('.'));
  if (parts.size() < 3) return -1;
  QString digits;
  for (QChar c : parts[2]) {
    if (!c.isDigit()) break;
    digits += c;
  }
  if (digits.isEmpty()) return -1;
  return digits.left(kBuildDigits).toInt();
}

int dunviUserDatabaseMode(int layoutIndex, int build) {
  if (layoutIndex >= 8) return 1;
  if (layoutIndex == 4 && build >= 2) return 1;
  if (layoutIndex == 6) return 2;
  return 0;
}

// A build of -1, from a text without a third number, fails the layout 4 test here and in the Dunvi
// rule.
bool feskalValidFrom(int layoutIndex, int build) {
  return layoutIndex > 4 || (layoutIndex == 4 && build >= 1);
}

// The matched row of the family's table, or -1.
static int lookUp(const char* table, const char* reply, int connection, ConnectionRecord& record,
           const std::function<void(int)>& beginLookup) {
  const VersionRules rules{QString::fromLatin1(table), {}};
  // The record's layout index is used only after a match; a failed lookup gives -1 whatever the
  // record holds.
  return lookUpFamilyVersion(rules, reply, connection, record, beginLookup) ? record.layoutIndex : -1;
}

int VersionParserDunvi(const char* reply, int connection, ConnectionRecord& record,
                       const std::function<void(int)>& beginLookup, UserDatabaseSwitches& switches) {
  const int row = lookUp("Vertions_Dunvi", reply, connection, record, beginLookup);
  switches.UDatabaseEnabled = row < 0 ? 0 : dunviUserDatabaseMode(row, buildOf(record));
  return row;
}

int VersionParserFeskal(const char* reply, int connection, ConnectionRecord& record,
                        const std::function<void(int)>& beginLookup, UserDatabaseSwitches& switches) {
  const int row = lookUp("Vertions_Hulmet", reply, connection, record, beginLookup);
  switches.UDatabaseEnabled = 0;
  switches.UdatabaseModified = row >= 0 && feskalValidFrom(row, buildOf(record));
  return row;
}

// The 16-byte cases are tested first, and UdatabaseModified counts for the Feskal alone.
int userRecordSize(int deviceType, int layoutIndex, const UserDatabaseSwitches& switches) {
  if (deviceType == DeviceBrelt || (deviceType == DeviceDunvi && layoutIndex <= 1)) return 16;
  return deviceType == DeviceFeskal && switches.UdatabaseModified ? 56 : 52;
}
