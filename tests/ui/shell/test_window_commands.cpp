/*
 * Clicks the read, write, clock, disconnect and diagnostic commands of a TestWindow and checks
 * what they leave behind: the text in the window's recorded command list, the timers started, the
 * flags and the connection record. The write command is driven by a table whose rows combine
 * connection, device type, layout, lock state and device presence, because these decide which step
 * comes before the write. Several tests create RecordingPrompts before the window and then read
 * the captured texts and captions by index, in the order in which the clicks produced them.
 */
#include <gtest/gtest.h>

#include "families/controllers/drive_test_folder.h"
#include "shell_window_fixture.h"
#include "support/recording_prompts.h"

namespace {

// Selects the timer, interval and flag that the parameterized test expects. PlainWrite and Nothing
// lead to the same expectations, no timer and a flag of 0.
enum class Step { Reidentify, NorvelKey, SorviStatus, PlainWrite, Nothing };

struct WriteCase {
  const char* name;
  int connection;
  int deviceType;
  int layoutIndex;
  bool lockTimedOut;
  bool keyPair;
  bool present;
  Step step;
  const char* command;  // what goes to the device, empty when nothing
};

class WriteCommandTest : public ShellWindowTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteCommandTest, PicksThePreWriteStepItsCommandAndTimer) {
  const WriteCase& c = GetParam();
  RecordingPrompts shown;
  TestWindow window;
  window.SelectedDevicePage = c.connection;
  ConnectionRecord& record = window.record(c.connection);
  record.deviceType = static_cast<uint8_t>(c.deviceType);
  record.layoutIndex = c.layoutIndex;
  record.configLockTimedOut = c.lockTimedOut ? 1 : 0;
  // The scope and the delay start away from 0 and 18, so the assertions after the click prove that
  // the command itself reset them, in every row.
  record.writeScope = 4;
  window.writeDelay = 50;
  window.keyPair = c.keyPair;
  window.commands.present = c.present;

  window.CommandWRITE_Click();

  EXPECT_EQ(window.writeDelay, 18);
  EXPECT_EQ(record.writeScope, 0);
  // An empty command means that nothing may be sent. Otherwise the size is asserted first, so that
  // sent[0] is not read from an empty list.
  if (*c.command) {
    ASSERT_EQ(window.commands.sent.size(), 1);
    EXPECT_EQ(window.commands.sent[0], QByteArray(c.command));
  } else {
    EXPECT_TRUE(window.commands.sent.isEmpty());
  }
  // Reidentify starts timer3 when a device is present. In the LockTimedOutNoDevice row nothing is
  // sent and no timer runs, yet the deferred action is still expected in LastFuctionExecuted.
  EXPECT_EQ(window.timer3.isActive(), c.step == Step::Reidentify && c.present);
  EXPECT_EQ(window.timer2.isActive(), c.step == Step::NorvelKey);
  EXPECT_EQ(window.requestBusyTimer.isActive(), c.step == Step::SorviStatus);
  // The click replaces the intervals the timers were built with, for example 25000 by 3000 on
  // timer3, so each interval is checked for the step that starts its timer.
  if (c.step == Step::Reidentify && c.present) {
    EXPECT_EQ(window.timer3.interval(), 3000);
  }
  if (c.step == Step::NorvelKey) {
    EXPECT_EQ(window.timer2.interval(), 500);
  }
  if (c.step == Step::SorviStatus) {
    EXPECT_EQ(window.requestBusyTimer.interval(), 500);
  }
  const int expectedFlag = c.step == Step::NorvelKey ? 17 : c.step == Step::SorviStatus ? 23 : 0;
  EXPECT_EQ(window.FlagReadOrWrite, expectedFlag);
  EXPECT_EQ(static_cast<bool>(window.LastFuctionExecuted), c.step == Step::Reidentify);
}

// The layouts sit on both sides of each limit: type 14 takes the key step at 9 and 12 but not at
// 8, and type 19 asks for the status at 5 but not at 4. A timed-out lock comes before the device
// type, while connection 1 goes straight to the plain write even with the lock timed out. The
// lambda turns the row name into the test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Branches, WriteCommandTest,
    ::testing::Values(
        WriteCase{"LockTimedOut", 0, 14, 9, true, false, true, Step::Reidentify, "getvertion\r"},
        WriteCase{"LockTimedOutNoDevice", 0, 19, 5, true, false, false, Step::Reidentify, ""},
        WriteCase{"NorvelKey", 0, 14, 9, false, false, true, Step::NorvelKey, "iButton:8517\r"},
        WriteCase{"NorvelKeyPair", 0, 14, 12, false, true, true, Step::NorvelKey,
                  "iButton:8517;8359\r"},
        WriteCase{"NorvelOldLayout", 0, 14, 8, false, false, true, Step::PlainWrite, ""},
        WriteCase{"NorvelAbsent", 0, 14, 9, false, false, false, Step::Nothing, ""},
        WriteCase{"SorviStatus", 0, 19, 5, false, false, true, Step::SorviStatus,
                  "getptstatus\r"},
        WriteCase{"SorviOldLayout", 0, 19, 4, false, false, true, Step::PlainWrite, ""},
        WriteCase{"Mavrel", 0, 7, 12, false, false, true, Step::PlainWrite, ""},
        WriteCase{"RemoteNorvel", 1, 14, 12, true, false, true, Step::PlainWrite, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellWindowTest, APasswordThatIsNotDigitsNeverReachesTheKeyCommand) {
  RecordingPrompts shown;
  TestWindow window;
  window.record(kUsbConnection).deviceType = 14;
  window.record(kUsbConnection).layoutIndex = 9;
  // Type 14 with layout 9 leads to the key step. The semicolon and the carriage return are also
  // the separator and the ending of the key command, so a password holding them must stop with an
  // error prompt instead of being built into it.
  window.FirstPassHID = QStringLiteral("85;7\r");
  window.CommandWRITE_Click();
  EXPECT_TRUE(window.commands.sent.isEmpty());
  EXPECT_FALSE(window.timer2.isActive());
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));
}

TEST_F(ShellWindowTest, TheDeferredWriteIsTheConfigurationWrite) {
  TestWindow window;
  window.record(kUsbConnection).configLockTimedOut = 1;
  window.CommandWRITE_Click();
  // A timed-out lock makes the click store the write instead of running it. The assertion keeps
  // the test from calling an empty function, and the one sent command counted below comes from the
  // click.
  ASSERT_TRUE(window.LastFuctionExecuted);
  window.LastFuctionExecuted();  // runs main_write_settings; nothing further is sent by it here
  EXPECT_EQ(window.commands.sent.size(), 1);
}

TEST_F(ShellWindowTest, ReadOverHidMarksAFullReadAndClearsTheUnsavedState) {
  TestWindow window;
  window.record(kUsbConnection).pageType = 14;
  // Starts at 1 so that the reset by the read is visible.
  window.ValueChangeAuto = 1;
  window.CommandREAD_Click();
  EXPECT_EQ(window.ValueChangeAuto, 0);
  EXPECT_EQ(window.record(kUsbConnection).readingMode, ReadingFull);
  EXPECT_EQ(window.commands.connectionChecks, 1);
}

TEST_F(ShellWindowTest, ReadWithoutAReachableDeviceSaysSo) {
  RecordingPrompts shown;
  TestWindow window;
  window.prepareFamilies();
  window.usbDrive = UsbDriveLink(std::make_shared<DriveTestFolder>());  // no drive attached
  window.record(kUsbConnection).pageType = 3;  // a USB-drive controller: its own reader says so
  window.CommandREAD_Click();
  window.record(kUsbConnection).pageType = 17;  // a managed device keeps no image to read
  window.CommandREAD_Click();
  // Both clicks give the same text, so the captions tell them apart: index 0 belongs to page type
  // 3 and index 1 to page type 17.
  ASSERT_EQ(shown.texts.size(), 2);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Comunication with Board Not Set! Check connection."));
  EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));
  EXPECT_EQ(window.record(kUsbConnection).statusCode, 20);
  EXPECT_EQ(shown.texts[1], QStringLiteral("Comunication with Board Not Set! Check connection."));
  EXPECT_EQ(shown.captions[1], QStringLiteral("Information"));
}

TEST_F(ShellWindowTest, ClockNeedsALinkedDeviceAndAReadyPelkoModem) {
  RecordingPrompts shown;
  TestWindow window;
  window.CommandCLOCK_Click();
  window.record(kUsbConnection).linkState = LinkIdentified;
  window.record(kUsbConnection).deviceType = 17;
  window.CommandCLOCK_Click();
  window.record(kUsbConnection).deviceType = 14;
  window.CommandCLOCK_Click();
  // Three clicks must give two prompts: one without a link, one for type 17 whose modem is not
  // ready, and none for type 14 on the same link.
  ASSERT_EQ(shown.texts.size(), 2);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Comunication with Board Not Set! Check connection."));
  EXPECT_EQ(shown.texts[1],
            QStringLiteral("Unable to set device data and time until GSM Modem is not ready."));
  EXPECT_EQ(shown.captions[1], QStringLiteral("Information"));
}

TEST_F(ShellWindowTest, DisconnectDropsTheUsbLinkAndReportsNothingToShow) {
  TestWindow window;
  // The reference stays bound to the window's own record, so the changes made by the command show
  // here without fetching it again.
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.linkState = LinkIdentified;
  window.CommandDISCON_Click();
  EXPECT_EQ(usb.linkState, LinkLost);
  EXPECT_EQ(usb.statusCode, 19);
  EXPECT_EQ(usb.statusChanged, 1);
}

TEST_F(ShellWindowTest, TheDiagnosticItemAsksForTheObjectTreeExceptOnACaskor) {
  TestWindow window;
  // The page that must not raise the flag goes first. Once a click has set it to 1, a refusal
  // would no longer show.
  window.record(kUsbConnection).pageType = 18;
  window.DTmenuItem_Click();
  EXPECT_EQ(window.FlOpenDiagWindow, 0);
  window.record(kUsbConnection).pageType = 14;
  window.DTmenuItem_Click();
  EXPECT_EQ(window.FlOpenDiagWindow, 1);
}

// Each part uses a different change handler. Without a link the counter stays 0, with a link a
// value of 3 is kept as it is, and with a link and 0 it becomes 1.
TEST_F(ShellWindowTest, ValueChangesCountOnlyWhileLinkedAndQuiet) {
  TestWindow window;
  window.TextValue_Changed();
  EXPECT_EQ(window.ValueChangeAuto, 0);
  window.record(kUsbConnection).linkState = LinkIdentified;
  window.ValueChangeAuto = 3;
  window.CheckValue_Changed();
  EXPECT_EQ(window.ValueChangeAuto, 3);
  window.ValueChangeAuto = 0;
  window.CellValue_Changed();
  EXPECT_EQ(window.ValueChangeAuto, 1);
}

}  // namespace

namespace {

TEST_F(ShellWindowTest, ReadOnTheRemotePageGoesOverTheRemoteLink) {
  RecordingPrompts shown;
  TestWindow window;
  window.createRemoteObjectsForTest();
  window.SelectedDevicePage = kRemoteConnection;
  // The USB read test uses the same page type, so the selected connection is what moves the read
  // to the remote link.
  window.record(kRemoteConnection).pageType = 14;
  window.CommandREAD_Click();
  EXPECT_EQ(window.commands.connectionChecks, 0);  // the USB device is not asked for
  EXPECT_TRUE(window.commands.sent.isEmpty());
  ASSERT_EQ(shown.texts.size(), 1);  // no remote connection: the remote side says so
  EXPECT_EQ(shown.texts[0], QStringLiteral("Remote Connection with board not set."));
}

}  // namespace
