// The Users page's search box and "Find" on the real main window, and the user database window
// the Brelt has from the start.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

#include "link/identification.h"
#include "records/older_user_list.h"
#include "records/udatabase_management.h"
#include "support/window_sim_fixture.h"

namespace {

class UsersFindTest : public WindowSimTest {
 protected:
  UsersPage& page() { return *window->controllerUsersPage; }
  QTableView* grid() { return page().dataGridView1(); }
  // The entries of the search box in the order shown, so a test compares both their texts and
  // their order.
  QStringList choices() {
    QStringList texts;
    for (int i = 0; i < page().searchColumn()->count(); ++i) texts << page().searchColumn()->itemText(i);
    return texts;
  }
  void showPage(int pageType, int layoutIndex) {
    // The layout must be in place before the page is opened, because the columns offered depend on
    // it.
    usb().layoutIndex = layoutIndex;
    if (pageType == DeviceBrelt) window->brelt_page();
    else if (pageType == DeviceDunvi) window->dunvi_page();
    else window->hulmet_page();
  }
  // Replaces the list with rows that have only a name and a number; the other cells keep the
  // defaults of UserListRow.
  void fill(const QList<QPair<QString, QString>>& users) {
    UserGridModel& table = window->userNumberList->Table1();
    table.clear();
    for (const auto& [name, number] : users) {
      UserListRow row;
      row.userName = name;
      row.number = number;
      SetUserListRow(table, table.appendRow(), row);
    }
  }
};

struct LayoutCase {
  int pageType;
  int layoutIndex;
  QStringList choices;
};

// Shown one after the other: each page's layout replaces what the page before offered.
TEST_F(UsersFindTest, TheSearchBoxOffersTheColumnsOfTheLayoutShown) {
  // Pages with two entries alternate with pages with one, so an entry left over from the page
  // before would show up as a wrong list.
  const LayoutCase cases[] = {
      {DeviceDunvi, 2, {"User Name", "Tel. Number"}},
      {DeviceBrelt, 0, {"Tel. Number"}},
      {DeviceFeskal, 0, {"User Name", "Tel. Number"}},
      {DeviceDunvi, 1, {"Tel. Number"}},
  };
  ASSERT_EQ(window->UDatabaseEnabled, 0);
  for (const LayoutCase& c : cases) {
    showPage(c.pageType, c.layoutIndex);
    EXPECT_EQ(choices(), c.choices) << c.pageType << " layout " << c.layoutIndex;
    EXPECT_EQ(page().searchColumn()->currentIndex(), 0);
  }
}

struct FindCase {
  const char* column;
  const char* text;
  int currentRow;   // -1: no row is current
  int foundRow;     // -1: nothing matches
};

TEST_F(UsersFindTest, FindSelectsTheNextMatchingRowAndWrapsOrSaysNothingMatches) {
  showPage(DeviceDunvi, 2);
  fill({{"Jonas", "37060000001"}, {"Ona", "37060000002"}, {"JONAS P", "37069999999"}, {"Petras", " "}});
  // The search ignores case, so "jonas" matches rows 0 and 2. It starts after the current row:
  // from none it finds 0, from 0 it finds 2, and from 2 it wraps back to 0.
  const FindCase cases[] = {
      {"User Name", "jonas", -1, 0},
      {"User Name", "jonas", 0, 2},
      {"User Name", "jonas", 2, 0},         // past the last match it starts again at the top
      {"Tel. Number", "9999", 2, 2},        // the current row is the only match
      {"Tel. Number", "0002", -1, 1},
      {"User Name", "Vytas", 1, -1},
      {"Tel. Number", "Jonas", 0, -1},      // only the chosen column is searched
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text + " from " + std::to_string(c.currentRow));
    prompts.texts.clear();
    page().searchColumn()->setCurrentText(c.column);
    // setCurrentText leaves a box that cannot be edited unchanged when the text is not among its
    // entries. Without this check the search could run on the wrong column.
    ASSERT_EQ(page().searchColumn()->currentText(), c.column);
    page().searchText()->setText(c.text);
    // An invalid index leaves the grid without a current row, which is the start meant by -1.
    grid()->setCurrentIndex(c.currentRow < 0 ? QModelIndex() : grid()->model()->index(c.currentRow, 0));
    window->button39_Click();
    if (c.foundRow < 0) {
      EXPECT_EQ(prompts.texts, QStringList{"No user matches the search."});
      // A failed search leaves the current row where it was. An invalid index reports row -1, so
      // the comparison also holds when there was none.
      EXPECT_EQ(grid()->currentIndex().row(), c.currentRow);
    } else {
      EXPECT_TRUE(prompts.texts.isEmpty());
      EXPECT_EQ(grid()->currentIndex().row(), c.foundRow);
      EXPECT_TRUE(grid()->selectionModel()->isRowSelected(c.foundRow, QModelIndex()));
      // Exactly one selected row means that the find replaced the selection of the case before and
      // did not add to it.
      EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
    }
  }
}

TEST_F(UsersFindTest, AnEmptyListHasNoMatchAndNoTypedTextFindsNothing) {
  showPage(DeviceBrelt, 0);
  fill({});
  page().searchText()->setText("370");
  window->button39_Click();
  EXPECT_EQ(prompts.texts, QStringList{"No user matches the search."});
  prompts.texts.clear();
  // The list now has a row, so the silence below comes from the empty search text. It neither
  // shows a message nor makes a row current.
  fill({{"", "37060000001"}});
  page().searchText()->clear();
  window->button39_Click();
  EXPECT_TRUE(prompts.texts.isEmpty());
  EXPECT_FALSE(grid()->currentIndex().isValid());
}

TEST_F(UsersFindTest, TheBreltHasItsHiddenUserDatabaseWindowFromTheStart) {
  const UDatabaseManagement* brelt = window->userDatabaseWindow(kUsbConnection, DeviceBrelt);
  ASSERT_NE(brelt, nullptr);
  EXPECT_FALSE(brelt->isVisible());
  // The window belongs to a pair of connection and device type: the same lookup gives null for the
  // Dunvi over USB and for the Brelt over the remote connection.
  EXPECT_EQ(window->userDatabaseWindow(kUsbConnection, DeviceDunvi), nullptr);
  EXPECT_EQ(window->userDatabaseWindow(kRemoteConnection, DeviceBrelt), nullptr);
}

}  // namespace
