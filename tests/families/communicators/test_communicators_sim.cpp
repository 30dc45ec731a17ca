// The Wendo and Zelko communicators on the real program path, against the simulated device.
#include <QDir>
#include <QFile>
#include <QTextEdit>

#include "support/window_sim_fixture.h"
#include "families/communicators/communicator_pages.h"

namespace {

// Runs the main window against a simulated device and follows a configuration from login and read,
// through the summary page, to a write that leaves the device's image as it was. The event log
// fixture reads a Zelko first and only then requests its log, because the read also comes with a
// pinned clock that later names the saved file. Log transfers end in one of two ways here: a
// timer10 tick closes a good one and saves it, or a wrong announced size stops it with status 20
// and no file.
struct CommunicatorCase {
  const char* model;
  const char* firmware;
  int deviceType;
  int layoutIndex;  // the firmware's row of the shipped tables
  CommunicatorPageSet::Model page;
  bool lanRequest;  // a Zelko read ends with the LAN module's status
};

class CommunicatorRead : public WindowSimTest,
                         public ::testing::WithParamInterface<CommunicatorCase> {};

TEST_P(CommunicatorRead, IdentifiedLoggedInReadShownAndWrittenBackUnchanged) {
  const CommunicatorCase& c = GetParam();
  sim::Options options;
  options.model = QLatin1String(c.model);
  options.firmware = QLatin1String(c.firmware);
  options.imageSize = 1024;
  options.password = QStringLiteral("9638");  // the communicators' own default
  attach(options);

  // Both conditions are awaited together, since the checks below read fields that the
  // identification and the read fill in. A timeout ends the test here and prints the status that
  // was reached.
  ASSERT_TRUE(waitFor([&] { return usb().pageLoaded == 1 && usb().statusCode == 4; }, 10000))
      << usb().statusCode;
  EXPECT_EQ(usb().deviceType, c.deviceType);
  EXPECT_EQ(usb().layoutIndex, c.layoutIndex);
  EXPECT_EQ(usb().versionKnown, 1);
  EXPECT_EQ(QByteArray(usb().firmwareText), QByteArray(c.firmware));
  // Refused first, then the login with the default, then the read it held up.
  EXPECT_EQ(commandCount(QStringLiteral("cfgpsw:9638")), 1);
  EXPECT_EQ(commandCount(QStringLiteral("getdatadump")), 2);
  // Only the Zelko row expects this extra request, so a Wendo that sent it would fail on a count
  // of 1 against 0.
  EXPECT_EQ(commandCount(QStringLiteral("getsivetstatus")), c.lanRequest ? 1 : 0);
  // An event log transfer sets this flag and starts timer10, so a plain configuration read has to
  // leave both at rest.
  EXPECT_EQ(window->FlAdditionalMod, 0);
  EXPECT_FALSE(window->timer10.isActive());
  EXPECT_TRUE(window->AutoRequestTimer.isActive());
  EXPECT_EQ(window->AutoRequestTimer.interval(), 1000);

  const QByteArray stored = server->storedImage();
  // The comparisons below take 1024 bytes from raw pointers, so the size must be settled first or
  // they would run past the end of a shorter image.
  ASSERT_EQ(stored.size(), 1024);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->buf99->readImage), 1024), stored);
  // The read waits on the start page; opening it shows the communicator's summary page.
  EXPECT_EQ(usb().pageType, 0);
  EXPECT_FALSE(window->communicatorPages->isVisibleTo(window.get()));
  // Until this call the page type stays 0 although the device type is already known; opening the
  // page is what copies the type over and makes the page set visible.
  window->OpeningUsbConfig();
  EXPECT_EQ(usb().pageType, c.deviceType);
  EXPECT_TRUE(window->communicatorPages->isVisibleTo(window.get()));
  // Kept as a reference because the next check compares addresses: the current widget has to be
  // this very page, not one that looks the same.
  SummaryPage& summary = window->communicatorPages->summary(c.page);
  EXPECT_EQ(window->communicatorPages->currentWidget(), &summary);
  EXPECT_EQ(summary.firmwareText(), QLatin1String(c.firmware));
  EXPECT_EQ(summary.layoutText(), QString::number(c.layoutIndex));
  EXPECT_EQ(summary.hexText(), hexView(reinterpret_cast<const uint8_t*>(stored.constData()), 1024));

  window->main_write_settings();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 2; }, 15000)) << usb().statusCode;
  EXPECT_EQ(commandCount(QStringLiteral("writeiapbuf")), 1);
  // Each line carries 16 bytes, so 1024 bytes take 64 lines; the whole image is sent even though
  // nothing was edited.
  EXPECT_EQ(commandsStartingWith("PFW:"), 1024 / 16);
  EXPECT_EQ(server->storedImage(), stored);
  // No message may appear on the way, which also means that the refused first read and the login
  // with the default password stay silent.
  EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
}

// The model text becomes the suffix of the test name, so it has to be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Communicators, CommunicatorRead,
    ::testing::Values(CommunicatorCase{"Wendo", "2.04.0", 8, 4, CommunicatorPageSet::Model::Wendo, false},
                      CommunicatorCase{"Zelko", "3.07.0", 15, 7, CommunicatorPageSet::Model::Zelko, true}),
    [](const auto& info) { return std::string(info.param.model); });

// ---- the event log

class CommunicatorEventLogSim : public WindowSimTest {
 protected:
  // Takes the options by value, so a caller can set log fields first; the model and image size are
  // overwritten here whatever the caller chose.
  void readZelko(sim::Options options) {
    options.model = QStringLiteral("Zelko");
    options.imageSize = 512;
    attach(options);
    ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }, 10000)) << usb().statusCode;
    // A fixed time makes the file name predictable: 3 December 2026, 07:05 gives
    // log_2026.12.03_07.05.csv.
    window->communicators->now = [] { return QDateTime(QDate(2026, 12, 3), QTime(7, 5)); };
  }
  // Names come sorted, and a folder that was never created gives an empty list, so the failing
  // cases can use this without checking for the folder.
  QStringList savedLogs() const {
    return QDir(path(QStringLiteral("Log Files"))).entryList(QDir::Files, QDir::Name);
  }
};

TEST_F(CommunicatorEventLogSim, LinesGatheredThenSavedAsCsvWhenTheDeviceFallsQuiet) {
  sim::Options options;
  options.eventLog = {"2026-12-01 08:00:01,Alarm,Zone 1", "2026-12-01 08:05:12,Restore,Zone 1",
                      "2026-12-02 19:30:00,Arm,User 2"};
  readZelko(options);
  ASSERT_TRUE(window->requestCommunicatorEventLog());
  // Three lines bring the position to 4, one more than the line count; it goes back to 0 when the
  // log ends.
  ASSERT_TRUE(waitFor([&] { return window->communicators->eventLog().LogPosition() == 4; }));
  EXPECT_EQ(usb().statusCode, 55);
  EXPECT_EQ(window->buf99->logTransferActive, 1);
  // Each line counts with its newline: 33 + 35 + 31 makes 99 bytes.
  EXPECT_EQ(window->buf99->logFileSize, 32 + 1 + 34 + 1 + 30 + 1);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->buf99->logFileBuffer), window->buf99->logFileSize),
            options.eventLog.join('\n') + '\n');
  EXPECT_EQ(window->FlAdditionalMod, 1);
  EXPECT_TRUE(window->timer10.isActive());
  EXPECT_EQ(window->timer10.interval(), 5000);

  // The tick is called by hand, so the test does not have to sit through the 5000 ms interval.
  window->timer10_Tick();  // nothing more came: the log is over
  EXPECT_EQ(usb().statusCode, 56);
  EXPECT_EQ(window->FlAdditionalMod, 0);
  EXPECT_FALSE(window->timer10.isActive());
  EXPECT_EQ(window->communicators->eventLog().LogPosition(), 0);
  ASSERT_EQ(savedLogs(), QStringList{QStringLiteral("log_2026.12.03_07.05.csv")});
  // The file starts with a heading of model and version, followed by the received bytes unchanged.
  EXPECT_EQ(readFile(QStringLiteral("Log Files/log_2026.12.03_07.05.csv")),
            "Zelko V3.07.0\n" + options.eventLog.join('\n') + '\n');

  // A second log of the same minute goes to a file of its own.
  ASSERT_TRUE(window->requestCommunicatorEventLog());
  // This wait means something only because the first log put the position back to 0; otherwise it
  // would be met before a line arrived.
  ASSERT_TRUE(waitFor([&] { return window->communicators->eventLog().LogPosition() == 4; }));
  window->timer10_Tick();
  // The clock still stands at the same minute, so two files show that the first was not
  // overwritten.
  EXPECT_EQ(savedLogs().size(), 2);
  EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
}

struct BadLogCase {
  const char* name;
  qint64 announced;
};

class CommunicatorBadLog : public CommunicatorEventLogSim,
                           public ::testing::WithParamInterface<BadLogCase> {};

// More than the receiving block may hold, or more arriving than was announced: the transfer fails
// with its own status and message, and nothing is written past the block.
TEST_P(CommunicatorBadLog, FailsWithItsStatusAndNeverWritesPastTheBlock) {
  sim::Options options;
  options.eventLogAnnounced = GetParam().announced;
  readZelko(options);
  // Whatever the read showed is dropped, so the count of one below belongs to the failed log
  // alone.
  prompts.texts.clear();
  ASSERT_TRUE(window->requestCommunicatorEventLog());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 20; })) << usb().statusCode;
  settle();
  EXPECT_EQ(window->buf99->logTransferActive, 0);
  // With 40 announced, at most 40 bytes may be counted although the device sends more; the lower
  // bound of 0 keeps the limit sensible for a negative announcement.
  EXPECT_LE(window->communicators->eventLog().received(), std::max<qint64>(0, GetParam().announced));
  EXPECT_EQ(window->communicators->eventLog().LogPosition(), 0);
  EXPECT_FALSE(window->timer10.isActive());
  EXPECT_EQ(window->FlagReadOrWrite, 0);
  // Stops the test unless there is exactly one message, as last() below needs a list that is not
  // empty.
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_EQ(prompts.captions.last(), QStringLiteral("Error"));
  EXPECT_TRUE(savedLogs().isEmpty());
}

// The middle case is 262145 bytes, a single byte above 256 KiB, and so pins the limit itself.
INSTANTIATE_TEST_SUITE_P(Sizes, CommunicatorBadLog,
                         ::testing::Values(BadLogCase{"TooLarge", 1000000000},
                                           BadLogCase{"JustOverTheLimit", 256 * 1024 + 1},
                                           BadLogCase{"ShorterThanSent", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
