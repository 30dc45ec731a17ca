// The communicators' parts on their own: the event-log receiving block, the event monitor and its
// buttons, the window lists and the Wendo encoder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QTextEdit>

#include <memory>

#include "app/form1.h"
#include "families/communicators/event_log_transfer.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

// The state block belongs to the fixture and the CommunicatorEventLog only refers to it. The block
// therefore outlives the logs made in the tests, and its fields can be checked after a log is
// gone.
class EventLogBlockTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The tests expect zeros and a null buffer where no transfer was opened, so the block must
    // start from a known state.
    clearStateBlock(*block);
  }
  std::unique_ptr<buffer> block = std::make_unique<buffer>();
};

// A device's announcement of its log size and what must become of it. The size is 0 whenever no
// transfer is opened, so a refused number is not left in the block.
struct AnnounceCase {
  const char* reply;
  CommunicatorEventLog::Outcome outcome;
  int32_t size;  // logFileSize afterwards
};

class EventLogAnnounce : public EventLogBlockTest, public ::testing::WithParamInterface<AnnounceCase> {};

// The limit is 262144 bytes, 256 * 1024; one more is refused. The text after the colon must be
// plain digits, with at most a line end behind them: a sign, trailing letters, no digits or a
// number too large to hold are refused. Zero is valid but opens nothing.
TEST_P(EventLogAnnounce, OnlyASizeTheBlockCanHoldOpensATransfer) {
  const AnnounceCase& c = GetParam();
  CommunicatorEventLog log(*block);
  EXPECT_EQ(log.announce(c.reply, QStringLiteral("Wendo V2.04.0")), c.outcome);
  EXPECT_EQ(block->logFileSize, c.size);
  const bool started = c.outcome == CommunicatorEventLog::Outcome::Started;
  EXPECT_EQ(block->logTransferActive, started ? 1 : 0);
  // The buffer exists exactly when a transfer was started. An empty log allocates nothing either.
  EXPECT_EQ(block->logFileBuffer != nullptr, started);
  EXPECT_EQ(log.LogPosition(), started ? 1 : 0);  // the heading is the first line
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EventLogAnnounce,
    ::testing::Values(AnnounceCase{"rfilesize:100\r\n", CommunicatorEventLog::Outcome::Started, 100},
                      AnnounceCase{"rfilesize:262144", CommunicatorEventLog::Outcome::Started, 262144},
                      AnnounceCase{"rfilesize:0\r\n", CommunicatorEventLog::Outcome::Empty, 0},
                      AnnounceCase{"rfilesize:262145", CommunicatorEventLog::Outcome::Refused, 0},
                      AnnounceCase{"rfilesize:-1", CommunicatorEventLog::Outcome::Refused, 0},
                      AnnounceCase{"rfilesize:+5", CommunicatorEventLog::Outcome::Refused, 0},
                      AnnounceCase{"rfilesize:99999999999999999999", CommunicatorEventLog::Outcome::Refused, 0},
                      AnnounceCase{"rfilesize:12ab", CommunicatorEventLog::Outcome::Refused, 0},
                      AnnounceCase{"rfilesize:", CommunicatorEventLog::Outcome::Refused, 0}));

// Follows one log through filling, overflow, a new start, a refusal and destruction. At each of
// these points the buffer pointer, size and active flag in the shared block must agree.
TEST_F(EventLogBlockTest, ANewTransferFreesTheOldBlockAndTheBlockNeverOutlivesItsOwner) {
  {
    CommunicatorEventLog log(*block);
    ASSERT_EQ(log.announce("rfilesize:10", QStringLiteral("h")), CommunicatorEventLog::Outcome::Started);
    // Stored without its prefix and line end, but with one newline added: "abcd" takes 5 bytes.
    EXPECT_EQ(log.entry("logline:abcd\r\n"), CommunicatorEventLog::Outcome::Taken);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block->logFileBuffer), 5), QByteArray("abcd\n"));
    // Exactly full is fine; one byte more ends the transfer and nothing past the block is written.
    EXPECT_EQ(log.entry("logline:1234"), CommunicatorEventLog::Outcome::Taken);
    EXPECT_EQ(log.received(), 10);
    // Even an empty entry needs one byte for its newline, and 10 of 10 are used. The count stays
    // at 10 because nothing is stored in part.
    EXPECT_EQ(log.entry("logline:"), CommunicatorEventLog::Outcome::Overflow);
    EXPECT_EQ(log.received(), 10);
    EXPECT_EQ(block->logTransferActive, 0);
    // The overflow has closed the transfer, so later lines are turned away until a new
    // announcement.
    EXPECT_EQ(log.entry("logline:x"), CommunicatorEventLog::Outcome::NotActive);

    // The overflowed block is still held at this point. The announcement has to release it and
    // start counting from 0 again.
    ASSERT_EQ(log.announce("rfilesize:64", QStringLiteral("h")), CommunicatorEventLog::Outcome::Started);
    EXPECT_EQ(block->logFileSize, 64);
    EXPECT_EQ(log.received(), 0);
    // A refused announcement leaves no block behind either.
    EXPECT_EQ(log.announce("rfilesize:999999999", QStringLiteral("h")), CommunicatorEventLog::Outcome::Refused);
    EXPECT_EQ(block->logFileBuffer, nullptr);
    // Left open on purpose, so the end of the scope destroys a log that still owns a buffer. The
    // checks after it need the pointer cleared as well as the memory freed.
    ASSERT_EQ(log.announce("rfilesize:8", QStringLiteral("h")), CommunicatorEventLog::Outcome::Started);
  }
  EXPECT_EQ(block->logFileBuffer, nullptr);
  EXPECT_EQ(block->logTransferActive, 0);
}

// File names go down to the minute only, so logs saved at the same time would collide. The second
// and third get _2 and _3 before the extension.
TEST_F(EventLogBlockTest, SavedFilesOfOneMinuteNeverOverwriteEachOther) {
  const QDateTime now(QDate(2026, 1, 2), QTime(3, 4));
  CommunicatorEventLog log(*block);
  QStringList written;
  for (int copy = 0; copy < 3; ++copy) {
    // The same log object is reused, and each announcement must drop the entries of the pass
    // before.
    ASSERT_EQ(log.announce("rfilesize:20", QStringLiteral("Zelko V3.07.0")), CommunicatorEventLog::Outcome::Started);
    log.entry("logline:entry " + QByteArray::number(copy));
    QString error;
    written << log.save(now, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  }
  EXPECT_EQ(written, (QStringList{path("Log Files/log_2026.01.02_03.04.csv"), path("Log Files/log_2026.01.02_03.04_2.csv"),
                                  path("Log Files/log_2026.01.02_03.04_3.csv")}));
  // The heading comes first, then the received bytes alone: "entry 2" and its newline are 8 of the
  // 20 announced, and the unused rest is not written. Finding only entry 2 also shows that nothing
  // carried over.
  EXPECT_EQ(readFile("Log Files/log_2026.01.02_03.04_3.csv"), QByteArray("Zelko V3.07.0\nentry 2\n"));
}

// ---- the window's side

class CommunicatorWindowTest : public ProgramFolderTest {
 protected:
  // No device is attached: the USB record is filled in by hand as an identified Wendo, so that the
  // window's parsers and encoder can be called directly.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    window = std::make_unique<Form1>();
    window->prepareFamilies();
    ConnectionRecord& usb = window->record(kUsbConnection);
    usb.linkState = LinkIdentified;
    usb.deviceType = Communicators::kWendo;
  }
  QString monitor() const { return window->communicatorPages->eventMonitor().toPlainText(); }

  // Declared before the window, so it is destroyed after it and can still take a message while the
  // window closes.
  RecordingPrompts prompts;
  std::unique_ptr<Form1> window;
};

// Each line is shown after its time, whole, with the line end it came with; ticked, the box
// also adds it to the day's file.
TEST_F(CommunicatorWindowTest, EventLinesBeginningDbGoToTheEventMonitor) {
  // The DB: prefix is cut off, and only at the start of a line; the next call has it in the middle
  // and must leave no trace in the monitor.
  window->HidDataParserWendo("DB:12:Alarm zone 3\r\n");
  window->HidDataParserWendo("x DB:not at the start\r\n");
  window->record(kUsbConnection).deviceType = Communicators::kZelko;
  // Ticked after the first line was shown, so the day's file may hold the second line only.
  window->communicatorPages->saveAutomaticallyBox().setChecked(true);
  window->HidDataParserWendo("DB:Restore\r\n");
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d->   12:Alarm zone 3\n\\d\\d:\\d\\d:\\d\\d->   Restore\n$"))
                  .match(monitor())
                  .hasMatch())
      << monitor().toStdString();
  // Read without text mode, so the line end is checked as CR LF. The file writes a colon after the
  // time where the monitor has an arrow.
  QFile day(EventMonitor::dailyFileName(QDate::currentDate()));
  ASSERT_TRUE(day.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:   Restore\r\n$"))
                  .match(QString::fromUtf8(day.readAll()))
                  .hasMatch());
}

// An empty monitor brings a message and no file.
TEST_F(CommunicatorWindowTest, SaveAsWritesTheBoxAsRtfAndClearEmptiesIt) {
  window->button243_Click();
  EXPECT_EQ(prompts.texts, QStringList{QStringLiteral("Log is empty.")});
  // Braces and the backslash are control characters in RTF and need a backslash in front. The line
  // break has to become \par, since a bare newline means nothing there.
  window->communicatorPages->eventMonitor().setPlainText(QStringLiteral("Alarm {zone} 3\\4\nArm"));
  // Stands in for the file dialog, which would otherwise block the test.
  window->communicatorPages->askSavePath = [this] { return path(QStringLiteral("events.rtf")); };
  window->button243_Click();
  EXPECT_EQ(readFile(QStringLiteral("events.rtf")),
            QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\f0\\fs18 Alarm \\{zone\\} 3\\\\4\\par\nArm}"));
  window->button244_Click();
  EXPECT_TRUE(monitor().isEmpty());
  // Still the one message from the empty save: neither the real save nor the clearing shows
  // another.
  EXPECT_EQ(prompts.texts.size(), 1);
}

TEST_F(CommunicatorWindowTest, WindowListsAreDisposedWholeEvenWhenOneIsAlreadyGone) {
  auto* panel = new QWidget(window.get());
  auto* gone = new QWidget(window.get());
  auto* control = new QWidget(window.get());
  window->SecurityPanelSettings = {panel, gone};
  window->OutputControls = {control};
  // The list still has its place for this widget when it is cleared. Deleting through a stale
  // pointer there would free it twice.
  delete gone;
  window->ClearSecurityPanelComponents();
  EXPECT_TRUE(window->SecurityPanelSettings.empty());
  EXPECT_EQ(window->OutputControls.size(), 1u);
  // The pointer is only compared, never followed. No event loop runs in between, so a deletion put
  // off until later would still find the widget here.
  EXPECT_EQ(window->findChildren<QWidget*>().contains(panel), false);
  window->ClearOutControlsComponents();
  EXPECT_TRUE(window->OutputControls.empty());
  EXPECT_EQ(window->findChildren<QWidget*>().contains(control), false);
}

// The image is filled with 0xEE first, so that bytes the encoder leaves alone can be told from
// those it sets to zero.
TEST_F(CommunicatorWindowTest, WendoEncoderClearsItsAreaAndWritesOnlyTheLayoutItRead) {
  std::memset(window->buf99->writeImage, 0xEE, kImageSize);
  EXPECT_EQ(window->wendo_VarIn(4), 0);  // nothing read yet
  // The area is cleared even when the encoder has nothing to write. These two lines check both
  // sides of its end: the last cleared byte and the first untouched one.
  EXPECT_EQ(window->buf99->writeImage[Communicators::kWendoClearedBytes - 1], 0);
  EXPECT_EQ(window->buf99->writeImage[Communicators::kWendoClearedBytes], 0xEE);
  for (int i = 0; i < 300; ++i) window->buf99->readImage[i] = uint8_t(i);
  window->record(kUsbConnection).dumpLength = 300;
  // Decoding remembers which layout was read. Encoding with layout 3 then returns 0, while layout
  // 4 returns the 300 bytes of the dump.
  window->wendo_VarOut(4);
  EXPECT_EQ(window->wendo_VarIn(3), 0);
  ASSERT_EQ(window->wendo_VarIn(4), 300);
  // The pattern wraps at 256, so byte 299 holds 43. Byte 300 lies past the dump and must stay at
  // the zero left by the clearing.
  EXPECT_EQ(window->buf99->writeImage[299], 299 & 0xFF);
  EXPECT_EQ(window->buf99->writeImage[300], 0);
}

}  // namespace
