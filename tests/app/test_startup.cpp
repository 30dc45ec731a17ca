/*
 * Checks when the program agrees to start and what state a fresh Form1 is in. The first tests pass
 * startTunewright a callback in place of the window and look at whether it ran and what was
 * prompted. The others build a Form1 directly and inspect its state block, timers, log and files
 * after construction, show() or close(). Form1::StartingMovra belongs to the class, not to one
 * window, and is expected to be 0 once show() has returned.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include <algorithm>
#include <stdexcept>

#include "app/form1.h"
#include "app/startup.h"
#include "core/error_log.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

class StartupTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
  }
};

// One refusal case: name becomes the suffix of the test's name, so it must be unique and
// alphanumeric, and missing is the path to delete below the program folder.
struct MissingFileCase {
  const char* name;
  const char* missing;
};

class StartupRefusalTest : public StartupTest,
                           public ::testing::WithParamInterface<MissingFileCase> {};

TEST_P(StartupRefusalTest, RefusesWithoutAWindowAndExitsWithZero) {
  // Only one file is removed and the other stays in place, so either one missing is enough for a
  // refusal.
  QFile::remove(path(QString::fromUtf8(GetParam().missing)));
  RecordingPrompts shown;
  bool windowRan = false;
  // The result is 0 here and also in a normal start, so only windowRan tells the two apart.
  EXPECT_EQ(startTunewright([&] { windowRan = true; }), 0);
  EXPECT_FALSE(windowRan);
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0],
            QStringLiteral("Can not start Tunewright software - corrupted or missing data files."));
  EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));
  EXPECT_EQ(shown.lastIcon, Prompts::Icon::Error);
}

INSTANTIATE_TEST_SUITE_P(EitherDataFile, StartupRefusalTest,
                         ::testing::Values(MissingFileCase{"res", "Resources/res.dat"},
                                           MissingFileCase{"bin", "Resources/bin.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, RunsTheWindowWhenBothDataFilesArePresent) {
  RecordingPrompts shown;
  bool windowRan = false;
  EXPECT_EQ(startTunewright([&] { windowRan = true; }), 0);
  EXPECT_TRUE(windowRan);
  EXPECT_TRUE(shown.texts.isEmpty());
}

TEST_F(StartupTest, TheStateBlockIsAllZeroAfterConstruction) {
  Form1 window;
  // Viewing the block as unsigned char is allowed for any object type, and the scan covers padding
  // bytes as well as named members.
  const auto* bytes = reinterpret_cast<const unsigned char*>(window.buf99.get());
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(buffer), [](unsigned char b) { return b == 0; }));
  for (int connection : {kUsbConnection, kRemoteConnection}) {
    EXPECT_EQ(window.record(connection).linkState, LinkNone);
    EXPECT_EQ(window.record(connection).deviceType, 0);
    EXPECT_EQ(window.record(connection).pageType, 0);
  }
}

TEST_F(StartupTest, OnlyTheStatusAndIndicatorTimersRunAfterLoad) {
  Form1 window;
  window.show();
  EXPECT_TRUE(window.timer8.isActive());
  EXPECT_EQ(window.timer8.interval(), 100);
  EXPECT_TRUE(window.timer11.isActive());
  EXPECT_EQ(window.timer11.interval(), 500);
  // The list holds addresses because a QTimer cannot be copied.
  for (QTimer* idle : std::initializer_list<QTimer*>{&window.timer2, &window.timer3, &window.timer10, &window.timer12,
                       &window.IniTimer, &window.AutoRequestTimer, &window.ClockRefreshTimer,
                       &window.WriteHidTimer, &window.requestBusyTimer})
    EXPECT_FALSE(idle->isActive());
  EXPECT_EQ(Form1::StartingMovra, 0);
  EXPECT_EQ(window.isMovraActive, 1);
}

TEST_F(StartupTest, ALeftoverInstallerIsDeletedAtStart) {
  writeFile(QStringLiteral("update_setup.exe"), "MZ");
  Form1 window;
  window.show();
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("update_setup.exe"))));
}

// Makes one step of start-up throw. During Form1's constructor a virtual call would still reach
// Form1's own version, so this override can take effect only after construction, which is why the
// test goes on to call show().
class FailingGuideForm : public Form1 {
 protected:
  void createQuickStartGuide() override { throw std::runtime_error("guide failed"); }
};

TEST_F(StartupTest, AFailureWhileCreatingTheLongLivedObjectsIsLoggedAndStartUpGoesOn) {
  FailingGuideForm window;
  window.show();
  QFile log(ErrorLog::fileNameFor(QDate::currentDate()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The entry has the exception's own text followed by a colon and a space.
  EXPECT_TRUE(log.readAll().contains("guide failed: "));
  // The end state is the same as after a load without failure: both timers run and StartingMovra
  // is back to 0.
  EXPECT_TRUE(window.timer8.isActive());
  EXPECT_TRUE(window.timer11.isActive());
  EXPECT_EQ(Form1::StartingMovra, 0);
}

TEST_F(StartupTest, ClosingWritesBinDatAndLeavesResDatAloneWithoutTheManager) {
  writeFile(QStringLiteral("Resources/res.dat"), "marker=res\r\n");
  {
    Form1 window;
    window.show();
    // Deleted only after the window is up, so the bin.dat found below must have been created by
    // closing and cannot be the default one.
    QFile::remove(path(QStringLiteral("Resources/bin.dat")));
    window.close();
  }
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("Resources/bin.dat"))));
  // Comparing the exact bytes shows that res.dat was not rewritten, as a full rewrite would have
  // replaced this one line.
  EXPECT_EQ(readFile(QStringLiteral("Resources/res.dat")), QByteArray("marker=res\r\n"));
}

}  // namespace
