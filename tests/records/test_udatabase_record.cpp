/*
 * Feeds a user record to UDatabaseRecord as hex chunks, the way the device sends it, and checks
 * what each call returns and what the record holds afterwards. Chunks are joined in order: offset
 * 0 opens a record, and the copy is replaced only once the join is complete and has the right
 * length. The same entry point also serves the check before a write, where the slot's content, the
 * status, the adding flag and possibly a dialog decide the result. The last test covers the
 * pending copy, which is kept apart from the device copy until it is confirmed.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "records/sample_user.h"
#include "records/udatabase_record.h"
#include "support/program_folder_fixture.h"

namespace {

// Answers the conflict dialog with a fixed button and remembers what it was shown.
class ScriptedConflictDialog : public UserRecordConflictDialog {
 public:
  explicit ScriptedConflictDialog(int answer) : answer_(answer) {}
  // Stores the conflict before answering, so the size of shown is also the number of times the
  // record asked.
  int ask(const UserRecordConflict& conflict) override {
    shown.push_back(conflict);
    return answer_;
  }
  std::vector<UserRecordConflict> shown;

 private:
  int answer_;
};

}  // namespace

class UDatabaseRecordTest : public ProgramFolderTest {
 protected:
  // Feeds the device's chunks of a record; returns the result of the last one.
  int feed(UDatabaseRecord& record, const sim::records::UserFields& fields, int mode,
           int status = 0, bool adding = false, const char* lineEnd = "") {
    // Stays -1 when there are no chunks. Results of earlier chunks are overwritten, so a caller
    // sees only how the record ended.
    int result = -1;
    for (const auto& [offset, hex] :
         sim::records::hexChunks(sim::records::userRecord52(fields, false)))
      result = record.ParseIncomingMsg(QString::fromStdString(hex) + QLatin1String(lineEnd), offset,
                                       int(kUserRecordSize), mode, status, adding);
    return result;
  }
  // A log that cannot be opened reads as empty, so a test that expects a line in it fails on its
  // own check.
  QByteArray errorLog() const {
    QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(UDatabaseRecordTest, JoinsTheDevicesChunksIntoTheDeviceCopy) {
  UDatabaseRecord record(5);
  const auto chunks =
      sim::records::hexChunks(sim::records::userRecord52(sampleUserFields("+37061234567"), false));
  ASSERT_EQ(chunks.size(), 4u);
  // The bound is written i + 1 < size to leave out the last chunk. These three carry a line end
  // and the last one does not, so the join has to ignore line ends: counted as data, they would
  // spoil the length of 104 hex digits.
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
    EXPECT_EQ(record.ParseIncomingMsg(QString::fromStdString(chunks[i].second) + "\r\n",
                                      chunks[i].first, 52, kRecordPlainRead, 0, false),
              RecordStored);
  EXPECT_EQ(UserNumber(record.DeviceCopy()), QString())
      << "incomplete until the chunk at offset 48";
  EXPECT_EQ(record.ParseIncomingMsg(QString::fromStdString(chunks[3].second), 48, 52,
                                    kRecordPlainRead, 0, false),
            RecordStored);
  EXPECT_EQ(UserNumber(record.DeviceCopy()), QStringLiteral("+37061234567"));
  EXPECT_EQ(UserName(record.DeviceCopy()), QStringLiteral("Jonas"));
  EXPECT_EQ(record.DeviceCopy().relayNr, 3);
  EXPECT_EQ(record.DeviceCopy().deleteTime, 1700000000);
  const sim::records::Bytes sent =
      sim::records::userRecord52(sampleUserFields("+37061234567"), false);
  // The CRC covers the first 48 of the 52 bytes; the last 4 are left out.
  EXPECT_EQ(record.Crc(), sim::records::crc8(sent, 48));
}

TEST_F(UDatabaseRecordTest, AJoinOfTheWrongLengthIsDroppedAndChangesNothing) {
  UDatabaseRecord record(2);
  ASSERT_EQ(feed(record, sampleUserFields("+37061234567"), kRecordPlainRead), RecordStored);
  // A copy by value, so later calls on the record cannot change what it is compared with.
  const sRecordUserInfo_v2 before = record.DeviceCopy();
  const std::string full = sim::records::hexChunks(sim::records::userRecord52(
      sampleUserFields("+37069999999"), false))[0]
                               .second;
  // A record of 52 bytes is 104 hex digits. The joined text is cut to 102 and then 106 digits, one
  // byte short and one byte long, and sent at offset 48, where the record takes the join as
  // finished and checks its length.
  for (int extra : {-2, +2}) {
    const QString chunk = QString::fromStdString(full + full + full + full).left(104 + extra);
    EXPECT_EQ(record.ParseIncomingMsg(chunk, 48, 52, kRecordPlainRead, 0, false), RecordWrongLength)
        << extra;
    EXPECT_TRUE(SameUserRecord(record.DeviceCopy(), before));
  }
  EXPECT_TRUE(errorLog().contains("User record 2 dropped"));
  // The announced length is checked too: zero, negative and oversized values are refused even when
  // the chunk itself is harmless.
  for (int announced : {0, -4, 101, 100000})
    EXPECT_EQ(
        record.ParseIncomingMsg(QStringLiteral("00"), 0, announced, kRecordPlainRead, 0, false),
        RecordWrongLength)
        << announced;
  // A device that never sends the last chunk cannot make the record grow without end.
  int result = RecordStored;
  // Offset 16 neither starts a record nor ends it, so the pieces pile up. The loop stops at the
  // first refusal, and the cap of 1000 keeps the test finite if none comes.
  for (int i = 0; i < 1000 && result == RecordStored; ++i)
    result =
        record.ParseIncomingMsg(QString::fromStdString(full), 16, 52, kRecordPlainRead, 0, false);
  EXPECT_EQ(result, RecordWrongLength);
}

// Offset 0 must discard what was joined before. Otherwise the two leftover pieces of 16 bytes
// would precede the full 52, giving 84 bytes and a refusal at the last chunk.
TEST_F(UDatabaseRecordTest, ARecordsFirstPieceStartsItAfresh) {
  UDatabaseRecord record(3);
  const auto chunks = sim::records::hexChunks(sim::records::userRecord52(sampleUserFields("37060000003"), false));
  // A broken run: two pieces, then the device starts the record again from offset 0.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(record.ParseIncomingMsg(QString::fromStdString(chunks[i].second), chunks[i].first, 52, kRecordPlainRead, 0,
                                      false),
              RecordStored);
  int result = RecordStored;
  for (const auto& [offset, hex] : chunks)
    result = record.ParseIncomingMsg(QString::fromStdString(hex), offset, 52, kRecordPlainRead, 0, false);
  EXPECT_EQ(result, RecordStored);
  EXPECT_EQ(UserNumber(record.DeviceCopy()), "37060000003");
  EXPECT_EQ(UserName(record.DeviceCopy()), "Jonas");
}

TEST_F(UDatabaseRecordTest, TheCheckBeforeAWriteDecidesByTheSlotAndTheWindowState) {
  struct Case {
    const char* what;
    std::string number;
    int status;
    bool adding;
    int dialogAnswer;
    int expected;
    bool asked;
  };
  // Answer 1 means overwrite and 2 means keep. The file row answers 2 and still expects an
  // overwrite, and the adding row answers 1 and still expects a taken slot, so neither result can
  // have come from the dialog. The adding row and the first conflict row share a status and differ
  // in the flag: with it the add is told the slot is taken, without it the user is asked.
  const std::vector<Case> cases = {
      {"free slot", "#", 0, false, 1, RecordOverwrite, false},
      {"empty number", "", 0, false, 1, RecordOverwrite, false},
      {"not a number", "12a45", 0, false, 1, RecordOverwrite, false},
      {"a lone plus", "+", 0, false, 1, RecordOverwrite, false},
      {"writing from a file", "+37061234567", kDatabaseWritingFromFile, false, 2, RecordOverwrite,
       false},
      {"adding", "+37061234567", kDatabaseAdding, true, 1, RecordSlotTaken, false},
      {"conflict, overwrite", "+37061234567", kDatabaseAdding, false, 1, RecordOverwrite, true},
      {"conflict, keep", "37061234567", 3, false, 2, RecordKeepDevice, true},
  };
  for (const Case& c : cases) {
    ScriptedConflictDialog dialog(c.dialogAnswer);
    UDatabaseRecord record(7, &dialog);
    sRecordUserInfo_v2 mine = EmptyUserRecord();
    SetUserNumber(mine, QStringLiteral("+37060000001"));
    // The second argument picks the copy: 1 loads the tool's side, shown as toolRecord in the
    // conflict, and 0 loads the device's side.
    record.LoadConfig(mine, 1);
    EXPECT_EQ(feed(record, sampleUserFields(c.number), kRecordCheckBeforeWrite, c.status, c.adding,
                   "\r\n"),
              c.expected)
        << c.what;
    ASSERT_EQ(dialog.shown.size(), c.asked ? 1u : 0u) << c.what;
    if (!c.asked) continue;
    const UserRecordConflict& shown = dialog.shown[0];
    EXPECT_EQ(shown.slotIndex, 7);
    EXPECT_EQ(shown.firstButtonText, c.status == kDatabaseAdding ? 11 : 13) << c.what;
    // The two button texts are neighbours: 11 and 12 for kDatabaseAdding, 13 and 14 for the other
    // status tried here.
    EXPECT_EQ(shown.secondButtonText, shown.firstButtonText + 1);
    EXPECT_EQ(shown.deviceRecord.number, QString::fromStdString(c.number));
    EXPECT_EQ(shown.deviceRecord.schedulers, QStringLiteral("1;3;"));
    EXPECT_EQ(shown.toolRecord.number, QStringLiteral("+37060000001"));
    EXPECT_EQ(shown.toolRecord.validUntil, QStringLiteral("N/A"));
  }
  UDatabaseRecord unattended(1);
  EXPECT_EQ(feed(unattended, sampleUserFields("+37061234567"), kRecordCheckBeforeWrite),
            RecordKeepDevice)
      << "with no dialog the device's record stays";
}

TEST_F(UDatabaseRecordTest, PendingChangesAreComparedAndConfirmed) {
  UDatabaseRecord record(0);
  EXPECT_FALSE(record.IsPending());
  EXPECT_TRUE(record.IsPendingTheSame()) << "both start empty";
  sRecordUserInfo_v2 wanted = EmptyUserRecord();
  SetUserNumber(wanted, QStringLiteral("+37060000001"));
  wanted.deleteTime = 1700000000;
  record.LoadConfig(wanted, 1);
  record.SetPending(true);
  EXPECT_FALSE(record.IsPendingTheSame());
  EXPECT_EQ(record.GetPendingConfig().deleteTime, 1700000000);
  // Times are compared by the minute: 1700000000 is 22:13:20 UTC and 1700000030 is 22:13:50, so
  // the two records count as the same.
  sRecordUserInfo_v2 deviceHas = wanted;
  deviceHas.deleteTime = 1700000030;
  record.LoadConfig(deviceHas, 0);
  EXPECT_TRUE(record.IsPendingTheSame()) << "same minute";
  record.ConfirmPendingChanges();
  EXPECT_FALSE(record.IsPending());
  // Confirming copies the pending record over the device copy, so the time goes back from
  // 1700000030 to 1700000000, and the CRC below follows the confirmed record.
  EXPECT_EQ(record.DeviceCopy().deleteTime, 1700000000);
  EXPECT_EQ(record.Crc(), UserRecordCrc(wanted));
}
