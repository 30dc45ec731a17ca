/*
 * Checks how firmware and tool updates change the connection record, the window's reflash state
 * and the stored check date. Table rows call renewFirmwareStatus directly, while the window cases
 * drive a TestWindow and read its fields back. Order matters there: RunFwUpdateManager must run
 * before a configuration can be saved, and a restore needs an earlier successful save.
 * RecordingPrompts collects message texts, which lets a case tell a quiet check from one that
 * speaks to the user.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>

#include "../ui/shell/shell_window_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/main_window_shell.h"
#include "updates/firmware_update.h"
#include "updates/tool_update.h"

namespace {

// The step and known fields go in; status and progress are the expected outcome. A zero status
// means the earlier code must survive with its changed flag at 0, so a row cannot describe a step
// that stores zero.
struct StepCase {
  int step;
  bool known;
  int status;  // 0: none stored
  bool progress;
};

class FirmwareStatusTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FirmwareStatusTest, TheManagersStepBecomesItsStatusAndProgress) {
  const StepCase& c = GetParam();
  ConnectionRecord record{};
  // The seeds 5 and -1 match no value expected from a write, so a field left alone can be told
  // from one that was set.
  record.statusCode = 5;
  record.progressTotal = -1;
  record.progressDone = -1;
  renewFirmwareStatus(record, c.step, 120, 30, c.known);
  EXPECT_EQ(record.statusChanged, c.status ? 1 : 0);
  EXPECT_EQ(record.statusCode, c.status ? c.status : 5);
  EXPECT_EQ(record.progressChanged, c.progress ? 1 : 0);
  EXPECT_EQ(record.progressTotal, c.progress ? 120 : -1);
  EXPECT_EQ(record.progressDone, c.progress ? 30 : -1);
}

// The known flag decides the result for steps 2 and 3: step 2 gives 72 with progress when it is
// true, but 74 without progress when it is false. Steps 7 and 12 move the progress alone, and 13
// and -1 touch neither.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, FirmwareStatusTest,
    ::testing::Values(StepCase{0, true, 70, false}, StepCase{1, true, 71, false},
                      StepCase{2, true, 72, true}, StepCase{2, false, 74, false},
                      StepCase{3, true, 73, true}, StepCase{3, false, 75, false},
                      StepCase{4, true, 76, false}, StepCase{5, false, 77, true},
                      StepCase{6, true, 78, false}, StepCase{7, true, 0, true},
                      StepCase{8, true, 80, false}, StepCase{9, true, 81, false},
                      StepCase{10, true, 82, false}, StepCase{11, true, 83, false},
                      StepCase{12, false, 0, true}, StepCase{13, true, 0, false},
                      StepCase{-1, true, 0, false}),
    [](const auto& info) {
      // GoogleTest accepts no minus sign in a test name, so step -1 becomes Minus1Known. The
      // suffix keeps names unique where a step has two rows, as with 2Known and 2Unknown.
      const int step = info.param.step;
      return (step < 0 ? std::string("Minus") + std::to_string(-step) : std::to_string(step)) +
             (info.param.known ? "Known" : "Unknown");
    });

// Only the request 1 is translated here, to 84; 0 and 3 come back as they went in.
TEST(ReflashStateTest, ARequestForOneStoresTheRestartState) {
  EXPECT_EQ(ReflashState::stored(1), 84);
  EXPECT_EQ(ReflashState::stored(0), 0);
  EXPECT_EQ(ReflashState::stored(3), 3);
}

class UpdatesWindowTest : public ShellWindowTest {
 protected:
  // A USB Sorvi unit whose configuration is on its pages.
  void loadDevice(TestWindow& window, uint8_t firstByte) {
    // The reference changes the window's own record, so this must run before
    // SaveCurrentConfigForFWManager, which refuses a record without a loaded configuration.
    ConnectionRecord& usb = window.record(kUsbConnection);
    usb.deviceType = 19;
    usb.layoutIndex = 6;
    usb.pageLoaded = 1;
    usb.dumpLength = 64;
    usb.configImage[0] = firstByte;
  }
};

TEST_F(UpdatesWindowTest, TheReflashStateMovesOnWhenTheDeviceAsksForItsPasswordAgain) {
  TestWindow window;
  window.FirmwareReflashState(1);
  EXPECT_EQ(window.HidFirmwareIsReflashingStateId, 84);
  // Being asked for the password while the state is 84 moves it on to 3.
  window.FwUpdateHIDPassword();
  EXPECT_EQ(window.HidFirmwareIsReflashingStateId, 3);
  EXPECT_EQ(window.FirstPassHID, QStringLiteral("8517"));  // no manager, no rewrite
  window.FirmwareReflashState(0);
  EXPECT_EQ(window.HidFirmwareIsReflashingStateId, 0);
}

TEST_F(UpdatesWindowTest, TheFirmwareCheckFindsTheDeviceUpToDate) {
  TestWindow window;
  EXPECT_FALSE(window.RunFwUploadToDevice());  // no manager yet
  EXPECT_TRUE(window.RunFwUpdateManager(QStringLiteral("SORVI"), QStringLiteral("1.2.3"), true));
  EXPECT_TRUE(window.AutoCheckingFw);
  EXPECT_EQ(window.record(kUsbConnection).statusCode, 70);
  // The check ends through the event loop: status 70 is visible right after the start, and 76
  // appears only once pending events have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(window.record(kUsbConnection).statusCode, 76);
  EXPECT_NE(window.fwUpdateManager(), nullptr);
  EXPECT_FALSE(window.RunFwUploadToDevice());  // nothing was downloaded
  EXPECT_FALSE(window.UpgradeCurrentDeviceFw(kUsbConnection));
  // The last argument is what AutoCheckingFw takes on, so a second run with false clears it.
  window.RunFwUpdateManager(QStringLiteral("SORVI"), QStringLiteral("1.2.3"), false);
  EXPECT_FALSE(window.AutoCheckingFw);
}

TEST_F(UpdatesWindowTest, AnUnchangedConfigurationAfterTheReflashEndsTheUpgrade) {
  TestWindow window;
  window.RunFwUpdateManager(QStringLiteral("SORVI"), QStringLiteral("1.2.3"), false);
  loadDevice(window, 0x42);
  ASSERT_TRUE(window.SaveCurrentConfigForFWManager(kUsbConnection));
  window.record(kUsbConnection).statusChanged = 0;
  // The kept image still equals the record's, so nothing is written back: the status goes to 82
  // and the reflash state stays 0.
  EXPECT_TRUE(window.LoadConfigOnCurrentDevFWManager(kUsbConnection));
  EXPECT_EQ(window.record(kUsbConnection).statusCode, 82);
  EXPECT_EQ(window.HidFirmwareIsReflashingStateId, 0);
}

TEST_F(UpdatesWindowTest, AChangedConfigurationIsPutBackAndWrittenUnderTheRestartState) {
  TestWindow window;
  window.RunFwUpdateManager(QStringLiteral("SORVI"), QStringLiteral("1.2.3"), false);
  loadDevice(window, 0x42);
  ASSERT_TRUE(window.SaveCurrentConfigForFWManager(kUsbConnection));
  window.record(kUsbConnection).configImage[0] = 0x00;  // the reflash cleared it
  // One differing byte is enough: 0x00 against the kept 0x42 makes the load copy the image back
  // and set state 84 for the write.
  EXPECT_TRUE(window.LoadConfigOnCurrentDevFWManager(kUsbConnection));
  EXPECT_EQ(window.record(kUsbConnection).configImage[0], 0x42);
  EXPECT_EQ(window.HidFirmwareIsReflashingStateId, 84);
  window.FwUpdateHIDPassword();  // the rewrite needs the default password again
  EXPECT_TRUE(window.FirstPassHID.isEmpty());
}

TEST_F(UpdatesWindowTest, NothingKeptOrAnotherDeviceRefusesTheRestore) {
  TestWindow window;
  EXPECT_FALSE(window.SaveCurrentConfigForFWManager(kUsbConnection));  // no manager
  EXPECT_FALSE(window.LoadConfigOnCurrentDevFWManager(kUsbConnection));
  window.RunFwUpdateManager(QStringLiteral("SORVI"), QStringLiteral("1.2.3"), false);
  EXPECT_FALSE(window.SaveCurrentConfigForFWManager(kUsbConnection));  // no configuration
  EXPECT_FALSE(window.LoadConfigOnCurrentDevFWManager(kUsbConnection));
  loadDevice(window, 0x42);
  ASSERT_TRUE(window.SaveCurrentConfigForFWManager(kUsbConnection));
  // Only the device type changes, from 19 to 16, while the image still matches, so the type alone
  // is enough to refuse the restore.
  window.record(kUsbConnection).deviceType = 16;
  EXPECT_FALSE(window.LoadConfigOnCurrentDevFWManager(kUsbConnection));
}

TEST_F(UpdatesWindowTest, TheToolUpdateCheckReportsNoNewerVersion) {
  RecordingPrompts shown;
  TestWindow window;
  // AutoCheck is static and outlives the window. The check resets it to 0, which is why the second
  // RunUpdateCheck below does speak.
  Form1::AutoCheck = 1;
  window.RunUpdateCheck();
  EXPECT_TRUE(shown.texts.isEmpty());  // a check started at start-up stays quiet
  EXPECT_EQ(Form1::AutoCheck, 0);
  // Even a quiet check that finds nothing newer keeps its date, on the Update page too.
  EXPECT_EQ(window.setup.UpdateCheckDate.size(), QStringLiteral("2026/12/27  01:35").size());
  EXPECT_EQ(window.shell->lastCheckLabel()->text(), window.setup.UpdateCheckDate);
  // The date text stops at minutes, so two quick checks could give equal strings; the placeholder
  // proves that the second one wrote the date again.
  window.setup.UpdateCheckDate = QStringLiteral("--");
  window.RunUpdateCheck();
  EXPECT_NE(window.setup.UpdateCheckDate, QStringLiteral("--"));
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], ToolUpdate::kUpToDateText);
}

TEST_F(UpdatesWindowTest, TheTranslationEditionIsToldToUpdateByHand) {
  RecordingPrompts shown;
  TestWindow window;
  window.setup.IsTranslationMovraEdition = true;
  // With the edition flag set, the callback shows one notice and still records the check date on
  // the page.
  window.DownloadCTVFileCallback(true);
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], ToolUpdate::kTranslationEditionNotice);
  EXPECT_FALSE(window.setup.UpdateCheckDate.isEmpty());
  EXPECT_EQ(window.shell->lastCheckLabel()->text(), window.setup.UpdateCheckDate);
}

TEST(ToolUpdateTest, TheCheckDateHasTwoBlanksBeforeTheTime) {
  // Single-digit month, day, hour and minute show the zero padding, and a fixed time keeps the
  // result independent of the clock.
  const QDateTime when(QDate(2026, 3, 7), QTime(9, 5));
  EXPECT_EQ(ToolUpdate::checkDateText(when), QStringLiteral("2026/03/07  09:05"));
}

}  // namespace
