// The older user-number list's text files: "Save To File..." and "Load From File...".
#include <QPushButton>
#include <QStringList>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/controllers/controller_pages.h"
#include "families/controllers/user_number_list.h"
#include "link/identification.h"
#include "records/user_list_csv.h"
#include "texts/texts.h"

namespace {

const QString kListFilter = QStringLiteral("Text CSV (*.csv);;All Files (*.*)");
constexpr int kSimpleLineLimit = 16;  // a first line this long or longer is an extended list
// Name, number and output, eight scheduler flags, five end-time cells and two ring counter cells
// make 18. Five start-time cells placed before the end time make 23.
constexpr int kFieldsWithoutStart = 18;
constexpr int kFieldsWithStart = 23;

QString flag(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

// The order of the fields must match the positions extendedRowFrom reads, or a saved list would
// load into the wrong cells.
QStringList extendedLine(const UserListRow& row, bool withValidFrom) {
  QStringList fields{row.userName, row.number, row.relay};
  for (const bool scheduler : row.schedulers) fields << flag(scheduler);
  if (withValidFrom)
    for (const QString& cell : row.validFrom) fields << cell;
  for (const QString& cell : row.validUntil) fields << cell;
  fields << row.ringCounter << row.ringCounterStatus;
  return fields;
}

// Fields counted from 1, as the file's columns are.
QString field(const QStringList& fields, int position) { return fields.value(position - 1); }

// Reads five cells from position `first` on; a position past the end of the line gives an empty
// cell.
ListTimeCells timeFrom(const QStringList& fields, int first) {
  ListTimeCells cells;
  for (int i = 0; i < 5; ++i) cells[std::size_t(i)] = field(fields, first + i).trimmed();
  return cells;
}

// Expects a line of 18 or 23 fields, which loadExtendedList has checked. Unusable values are
// replaced instead of refused: a long name is cut to 14 characters, and an unknown output becomes
// "1".
UserListRow extendedRowFrom(const QStringList& fields, bool dunvi, bool validFromShown) {
  UserListRow row;
  row.userName = field(fields, 1).left(14);
  row.number = field(fields, 2);
  const QString output = field(fields, 3);
  const bool isChoice = output == QStringLiteral("1") || output == QStringLiteral("2") || output == Texts::both_str();
  // A Dunvi row gets output "1" whatever the file says.
  row.relay = !dunvi && isChoice ? output : QStringLiteral("1");
  for (int k = 1; k <= kListSchedulers; ++k) {
    bool isInteger = false;
    // Any integer except 0 switches the scheduler on; an empty cell or other text leaves it off.
    const int value = field(fields, 3 + k).trimmed().toInt(&isInteger);
    row.schedulers[std::size_t(k - 1)] = isInteger && value != 0;
  }
  // With 23 fields the start time is at 12 to 16, the end time at 17 to 21 and the ring counter
  // cells at 22 and 23. With 18 fields the end time is at 12 to 16 and the ring counter cells at
  // 17 and 18. The field count alone sets these positions, so a start time that is not shown is
  // still stepped over.
  const bool withStart = fields.size() == kFieldsWithStart;
  if (withStart && validFromShown) row.validFrom = timeFrom(fields, 12);
  const int untilAt = withStart ? 17 : 12;
  row.validUntil = timeFrom(fields, untilAt);
  row.ringCounter = field(fields, untilAt + 5).trimmed();
  row.ringCounterStatus = field(fields, untilAt + 6).trimmed();
  return row;
}

}  // namespace

// The page status is turned off before the file dialog opens, so the cancelled and failed exits
// each have to turn it back on.
void UserNumberList::button107_Click() {
  host_.DevicePageStatus(false);
  const QString path = saveFileName(kListFilter);
  if (path.isEmpty()) {
    host_.DevicePageStatus(true);
    return;
  }
  QList<QStringList> lines;
  const bool extended = extendedShown();
  const bool withValidFrom = extended && validFromShown();
  // The header must agree with the lines below it: C for bare numbers, B for extended rows with
  // start times, A for extended rows without them.
  lines << UserListCsv::header(!extended ? UserListCsv::Variant::C
                               : withValidFrom ? UserListCsv::Variant::B
                                               : UserListCsv::Variant::A);
  for (const UserListRow& row : rowsOf(shownTable()))
    lines << (extended ? extendedLine(row, withValidFrom) : QStringList{row.number});
  QString error;
  if (!UserListCsv::writeFile(path, lines, error)) {
    ErrorToFile(error);
    prompts().showMessage(error, QStringLiteral("Error"), Prompts::Icon::Error);
    host_.DevicePageStatus(true);
    return;
  }
  shown().setStatus(StatusCode::UserListSaved);
}

void UserNumberList::button106_Click() {
  const QString path = openFileName(kListFilter);
  if (path.isEmpty()) return;
  // When the user database window is in use, the host loads the file and nothing below applies.
  if (switches_.UDatabaseEnabled != 0) {
    host_.LoadUDatabase(path);
    return;
  }
  QString error;
  const std::optional<QList<UserListCsv::Record>> records = UserListCsv::readFile(path, error);
  if (!records) {
    prompts().showMessage(error, QStringLiteral("Warning"), Prompts::Icon::Warning);
    return;
  }
  if (records->isEmpty()) {
    prompts().showMessage(Texts::CanNotUploadDatabase_str(), QStringLiteral("Error"), Prompts::Icon::Error);
    return;
  }
  QList<QStringList> lines;
  QStringList texts;
  // The raw text is kept beside the split fields because the kind of list is judged by the length
  // of the first line as written.
  for (const UserListCsv::Record& record : *records) {
    lines << record.fields;
    texts << record.text;
  }
  // A first line of just "Tel Number" has 10 characters and makes the list simple, as does a bare
  // number of up to 15 characters.
  const bool simple = texts.first().size() < kSimpleLineLimit;
  const ConnectionRecord& device = shown();
  // Without a link either kind loads. With one, a simple list is refused when newController()
  // holds, and an extended list for the Brelt and Dunvi layouts up to 1, whose records
  // userRecordSize puts at 16 bytes.
  const bool refused = linked() && (simple ? newController()
                                           : device.pageType == DeviceBrelt ||
                                                 (device.pageType == DeviceDunvi && device.layoutIndex <= 1));
  if (refused) {
    prompts().showMessage(Texts::CanNotUploadDatabase_str(), QStringLiteral("Error"), Prompts::Icon::Error);
    return;
  }
  if (simple) loadSimpleList(lines);
  else loadExtendedList(lines);
  // The save button is passed over and keeps its present state.
  if (table_.rowCount() > 0)
    for (QPushButton* button : page_.databaseButtons())
      if (button != page_.saveToDeviceButton()) button->setEnabled(true);
  usb().setStatus(StatusCode::UserListLoaded);
  Redraw_DatagridView1();
}

// An import stops at the device's capacity, and never fills more than the user-data area.
bool UserNumberList::stopAtCapacity(int rows) {
  // The division drops a partial record at the end of the area, so only whole records count.
  const int areaRecords = int(kUserDataSize) / form().recordSize;
  // `rows` is the count already taken, asked before another is added: with room for 100, the
  // message appears when a further line follows the 100th. The database limit is tested first and
  // is the number reported when both are reached.
  const int capacity = capacityReached(rows) ? MaxRecordsForDatabase : rows >= areaRecords ? areaRecords : 0;
  if (capacity == 0) return false;
  prompts().showMessage(Texts::database(1) + QStringLiteral(" [%1]").arg(capacity), QString(),
                        Prompts::Icon::Information);
  return true;
}

void UserNumberList::loadSimpleList(const QList<QStringList>& lines) {
  PrepareDatabaseTable(false);
  UserListTable list;
  // The header is optional here, so a file starting with a number loses no entry. Taking the first
  // line is possible because button106_Click has already turned away an empty file.
  const bool header = lines.first().value(0).startsWith(QStringLiteral("Tel Number"));
  for (qsizetype i = header ? 1 : 0; i < lines.size(); ++i) {
    if (stopAtCapacity(int(list.size()))) break;
    UserListRow row;
    row.number = lines[i].value(0).left(kNumberRecordDigits);
    list.push_back(row);
  }
  showRows(list);
}

void UserNumberList::loadExtendedList(const QList<QStringList>& lines) {
  PrepareDatabaseTable(true);
  UserListTable list;
  QStringList refused;
  const bool dunvi = shown().pageType == DeviceDunvi;
  // The first line is taken as the header without a check, so `i` in the log and in the refusals
  // counts data lines from 1.
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList& fields = lines[i];
    // A line with any other field count goes to the error log and is skipped, without appearing in
    // the warning shown at the end.
    if (fields.size() != kFieldsWithoutStart && fields.size() != kFieldsWithStart) {
      const QString count = fields.size() <= 1 ? QStringLiteral("NULL") : QString::number(fields.size());
      ErrorToFile(QStringLiteral("Loading database from file: corrupted record no.%1 [%2]").arg(i).arg(count));
      continue;
    }
    if (stopAtCapacity(int(list.size()))) break;
    // A row without a number is dropped silently.
    if (field(fields, 2).isEmpty()) continue;
    // A line whose record could never be written is named, not loaded; the others are.
    const UserListRow row = extendedRowFrom(fields, dunvi, validFromShown());
    // Each row is tried in a list of its own, so a refusal can be tied to its line and does not
    // affect its neighbours.
    const ListBuildResult check = BuildListRecords({row}, form(), Texts::both_str(), host_.plusPrefixShown());
    if (check.ok()) list.push_back(row);
    else refused << QStringLiteral("%1: %2").arg(i).arg(RowRefusalText(check.reason));
  }
  // The accepted rows are shown before the warning, so refused lines do not hold back the rest of
  // the list.
  showRows(list);
  if (!refused.isEmpty())
    prompts().showMessage(Texts::UserLinesRefused_str() + QLatin1Char('\n') + refused.join(QLatin1Char('\n')),
                          QStringLiteral("Warning"), Prompts::Icon::Warning);
}
