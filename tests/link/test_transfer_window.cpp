// The window's side of the transfer: its timers reach the transfer and the status display, the
// status display drives the toolbar widgets by their names, the login uses the window's passwords
// and a pulled cable drops what the transfer had pending.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <cstring>

#include "app/form1.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"
#include "test_transfer_fixture.h"
#include "ui/shell/indication_management.h"

namespace {
// What the timer does when it runs out, without waiting for it.
void fire(QTimer& timer) {
  ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection));
}

class TransferWindowTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
  }
};

TEST_F(TransferWindowTest, StatusTimerShowsTheCodeOnTheToolbarWidgets) {
  Form1 window;
  auto* button = new QToolButton(&window);
  button->setObjectName(QStringLiteral("toolStripButton5"));
  auto* bar = new QProgressBar(&window);
  bar->setObjectName(QStringLiteral("toolStripProgressBar2"));
  window.record(kUsbConnection).setStatus(3);
  window.record(kUsbConnection).setProgress(40, 10);
  fire(window.timer8);
  EXPECT_EQ(button->text(), " >> Reading Settings...");
  EXPECT_EQ(button->width(), 293);
  EXPECT_EQ(bar->maximum(), 40);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_FALSE(window.linkWindow.devicePageEnabled);

  window.record(kUsbConnection).setStatus(20);
  fire(window.timer8);
  EXPECT_EQ(button->text(), " >> Read ERROR");
  EXPECT_EQ(button->width(), 395);
  EXPECT_TRUE(window.linkWindow.devicePageEnabled);

  // The texts come from the interface tables, the fixed marks added around them.
  for (const auto& [code, text] : {std::pair{63, " >> Device Initializing..."},
                                   std::pair{54, " >>  >> Read OK"},
                                   std::pair{64, " >> Can not proceed: GPRS is activated."},
                                   std::pair{99, " >> --"}}) {
    window.record(kUsbConnection).setStatus(code);
    fire(window.timer8);
    EXPECT_EQ(button->text(), text) << code;
  }
}

TEST_F(TransferWindowTest, WindowStateIsTheTransfersState) {
  Form1 window;
  window.FlagReadOrWrite = HidAction::Write;
  EXPECT_EQ(window.transfer->state().FlagReadOrWrite, HidAction::Write);
  window.writeBuffer << QStringLiteral("PFW:0>1<00\r");
  window.WriteHidTimer.start(18);
  window.linkWindow.dropPendingAction();
  EXPECT_EQ(window.FlagReadOrWrite, HidAction::Idle);
  EXPECT_TRUE(window.writeBuffer.isEmpty());
  EXPECT_FALSE(window.WriteHidTimer.isActive());
  EXPECT_EQ(window.deviceLogin->FirstPassHID.data(), window.FirstPassHID.data());
}

TEST_F(TransferWindowTest, WriteWithoutADeviceSaysSo) {
  RecordingPrompts prompts;
  Form1 window;
  window.main_write_settings();
  EXPECT_EQ(prompts.texts.value(0), "Comunication with Board Not Set! Check connection.");
  EXPECT_EQ(prompts.captions.value(0), "Information");
  EXPECT_FALSE(window.ReadSettingsFromDevice(kUsbConnection));
  EXPECT_EQ(window.record(kUsbConnection).statusCode, 20);
}

TEST_F(TransferWindowTest, ReadTimeoutTimerReachesTheTransfer) {
  Form1 window;
  window.record(kUsbConnection).setStatus(0);
  window.record(kUsbConnection).statusChanged = 0;
  window.timer3.start(3000);
  fire(window.timer3);
  EXPECT_FALSE(window.timer3.isActive());
  EXPECT_EQ(window.record(kUsbConnection).statusCode, 20);
}
}  // namespace

namespace {
// The window with a recording link in place of the device.
class RecordingWindow : public Form1 {
 public:
  DeviceCommands& hidCommands() override { return link; }
  RecordingCommands link;
};
}  // namespace

TEST_F(TransferWindowTest, WriteThroughTheWindowMarksTheChangesSavedWhenAcknowledged) {
  RecordingWindow window;
  RawImageRecord kept{};
  std::memset(kept.image, 0x42, 32);
  kept.size = 32;
  kept.layoutIndex = 0;
  TransferFamily family = keepingFamily(Dump::kPanels, LoginFamily::Panels, kept, *window.buf99,
                                        [] { return true; });
  window.transferFamilies.add(14, family);
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.deviceType = 14;
  usb.linkState = LinkIdentified;
  usb.pageLoaded = 1;
  window.ValueChangeAuto = 1;
  window.main_write_settings();
  EXPECT_EQ(window.ValueChangeAuto, 0);
  EXPECT_FALSE(window.linkWindow.devicePageEnabled);
  for (int line = 0; line < 3; ++line) window.WriteHidTimer_Tick();
  EXPECT_EQ(window.link.sent.last(), "writeiapbuf\r");
  EXPECT_TRUE(window.carryTransferReply(family, "Raruvo Vuvozizir\r\n"));
  EXPECT_EQ(window.ValueChangeAuto, 3);
  window.timer8_Tick();
  EXPECT_TRUE(window.linkWindow.devicePageEnabled);
}

TEST_F(TransferWindowTest, StartPageShowsTheStatusAndOffersTheLogin) {
  RecordingWindow window;
  window.createStartPage();
  auto* state = window.findChild<QLabel*>(QStringLiteral("usbStateMsgLabel"));
  auto* open = window.findChild<QPushButton*>(QStringLiteral("usbOpenConfigButton"));
  auto* warning = window.findChild<QLabel*>(QStringLiteral("usbWarningPicture"));
  ASSERT_TRUE(state && open && warning);
  window.record(kUsbConnection).setStatus(3);
  window.timer8_Tick();
  EXPECT_EQ(state->text(), "Reading Settings...");
  EXPECT_FALSE(open->isEnabled());
  window.record(kUsbConnection).setStatus(4);
  window.timer8_Tick();
  EXPECT_EQ(state->text(), "Read OK");
  EXPECT_TRUE(open->isEnabled());
  EXPECT_EQ(window.link.sent, QList<QByteArray>{"clock\r"});  // a finished read asks the clock
  EXPECT_TRUE(window.ClockRefreshTimer.isActive());
  window.link.sent.clear();

  // The device refuses the tool's own password before the user asked for anything.
  RawImageRecord kept{};
  const TransferFamily family = keepingFamily(Dump::kPirUnits, LoginFamily::PirUnits, kept,
                                              *window.buf99, [] { return true; });
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.deviceType = 19;
  usb.linkState = LinkIdentified;
  // The read at attach has said "Reading Settings..." to the status display, and the device
  // answers before the display's next tick: the offer must not be overwritten by it.
  usb.setStatus(3);
  auto* bar = window.startPage()->progressBar(kUsbConnection);
  for (int refusal = 0; refusal < 2; ++refusal)
    EXPECT_TRUE(window.carryTransferReply(family, "cfgpsw:error\r\n"));
  window.timer8_Tick();
  EXPECT_EQ(window.link.sent, QList<QByteArray>{"cfgpsw:8517\r"});
  EXPECT_EQ(state->text(), "Security Request");
  EXPECT_FALSE(warning->isHidden());
  EXPECT_TRUE(open->isEnabled());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(usb.passwordRequired, 1);
}
