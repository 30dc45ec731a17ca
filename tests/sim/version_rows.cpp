#include "version_rows.h"

#include <QFile>
#include <QStringList>

namespace sim {

QString firmwareOfRow(const QString& tablesFile, const QString& table, int row) {
  QFile file(tablesFile);
  if (row < 0 || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QString header = '[' + table + ']';
  bool inTable = false;
  int index = 0;
  while (!file.atEnd()) {
    const QString text = QString::fromUtf8(file.readLine()).trimmed();
    if (text.isEmpty() || text.startsWith('#')) continue;
    if (text.startsWith('[')) {
      if (inTable) return {};
      inTable = text == header;
      continue;
    }
    if (!inTable || index++ != row) continue;
    const QStringList fields = text.split('|');
    if (fields.size() != 4) return {};
    bool minorOk = false;
    bool majorOk = false;
    const int minor = fields[1].trimmed().toInt(&minorOk);
    const int major = fields[3].trimmed().toInt(&majorOk);
    if (!minorOk || !majorOk) return {};
    return QStringLiteral("%1.%2.0").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
  }
  return {};
}

}  // namespace sim
