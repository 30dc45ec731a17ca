// The unsaved-changes state and the blinking " Write Settings" button, driven by the indicator's
// tick and by the real write and page load that set it.
#include <gtest/gtest.h>

#include <QToolButton>

#include "test_pages_fixture.h"
#include "ui/shell/main_window_shell.h"

namespace {

constexpr int kNorvel = 14;

class UnsavedChangesTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    usb().linkState = LinkIdentified;
  }
  ConnectionRecord& usb() { return window.record(kUsbConnection); }
  bool blinkOn() { return window.shell->writeSettingsButton()->isChecked(); }

  PagesWindow window;
};

TEST_F(UnsavedChangesTest, AUserEditBlinksTheWriteButtonUntilTheDeviceGoes) {
  window.ValueChanged();
  EXPECT_EQ(window.ValueChangeAuto, 1);
  std::vector<bool> looks;
  for (int tick = 0; tick < 4; ++tick) {
    window.timer11_Tick();
    looks.push_back(blinkOn());
  }
  EXPECT_EQ(looks, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(window.ValueChangeAuto, 1);

  window.timer11_Tick();
  ASSERT_TRUE(blinkOn());
  usb().linkState = LinkLost;
  window.timer11_Tick();  // within one tick of the disconnection
  EXPECT_FALSE(blinkOn());
  EXPECT_EQ(window.ValueChangeAuto, 0);
  window.ValueChanged();  // no edit counts without a connected device
  EXPECT_EQ(window.ValueChangeAuto, 0);
}

TEST_F(UnsavedChangesTest, AnEditWithinTheTwoTicksAfterALoadIsNotCounted) {
  TestModel norvel(window, kNorvel);
  readUsbDevice(window, norvel, kNorvel, "NORVEL");
  window.ShowUSBdeviceTab();  // its decoder marks the values as just loaded
  ASSERT_EQ(window.ValueChangeAuto, 3);

  window.ValueChanged();  // the change events the loading fires
  EXPECT_EQ(window.ValueChangeAuto, 3);
  window.timer11_Tick();
  EXPECT_EQ(window.ValueChangeAuto, 2);
  window.ValueChanged();
  EXPECT_EQ(window.ValueChangeAuto, 2);
  window.timer11_Tick();
  EXPECT_EQ(window.ValueChangeAuto, 0);
  EXPECT_FALSE(blinkOn());

  window.ValueChanged();  // now it is the user's
  EXPECT_EQ(window.ValueChangeAuto, 1);
}

TEST_F(UnsavedChangesTest, TheIndicatorTimerDrivesTheTick) {
  window.ValueChangeAuto = 3;
  ASSERT_TRUE(QMetaObject::invokeMethod(&window.timer11, "timeout", Qt::DirectConnection));
  EXPECT_EQ(window.ValueChangeAuto, 2);
}

TEST_F(UnsavedChangesTest, AWriteClearsTheEditAndItsAcknowledgementQuietsTheButton) {
  TransferFamily family;
  family.dump = Dump::kPanels;
  family.login = LoginFamily::Panels;
  family.validate = [] { return true; };
  family.encode = [](int32_t) { return 32; };
  window.transferFamilies.add(kNorvel, family);
  usb().deviceType = kNorvel;
  usb().pageLoaded = 1;
  window.ValueChanged();
  window.timer11_Tick();
  ASSERT_TRUE(blinkOn());

  window.WriteSettingsToDevice(kUsbConnection);
  EXPECT_EQ(window.ValueChangeAuto, 0);
  window.timer11_Tick();
  EXPECT_FALSE(blinkOn());
  while (!window.writeBuffer.isEmpty()) window.WriteHidTimer_Tick();
  ASSERT_TRUE(window.carryTransferReply(*window.transferFamilies.find(kNorvel),
                                        QByteArrayLiteral("Raruvo Vuvozizir\r\n")));
  EXPECT_EQ(window.ValueChangeAuto, 3);
  window.ValueChanged();  // the write's own follow-ups are not the user's
  window.timer11_Tick();
  window.timer11_Tick();
  EXPECT_EQ(window.ValueChangeAuto, 0);
  EXPECT_FALSE(blinkOn());
}

}  // namespace
