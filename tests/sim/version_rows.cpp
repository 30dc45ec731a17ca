/*
 * Finds one row of a section in the version tables file and turns it into a firmware text or an
 * image size for a simulated device. Both lookups go through rowFields, which opens and scans the
 * file again on each call, so nothing is cached. defaultImageSize builds on the size lookup. A
 * failed lookup gives an empty text or 0 and reports no error.
 */
#include "version_rows.h"

#include <QFile>
#include <QStringList>

#include "config_image.h"
#include "device_models.h"
#include "sim_options.h"

namespace sim {
namespace {

// The fields of row `row` of section `table`: label, lowest minor, highest minor, major and, for
// the families whose file is their raw image, the image size. Empty when anything is missing.
QStringList rowFields(const QString& tablesFile, const QString& table, int row) {
  QFile file(tablesFile);
  if (row < 0 || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString header = '[' + table + ']';
  bool inTable = false;
  int index = 0;
  while (!file.atEnd()) {
    const QString text = QString::fromUtf8(file.readLine()).trimmed();
    if (text.isEmpty() || text.startsWith('#')) continue;
    if (text.startsWith('[')) {
      // The next header ends the wanted section, so a row number past its end gives nothing
      // instead of a row of the section after it.
      if (inTable) return {};
      inTable = text == header;
      continue;
    }
    // Outside the section the || stops before index++, so only rows of the wanted section are
    // counted.
    if (!inTable || index++ != row) continue;
    const QStringList fields = text.split('|');
    return fields.size() == 4 || fields.size() == 5 ? fields : QStringList{};
  }
  return {};
}

}  // namespace

QString firmwareOfRow(const QString& tablesFile, const QString& table, int row) {
  const QStringList fields = rowFields(tablesFile, table, row);
  if (fields.isEmpty()) return {};
  bool minorOk = false;
  bool majorOk = false;
  const int minor = fields[1].trimmed().toInt(&minorOk);
  const int major = fields[3].trimmed().toInt(&majorOk);
  if (!minorOk || !majorOk) return {};
  // Major 1 and minor 5 give "1.05.0".
  return QStringLiteral("%1.%2.0").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

int imageSizeOfRow(const QString& tablesFile, const QString& table, int row) {
  const QStringList fields = rowFields(tablesFile, table, row);
  // A size that is not a number converts to 0, and qMax turns a negative one into 0 as well.
  return fields.size() == 5 ? qMax(0, fields[4].trimmed().toInt()) : 0;
}

int defaultImageSize(const Options& options, const DeviceModel& model) {
  const int rowSize = options.layoutIndex >= 0
                          ? imageSizeOfRow(options.versionTables, model.versionTable, options.layoutIndex)
                          : 0;
  return rowSize > 0 ? qMin(rowSize, kMaxImageSize) : kDefaultImageSize;
}

}  // namespace sim
