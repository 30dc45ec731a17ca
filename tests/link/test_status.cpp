/*
 * Drives a StatusDisplay one timer tick at a time and checks what a status code does to the window
 * and to the rest of the program. A test posts a code on a connection record in the state block
 * and calls timer8_Tick(). The display then reports to a recording view, a recording host and
 * recorded message boxes, which the test reads back. Some follow-ups post a further code on the
 * record, which takes another tick to show. The two connections have their own records, start page
 * lines and logs, while the toolbar follows the selected one.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

#include "core/state_block.h"
#include "link/status_display.h"
#include "support/recording_prompts.h"

namespace {
// Keeps the last value of each setting instead of drawing it. The start values are ones the
// display would not normally set, so a test can tell an untouched setting from one that was set.
// The arrays are indexed by connection, 0 for USB and 1 for remote.
class RecordingView final : public StatusView {
 public:
  void setStatusButtonText(const QString& text) override { buttonText = text; }
  void setStatusButtonSize(int width, int height) override {
    buttonWidth = width;
    buttonHeight = height;
  }
  // Returns the width last set, so the display reads back its own setting as it would from a real
  // button.
  int statusButtonWidth() const override { return buttonWidth; }
  // A fixed width that the quick start test subtracts from the two usual button widths.
  int quickStartWidth() const override { return 40; }
  void setToolbarProgressVisible(bool visible) override { barVisible = visible; }
  bool toolbarProgressVisible() const override { return barVisible; }
  void setToolbarProgressMaximum(int maximum) override { barMaximum = maximum; }
  void setToolbarProgressValue(int value) override { barValue = value; }
  bool hasStartPage() const override { return startPage; }
  void setStartPageStateMessage(int connection, const QString& text) override {
    stateLine[connection] = text;
  }
  void setStartPageWarning(int connection, bool shown) override { warning[connection] = shown; }
  // Stored as a number so that three states can be told apart: -1 for not called, 0 for
  // unavailable and 1 for available.
  void setStartPageConfigAvailable(int connection, bool available) override {
    available_[connection] = available ? 1 : 0;
  }
  void setStartPageProgressVisible(int connection, bool visible) override {
    pageBar[connection] = visible;
  }
  void setStartPageProgress(int maximum, int value, int connection) override {
    pageProgress[connection] = {maximum, value};
  }
  void setDeviceMenusEnabled(bool enabled) override { menusEnabled = enabled; }
  // Lines are added and not replaced, so a test also sees a line written twice or one that should
  // not be there.
  void logLine(int connection, const QString& text) override { log[connection] << text; }

  QString buttonText = QStringLiteral("unchanged");
  int buttonWidth = 0, buttonHeight = 0;
  bool barVisible = false;
  int barMaximum = -1, barValue = -1;
  bool startPage = true;
  QString stateLine[2] = {QStringLiteral("unchanged"), QStringLiteral("unchanged")};
  // Starts as true because the interesting change is the clearing of the warning.
  bool warning[2] = {true, true};
  int available_[2] = {-1, -1};
  bool pageBar[2] = {false, false};
  std::pair<int, int> pageProgress[2] = {{-1, -1}, {-1, -1}};
  bool menusEnabled = true;
  QStringList log[2];
};

// Stands in for the rest of the program. Actions are noted in `calls` in the order they come, the
// `...Ok` fields choose how a step ends, and the remaining fields hold state that the display asks
// for or changes.
class RecordingHost final : public StatusHost {
 public:
  void DevicePageStatus(bool enabled) override { lock = enabled ? "released" : "locked"; }
  int SelectedDevicePage() const override { return selected; }
  int reflashState() const override { return reflash; }
  // The display both reads and sets this state, so a test can start in the middle of a reflash and
  // see it end at 0.
  void FirmwareReflashState(int state) override { reflash = state; }
  bool autoCheckingFw() const override { return autoCheck; }
  void setAutoCheckingFw(bool on) override { autoCheck = on; }
  // The call is noted before the result is returned, so a step that fails appears in the list too.
  bool UpgradeCurrentDeviceFw(int) override { calls << "upgrade"; return upgradeOk; }
  bool LoadConfigOnCurrentDevFWManager(int) override { calls << "restore"; return restoreOk; }
  bool RunFwUploadToDevice() override { calls << "install"; return installOk; }
  bool SaveCurrentConfigForFWManager(int) override { calls << "keep config"; return keepOk; }
  void setValueChangeAuto(int state) override { calls << QStringLiteral("unsaved %1").arg(state); }
  bool quickStartVisible() const override { return guide; }
  void WritingSettingsFinished(bool ok) override { calls << QStringLiteral("guide write %1").arg(ok); }
  void ClockSetFinished(bool ok) override { calls << QStringLiteral("guide clock %1").arg(ok); }
  void LoadParamsToWizard() override { calls << "guide load"; }
  void ConnectionLostEvent() override { calls << "guide lost"; }
  void wirelessAddResult(int, int, bool ok) override { calls << QStringLiteral("add %1").arg(ok); }
  void wirelessRemoveResult(int, int, bool ok) override {
    calls << QStringLiteral("remove %1").arg(ok);
  }
  void wirelessModeWriteEnded(int, int, bool written) override {
    calls << QStringLiteral("rf mode %1").arg(written);
  }
  void wirelessConnectionLost() override { calls << "rf lost"; }
  void startClockRefresh() override { calls << "clock"; }
  void RenewDeviceInfoWindow(int connection) override {
    calls << QStringLiteral("device info %1").arg(connection);
  }
  void rereadConfiguration(int connection, int mode) override {
    calls << QStringLiteral("reread %1 mode %2").arg(connection).arg(mode);
  }
  void setRemotePassword(const QString& code) override { calls << "remote password " + code; }
  // Returns the flag and clears it in one step, so a notice that is pending is handed out once.
  bool takeTesselNotification() override { return std::exchange(tessel, false); }
  void SaveConfigAndPrepareForNew(int, int) override { calls << "open pages"; }
  void ShowUSBdeviceTab() override { calls << "show tab"; }

  QString lock = QStringLiteral("unchanged");
  // The toolbar shows the codes of this connection; those of the other one reach the start page
  // and the log.
  int selected = kUsbConnection;
  int reflash = 0;
  bool autoCheck = false;
  bool upgradeOk = true;
  bool restoreOk = true;
  bool installOk = true;
  bool keepOk = true;
  bool guide = false;
  bool tessel = false;
  QStringList calls;
};

class StatusTest : public ::testing::Test {
 protected:
  // The display gets references to the block, the view and the host, so they are declared before
  // it and exist when it is built. The block is cleared in the body, before any tick reads it,
  // because `new buffer` alone does not promise zeroed fields.
  StatusTest() : block(new buffer), display(*block, view, host) { clearStateBlock(*block); }

  ConnectionRecord& record(int connection = kUsbConnection) {
    return block->connections[connection];
  }
  void show(int code, int connection = kUsbConnection) {
    // setStatus() also marks the code as new. Without that mark the tick would pass over it.
    record(connection).setStatus(code);
    display.timer8_Tick();
  }

  std::unique_ptr<buffer> block;
  RecordingView view;
  RecordingHost host;
  RecordingPrompts prompts;
  // Declared last so that it is destroyed first, while the objects it refers to still exist.
  StatusDisplay display;
};

// One row of the table: a code and everything visible that it must cause. The defaults of the
// recorders count as "nothing happened", so a row also fails when the display does more than it
// says.
struct StatusCase {
  int code;
  const char* button;  // nullptr: the button keeps its text
  bool bar;
  const char* lock;
  const char* followUp;  // the host calls, joined with "; ", then the reading mode when changed
  const char* message = "";  // the message box the row shows; "": none
};

class StatusTable : public StatusTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTable, ShowsTextProgressLockAndFollowUp) {
  const StatusCase& c = GetParam();
  record().deviceType = 16;
  record().writeScope = 1;
  // Starting from a known mode makes a change visible: the effects below name the mode when it is
  // no longer ReadingFull.
  record().readingMode = ReadingFull;
  record().linkState = LinkIdentified;
  // With the quick start guide open its notifications are made, so they show up in the rows of the
  // codes that send them.
  host.guide = true;
  show(c.code);
  EXPECT_EQ(view.buttonText, c.button ? QString::fromUtf8(c.button) : QStringLiteral("unchanged"));
  EXPECT_EQ(view.barVisible, c.bar);
  EXPECT_EQ(view.pageBar[0], c.bar);
  // The button gives up 102 pixels while the progress bar is shown: 395 becomes 293.
  EXPECT_EQ(view.buttonWidth, c.bar ? 293 : 395);
  EXPECT_EQ(view.buttonHeight, 22);
  EXPECT_EQ(host.lock, c.lock);
  QStringList effects = host.calls;
  // A change of the reading mode is a change in the record and not a host call, so it is added to
  // the list by hand.
  if (record().readingMode != ReadingFull)
    effects << QStringLiteral("reading mode %1").arg(record().readingMode);
  EXPECT_EQ(effects.join(QStringLiteral("; ")), c.followUp);
  QStringList messages;
  for (qsizetype i = 0; i < prompts.texts.size(); ++i)
    messages << prompts.captions[i] + QStringLiteral(": ") + prompts.texts[i];
  EXPECT_EQ(messages.join(QStringLiteral(" | ")), QString::fromUtf8(c.message));
  // The mark must be cleared for every row, unknown codes included, or the next tick would handle
  // the same code again.
  EXPECT_EQ(record().statusChanged, 0);
}

// Codes 33, 34 and 61 have no text: they start a new read and set its mode. Code 56 keeps the
// progress bar although its text speaks of an end. Codes 0 and 99 show the neutral text. Codes 71
// to 74, 76 and 83 are covered by tests of their own below, because their outcome depends on an
// answer, a result or the automatic check.
INSTANTIATE_TEST_SUITE_P(
    Codes, StatusTable,
    ::testing::Values(
        StatusCase{1, " >> Writing Settings...", true, "unchanged", ""},
        StatusCase{2, " >> Write OK", false, "released", "guide write 1; rf mode 1"},
        StatusCase{3, " >> Reading Settings...", true, "locked", ""},
        StatusCase{4, " >> Read OK", false, "released", "clock; device info 0"},
        StatusCase{5, " >> Write ERROR", false, "released", "guide write 0; rf mode 0"},
        StatusCase{6, " >> No response received!", false, "released", ""},
        StatusCase{7, " >> Adding Wireless device ...", false, "unchanged", ""},
        StatusCase{8, " >> Removing Wireless device ...", false, "unchanged", ""},
        StatusCase{10, " >> Installation failed. Please try again.", false, "released",
                   "add 0; reading mode 0"},
        StatusCase{11, " >> Wireless device is added successfully", false, "released",
                   "add 1; reading mode 0"},
        StatusCase{12, " >> Wireless device is removed successfully", false, "released",
                   "remove 1; reading mode 0"},
        StatusCase{13, " >> Unable to uninstall. Please try again.", false, "released",
                   "remove 0; reading mode 0"},
        StatusCase{16, " >> Clock is set.", false, "released", "guide clock 1; clock"},
        StatusCase{17, " >> Reading Database...", true, "unchanged", ""},
        StatusCase{18, " >> Log File Clear OK", false, "released", ""},
        StatusCase{19, " >> --", false, "released", ""},
        StatusCase{20, " >> Read ERROR", false, "released", ""},
        StatusCase{21, " >> File .cfg is created successfully. ", false, "unchanged", ""},
        StatusCase{22, " >> File .cfg is uploaded successfully. ", false, "unchanged",
                   "guide load"},
        StatusCase{23, " >> Database Read OK", false, "released", ""},
        StatusCase{28, " >> Database Write OK", false, "released", ""},
        StatusCase{29, " >> Save OK.", false, "released", ""},
        StatusCase{30, " >> Database is uploaded from file.", false, "released", ""},
        StatusCase{32, " >> Reset To Default ...", false, "unchanged", ""},
        StatusCase{33, nullptr, false, "unchanged", "reread 0 mode 2; reading mode 2"},
        StatusCase{34, nullptr, false, "unchanged", "reread 0 mode 3; reading mode 3"},
        StatusCase{36, " >> Clearing Log File...", false, "locked", ""},
        StatusCase{37, " >> Log File Clear Error.", false, "released", ""},
        StatusCase{38, " >> Setting system clock...", false, "unchanged", ""},
        StatusCase{41, " >> Checking Audio files...", false, "unchanged", ""},
        // The voice file check ends with the read's text but none of a read's follow-ups.
        StatusCase{42, " >> Read OK", false, "released", ""},
        StatusCase{44, " >> Audio File Read OK", false, "released", ""},
        StatusCase{45, " >> Writing Audio File...", true, "unchanged", ""},
        StatusCase{46, " >> Deleting Audio File...", true, "unchanged", ""},
        StatusCase{47, " >> Audio File Write OK", false, "released", ""},
        StatusCase{48, " >> Audio File Delete OK", false, "released", ""},
        StatusCase{49, " >> Audio File Write ERROR", false, "released", ""},
        StatusCase{50, " >> Audio File Delete ERROR", false, "released", ""},
        StatusCase{51, " >> Reading Log File...", true, "unchanged", ""},
        StatusCase{52, " >> Log File Read OK", false, "released", ""},
        StatusCase{53, " >> Reading Audio File...", true, "unchanged", ""},
        StatusCase{54, " >>  >> Read OK", false, "released", ""},
        StatusCase{55, " >> Receiving Log data...", true, "unchanged", ""},
        StatusCase{56, " >> Log reading finished. New .csv file is created.", true, "unchanged",
                   ""},
        StatusCase{57, " >> Write WARNING", false, "released", ""},
        StatusCase{59, " >> Device is Locked", false, "released", ""},
        StatusCase{60, " >> Connection closed.", false, "released",
                   "guide lost; rf lost; device info 0"},
        StatusCase{61, nullptr, false, "unchanged", "reread 0 mode 6; reading mode 6"},
        StatusCase{62, " >> New iButton key Added", false, "released", "reading mode 0"},
        StatusCase{63, " >> Device Initializing...", false, "unchanged", ""},
        StatusCase{64, " >> Can not proceed: GPRS is activated.", false, "released", "",
                   "Warning: Can not proceed: GPRS is activated."},
        StatusCase{65, " >> Reset OK", false, "released", ""},
        StatusCase{67, " >> Testing Battery...", false, "released", ""},
        StatusCase{68, " >> Battery Test Completed", false, "released", ""},
        StatusCase{69, " >> Wireless Device Radar Refreshed", false, "released", ""},
        StatusCase{70, " >> Requesting firmware info...", false, "unchanged", ""},
        StatusCase{75, " >> --", false, "released", "",
                   "Warning: It is highly recommended to upgrade device.\n\n[Can not proceed: it is "
                   "necessary to upgrade Tunewright software first]"},
        StatusCase{77, " >> Installing...", true, "unchanged", "install; unsaved 0"},
        StatusCase{78, " >> Firmware Download Failed", false, "released", "",
                   "Warning: Error while downloading firmware file"},
        StatusCase{80, " >> Reflashing...", true, "unchanged", "keep config"},
        StatusCase{81, " >> Firmware Install Failed", false, "released", "",
                   "Warning: Firmware installation failed"},
        StatusCase{82, " >> Firmware Upgrade OK", false, "released", "",
                   "Information: Firmware upgraded successfully"},
        StatusCase{85, " >> Setting Device OFF", false, "unchanged", "",
                   "Warning: Setting Device OFF."},
        StatusCase{0, " >> --", false, "unchanged", ""},
        StatusCase{99, " >> --", false, "unchanged", ""}));

TEST_F(StatusTest, NoNewCodeChangesNothing) {
  // Sets the code directly and leaves statusChanged at 0, which shows that the display goes by the
  // mark and not by the code.
  record().statusCode = 4;
  display.timer8_Tick();
  EXPECT_EQ(view.buttonText, "unchanged");
  EXPECT_TRUE(view.log[0].isEmpty());
}

TEST_F(StatusTest, MessagesOfTheRowsThatShowOne) {
  show(64);
  EXPECT_EQ(prompts.texts.last(), "Can not proceed: GPRS is activated.");
  EXPECT_EQ(prompts.captions.last(), "Warning");
  show(85);
  EXPECT_EQ(prompts.texts.last(), "Setting Device OFF.");
}

TEST_F(StatusTest, BothConnectionsInOneTickEachShowTheirOwnText) {
  record(kUsbConnection).setStatus(3);
  // Code 33 has no text, so the remote line stays "unchanged" and its log stays empty, yet its
  // read must still be started with connection 1.
  record(kRemoteConnection).setStatus(33);
  display.timer8_Tick();
  EXPECT_EQ(view.stateLine[0], "Reading Settings...");
  EXPECT_EQ(view.stateLine[1], "unchanged");
  EXPECT_EQ(view.log[0], QStringList{"Reading Settings..."});
  EXPECT_TRUE(view.log[1].isEmpty());
  // A read has just begun, so the configuration is marked as not available until it ends; code 4
  // sets it to 1 in the next test.
  EXPECT_EQ(view.available_[0], 0);
  EXPECT_EQ(host.calls, QStringList{"reread 1 mode 2"});
}

TEST_F(StatusTest, CodeOfTheOtherConnectionLeavesTheToolbar) {
  // The host still has the USB connection selected, so the toolbar text must not change while the
  // remote line, warning, availability and log do.
  show(4, kRemoteConnection);
  EXPECT_EQ(view.buttonText, "unchanged");
  EXPECT_EQ(view.stateLine[1], "Read OK");
  EXPECT_FALSE(view.warning[1]);
  EXPECT_EQ(view.available_[1], 1);
  EXPECT_EQ(view.log[1], QStringList{"Read OK"});
}

TEST_F(StatusTest, SavedFileLeavesTheStartPageStateLine) {
  // The start page line tells of the device, and this code is about a file; its text goes to the
  // toolbar alone of the two.
  show(21);
  EXPECT_EQ(view.stateLine[0], "unchanged");
  EXPECT_EQ(view.buttonText, " >> File .cfg is created successfully. ");
}

TEST_F(StatusTest, LinkLossWritesNoLogLine) {
  show(60);
  EXPECT_TRUE(view.log[0].isEmpty());
}

TEST_F(StatusTest, RereadStillRunningSendsNothingAndEndsTheTick) {
  // The read that code 33 would start is taken to be running already, so a second request must not
  // go out.
  record().readingMode = ReadingWirelessAdded;
  record(kRemoteConnection).setStatus(4);
  show(33);
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_EQ(record(kRemoteConnection).statusChanged, 1);  // waits for the next tick
  // The remote code gets through this time, so the USB code was used up by the first tick and no
  // longer holds the other connection back.
  display.timer8_Tick();
  EXPECT_EQ(view.stateLine[1], "Read OK");
}

TEST_F(StatusTest, IButtonRereadIsForTheUsbDeviceOnly) {
  show(61, kRemoteConnection);
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(StatusTest, ReadDuringAReflashHandsOverToTheRestore) {
  // Any read that ends in this state belongs to the upgrade: its text and the release of the
  // window are held back, and the kept configuration is restored instead.
  host.reflash = 3;
  show(4);
  EXPECT_EQ(view.buttonText, "unchanged");
  EXPECT_EQ(host.lock, "unchanged");
  EXPECT_EQ(host.calls.last(), "restore");
  EXPECT_EQ(record().statusChanged, 0);

  host.restoreOk = false;
  show(4);
  // The failed restore replaces code 4 by 83 within the same tick. The next tick shows the
  // failure, sets the reflash state back to 0 and releases the window.
  EXPECT_EQ(record().statusCode, 83);
  display.timer8_Tick();
  EXPECT_EQ(view.buttonText, " >> Firmware Upgrade Failed");
  EXPECT_EQ(host.reflash, 0);
  EXPECT_EQ(host.lock, "released");
}

TEST_F(StatusTest, WriteDuringAReflashIsFollowedByTheUpgradeEnd) {
  host.reflash = 3;
  show(2);
  // Unlike the read, the write shows its own text first. The end of the upgrade is posted as a
  // further code and appears one tick later.
  EXPECT_EQ(view.buttonText, " >> Write OK");
  display.timer8_Tick();
  EXPECT_EQ(view.buttonText, " >> Firmware Upgrade OK");
  EXPECT_EQ(prompts.texts.last(), "Firmware upgraded successfully");
}

TEST_F(StatusTest, WriteFinishedTakesThePendingAdminCode) {
  copyToField(record(kRemoteConnection).pendingAdminCode, "4455");
  show(2, kRemoteConnection);
  // The finished write is what makes the pending code the current one; the host is then told the
  // new code as the remote password.
  EXPECT_STREQ(record(kRemoteConnection).adminCode, "4455");
  EXPECT_EQ(host.calls, QStringList{"remote password 4455"});
}

TEST_F(StatusTest, TesselNoticeAfterTheWrite) {
  record().deviceType = 19;
  host.tessel = true;
  show(2);
  EXPECT_EQ(prompts.texts.last(),
            "It is necessary to restart device when the Cloud Services is turned off.");
  // The notice is taken together with its flag, so a later write does not show it again.
  EXPECT_FALSE(host.tessel);
}

TEST_F(StatusTest, FirmwareNotificationAnsweredNoReleasesAndDownloadsNothing) {
  prompts.confirmAnswer = false;
  show(72);
  EXPECT_EQ(view.buttonText, " >> --");
  EXPECT_EQ(host.lock, "released");
  // The answer no must leave the device alone: there is no "upgrade" among the calls, and the
  // window is released for normal use.
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_TRUE(prompts.texts.last().startsWith("New firmware version is available to download. Proceed?"));
}

TEST_F(StatusTest, FirmwareNotificationAnsweredYesDownloads) {
  show(72);
  EXPECT_EQ(view.buttonText, " >> Downloading...");
  EXPECT_TRUE(view.barVisible);
  // The window stays locked from here on, and a failed step has to release it, as the second half
  // of the test checks.
  EXPECT_EQ(host.lock, "locked");
  host.upgradeOk = false;
  // The failure shows in the same tick, with no further code to wait for.
  show(73);
  EXPECT_EQ(view.buttonText, " >> Firmware Upgrade Failed");
  EXPECT_EQ(host.lock, "released");
}

TEST_F(StatusTest, AutomaticFirmwareCheckReportsQuietly) {
  for (int code : {71, 72, 74, 76}) {
    // Set again for each code because the display clears it once the result of the check has been
    // handled.
    host.autoCheck = true;
    prompts.texts.clear();
    show(code);
    EXPECT_EQ(view.buttonText, " >> Read OK") << code;
    EXPECT_FALSE(host.autoCheck);
    // For code 72 this means that the question about downloading is not asked either; the user
    // sees the text of an ordinary read.
    EXPECT_TRUE(prompts.texts.isEmpty()) << code;
    EXPECT_EQ(host.lock, "released");
  }
}

TEST_F(StatusTest, ARecommendedUpgradeThisToolCannotInstallIsToldEvenAfterAnAutomaticCheck) {
  host.autoCheck = true;
  show(75);
  EXPECT_EQ(view.buttonText, " >> Read OK");
  EXPECT_FALSE(host.autoCheck);
  // The toolbar stays as quiet as for the other codes of an automatic check, but the message box
  // is shown, and just one.
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_TRUE(prompts.texts[0].startsWith("It is highly recommended to upgrade device."));
  EXPECT_EQ(prompts.lastIcon, Prompts::Icon::Warning);
  EXPECT_EQ(host.lock, "released");
}

// Follows an upgrade through its steps with the host's answers set to fail in turn. The parts
// share one fixture, so the values left by one part are set again where the next depends on them.
TEST_F(StatusTest, FirmwareInstallStepsThatFailReleaseTheWindowOrEndTheUpgrade) {
  record().longWrite = 1;
  show(77);
  // Cleared when the install has started; the failing run below leaves it at 1.
  EXPECT_EQ(record().longWrite, 0);
  EXPECT_EQ(view.available_[0], 0);

  host.installOk = false;
  host.calls.clear();
  record().longWrite = 1;
  show(77);
  EXPECT_EQ(view.buttonText, " >> Firmware Install Failed");
  EXPECT_FALSE(view.barVisible);
  EXPECT_EQ(host.lock, "released");
  EXPECT_EQ(record().longWrite, 1);
  // The failed install ends the row early: "unsaved 0", which follows "install" in the table, is
  // missing here.
  EXPECT_EQ(host.calls, QStringList{"install"});

  // The kept configuration could not be saved: the upgrade ends on the next tick.
  host.reflash = 84;
  host.keepOk = false;
  host.lock = QStringLiteral("unchanged");
  show(80);
  EXPECT_EQ(view.buttonText, " >> Reflashing...");
  // The text of code 80 is still on the button, while the record already holds the failure for the
  // next tick.
  EXPECT_EQ(record().statusCode, 83);
  display.timer8_Tick();
  EXPECT_EQ(view.buttonText, " >> Firmware Upgrade Failed");
  EXPECT_EQ(host.reflash, 0);
  EXPECT_EQ(host.lock, "released");

  // An install that fails after the device went away says so only on the toolbar.
  host.autoCheck = true;
  prompts.texts.clear();
  // With the device connected, code 81 also opens a warning, as its row in the table shows.
  // Without a link it must not, though the automatic check still ends.
  record().linkState = LinkNone;
  show(81);
  EXPECT_EQ(view.buttonText, " >> Firmware Install Failed");
  EXPECT_TRUE(prompts.texts.isEmpty());
  EXPECT_FALSE(host.autoCheck);
  EXPECT_EQ(view.available_[0], 1);
}

TEST_F(StatusTest, ReadOnTheStartPageOpensThePagesOnce) {
  record().proceedFromStart = 1;
  record().deviceType = 14;
  show(4);
  EXPECT_EQ(host.calls.filter("open pages").size(), 1);
  // The request to go on from the start page is used up by the first read, so the second read of
  // the same device does not open the pages again.
  EXPECT_EQ(record().proceedFromStart, 0);
  show(4);
  EXPECT_EQ(host.calls.filter("open pages").size(), 1);
  EXPECT_FALSE(view.menusEnabled);
}

TEST_F(StatusTest, WithoutAStartPageOnlyTheToolbarAndLogChange) {
  // Without the page the display must skip the start page calls, while the toolbar and the log go
  // on as usual.
  view.startPage = false;
  show(4);
  EXPECT_EQ(view.buttonText, " >> Read OK");
  EXPECT_EQ(view.stateLine[0], "unchanged");
  EXPECT_EQ(view.log[0], QStringList{"Read OK"});
}

TEST_F(StatusTest, QuickStartPagesNarrowTheStatusButton) {
  // For this page type the quick start button takes 40 pixels from the status button, with the bar
  // (293 - 40 = 253) and without it (395 - 40 = 355).
  record().pageType = 19;
  show(1);
  EXPECT_EQ(view.buttonWidth, 293 - 40);
  show(2);
  EXPECT_EQ(view.buttonWidth, 395 - 40);
}

TEST_F(StatusTest, ProgressPassSetsTheBarsAndKeepsAValueOutOfRange) {
  show(1);
  // Puts the wide button back so that the check below proves that the progress pass narrows it by
  // itself, with no new status code.
  view.buttonWidth = 395;
  record().setProgress(10, 4);
  display.timer8_Tick();
  EXPECT_EQ(view.barMaximum, 10);
  EXPECT_EQ(view.barValue, 4);
  EXPECT_EQ(view.buttonWidth, 293);
  EXPECT_EQ(view.pageProgress[0], std::make_pair(10, 4));
  // 11 is more than the maximum of 10, so the bar keeps its 4. The change still counts as handled,
  // and the mark is cleared so that it is not tried again on the next tick.
  record().setProgress(10, 11);
  display.timer8_Tick();
  EXPECT_EQ(view.barValue, 4);
  EXPECT_EQ(record().progressChanged, 0);
}

TEST_F(StatusTest, ProgressOfTheOtherConnectionGoesToTheStartPageOnly) {
  record(kRemoteConnection).setProgress(8, 2);
  display.timer8_Tick();
  // -1 is the start value, so the toolbar bar was not touched.
  EXPECT_EQ(view.barMaximum, -1);
  EXPECT_EQ(view.pageProgress[1], std::make_pair(8, 2));
}
}  // namespace
