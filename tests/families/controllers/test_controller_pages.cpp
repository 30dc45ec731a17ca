// The controllers' Users page buttons and the Audio Files page.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "families/controllers/controller_pages.h"
#include "records/user_grid_model.h"
#include "support/recording_prompts.h"

namespace {

// Checks where the Users page buttons lead, how its grid is set up, and that the audio page passes
// its button on to a callback. Pages are built without a main window, from a state block, a
// function naming the connection, the database switches and an actions object. The actions double
// appends a word per call, so one joined string shows which calls were made and in what order.
class RecordingActions final : public UserListActions {
 public:
  void brelt_read_telnum() override { calls << "brelt_read_telnum"; }
  void brelt_save_tofile() override { calls << "brelt_save_tofile"; }
  void HID_Userdata() override { calls << "HID_Userdata"; }
  void HID_DataPASS() override { calls << "HID_DataPASS"; }
  void UDatabaseSaveRecordsToDevice() override { calls << "UDatabaseSaveRecordsToDevice"; }
  // Answers from a plain field and records nothing, so a page may ask as often as it likes without
  // disturbing the expected call string.
  bool userDatabaseWindowInUse() const override { return inUse; }
  void userDatabaseConnectionStatus(int pageType, int connection, bool connected) override {
    calls << QStringLiteral("ConnectionStatus:%1:%2:%3").arg(pageType).arg(connection).arg(connected);
  }
  void brelt_add_new_tel() override { calls << "add"; }
  void brelt_remove_number() override { calls << "remove"; }
  void brelt_delete_all_numbers() override { calls << "removeAll"; }
  QStringList calls;
  bool inUse = false;
};

// One button press: the state before it, then the calls and the button state expected after it. An
// empty call string means that no action was reached.
struct ButtonCase {
  int linkState;
  int pageType;
  int userDatabase;
  bool windowInUse;
  bool save;              // "Save To Device", else "Load from device"
  const char* calls;
  bool saveStaysEnabled;
};

TEST(UsersPageTest, EachButtonGoesWhereThePageAndTheLinkSay) {
  // With a link, page 4 uses the brelt calls, while 10 and 13 share HID_Userdata for loading but
  // save through different calls. Without one, loading on page 10 with its window in use reports
  // the connection status instead, and saving on page 13 calls nothing and leaves the button
  // disabled.
  const ButtonCase cases[] = {
      {1, 4, 0, false, false, "brelt_read_telnum", true},
      {1, 10, 1, true, false, "HID_Userdata", true},
      {1, 13, 0, false, false, "HID_Userdata", true},
      {1, 4, 0, false, true, "brelt_save_tofile", true},
      {1, 10, 1, true, true, "UDatabaseSaveRecordsToDevice", true},
      {1, 13, 0, false, true, "HID_DataPASS", true},
      {0, 10, 1, true, false, "ConnectionStatus:10:0:0", true},
      {0, 13, 0, false, true, "", false},
  };
  for (const ButtonCase& c : cases) {
    // Each case gets its own block and page, since a press can leave the save button disabled and
    // that must not carry over.
    std::unique_ptr<buffer> block(new buffer);
    clearStateBlock(*block);
    block->connections[kUsbConnection].linkState = c.linkState;
    block->connections[kUsbConnection].pageType = uint8_t(c.pageType);
    UserDatabaseSwitches switches{c.userDatabase, false};
    RecordingActions actions;
    actions.inUse = c.windowInUse;
    // The page is not handed this object, so it has to exist before the press to record the
    // message.
    RecordingPrompts prompts;
    UsersPage page(*block, [] { return kUsbConnection; }, switches, actions);
    if (c.save) page.saveToDeviceButton()->click();
    else page.button37_Click();
    EXPECT_EQ(actions.calls.join(' '), c.calls) << c.pageType << " " << c.linkState;
    EXPECT_EQ(page.saveToDeviceButton()->isEnabled(), c.saveStaysEnabled);
    // A press without a link gives exactly one message, and a press with a link gives none.
    EXPECT_EQ(prompts.texts.size(), c.linkState == 1 ? 0 : 1);
  }
}

TEST(UsersPageTest, TheGridShowsTheTableItIsGivenWithItsEditors) {
  std::unique_ptr<buffer> block(new buffer);
  clearStateBlock(*block);
  RecordingActions actions;
  for (const bool validFrom : {false, true}) {
    UserDatabaseSwitches switches{1, validFrom};
    UsersPage page(*block, [] { return kUsbConnection; }, switches, actions);
    UserGridModel first, second;
    // Only the second model gets a limit and a row, and the editors created below need that row
    // for a valid index.
    second.setInputLimit(UserGrid::UserName, 15);
    second.appendRow();
    page.showGrid(&first);
    // The second call replaces the first model, so the column checks below also show that hidden
    // columns stay hidden after a change of model.
    page.showGrid(&second);
    QTableView* grid = page.dataGridView1();
    EXPECT_EQ(grid->model(), &second);
    for (const int column : {int(UserGrid::Column1), int(UserGrid::SchedulerMask), int(UserGrid::DeleteTime),
                             int(UserGrid::RecordIndex)})
      EXPECT_TRUE(grid->isColumnHidden(column)) << column;
    // The start columns follow the valid-from switch, while the delete year stays visible with
    // either setting.
    EXPECT_EQ(grid->isColumnHidden(UserGrid::StartTimeYear), !validFrom);
    EXPECT_FALSE(grid->isColumnHidden(UserGrid::DeleteTimeYear));

    QStyleOptionViewItem option;
    // The editor has the grid as parent but is owned here; it is destroyed before the page, so the
    // grid no longer holds it by then.
    std::unique_ptr<QWidget> output(grid->itemDelegate()->createEditor(grid, option, second.index(0, UserGrid::RelayNr)));
    auto* choice = qobject_cast<QComboBox*>(output.get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->count(), 3);
    EXPECT_EQ(choice->itemText(2), "BOTH");
    std::unique_ptr<QWidget> name(grid->itemDelegate()->createEditor(grid, option, second.index(0, UserGrid::UserName)));
    ASSERT_NE(qobject_cast<QLineEdit*>(name.get()), nullptr);
    // The 15 was set on the model, so this shows the limit reaching the editor.
    EXPECT_EQ(qobject_cast<QLineEdit*>(name.get())->maxLength(), 15);

    EXPECT_EQ(page.databaseButtons().size(), 7);
    EXPECT_EQ(page.databaseButtons()[4]->text(), "Load From File...");
    EXPECT_EQ(page.InfoMsg_str()->text(), "Please load database from device first.");
  }
}

TEST(UsersPageTest, TheFileButtonsGoToTheirActions) {
  std::unique_ptr<buffer> block(new buffer);
  clearStateBlock(*block);
  // Overrides just the two file actions, which works because the interface gives the others
  // default bodies.
  struct FileActions final : UserListActions {
    void button106_Click() override { calls << "load"; }
    void button107_Click() override { calls << "save"; }
    QStringList calls;
  } actions;
  UserDatabaseSwitches switches{1, false};
  UsersPage page(*block, [] { return kUsbConnection; }, switches, actions);
  // The lookup goes by object name, so renaming the widget makes it return null.
  page.findChild<QPushButton*>("button106")->click();
  page.findChild<QPushButton*>("button107")->click();
  EXPECT_EQ(actions.calls.join(' '), "load save");
}

TEST(AudioFilesPageTest, ShowsOnlyTheAudioTabAndSavesAllNewAudio) {
  int saves = 0;
  AudioFilesPage page([&] { ++saves; });
  EXPECT_EQ(page.tabControl17()->count(), 1);
  EXPECT_EQ(page.hostTabs()->objectName(), "tabControl42");
  // The click has to run the callback handed to the constructor, once per press.
  page.findChild<QPushButton*>("button260")->click();
  EXPECT_EQ(saves, 1);
}

}  // namespace
