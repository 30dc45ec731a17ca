// A write through the window against a simulated Sorvi that asks for its login in the middle of
// the write, refuses lines, or sends go-aheads nobody asked for: the commit follows the last line
// and nothing else, a status 2 means the device holds the whole image, and one refusal opens at
// most one password prompt.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/window_sim_fixture.h"
#include "test_transfer_fixture.h"

namespace {
constexpr int kImageSize = 1024;
constexpr int kImageLines = kImageSize / 16;
constexpr int kReadingThePromptMs = 300;

struct WriteCase {
  const char* name;
  const char* scenario;
  int scenarioTimes;
  const char* devicePassword;  // empty: the device takes any login
  const char* typed;           // what the user types into a prompt; nullptr: closes it
  int maxPrompts;
  bool restarts;  // the write starts again from its first line
  int commits;    // 1: after the last line of a whole image
  int status;
};
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteGoAheadTest : public WindowSimTest, public ::testing::WithParamInterface<WriteCase> {
 protected:
  void SetUp() override {
    WindowSimTest::SetUp();
    auto recording = std::make_unique<RecordingPasswordPrompt>();
    passwords = recording.get();
    window->passwordPrompt = std::move(recording);
  }

  bool writeOver() {
    return window->FlagReadOrWrite == HidAction::Idle && !window->WriteHidTimer.isActive() &&
           !window->timer2.isActive() && !passwords->pending;
  }
  // The commands the device got since the write began.
  QStringList writeCommands() const { return server->commands().mid(commandsBeforeWrite); }
  QByteArray toolImage() const {
    return QByteArray(reinterpret_cast<const char*>(window->ConfigSorvi->image),
                      window->ConfigSorvi->size);
  }

  RecordingPasswordPrompt* passwords = nullptr;
  int commandsBeforeWrite = 0;
};

// The offsets of the write lines in the order sent, the commit as -1.
QList<int> lineOffsets(const QStringList& commands) {
  static const QRegularExpression line(QStringLiteral("^PFW:(\\d+)>"));
  QList<int> offsets;
  for (const QString& command : commands) {
    if (command == QLatin1String("writeiapbuf")) offsets << -1;
    else if (const auto match = line.match(command); match.hasMatch()) offsets << match.captured(1).toInt();
  }
  return offsets;
}

TEST_P(WriteGoAheadTest, CommitFollowsTheLastLineAndStatusTwoMeansTheWholeImage) {
  const WriteCase& c = GetParam();
  sim::Options options;
  options.model = QStringLiteral("Sorvi");
  options.imageSize = kImageSize;
  options.scenario = QLatin1String(c.scenario);
  options.scenarioTimes = c.scenarioTimes;
  options.password = QLatin1String(c.devicePassword);
  attach(options);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4 && window->ConfigSorvi->size == kImageSize; }))
      << usb().statusCode;
  window->OpeningUsbConfig();
  commandsBeforeWrite = int(server->commands().size());

  window->CommandWRITE_Click();
  // The user reads the prompt before typing: the replies already on their way arrive first.
  QElapsedTimer promptOpen;
  ASSERT_TRUE(waitFor([&] {
    if (passwords->pending && !promptOpen.isValid()) promptOpen.start();
    if (passwords->pending && promptOpen.elapsed() > kReadingThePromptMs) {
      promptOpen.invalidate();
      if (c.typed) passwords->answer(QLatin1String(c.typed));
      else passwords->answer(QString(), QString());
    }
    return usb().statusCode != 1 && writeOver();
  }, 20000)) << usb().statusCode;
  settle(300);

  EXPECT_EQ(usb().statusCode, c.status);
  EXPECT_LE(passwords->requests.size(), c.maxPrompts);
  const QList<int> offsets = lineOffsets(writeCommands());
  const int lines = int(offsets.size()) - int(offsets.count(-1));
  if (c.restarts) {
    EXPECT_GT(lines, kImageLines);
  } else {
    EXPECT_LE(lines, kImageLines);
  }
  EXPECT_EQ(offsets.count(-1), c.commits);
  if (c.commits == 1) {
    // The commit comes last, right after every line of the image sent in order from the first.
    ASSERT_EQ(offsets.last(), -1);
    const int lastStart = int(offsets.lastIndexOf(0));
    QList<int> expected;
    for (int offset = 0; offset < kImageSize; offset += 16) expected << offset;
    expected << -1;
    EXPECT_EQ(offsets.mid(lastStart), expected);
  }
  if (usb().statusCode == 2) {
    EXPECT_EQ(server->storedImage(), toolImage());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WriteGoAheadTest,
    ::testing::Values(
        WriteCase{"EveryLineRefusedForItsPassword", "login-for-lines", 0, "4321", "4321", 1, true, 1, 2},
        WriteCase{"RefusedLinesAndThePromptClosed", "login-for-lines", 0, "4321", nullptr, 1, false, 0, 19},
        WriteCase{"LoginAskedAgainMidWrite", "login-again-mid-write", 1, "", "8517", 1, true, 1, 2},
        WriteCase{"StrayLoginAcceptanceAfterLine20", "stray-login-ok", 0, "", nullptr, 0, false, 1, 2},
        WriteCase{"StrayBusyAnswerAfterLine20", "stray-busy-answer", 0, "", nullptr, 0, false, 1, 2},
        WriteCase{"BusyAnswerAfterItsWaitRanOut", "late-busy-answer", 0, "", nullptr, 0, false, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
