#pragma once

// The users table "Table1" behind the Users page's grid: 29 columns in a fixed order, text cells
// and check-box cells. The user database window keeps one per window and the older user list one
// of its own; the page's grid shows whichever is in use.

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace UserGrid {

enum Column : int {
  No = 0,
  TelNumber = 1,
  RemoveOrNot = 2,
  UserName = 3,
  Column1 = 4,
  RelayNr = 5,
  SchedulerMask = 6,
  DeleteTime = 7,
  RingCounter = 8,
  RingCounterStatus = 9,
  Scheduler1 = 10,  // .. Scheduler8 = 17
  DeleteTimeYear = 18,
  DeleteTimeMonth = 19,
  DeleteTimeDay = 20,
  DeleteTimeHour = 21,
  DeleteTimeMinute = 22,
  RecordIndex = 23,
  StartTimeYear = 24,
  StartTimeMonth = 25,
  StartTimeDay = 26,
  StartTimeHour = 27,
  StartTimeMinute = 28,
};
inline constexpr int kColumnCount = 29;
inline constexpr int kSchedulers = 8;
inline constexpr int kTimeFields = 5;  // year, month, day, hour, minute

inline constexpr int scheduler(int k) { return Scheduler1 + k - 1; }  // k = 1..8
// The column's name in the table ("No.", "Tel Number", "Remove Or Not", ...).
QString columnName(int column);
// "Remove Or Not" and the eight schedulers are check boxes; the others hold text.
bool isCheckColumn(int column);

}  // namespace UserGrid

class UserGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit UserGridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Cells by row and column; a check-box cell reads "True" or "False" as text.
  QString text(int row, int column) const;
  void setText(int row, int column, const QString& value);
  bool checked(int row, int column) const;
  void setChecked(int row, int column, bool value);
  // The longest text a user may type into a column; 0 for no limit.
  void setInputLimit(int column, int characters);
  int inputLimit(int column) const { return inputLimits_[column]; }
  // The shown caption of a column; its name until one is set.
  void setHeaderText(int column, const QString& caption);

  // A new last row with empty cells and cleared check boxes; its position.
  int appendRow();
  void removeRow(int row);
  void clear();
  // The slot a row stands for ("RecordIndex"), or -1 when the cell does not read as a number.
  int recordIndexOf(int row) const;
  // The first row whose "RecordIndex" text is the slot's number, or -1.
  int rowOfRecordIndex(int index) const;
  // "No." of every row: 1 .. n in row order.
  void renumber();

 private:
  using Row = std::array<QVariant, UserGrid::kColumnCount>;
  bool inside(int row, int column) const;

  std::vector<Row> rows_;
  std::array<QString, UserGrid::kColumnCount> headers_;
  std::array<int, UserGrid::kColumnCount> inputLimits_{};
};
