/*
 * Holds the users table as rows of QVariant cells and serves it to Qt views as an editable model.
 * Views come in through data and setData, program code through text, setText, checked and
 * setChecked, and both reach the same cells after a bounds test. isCheckColumn splits the columns
 * into bool cells and string cells, and storing, showing and editing all follow that split. The
 * "No." cells do not follow row changes by themselves: renumber has to be called after rows are
 * added or removed.
 */
#include "records/user_grid_model.h"

namespace UserGrid {

QString columnName(int column) {
  // The position in this list is the column number, so it must keep the order of UserGrid::Column:
  // entry 23 is "RecordIndex".
  static const char* const names[kColumnCount] = {
      "No.", "Tel Number", "Remove Or Not", "UserName", "Column1", "RelayNr", "SchedulerMask",
      "DeleteTime", "RingCounter", "RingCounterStatus", "Scheduler1", "Scheduler2", "Scheduler3",
      "Scheduler4", "Scheduler5", "Scheduler6", "Scheduler7", "Scheduler8", "DeleteTime_year",
      "DeleteTime_month", "DeleteTime_day", "DeleteTime_hour", "DeleteTime_minute", "RecordIndex",
      "StartTime_Year", "StartTime_Month", "StartTime_Day", "StartTime_Hour", "StartTime_Minute"};
  return column >= 0 && column < kColumnCount ? QString::fromLatin1(names[column]) : QString();
}

bool isCheckColumn(int column) {
  return column == RemoveOrNot || (column >= Scheduler1 && column < Scheduler1 + kSchedulers);
}

}  // namespace UserGrid

namespace {
// What the user may not type into: the row number, the device's own count and the slot.
bool isReadOnly(int column) {
  // Only flags asks this, so program code can still fill these columns through setText, as
  // renumber does.
  return column == UserGrid::No || column == UserGrid::RingCounterStatus || column == UserGrid::RecordIndex;
}
}  // namespace

UserGridModel::UserGridModel(QObject* parent) : QAbstractTableModel(parent) {
  for (int column = 0; column < UserGrid::kColumnCount; ++column) headers_[column] = UserGrid::columnName(column);
}

// A valid parent is a cell, and cells of a table have no children.
int UserGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int UserGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : UserGrid::kColumnCount;
}

bool UserGridModel::inside(int row, int column) const {
  // An invalid QModelIndex has row and column -1 and is turned away here as well.
  return row >= 0 && row < int(rows_.size()) && column >= 0 && column < UserGrid::kColumnCount;
}

QVariant UserGridModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  const int column = index.column();
  if (!inside(row, column)) return {};
  // Check columns answer the check state role only, so a view draws the box without a text beside
  // it.
  if (UserGrid::isCheckColumn(column))
    return role == Qt::CheckStateRole ? QVariant(checked(row, column) ? Qt::Checked : Qt::Unchecked) : QVariant();
  if (role == Qt::DisplayRole || role == Qt::EditRole) return text(row, column);
  return {};
}

bool UserGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int row = index.row();
  const int column = index.column();
  if (!inside(row, column)) return false;
  if (UserGrid::isCheckColumn(column)) {
    if (role != Qt::CheckStateRole) return false;
    // Only Qt::Checked sets the cell; a partially checked value clears it. The change signal comes
    // from setChecked.
    setChecked(row, column, value.toInt() == Qt::Checked);
    return true;
  }
  if (role != Qt::EditRole) return false;
  QString typed = value.toString();
  // The limit binds what is typed in a view; setText called by the program is not cut.
  if (inputLimits_[column] > 0) typed.truncate(inputLimits_[column]);
  setText(row, column, typed);
  return true;
}

Qt::ItemFlags UserGridModel::flags(const QModelIndex& index) const {
  if (!inside(index.row(), index.column())) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (UserGrid::isCheckColumn(index.column())) flags |= Qt::ItemIsUserCheckable;
  else if (!isReadOnly(index.column())) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant UserGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return section >= 0 && section < UserGrid::kColumnCount ? QVariant(headers_[section]) : QVariant();
}

QString UserGridModel::text(int row, int column) const {
  if (!inside(row, column)) return {};
  if (UserGrid::isCheckColumn(column)) return checked(row, column) ? QStringLiteral("True") : QStringLiteral("False");
  return rows_[row][column].toString();
}

void UserGridModel::setText(int row, int column, const QString& value) {
  // Check columns are refused so that a string never replaces their bool.
  if (!inside(row, column) || UserGrid::isCheckColumn(column)) return;
  rows_[row][column] = value;
  emit dataChanged(index(row, column), index(row, column));
}

bool UserGridModel::checked(int row, int column) const {
  // False therefore means unchecked, outside the table or not a check column.
  return inside(row, column) && UserGrid::isCheckColumn(column) && rows_[row][column].toBool();
}

void UserGridModel::setChecked(int row, int column, bool value) {
  if (!inside(row, column) || !UserGrid::isCheckColumn(column)) return;
  rows_[row][column] = value;
  emit dataChanged(index(row, column), index(row, column));
}

void UserGridModel::setInputLimit(int column, int characters) {
  // Text already in the column is not shortened; the limit counts from the next edit.
  if (column >= 0 && column < UserGrid::kColumnCount) inputLimits_[column] = characters;
}

void UserGridModel::setHeaderText(int column, const QString& caption) {
  if (column < 0 || column >= UserGrid::kColumnCount) return;
  headers_[column] = caption;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int UserGridModel::appendRow() {
  const int row = int(rows_.size());
  // Qt needs this call before rows_ changes and endInsertRows after it, or attached views lose
  // track of the rows.
  beginInsertRows({}, row, row);
  Row cells;
  for (int column = 0; column < UserGrid::kColumnCount; ++column)
    cells[column] = UserGrid::isCheckColumn(column) ? QVariant(false) : QVariant(QString());
  rows_.push_back(std::move(cells));
  endInsertRows();
  return row;
}

void UserGridModel::removeRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  beginRemoveRows({}, row, row);
  // Later rows move up by one, so a caller removing several should go from the last to the first.
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

void UserGridModel::clear() {
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  endResetModel();
}

int UserGridModel::recordIndexOf(int row) const {
  bool ok = false;
  // Surrounding blanks are dropped; an empty cell or a row outside the table fails the conversion
  // and gives -1.
  const int index = text(row, UserGrid::RecordIndex).trimmed().toInt(&ok);
  return ok ? index : -1;
}

int UserGridModel::rowOfRecordIndex(int index) const {
  const QString wanted = QString::number(index);
  // The text must match exactly: a cell "07" reads as 7 in recordIndexOf but is not found here for
  // 7. Of duplicates the first row wins.
  for (int row = 0; row < int(rows_.size()); ++row)
    if (text(row, UserGrid::RecordIndex) == wanted) return row;
  return -1;
}

void UserGridModel::renumber() {
  // After the middle of three rows is removed the cells read 1 and 3; this makes them 1 and 2.
  for (int row = 0; row < int(rows_.size()); ++row) setText(row, UserGrid::No, QString::number(row + 1));
}
