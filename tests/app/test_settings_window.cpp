/*
 * Runs a real Form1 against a res.dat and a bin.dat in the fixture's program folder and checks
 * what it reads, displays, logs and writes back. The files are arranged before the window is
 * constructed; the checks then look at its public fields, the shell's widgets or the bytes on
 * disk. Prompts are observed through RecordingPrompts and log entries through errorLog(). The
 * tests about closing and failed writes take a copy of the old file first and compare it with what
 * is on disk afterwards.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>


#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include "app/form1.h"
#include "core/error_log.h"
#include "support/file_size_limit.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/main_window_shell.h"

using namespace settings;

namespace {

// Each test starts from the default resources, so it writes only the file it is about.
class SettingsWindowTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    // This override hides the base version, which therefore has to be called explicitly.
    ProgramFolderTest::SetUp();
    installDefaultResources();
  }
  // A log that cannot be opened reads as empty. An isEmpty() check thus also passes when no log
  // exists, while a contains() check fails.
  QByteArray errorLog() const {
    QFile log(ErrorLog::fileNameFor(QDate::currentDate()));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
  }
};

TEST_F(SettingsWindowTest, StartUpReadsBothFilesAndShowsTheSettings) {
  // Index 2 ties the lines together: Lang[2] makes menu entry 2 visible, LangStr[2] gives its
  // text, and Language=2 in bin.dat checks it.
  writeFile(QStringLiteral("Resources/res.dat"),
            "Lang[2]=on\r\nLangStr[2]=Deutsch\r\nDevQuist=off\r\nsecond HID password=4444\r\n");
  writeFile(QStringLiteral("Resources/bin.dat"),
            "Language=2\r\nDisplay=advanced\r\nAutoUpdateCheck=off\r\nCDate=2026.12.20\r\n");
  Form1 window;
  window.show();
  EXPECT_FALSE(window.movra.Dev[Quist]);
  // Neither this password nor DisarmPassHID has a line in the res.dat above, so both checks cover
  // values that hold without one.
  EXPECT_EQ(window.FirstPassHID, QStringLiteral("8517"));
  EXPECT_EQ(window.SecondPassHID, QStringLiteral("4444"));  // the installation's own
  EXPECT_TRUE(window.DisarmPassHID.isEmpty());
  EXPECT_EQ(window.setup.ActiveLanguage, 2);
  EXPECT_FALSE(window.RunAutoUpdateCheck);
  // What the window's widgets show of them.
  const MainWindowShell& frame = *window.shell;
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  QAction* german = frame.languageEntries()[2];
  EXPECT_TRUE(german->isVisible());
  EXPECT_EQ(german->text(), QStringLiteral("Deutsch"));
  EXPECT_TRUE(german->isChecked());
  EXPECT_FALSE(frame.deviceEntry(MainWindowShell::TavelEntry)->isVisible());  // the Quist model
  EXPECT_TRUE(frame.advancedModeEntry()->isChecked());
  EXPECT_EQ(frame.lastCheckLabel()->text(), QStringLiteral("2026.12.20"));
  EXPECT_FALSE(frame.autoUpdateCheckBox()->isChecked());
  // Both files above leave out many settings; a missing line must not count as an error.
  EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(SettingsWindowTest, ALineThatStopsTheResDatReadingIsLoggedOnce) {
  // Reading stops at the second line. DevQuist=off before it has taken effect, but DevMavrel=off
  // after it is never applied, so Mavrel stays on.
  writeFile(QStringLiteral("Resources/res.dat"),
            "DevQuist=off\r\nhelpQuist[17]=on\r\nDevMavrel=off\r\n");
  RecordingPrompts shown;
  Form1 window;
  window.show();
  EXPECT_FALSE(window.movra.Dev[Quist]);
  EXPECT_TRUE(window.movra.Dev[Mavrel]);
  const QByteArray log = errorLog();
  // Counting, rather than searching, also catches a second report of the same line. Line numbers
  // in the log start at 1.
  EXPECT_EQ(log.count("Resources/res.dat: line 2:"), 1) << log.constData();
  EXPECT_TRUE(log.contains("MovraSettingsFromFile"));
  EXPECT_TRUE(shown.texts.isEmpty());
}

TEST_F(SettingsWindowTest, AnUnreadableBinDatIsShownAndLoggedAndTheDefaultsHold) {
  // The file has to go first, because a directory cannot be created under a name that is taken.
  // Afterwards the path exists, yet opening it for reading fails.
  QFile::remove(path(QStringLiteral("Resources/bin.dat")));
  QDir().mkpath(path(QStringLiteral("Resources/bin.dat")));  // there, but no file to read
  RecordingPrompts shown;
  Form1 window;
  window.SoftwareSetupFromFile();
  // An ASSERT ends the test here, since indexing an empty list below would be out of range.
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_TRUE(shown.texts[0].startsWith(QStringLiteral("Resources/bin.dat: ")));
  EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));
  EXPECT_EQ(shown.lastIcon, Prompts::Icon::Error);
  EXPECT_TRUE(errorLog().contains("SoftwareSetupFromFile"));
  EXPECT_EQ(window.setup.SaveSoftSettings, 1);
}

// Closing writes bin.dat; res.dat only while the manager tool is open, and after bin.dat.
class ClosingTest : public SettingsWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ClosingTest, WritesResDatAfterBinDatOnlyWithTheManagerOpen) {
  const int managerOpen = GetParam();
  writeFile(QStringLiteral("Resources/res.dat"), "DevQuist=off\r\n");
  const QByteArray before = readFile(QStringLiteral("Resources/res.dat"));
  // Declared outside the window's block because the lambda keeps a reference to it, so it has to
  // outlive the window.
  QStringList saved;
  {
    Form1 window;
    // The names are appended as the signals arrive, so the list shows the order of the saves as
    // well as which files were saved.
    QObject::connect(&window, &Form1::settingsFileSaved,
                     [&](const QString& file) { saved << QFileInfo(file).fileName(); });
    window.show();
    window.AdminPanelOpened = managerOpen;
    window.setup.ActiveLanguage = 4;
    window.close();
  }
  EXPECT_TRUE(readFile(QStringLiteral("Resources/bin.dat")).startsWith("Language=4\r\n"));
  if (managerOpen) {
    EXPECT_EQ(saved, QStringList({"bin.dat", "res.dat"}));
    const QByteArray res = readFile(QStringLiteral("Resources/res.dat"));
    // The single input line comes back as 714 lines: the file is written out in full, not patched.
    EXPECT_EQ(res.count("\r\n"), 714);
    // The line break on either side makes this match a whole line, not part of a longer one.
    EXPECT_TRUE(res.contains("\r\nDevQuist=off\r\n"));
  } else {
    EXPECT_EQ(saved, QStringList({"bin.dat"}));
    EXPECT_EQ(readFile(QStringLiteral("Resources/res.dat")), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Manager, ClosingTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Open" : "Closed"; });

TEST_F(SettingsWindowTest, TheSaveBoxUncheckedKeepsTheOldPreferences) {
  writeFile(QStringLiteral("Resources/bin.dat"), "Language=5\r\nSaving=off\r\nDisplay=advanced\r\n");
  Form1 window;
  window.show();
  EXPECT_FALSE(window.shell->saveSettingsCheckBox()->isChecked());
  // These two differ from the file on purpose. With saving off, Language=5 and Display=advanced
  // must come back instead of 1 and 0.
  window.setup.ActiveLanguage = 1;
  window.setup.DisplayMode = 0;
  window.SavingSetupToFile();
  // The update check at start-up completed, so its date is the one written.
  ASSERT_FALSE(window.setup.UpdateCheckDate.isEmpty());
  // The order is the writer's own: Saving was second in the input and is third here. Blank lines
  // keep their places, giving nine lines with CDate as the sixth.
  EXPECT_EQ(readFile(QStringLiteral("Resources/bin.dat")),
            "Language=5\r\nDisplay=advanced\r\nSaving=off\r\n\r\n\r\nCDate=" +
                window.setup.UpdateCheckDate.toUtf8() + "\r\n\r\n\r\n\r\n");
}

// A write that fails on the disk or is refused leaves the old file exactly as it was.
// The process may not write files beyond 4 KiB there: the disk is "full" for a settings file but
// an error log line still fits.
class FailedWriteTest : public SettingsWindowTest {};

TEST_F(FailedWriteTest, ResDatOnAFullDiskIsReportedAndTheOldFileStays) {
  const QByteArray before = readFile(QStringLiteral("Resources/res.dat"));
  // Listed before the save so that an extra file left in the folder shows up as a difference.
  const QStringList filesBefore = QDir(path(QStringLiteral("Resources"))).entryList(QDir::Files);
  RecordingPrompts shown;
  Form1 window;
  window.movra.Dev[Mavrel] = false;
  {
    // The limit object lives only in this block, around the save itself; the checks run after it
    // is gone.
    FileSizeLimit full(4096);
    window.SavingMovraSettingsToFile();
  }
  EXPECT_EQ(readFile(QStringLiteral("Resources/res.dat")), before);
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_TRUE(shown.texts[0].startsWith(QStringLiteral("Resources/res.dat: ")));
  EXPECT_TRUE(errorLog().contains("SavingMovraSettingsToFile"));
  // No temporary file is left behind.
  EXPECT_EQ(QDir(path(QStringLiteral("Resources"))).entryList(QDir::Files), filesBefore);
}

TEST_F(FailedWriteTest, AValueWithALineBreakRefusesTheWholeResDat) {
  const QByteArray before = readFile(QStringLiteral("Resources/res.dat"));
  RecordingPrompts shown;
  Form1 window;
  // Written as it stands, this value would become two lines, and the second would read back as a
  // setting that turns Mavrel off. The whole file is refused, not just this value.
  window.movra.RemoteServerIpAddress = QStringLiteral("relay.example\r\nDevMavrel=off");
  window.SavingMovraSettingsToFile();
  EXPECT_EQ(readFile(QStringLiteral("Resources/res.dat")), before);
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_TRUE(shown.texts[0].contains(QStringLiteral("remote server")));
}

TEST_F(FailedWriteTest, BinDatOnAFullDiskReachesTheClosingHandlerAndTheOldFileStays) {
  const QByteArray before = readFile(QStringLiteral("Resources/bin.dat"));
  Form1 window;
  window.show();
  window.setup.ActiveLanguage = 3;
  // At 5000 characters the date alone exceeds the 4096-byte limit, so the write has to fail. It is
  // set after show() because the update check at start-up stores a date of its own.
  window.setup.UpdateCheckDate = QString(5000, u'9');
  {
    FileSizeLimit full(4096);
    window.close();
  }
  EXPECT_EQ(readFile(QStringLiteral("Resources/bin.dat")), before);
  EXPECT_TRUE(errorLog().contains("Form1_FormClosing"));
}

}  // namespace
