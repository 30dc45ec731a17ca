// The controllers' Users page buttons and the Audio Files page.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "families/controllers/controller_pages.h"
#include "support/recording_prompts.h"

namespace {

class RecordingActions final : public UserListActions {
 public:
  void brelt_read_telnum() override { calls << "brelt_read_telnum"; }
  void brelt_save_tofile() override { calls << "brelt_save_tofile"; }
  void HID_Userdata() override { calls << "HID_Userdata"; }
  void HID_DataPASS() override { calls << "HID_DataPASS"; }
  void UDatabaseSaveRecordsToDevice() override { calls << "UDatabaseSaveRecordsToDevice"; }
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
    std::unique_ptr<buffer> block(new buffer);
    clearStateBlock(*block);
    block->connections[kUsbConnection].linkState = c.linkState;
    block->connections[kUsbConnection].pageType = uint8_t(c.pageType);
    UserDatabaseSwitches switches{c.userDatabase, false};
    RecordingActions actions;
    actions.inUse = c.windowInUse;
    RecordingPrompts prompts;
    UsersPage page(*block, [] { return kUsbConnection; }, switches, actions);
    if (c.save) page.saveToDeviceButton()->click();
    else page.button37_Click();
    EXPECT_EQ(actions.calls.join(' '), c.calls) << c.pageType << " " << c.linkState;
    EXPECT_EQ(page.saveToDeviceButton()->isEnabled(), c.saveStaysEnabled);
    EXPECT_EQ(prompts.texts.size(), c.linkState == 1 ? 0 : 1);
  }
}

TEST(AudioFilesPageTest, ShowsOnlyTheAudioTabAndSavesAllNewAudio) {
  int saves = 0;
  AudioFilesPage page([&] { ++saves; });
  EXPECT_EQ(page.tabControl17()->count(), 1);
  EXPECT_EQ(page.hostTabs()->objectName(), "tabControl42");
  page.findChild<QPushButton*>("button260")->click();
  EXPECT_EQ(saves, 1);
}

}  // namespace
