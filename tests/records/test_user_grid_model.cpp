// The users table behind the Users page's grid: its columns, its cells and its row helpers.
#include <gtest/gtest.h>

#include "records/user_grid_model.h"

namespace {

TEST(UserGridModelTest, HasTheTablesTwentyNineColumnsInOrder) {
  UserGridModel model;
  EXPECT_EQ(model.columnCount(), 29);
  const std::pair<int, const char*> named[] = {
      {0, "No."}, {1, "Tel Number"}, {2, "Remove Or Not"}, {3, "UserName"}, {5, "RelayNr"},
      {8, "RingCounter"}, {9, "RingCounterStatus"}, {10, "Scheduler1"}, {17, "Scheduler8"},
      {18, "DeleteTime_year"}, {22, "DeleteTime_minute"}, {23, "RecordIndex"}, {24, "StartTime_Year"},
      {28, "StartTime_Minute"}};
  // The name helper and the header shown by the view must agree, so both are checked against one
  // list.
  for (const auto& [column, name] : named) {
    EXPECT_EQ(UserGrid::columnName(column), name);
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), name);
  }
  // Schedulers are counted from 1: number 1 is in column 10, so number 3 is in 10 + 3 - 1 = 12,
  // and number 8 in 17.
  EXPECT_EQ(UserGrid::scheduler(3), 12);
}

TEST(UserGridModelTest, CheckBoxCellsAndTextCellsKeepTheirKinds) {
  UserGridModel model;
  const int row = model.appendRow();
  EXPECT_EQ(model.text(row, UserGrid::TelNumber), "");
  EXPECT_FALSE(model.checked(row, UserGrid::RemoveOrNot));
  model.setChecked(row, UserGrid::scheduler(2), true);
  model.setText(row, UserGrid::scheduler(3), "True");  // a check box takes no text
  model.setText(row, UserGrid::TelNumber, " ");
  EXPECT_TRUE(model.checked(row, UserGrid::scheduler(2)));
  EXPECT_FALSE(model.checked(row, UserGrid::scheduler(3)));
  // A ticked box still reads as "True" through text(), although setText cannot set it.
  EXPECT_EQ(model.text(row, UserGrid::scheduler(2)), "True");
  EXPECT_EQ(model.text(row, UserGrid::TelNumber), " ");
  EXPECT_EQ(model.data(model.index(row, UserGrid::scheduler(2)), Qt::CheckStateRole).toInt(), Qt::Checked);
  // No display text for the box, or a view would draw the word beside it.
  EXPECT_FALSE(model.data(model.index(row, UserGrid::scheduler(2)), Qt::DisplayRole).isValid());
}

TEST(UserGridModelTest, WhatTheUserTypesStaysInsideTheColumnsLimitAndItsEditableCells) {
  UserGridModel model;
  model.setInputLimit(UserGrid::TelNumber, 14);
  const int row = model.appendRow();
  // The edit is accepted but cut: of 19 digits the first 14 stay. A caller cannot tell this from
  // the return value, which is true.
  EXPECT_TRUE(model.setData(model.index(row, UserGrid::TelNumber), "1234567890123456789", Qt::EditRole));
  EXPECT_EQ(model.text(row, UserGrid::TelNumber), "12345678901234");
  EXPECT_TRUE(model.setData(model.index(row, UserGrid::RemoveOrNot), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(model.checked(row, UserGrid::RemoveOrNot));
  // These three columns are filled by the program, so typing into them is refused.
  for (const int column : {int(UserGrid::No), int(UserGrid::RingCounterStatus), int(UserGrid::RecordIndex)})
    EXPECT_FALSE(model.flags(model.index(row, column)) & Qt::ItemIsEditable) << column;
  EXPECT_TRUE(model.flags(model.index(row, UserGrid::UserName)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(model.index(row, UserGrid::scheduler(1))) & Qt::ItemIsUserCheckable);
}

TEST(UserGridModelTest, RowsAreFoundByTheirSlotAndRenumbered) {
  UserGridModel model;
  // The slots 4, 7, x and 9 land in rows 0 to 3. The "x" stands for a cell without a usable slot
  // number.
  for (const char* slot : {"4", "7", "x", "9"}) {
    const int row = model.appendRow();
    model.setText(row, UserGrid::RecordIndex, slot);
    model.setText(row, UserGrid::No, QString::number(row + 1));
  }
  EXPECT_EQ(model.rowOfRecordIndex(7), 1);
  EXPECT_EQ(model.rowOfRecordIndex(5), -1);
  // An unreadable slot gives -1, the same value rowOfRecordIndex uses for a slot that is not in
  // the table.
  EXPECT_EQ(model.recordIndexOf(2), -1);
  model.removeRow(model.rowOfRecordIndex(7));
  // Removing row 1 moves "x" up with its old number 3 and slot 9 with its 4. Numbering is a
  // separate step, so whoever removes rows must call renumber() afterwards, which makes them 2 and
  // 3.
  EXPECT_EQ(model.text(1, UserGrid::No), "3");  // a gap until renumbered
  model.renumber();
  EXPECT_EQ(model.text(0, UserGrid::No), "1");
  EXPECT_EQ(model.text(2, UserGrid::No), "3");
  EXPECT_EQ(model.rowOfRecordIndex(9), 2);
  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
