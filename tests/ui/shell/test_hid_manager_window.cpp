// The USB connection log window: its entries, its two toggles, its clear command and the day's
// file the view goes to when it grows long.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTextEdit>
#include <QToolButton>

#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/hid_manager_window.h"

namespace {

// The window is a member, so it is built before SetUp names the program folder; paths it asks for
// during a test fall into the temporary folder. No event loop runs here, so shown ticks the timer
// by hand before it reads the view.
class HidManagerWindowTest : public ProgramFolderTest {
 protected:
  QString shown() {
    window.timer1_Tick();
    return window.log()->toPlainText();
  }
  HidManagerWindow window;
};

// The time is passed in to make the entry predictable; each part has two digits, so 9:05:07 gives
// "09:05:07".
TEST_F(HidManagerWindowTest, EntriesCarryTheTimeAndAdvancedOnesTheirMark) {
  const QTime at(9, 5, 7);
  EXPECT_EQ(HidManagerWindow::entryFor("Read OK", false, at), "09:05:07 Read OK");
  EXPECT_EQ(HidManagerWindow::entryFor("NORVEL V1.05.0", true, at), "[A] >> 09:05:07 NORVEL V1.05.0");
  EXPECT_EQ(HidManagerWindow::logFileFor(QDate(2026, 3, 4)),
            path(QStringLiteral("Log Files/Log/USB_Log_2026.03.04.txt")));
}

TEST_F(HidManagerWindowTest, TheSimplifiedViewShowsStatusTextsAndTheAdvancedOneTheDevicesMessagesToo) {
  const QTime at(10, 0, 0);
  window.ShowMessage(HidManagerWindow::entryFor("NORVEL V1.05.0", true, at));
  window.ShowMessage(HidManagerWindow::entryFor("Read OK", false, at));
  // The advanced entry came first but is left out while the simplified view is on.
  EXPECT_EQ(shown(), "10:00:00 Read OK\n");
  window.button4_Click();
  // The two view buttons replace each other: button4 turns the advanced view on and hides, and
  // button10 takes its place to turn it off.
  EXPECT_TRUE(window.button("button4")->isHidden());
  EXPECT_FALSE(window.button("button10")->isHidden());
  window.ShowMessage(HidManagerWindow::entryFor("UPT 3600", true, at));
  // The "[A]" mark only sorts the entry; the view drops it and keeps the " >> " after it.
  EXPECT_TRUE(shown().endsWith(" Advanced Log Enabled.\n >> 10:00:00 UPT 3600\n"));
  window.button10_Click();
  window.ShowMessage(HidManagerWindow::entryFor("UPT 3601", true, at));
  EXPECT_FALSE(shown().contains("UPT 3601"));
}

TEST_F(HidManagerWindowTest, WithLoggingOffNothingNewShowsAndTheViewTogglesWait) {
  window.button9_Click();
  // Read without a tick: the notice is in the view as soon as the click returns.
  EXPECT_TRUE(window.log()->toPlainText().endsWith(" Log Disabled\n"));
  EXPECT_FALSE(window.button("button4")->isEnabled());
  EXPECT_FALSE(window.button("button10")->isEnabled());
  window.ShowMessage(HidManagerWindow::entryFor("Read OK", false));
  EXPECT_FALSE(shown().contains("Read OK"));
  window.button2_Click();
  EXPECT_TRUE(window.button("button4")->isEnabled());
  window.ShowMessage(HidManagerWindow::entryFor("Write OK", false, QTime(12, 0, 0)));
  const QString text = shown();
  EXPECT_TRUE(text.endsWith(" Log Enabled\n12:00:00 Write OK\n")) << text.toStdString();
  // The entry sent while logging was off is dropped, not held back until logging is on again.
  EXPECT_FALSE(text.contains("Read OK"));
}

TEST_F(HidManagerWindowTest, ClearEmptiesTheViewAndSaysSo) {
  window.ShowMessage(HidManagerWindow::entryFor("Read OK", false));
  // The tick brings the entry into the view first, so that the clear has shown text to remove.
  shown();
  window.button6_Click();
  const QString text = shown();
  EXPECT_FALSE(text.contains("Read OK"));
  EXPECT_TRUE(text.endsWith(" Log Cleared\n")) << text.toStdString();
}

TEST_F(HidManagerWindowTest, PastTwoThousandLinesTheViewGoesToTheDaysFileAndStartsAgain) {
  for (int line = 0; line < HidManagerWindow::kMaxLines; ++line)
    window.ShowMessage(HidManagerWindow::entryFor(QStringLiteral("line %1").arg(line), false));
  shown();
  window.ShowMessage(HidManagerWindow::entryFor("the next one", false, QTime(11, 0, 0)));
  // The new entry is not lost in the change: it follows the notice in the emptied view.
  EXPECT_EQ(shown(), "Saving to file...Log Cleared...\n11:00:00 the next one\n");
  QFile file(HidManagerWindow::logFileFor(QDate::currentDate()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString saved = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(saved.contains(" line 0\n"));
  EXPECT_TRUE(saved.contains(" line 1999\n"));
}

TEST_F(HidManagerWindowTest, SaveWritesTheViewToTheChosenFileAndSaysSo) {
  window.ShowMessage(HidManagerWindow::entryFor("Read OK", false, QTime(8, 1, 2)));
  shown();
  const QString chosen = path(QStringLiteral("saved.txt"));
  // Stands in for the file dialog, which would wait for a user.
  window.chooseSaveFile = [&] { return chosen; };
  window.button5_Click();
  QFile file(chosen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file holds the view as it was before the click; the notice about the save is added only
  // afterwards.
  EXPECT_EQ(file.readAll(), QByteArray("08:01:02 Read OK\n"));
  const QString afterSave = shown();
  EXPECT_TRUE(afterSave.endsWith(" Log saved to file.\n"));
  window.chooseSaveFile = [] { return QString(); };  // the dialog cancelled
  window.button5_Click();
  // An empty file name ends the save without a notice, so the view is unchanged.
  EXPECT_EQ(shown(), afterSave);
}

TEST_F(HidManagerWindowTest, EachMessageIsOneLineWhateverItsLineEnd) {
  // Odd replies end in "\r\n" and even ones in "\n". A line end that was kept in addition to the
  // window's own would raise the counts below.
  for (int reply = 0; reply < 100; ++reply)
    window.ShowMessage(HidManagerWindow::entryFor(reply % 2 ? "UPT 3600\r\n" : "hidcf:1:00\n", false));
  EXPECT_EQ(shown().count(QLatin1Char('\n')), 100);
  EXPECT_EQ(window.log()->document()->blockCount(), 101);  // the last one is the empty line after
}

TEST_F(HidManagerWindowTest, ASaveThatCannotBeWrittenIsReportedAndLeavesNoFile) {
  RecordingPrompts prompts;
  window.ShowMessage(HidManagerWindow::entryFor("Read OK", false));
  shown();
  // The parent folder does not exist and opening a file does not create it, so the save fails.
  const QString chosen = path(QStringLiteral("no such folder/saved.txt"));
  window.chooseSaveFile = [&] { return chosen; };
  window.button5_Click();
  EXPECT_FALSE(QFile::exists(chosen));
  const QString text = shown();
  EXPECT_FALSE(text.contains("Log saved to file.")) << text.toStdString();
  EXPECT_TRUE(text.contains("Log could not be saved to file."));
  // The failure is told twice, once in the log view and once in a single message box.
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_TRUE(prompts.texts[0].startsWith("Log could not be saved to file."));
  EXPECT_EQ(prompts.captions[0], "Error");
}

TEST_F(HidManagerWindowTest, TranslationsReachTheTitleTheHeaderAndTheWindowsOwnWords) {
  // The map's keys are the English texts, and each translation reaches the place where its English
  // text stood.
  window.RenewWindowText({{"Admin Panel", "Tvarkymas"}, {"Log Cleared", "Isvalyta"}, {"Clear Log", "Isvalyti"}});
  EXPECT_EQ(window.windowTitle(), "Tvarkymas");
  EXPECT_EQ(window.button("button6")->toolTip(), "Isvalyti");
  // "clear" is a keyword and not the text shown; the window picks its "Log Cleared" wording for
  // it, here the translated one.
  window.LogEntrie("clear");
  EXPECT_TRUE(shown().endsWith(" Isvalyta\n"));
}

}  // namespace
