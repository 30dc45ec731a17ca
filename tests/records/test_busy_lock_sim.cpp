// A configuration read and a log request through the window's real link against the simulated
// device: while it runs the window is locked with the wait cursor and the toolbar says what runs;
// however it ends, the window is free again and the toolbar says how it ended.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "link/test_transfer_fixture.h"
#include "records/device_files_sim_fixture.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/status_button.h"

namespace {

enum class Operation { ReadSettings, GetEventsLog };
enum class Ending { Answered, TimedOut, WatchdogTick, WrongLoginThenClosed };

struct Case {
  const char* name;
  Operation operation;
  const char* fault;    // the log's fault (sim_device_files.h), or ""
  const char* scenario; // the device's scenario once the read after identification went well
  Ending ending;
  int runningCode;      // the code shown while it runs (0: it ends before one is shown)
  const char* runningText;
  int endCode;
  const char* endText;
};

class BusyLockSimTest : public DeviceFilesSimTest {
 protected:
  void answerPasswordsFromTheTest() {
    auto recording = std::make_unique<RecordingPasswordPrompt>();
    passwords = recording.get();
    window->passwordPrompt = std::move(recording);
  }
  // The user types a wrong password into the prompt, then closes the prompt that follows.
  void typeAWrongPasswordThenClose() {
    ASSERT_TRUE(waitFor([&] { return bool(passwords->pending); }));
    EXPECT_TRUE(locked());
    passwords->answer(QStringLiteral("1111"));
    ASSERT_TRUE(waitFor([&] { return bool(passwords->pending); }));
    EXPECT_TRUE(locked());
    passwords->answer(QString(), QString());
  }
  bool locked() const {
    return !window->shell->menuStrip1()->isEnabled() && !window->shell->toolStrip1()->isEnabled() &&
           window->cursor().shape() == Qt::WaitCursor;
  }
  bool released() const {
    return window->shell->menuStrip1()->isEnabled() && window->shell->toolStrip1()->isEnabled() &&
           window->cursor().shape() != Qt::WaitCursor;
  }
  QString toolbarText() const { return statusButtonText(window->shell->toolStripButton5()); }

  RecordingPasswordPrompt* passwords = nullptr;
};

TEST_F(BusyLockSimTest, AReadOrALogRequestLocksTheWindowUntilItEnds) {
  const Case cases[] = {
      {"read answered", Operation::ReadSettings, "", "", Ending::Answered, 3, " >> Reading Settings...", 4,
       " >> Read OK"},
      {"read unanswered", Operation::ReadSettings, "", "", Ending::TimedOut, 0, nullptr, 20, " >> Read ERROR"},
      {"read refused a wrong login", Operation::ReadSettings, "", "wrong-password",
       Ending::WrongLoginThenClosed, 3, " >> Reading Settings...", 19, " >> --"},
      {"log read", Operation::GetEventsLog, "", "", Ending::Answered, 51, " >> Reading Log File...", 52,
       " >> Log File Read OK"},
      {"log refused", Operation::GetEventsLog, sim::kFilesNotFound, "", Ending::Answered, 0, nullptr, 20,
       " >> Read ERROR"},
      {"log falls silent", Operation::GetEventsLog, sim::kFilesSilentAfterPiece, "", Ending::WatchdogTick, 51,
       " >> Reading Log File...", 19, " >> --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshWindow();
    answerPasswordsFromTheTest();
    sim::Options options;
    options.model = QStringLiteral("Mavrel");
    options.files.systemLog = QByteArray(64 * 4, 'x');
    options.files.fault = QString::fromLatin1(c.fault);
    options.files.faultPiece = 1;
    options.scenario = QString::fromLatin1(c.scenario);
    options.scenarioAfterDumps = 1;
    // A device that answers at a steady pace, so the running state is seen before the end.
    options.replyReportIntervalMs = 3;
    attachIdentified(options);
    ASSERT_TRUE(released());
    if (c.operation == Operation::ReadSettings)
      window->CommandREAD_Click();
    else
      window->CommandLOGREAD_Click();
    EXPECT_TRUE(locked());

    // No answer in time, and none to the repeated requests either: the answers come too late.
    if (c.ending == Ending::TimedOut)
      for (int tick = 0; tick < 10 && usb().statusCode != c.endCode; ++tick) window->timer3_Tick();
    if (c.runningCode != 0) {
      ASSERT_TRUE(waitForStatus(c.runningCode));
      EXPECT_TRUE(locked());
      EXPECT_EQ(toolbarText(), QString::fromLatin1(c.runningText));
    }
    if (c.ending == Ending::WrongLoginThenClosed) typeAWrongPasswordThenClose();
    if (c.ending == Ending::WatchdogTick) {
      settle(300);
      ASSERT_TRUE(window->timer10.isActive());
      window->timer10_Tick();
    }
    ASSERT_TRUE(waitForStatus(c.endCode)) << usb().statusCode;
    if (c.ending != Ending::TimedOut) settle(100);
    EXPECT_TRUE(released());
    EXPECT_EQ(toolbarText(), QString::fromLatin1(c.endText));
  }
}

}  // namespace
