/*
 * Loads the firmware version tables from a text file and finds the row into which a device's
 * version falls. tableForDevice() names the table, rows() fetches it and loads the file on first
 * use, and lookUpVersion() cuts the version out of the reply and puts the matching row's index
 * into the connection record. The loaded tables sit in one store behind a mutex. A table with a
 * malformed row or a wrong row count is left out, and rows() then returns an empty list for it.
 */
#include "link/version_tables.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <cstring>
#include <mutex>

#include "core/error_log.h"
#include "core/program_folder.h"

namespace {

const QString kTablesFile = QStringLiteral("Resources/versions.dat");

QString lineOf(const char* from) {
  // strcspn() also stops at the closing zero, so text without a line end is taken whole.
  return QString::fromLatin1(from, static_cast<qsizetype>(std::strcspn(from, "\r\n")));
}

std::optional<Ver> parseRow(const QString& line) {
  const QStringList fields = line.split(QLatin1Char('|'));
  // The fields are label, first minor, last minor, major and an optional image size: "A|10|19|3"
  // covers 3.10 to 3.19. Without the fifth field imageSize keeps its default.
  if (fields.size() != 4 && fields.size() != 5) return std::nullopt;
  Ver row;
  row.label = fields[0].trimmed().toStdString();
  bool ok[3] = {};
  row.minorFrom = fields[1].trimmed().toInt(&ok[0]);
  row.minorTo = fields[2].trimmed().toInt(&ok[1]);
  row.major = fields[3].trimmed().toInt(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
  if (fields.size() == 5) {
    bool sizeOk = false;
    row.imageSize = fields[4].trimmed().toInt(&sizeOk);
    if (!sizeOk || row.imageSize <= 0 || row.imageSize > int32_t(kImageSize)) return std::nullopt;
  }
  return row;
}

struct Store {
  std::mutex mutex;
  QHash<QString, std::vector<Ver>> tables;
  bool loaded = false;
};

Store& store() {
  // Built on first use, so it does not depend on the order in which global objects are
  // constructed.
  static Store instance;
  return instance;
}

using Sections = QHash<QString, std::vector<Ver>>;

// Reads every section of the file; a malformed row refuses its whole section.
bool readSections(QFile& file, Sections& sections) {
  bool clean = true;
  QString current;
  QStringList refused;
  int lineNumber = 0;
  while (!file.atEnd()) {
    ++lineNumber;
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = line.mid(1, line.size() - 2).trimmed();
      // Makes the section exist even when no row follows; a name that comes twice gathers its rows
      // in one list.
      sections[current];
      continue;
    }
    const std::optional<Ver> row = parseRow(line);
    if (current.isEmpty() || !row) {
      ErrorToFile(QStringLiteral("%1: line %2 is not a version row.").arg(kTablesFile).arg(lineNumber));
      if (!current.isEmpty()) refused << current;
      clean = false;
      continue;
    }
    sections[current].push_back(*row);
  }
  // Removed only after the last line, because a good row following the malformed one would create
  // the section again.
  for (const QString& name : refused) sections.remove(name);
  return clean;
}

}  // namespace

QString versionTextOf(const char* reply) {
  // The blank keeps a V inside a word from matching: "NAV V3.12" gives "3.12" here, but " V3.12"
  // from versionTextAfterFirstV().
  const char* v = reply ? std::strstr(reply, " V") : nullptr;
  return v ? lineOf(v + 2) : QString();
}

QString versionTextAfterFirstV(const char* reply) {
  const char* v = reply ? std::strchr(reply, 'V') : nullptr;
  return v ? lineOf(v + 1) : QString();
}

std::optional<FirmwareVersion> parseFirmwareVersion(const QString& text) {
  // "3.12.B4" gives major 3, minor 12 and build "B4". Minor is a whole number, so 3.9 comes before
  // 3.12; "3" alone is refused.
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() < 2) return std::nullopt;
  FirmwareVersion version;
  bool majorOk = false, minorOk = false;
  version.major = parts[0].toUInt(&majorOk);
  version.minor = parts[1].toUInt(&minorOk);
  if (!majorOk || !minorOk) return std::nullopt;
  if (parts.size() > 2) version.build = parts[2].trimmed();
  return version;
}

int matchVersionRow(const std::vector<Ver>& rows, const FirmwareVersion& version) {
  // Both ends of the minor range belong to it, and where ranges overlap the first row wins.
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const Ver& row = rows[index];
    if (static_cast<uint32_t>(row.major) == version.major &&
        static_cast<uint32_t>(row.minorFrom) <= version.minor &&
        version.minor <= static_cast<uint32_t>(row.minorTo))
      return static_cast<int>(index);
  }
  return -1;
}

int lookUpVersion(ConnectionRecord& record, const std::vector<Ver>& rows, const char* reply) {
  const QString text = versionTextOf(reply);
  // The text is kept even when no row matches; layoutIndex and versionKnown then stay as they
  // were.
  copyToField(record.firmwareText, text.toLatin1().constData());
  const std::optional<FirmwareVersion> version = parseFirmwareVersion(text);
  const int row = version ? matchVersionRow(rows, *version) : -1;
  if (row >= 0) {
    // The row's position is the layout index, so a missing row would shift those after it to wrong
    // layouts. The exact row count that load() demands catches this.
    record.layoutIndex = row;
    record.versionKnown = 1;
  }
  return row;
}

namespace VersionTables {

const std::vector<TableInfo>& all() {
  // Each name comes with the row count it must have; load() ignores sections that are not listed
  // here.
  static const std::vector<TableInfo> tables = {
      {"Vertions", 3},         {"VertionsLumsey", 10},  {"Vertions_Gaveth", 4},
      {"Vertions_Brelt", 3},   {"Vertions_Tavel", 11},  {"Vertions_Mavrel", 19},
      {"Vertions_Wendo", 12},  {"Vertions_Jeltra", 6},  {"Vertions_Dunvi", 11},
      {"Vertions_Kembro", 4},  {"Vertions_Hulmet", 6},  {"Vertions_Norvel", 16},
      {"Vertions_Zelko", 18},  {"Vertions_ulmar", 4},   {"VertionsPyxet", 5},
      {"Vertions_pelko", 5},   {"Vertions_caskor", 3},  {"Vertions_sorvi", 10}};
  return tables;
}

bool load() {
  Store& tables = store();
  std::lock_guard lock(tables.mutex);
  tables.tables.clear();
  // Set even if the file cannot be read: rows() then returns empty lists instead of trying the
  // file on each call, and its call to itself ends.
  tables.loaded = true;
  QFile file(ProgramFolder::file(kTablesFile));
  if (!file.open(QIODevice::ReadOnly)) {
    ErrorToFile(QStringLiteral("%1 could not be read: %2").arg(kTablesFile, file.errorString()));
    return false;
  }
  Sections sections;
  bool clean = readSections(file, sections);
  for (const TableInfo& info : all()) {
    const QString name = QString::fromLatin1(info.name);
    auto found = sections.find(name);
    if (found == sections.end() || static_cast<int>(found->size()) != info.rows) {
      ErrorToFile(QStringLiteral("%1: table %2 must have %3 rows; it is not used.")
                      .arg(kTablesFile, name).arg(info.rows));
      clean = false;
      continue;
    }
    tables.tables.insert(name, *found);
  }
  return clean;
}

// Returns a copy, which stays valid when load() refills the store.
std::vector<Ver> rows(const QString& name) {
  Store& tables = store();
  {
    // The lock ends with this block, since load() takes the same mutex and would otherwise block
    // forever.
    std::lock_guard lock(tables.mutex);
    if (tables.loaded) return tables.tables.value(name);
  }
  load();
  return rows(name);
}

QString tableForDevice(int deviceType, const char* reply) {
  static const QHash<int, QString> byType = {
      {1, "Vertions"},         {2, "VertionsLumsey"},  {3, "Vertions_Gaveth"},
      {4, "Vertions_Brelt"},   {6, "Vertions_Tavel"},  {7, "Vertions_Mavrel"},
      {8, "Vertions_Wendo"},   {9, "Vertions_Jeltra"}, {10, "Vertions_Dunvi"},
      {12, "Vertions_Kembro"}, {13, "Vertions_Hulmet"}, {14, "Vertions_Norvel"},
      {15, "Vertions_Zelko"},  {16, "Vertions_ulmar"}, {17, "Vertions_pelko"},
      {18, "Vertions_caskor"}, {19, "Vertions_sorvi"}};
  // Type 16 has two tables, and only the reply tells which applies. A type that is not listed
  // gives an empty name.
  if (deviceType == 16 && reply && std::strstr(reply, "PYXET ")) return QStringLiteral("VertionsPyxet");
  return byType.value(deviceType);
}

}  // namespace VersionTables
