// The device file replies as one ordered table: which case acts for an action and a reply, and
// what it leaves behind (status, watchdog, command sent, action, reader).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>

#include "core/status_codes.h"
#include "records/device_files.h"
#include "records/log_saving_fixture.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

// Stands in for the window: it notes the grid fills, database messages and image entries asked of
// it, but owns a real LogManagement, so a log transfer runs through to the saved file.
class FakeFilesHost final : public DeviceFilesHost {
 public:
  explicit FakeFilesHost(LogSaving& saving) : saving_(saving) {}
  LogManagement& createLogReader(const QString& software, const QString& device) override {
    // A second call destroys the reader made before, so the returned reference holds until the
    // next creation or disposeLogReader.
    reader = std::make_unique<LogManagement>(software, device, saving_);
    ++readersMade;
    return *reader;
  }
  LogManagement* logReader() override { return reader.get(); }
  void disposeLogReader() override { reader.reset(); }
  void FillCIDdataTable(int server) override { filled << QStringLiteral("pir%1").arg(server); }
  void FillCIDdataTableNorvel(int server) override { filled << QStringLiteral("panel%1").arg(server); }
  void FillCIDdataTableJeltra(int server) override { filled << QStringLiteral("jeltra%1").arg(server); }
  int UDatabaseEnabled() const override { return databaseWindow; }
  void UDatabaseMsgReceived(const QByteArray& data, int delay) override {
    // Text and delay are joined as "text@delay", so one list comparison checks both along with the
    // order of the messages.
    toDatabase << QString::fromLatin1(data) + QStringLiteral("@%1").arg(delay);
  }
  void addImageEntry(const QString& entry) override { images << entry; }

  std::unique_ptr<LogManagement> reader;
  int readersMade = 0;
  int databaseWindow = 0;
  QStringList filled, toDatabase, images;

 private:
  LogSaving& saving_;
};

// Runs DeviceFiles without a window or a device: a test sets the action and the connection's
// fields, feeds replies in as text, and reads the outcome from the block, the timer, the sent
// commands and the host.
class DeviceFilesTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    block = std::make_unique<buffer>();
    // Status, device type and logs start at zero; the tests set just the fields they depend on.
    std::memset(block.get(), 0, sizeof(buffer));
    files = std::make_unique<DeviceFiles>(
        DeviceFilesLink{*block, state, timer10, [this](const QByteArray& command) {
                          sent << QString::fromLatin1(command);
                          // Reports each command as sent, so the code under test goes on as it
                          // does with a working link.
                          return true;
                        }},
        host);
  }
  ConnectionRecord& usb() { return block->connections[kUsbConnection]; }
  void reply(const char* text) { files->ParseLogDataPackets(text); }

  RecordingPrompts prompts;
  // Declared before the host, which keeps a reference to it.
  RecordingLogSaving saving;
  FakeFilesHost host{saving};
  std::unique_ptr<buffer> block;
  TransferState state;
  ReplyWatchTimer timer10;
  QStringList sent;
  // Declared last and so destroyed first, while the block, state, timer and host it works on still
  // exist.
  std::unique_ptr<DeviceFiles> files;
};

TEST_F(DeviceFilesTest, TheFirstCaseWhoseKeyAndActionHoldActs) {
  struct Case {
    const char* name;
    int action;
    int deviceType;
    const char* reply;
    int status;        // status code afterwards (0: none)
    // 5 means the reply left the watchdog alone, since the loop arms it with 5 before each reply.
    int watchMs;       // the watchdog's interval afterwards, -1 stopped
    const char* sent;  // the command sent, or ""
    int actionAfter;
  };
  // Some replies contain the key of another, so the order of the cases matters.
  // "FILEInfo->rfilesize:64" must leave the status at 0 and the watchdog at 5, while a bare
  // "rfilesize:64" starts the reading with 3000 ms; likewise "notificationslogclear:ok" contains
  // "logclear:ok". The size past the cap, 16777217, is one byte more than 16 MiB.
  const Case cases[] = {
      {"the image list ends before an entry", 24, 7, "FLEND\r\n", 0, -1, "", 0},
      {"an image entry", 24, 7, "FLx:1pic.jpg,100;\r\n", 0, 3000, "", 24},
      {"an entry while no list is asked", 4, 7, "FLx:1pic.jpg,100;\r\n", 0, 5, "", 4},
      {"file information before its size", 4, 7, "FILEInfo->rfilesize:64,used:1,recsize:64\r\n", 0, 5, "", 4},
      {"the size", 4, 7, "rfilesize:64\r\n", StatusCode::ReadingLog, 3000, "", 4},
      {"an empty log", 4, 7, "rfilesize:0\r\n", StatusCode::LogRead, -1, "", 4},
      {"the size past the cap", 4, 7, "rfilesize:16777217\r\n", StatusCode::ReadFailed, -1, "", 4},
      {"a notification log clear before the clear", 5, 19, "notificationslogclear:ok\r\n", StatusCode::LogCleared, -1, "", 5},
      {"a system log clear refused", 5, 7, "systemlogclear:error\r\n", StatusCode::LogClearFailed, -1, "", 5},
      {"a Jeltra's event clear reads the events again", 0, 9, "logclear:ok\r\n", 0, 5000, "ropen:events.log\r", 7},
      {"a panel's event clear reads the events again", 0, 14, "logclear:ok\r\n", 0, 5000, "geteventlog\r", 7},
      {"a clear of a device not read again ends", 0, 6, "logclear:ok\r\n", StatusCode::LogCleared, -1, "", 0},
      {"an event clear refused", 8, 14, "clearevents:error\r\n", StatusCode::LogClearFailed, -1, "", 0},
      {"FR: while no image is read is a piece of nothing", 4, 7, "FR:0:1:AA\r\n", 0, 5, "", 4},
      {"not found", 4, 7, "File Not Found\r\n", StatusCode::ReadFailed, -1, "", 4},
      {"a short write confirmation ends the list's write", 13, 9, "dwrite:ok\r\n", StatusCode::DatabaseWritten, -1, "", 13},
      {"an unrelated reply", 4, 7, "UPT 55\r\n", 0, 5, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // State, connection and timer are shared by the whole table, so each case sets them anew and
    // doesn't inherit the outcome of the one before.
    state.FlagReadOrWrite = c.action;
    usb().deviceType = uint8_t(c.deviceType);
    usb().statusCode = 0;
    sent.clear();
    timer10.arm(ReplyWatchTimer::Waiter::Operation, 5);
    reply(c.reply);
    EXPECT_EQ(usb().statusCode, c.status);
    EXPECT_EQ(timer10.isActive() ? timer10.interval() : -1, c.watchMs);
    // value(0) yields an empty string when nothing was sent, which matches the "" of the table.
    EXPECT_EQ(sent.value(0), QString::fromLatin1(c.sent));
    EXPECT_EQ(state.FlagReadOrWrite, c.actionAfter);
    // File information creates a reader; dropping it here lets the next case start without one.
    host.reader.reset();
  }
}

TEST_F(DeviceFilesTest, ALogTransferGoesThroughItsStatusesAndLeavesNoReader) {
  state.FlagReadOrWrite = HidAction::ReadLog;
  usb().deviceType = 7;
  // The text takes 32 of the 64 bytes, so the first piece carries it whole and the second is
  // nothing but padding.
  QByteArray record = QByteArray("2026.01.02 03:04:05 Zone 1 alarm").leftJustified(64, ' ');
  const QByteArray hex = record.toHex();
  reply("FILEInfo->rfilesize:64,used:1,recsize:64\r\n");
  // The reader exists from the file information on, before the size arrives.
  ASSERT_TRUE(host.reader);
  reply("rfilesize:64\r\n");
  EXPECT_EQ(usb().statusCode, StatusCode::ReadingLog);
  // A piece names its offset and its length in bytes, followed by two hex digits a byte: 32 bytes
  // are 64 digits. The closing piece begins with "rfe" instead of "rfd".
  reply(("rfd:0:32:" + hex.left(64) + "\r\n").constData());
  EXPECT_EQ(timer10.interval(), 1000);
  reply(("rfe:32:32:" + hex.mid(64) + "\r\n").constData());
  EXPECT_EQ(usb().statusCode, StatusCode::LogRead);
  EXPECT_FALSE(host.reader);
  // The size and both pieces worked with the reader made at the start.
  EXPECT_EQ(host.readersMade, 1);
  // The padding spaces are gone from the saved line, which ends in CR LF.
  EXPECT_TRUE(saving.saved().endsWith("2026.01.02 03:04:05 Zone 1 alarm\r\n"));
}

// Contact ID records are stored only inside their area; a bad record is logged and changes
// nothing.
TEST_F(DeviceFilesTest, ContactIdRecordsLandOnlyInsideTheirArea) {
  struct Case {
    const char* reply;
    int server;   // 0: nothing stored
    int offset;
    QByteArray bytes;
  };
  // A record's place is its index times 10 within its server's 1000 bytes. EVDATA3[99] lands at 2
  // * 1000 + 990 = 2990, and just ten of its twelve bytes are kept, up to 2999. An index that is
  // no number counts as 0, so "[x]" writes to slot 0, whereas -1 and 100 store nothing.
  const Case cases[] = {
      {"EVDATA[3]:0102030405060708090A\r\n", 1, 30, QByteArray::fromHex("0102030405060708090A")},
      {"EVDATA2[0]:0102\r\n", 2, 0, QByteArray::fromHex("0102")},
      {"EVDATA3[99]:0102030405060708090A0B0C\r\n", 3, 990, QByteArray::fromHex("0102030405060708090A")},
      {"EVDATA[-1]:0102030405060708090A\r\n", 0, 0, {}},
      {"EVDATA[100]:0102030405060708090A\r\n", 0, 0, {}},
      {"EVDATA[5]:01ZZ\r\n", 0, 0, {}},
      {"EVDATA[x]:77\r\n", 1, 0, QByteArray::fromHex("77")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    std::memset(usb().cidLogs, 0, sizeof usb().cidLogs);
    usb().deviceType = 6;
    reply(c.reply);
    // Comparing the logs of the three servers at once also catches a byte written into a
    // neighbour's area.
    QByteArray expected(3000, '\0');
    if (c.server) expected.replace((c.server - 1) * 1000 + c.offset, c.bytes.size(), c.bytes);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(usb().cidLogs), 3000), expected);
  }
}

TEST_F(DeviceFilesTest, ANorvelOfThreeServersIsReadOnlyAfterTheThird) {
  usb().deviceType = 14;
  usb().layoutIndex = 11;
  // Index 99 is a log's last slot, so each of these replies completes one server. Its grid is
  // filled at once, but the status waits for the third.
  const char* lastRecords[] = {"EVDATA[99]:00\r\n", "EVDATA2[99]:00\r\n", "EVDATA3[99]:00\r\n"};
  const int statuses[] = {0, 0, StatusCode::EventLogRead};
  for (int i = 0; i < 3; ++i) {
    reply(lastRecords[i]);
    EXPECT_EQ(usb().statusCode, statuses[i]);
  }
  EXPECT_EQ(host.filled, (QStringList{"panel0", "panel1", "panel2"}));
}

TEST_F(DeviceFilesTest, UserDatabaseRepliesGoToItsWindowWhenItIsInUse) {
  host.databaseWindow = 2;
  state.FlagReadOrWrite = HidAction::ReadUserData;
  reply("FILEInfo->rfilesize:520,used:3,recsize:52\r\n");
  reply("rfc:1:52:00\r\n");
  reply("dwrite:ok:12:abcdef\r\n");
  reply("ropen:busy\r\n");
  // The file information arrives without its CR LF, the other replies with it, and the write
  // confirmation alone is passed on with a delay, of 150.
  EXPECT_EQ(host.toDatabase, (QStringList{"FILEInfo->rfilesize:520,used:3,recsize:52@0", "rfc:1:52:00\r\n@0",
                                          "dwrite:ok:12:abcdef\r\n@150", "ropen:busy\r\n@0"}));
  // In a log read the same file information would have created a reader.
  EXPECT_FALSE(host.reader);
}

}  // namespace
