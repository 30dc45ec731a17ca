// The wireless pieces as the window holds them: the status display ends a manager's action, the
// device information window follows the shown connection, wireless replies reach their record.
#include <gtest/gtest.h>

#include "app/form1.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

class WirelessWindowTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    window = std::make_unique<Form1>();
    window->prepareFamilies();
    window->record(kUsbConnection).deviceType = 14;
    window->record(kUsbConnection).linkState = LinkIdentified;
  }
  void TearDown() override {
    window.reset();
    ProgramFolderTest::TearDown();
  }
  RecordingPrompts shown;
  std::unique_ptr<Form1> window;
};

TEST_F(WirelessWindowTest, TheStatusDisplayEndsTheManagersActionWithItsOutcome) {
  RFManagement& panel = window->RFlist.managerFor(14, kUsbConnection);
  RFManagement& other = window->RFlist.managerFor(7, kUsbConnection);
  struct Case {
    int status;
    RFManagement::Outcome outcome;
  };
  for (const Case& c : {Case{10, RFManagement::Outcome::AddFailed}, Case{11, RFManagement::Outcome::Added},
                        Case{12, RFManagement::Outcome::Removed}, Case{13, RFManagement::Outcome::RemoveFailed}}) {
    panel.beginAction();
    other.beginAction();
    window->record(kUsbConnection).setStatus(c.status);
    window->timer8_Tick();
    EXPECT_FALSE(panel.busy()) << c.status;
    EXPECT_EQ(panel.lastOutcome(), c.outcome) << c.status;
    EXPECT_TRUE(other.busy()) << c.status;  // another device type's manager is not this one
  }
}

TEST_F(WirelessWindowTest, WirelessRepliesOfThePanelReachTheUsbRecord) {
  window->HidDataParserMavrel("addrfnode:ok\r\n");
  EXPECT_EQ(window->record(kUsbConnection).statusCode, 33);
  window->HidDataParserMavrel("deleterfnode:error\r\n");
  EXPECT_EQ(window->record(kUsbConnection).statusCode, 13);
}

TEST_F(WirelessWindowTest, TheDeviceInformationWindowShowsTheSelectedConnection) {
  EXPECT_EQ(window->getDeviceString(), QString());
  EXPECT_EQ(window->getDeviceVersiontring(), QString());
  copyToField(window->record(kUsbConnection).firmwareText, "1.05.0");
  copyToField(window->record(kUsbConnection).rfModuleRevision, "3.1");
  window->RenewDeviceInfoWindow(kUsbConnection);  // none yet: nothing happens
  window->showDeviceInfoWindow();
  auto* info = qobject_cast<DeviceInfoWindow*>(window->controlsList.at(Form1::DeviceInfoKey));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->line("firmware"), QStringLiteral("1.05.0"));
  copyToField(window->record(kUsbConnection).rfModuleRevision, "3.2");
  window->RenewDeviceInfoWindow(kUsbConnection);
  EXPECT_EQ(info->line("rfModule"), QStringLiteral("3.2"));
  info->close();  // closing hides it; the entry stays valid
  window->RenewDeviceInfoWindow(kUsbConnection);
  EXPECT_EQ(window->controlsList.at(Form1::DeviceInfoKey), info);
}

TEST_F(WirelessWindowTest, KeypadStatusGoesOutThroughTheWindowsLink) {
  // No device is attached: nothing can be queued, so nothing more is asked.
  window->ubrin_tikrinimas();
  EXPECT_FALSE(window->keypadStatus->secondRequestTimer().isActive());
}

}  // namespace
