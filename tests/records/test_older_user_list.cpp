// The older user-number lists: the records a table is written as and read from, and the Brelt's
// list on its USB drive (test folders).
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include <functional>
#include <ostream>
#include <string>

#include "core/error_log.h"
#include "core/status_codes.h"
#include "families/controllers/drive_test_folder.h"
#include "families/kit/older_version_check.h"
#include "records/brelt_user_list.h"
#include "records/older_user_list.h"
#include "records/sample_list_user.h"
#include "sim/sim_formats_records.h"

// A row as a failure shows it.
void PrintTo(const UserListRow& row, std::ostream* out) {
  *out << "{" << row.number.toStdString() << "|" << row.userName.toStdString() << "|"
       << row.relay.toStdString() << "|" << row.validUntil[0].toStdString() << "}";
}

namespace {

using sim::records::Bytes;
using sim::records::UserFields;

// Checks the conversion between a table of user rows and the fixed-size records a device keeps, in
// both directions, and then the same lists on a Brelt drive. BuildListRecords makes the bytes or
// names the first refused row, and GenerateDatabaseTable reads bytes back; expected records come
// from the simulator's own formats, so the two sides are not checked merely against each other. In
// the drive tests BreltUserList finds the drive, checks version.ini, moves the list between
// telnum.dbm and the table, and reports its progress in the USB record's status code.
const UserListForm kSimple{16, false};
const UserListForm kExtended52{52, false};
// The flag marks the form that also stores a start time, which accounts for its four extra bytes
// over the 52-byte form.
const UserListForm kExtended56{56, true};

QByteArray asBytes(const Bytes& bytes) { return asByteArray(bytes); }
// Only a view: the array must live until the call using the span returns. A temporary passed
// within the same expression does.
std::span<const uint8_t> spanOf(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

constexpr int32_t kValidUntil = kSampleValidUntil;
constexpr int32_t kValidFrom = 1735805100;  // 2025-01-02 08:05 UTC

UserListRow numberRow(const QString& number) {
  UserListRow row;
  row.number = number;
  return row;
}
UserListRow extendedRow() { return sampleListRow(); }
UserFields extendedFields() { return sampleListFields(); }

// A log file that cannot be opened gives an empty list, so a check that some line is absent also
// passes when nothing was logged.
QStringList errorLogLines() {
  QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

class OlderUserListTest : public ProgramFolderTest {};

TEST_F(OlderUserListTest, AnExtendedRowIsBuiltAsTheDeviceKeepsItsRecordAndReadBackTheSame) {
  // "BOTH" is the relay cell's text for the stored relay value 3. The last argument is the number
  // prefix label, off here, so a number is stored as typed.
  const ListBuildResult built52 = BuildListRecords({extendedRow()}, kExtended52, "BOTH", false);
  ASSERT_TRUE(built52.ok());
  EXPECT_EQ(built52.bytes, asBytes(sim::records::userRecord52(extendedFields(), true)));
  EXPECT_EQ(GenerateDatabaseTable(spanOf(built52.bytes), kExtended52, "BOTH"), UserListTable{extendedRow()});
  // The line holds the row index, 0, and the end time in seconds. The next test expects no such
  // line when the time is not set.
  EXPECT_TRUE(errorLogLines().join('\n').contains(QStringLiteral("number_delete_time:0:%1").arg(kValidUntil)));

  UserListRow withStart = extendedRow();
  withStart.validFrom = {"2025", "01", "02", "08", "05"};
  // The start time is the only difference from the 52-byte case; its cells and kValidFrom name the
  // same minute in UTC, so the cells are taken as UTC and not as local time.
  UserFields fields = extendedFields();
  fields.validFrom = kValidFrom;
  const ListBuildResult built56 = BuildListRecords({withStart}, kExtended56, "BOTH", false);
  ASSERT_TRUE(built56.ok());
  EXPECT_EQ(built56.bytes, asBytes(sim::records::userRecord56(fields)));
  EXPECT_EQ(GenerateDatabaseTable(spanOf(built56.bytes), kExtended56, "BOTH"), UserListTable{withStart});
}

TEST_F(OlderUserListTest, TimesAndCountersNotSetReadAsEmptyCells) {
  UserFields fields = extendedFields();
  // In a used record -1 means not set, for the end time as well as for both counters. They must
  // come back as empty cells, not as "-1" or a date in 1969.
  fields.validUntil = -1;
  fields.ringCounter = -1;
  fields.ringCounterStatus = -1;
  fields.relay = 3;
  const UserListTable table =
      GenerateDatabaseTable(spanOf(asBytes(sim::records::userRecord52(fields, false))), kExtended52, "BOTH");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].validUntil, ListTimeCells{});
  EXPECT_TRUE(table[0].ringCounter.isEmpty());
  EXPECT_TRUE(table[0].ringCounterStatus.isEmpty());
  EXPECT_EQ(table[0].relay, "BOTH");
  EXPECT_FALSE(errorLogLines().join('\n').contains("number_delete_time:"));
}

TEST_F(OlderUserListTest, ANumberRecordKeepsFifteenDigitsAndAFreeSlotReadsAsABlank) {
  // Forty bytes: two records of 16 and 8 stray bytes, which are too few for a third row. Fifteen
  // digits and the closing NUL fill the first record; in the second the leading '#' marks a free
  // slot, and whatever follows it is ignored.
  QByteArray file("123456789012345\0", 16);
  file += QByteArray("#garbage\0\0\0\0\0\0\0\0", 16);
  file += QByteArray(8, 'x');
  const UserListTable table = GenerateDatabaseTable(spanOf(file), kSimple, "BOTH");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].number, "123456789012345");
  EXPECT_EQ(table[1].number, " ");
}

// What a write makes of a row's cells: refused rows stop the list, others are stored as given.
struct WriteRuleCase {
  const char* name;
  std::function<void(UserListRow&)> edit;
  int refusedRow;  // -1: built
  // Compared only when a row is refused; in cases that are built it is just a filler value.
  RowRefusal reason;
  std::function<void(UserFields&)> stored;  // what the built record holds
};

class WriteRuleTest : public OlderUserListTest, public ::testing::WithParamInterface<WriteRuleCase> {};

TEST_P(WriteRuleTest, TheSecondRowIsStoredOrRefused) {
  const WriteRuleCase& c = GetParam();
  // The first row is valid, so a refusal must point at index 1, and the bytes must be empty even
  // though one good record came before it. The message counts rows from 1 and therefore says "row
  // 2".
  UserListTable table{extendedRow(), extendedRow()};
  c.edit(table[1]);
  const ListBuildResult built = BuildListRecords(table, kExtended52, "BOTH", false);
  EXPECT_EQ(built.refusedRow, c.refusedRow);
  if (c.refusedRow >= 0) {
    EXPECT_EQ(built.reason, c.reason);
    EXPECT_TRUE(built.bytes.isEmpty());
    EXPECT_TRUE(RefusedRowText(built).contains("row 2")) << RefusedRowText(built).toStdString();
    return;
  }
  UserFields fields = extendedFields();
  c.stored(fields);
  // Two records of 52 bytes; the edited row is the second and starts at offset 52.
  ASSERT_EQ(built.bytes.size(), 104);
  EXPECT_EQ(built.bytes.mid(52), asBytes(sim::records::userRecord52(fields, true)));
}

// Fills the stored field of refused cases, which return before it would be called.
const auto kKeep = [](UserFields&) {};

// The signed 32-bit limit is 2147483647, at 03:14:07 on 2038-01-19. Cells carry no seconds, so
// 03:14 becomes 2147483640 and fits, while 03:15 is 2147483700 and is refused. February 31 is
// refused, not rolled into March. A counter of 0 is stored as -1 and takes its status with it, and
// a status of 9 is stored as 5. Fifteen digits are too many here, although the 16-byte number
// record holds them.
INSTANTIATE_TEST_SUITE_P(
    Rows, WriteRuleTest,
    ::testing::Values(
        WriteRuleCase{"TwoDigitYear", [](UserListRow& r) { r.validUntil[0] = "26"; }, 1,
                      RowRefusal::ValidUntil, kKeep},
        WriteRuleCase{"MonthThirteen", [](UserListRow& r) { r.validUntil[1] = "13"; }, 1,
                      RowRefusal::ValidUntil, kKeep},
        WriteRuleCase{"FebruaryThirtyFirst",
                      [](UserListRow& r) { r.validUntil = {"2024", "02", "31", "10", "00"}; }, 1,
                      RowRefusal::ValidUntil, kKeep},
        WriteRuleCase{"OneTimeCellEmpty", [](UserListRow& r) { r.validUntil[4] = ""; }, 1,
                      RowRefusal::ValidUntil, kKeep},
        WriteRuleCase{"PastTheSignedSeconds",
                      [](UserListRow& r) { r.validUntil = {"2038", "01", "19", "03", "15"}; }, 1,
                      RowRefusal::ValidUntil, kKeep},
        WriteRuleCase{"LetterInTheNumber", [](UserListRow& r) { r.number = "3706001234a"; }, 1,
                      RowRefusal::Number, kKeep},
        WriteRuleCase{"FifteenDigitsInAnExtendedRecord",
                      [](UserListRow& r) { r.number = "123456789012345"; }, 1, RowRefusal::Number, kKeep},
        WriteRuleCase{"CounterNotANumber", [](UserListRow& r) { r.ringCounter = "five"; }, 1,
                      RowRefusal::RingCounter, kKeep},
        WriteRuleCase{"CounterZero", [](UserListRow& r) { r.ringCounter = "0"; }, -1, RowRefusal::Number,
                      [](UserFields& f) { f.ringCounter = -1; f.ringCounterStatus = -1; }},
        WriteRuleCase{"StatusAboveItsCounter", [](UserListRow& r) { r.ringCounterStatus = "9"; }, -1,
                      RowRefusal::Number, [](UserFields& f) { f.ringCounterStatus = 5; }},
        WriteRuleCase{"StatusZero", [](UserListRow& r) { r.ringCounterStatus = "0"; }, -1,
                      RowRefusal::Number, [](UserFields& f) { f.ringCounterStatus = -1; }},
        WriteRuleCase{"NoTimeAtAll", [](UserListRow& r) { r.validUntil = {}; }, -1, RowRefusal::Number,
                      [](UserFields& f) { f.validUntil = -1; }},
        WriteRuleCase{"LastMinuteOfTheSignedSeconds",
                      [](UserListRow& r) { r.validUntil = {"2038", "01", "19", "03", "14"}; }, -1,
                      RowRefusal::Number, [](UserFields& f) { f.validUntil = 2147483640; }},
        WriteRuleCase{"PlusKeptWithoutThePrefixLabel", [](UserListRow& r) { r.number = "+3706001234"; },
                      -1, RowRefusal::Number, [](UserFields& f) { f.number = "+3706001234"; }},
        WriteRuleCase{"BlankNumber", [](UserListRow& r) { r.number = " "; }, -1, RowRefusal::Number,
                      [](UserFields& f) {
                        // A blank number writes a free slot and drops the row's other cells. Its
                        // time and counters are 0, unlike the -1 that means not set in a used
                        // record.
                        f = UserFields{};
                        f.number = "#";
                        f.relay = 0;
                        f.validUntil = f.ringCounter = f.ringCounterStatus = 0;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OlderUserListTest, TheNumberPrefixLabelDropsTheStoredPlus) {
  UserListRow row = extendedRow();
  row.number = "+37060012345";
  // With the label on, the plus is cut before storing, so the record must equal that of the
  // unchanged sample row. With it off, the plus is kept, as a case above shows.
  const ListBuildResult built = BuildListRecords({row}, kExtended52, "BOTH", true);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built.bytes, asBytes(sim::records::userRecord52(extendedFields(), true)));
}

// ---- the Brelt's drive

// The drive folders, noting the USB record's status each time the drive is looked for.
class StatusNotingDrives final : public VolumeSource {
 public:
  StatusNotingDrives(std::shared_ptr<DriveTestFolder> folders, const ConnectionRecord& usb)
      : folders_(std::move(folders)), usb_(usb) {}
  std::vector<MountedVolume> volumes() const override {
    // Noted before the folders are listed, so the entry is the status in force when the search
    // began. The call is const, which is why the list is mutable.
    statuses.push_back(usb_.statusCode);
    return folders_->volumes();
  }
  mutable std::vector<int> statuses;

 private:
  std::shared_ptr<DriveTestFolder> folders_;
  // A reference, not a copy, so later status changes are seen; the record must outlive this
  // object.
  const ConnectionRecord& usb_;
};

class BreltListTest : public DriveFamilyTest {
 protected:
  QString addBrelt(const std::vector<std::pair<QString, QByteArray>>& files) {
    return drives->addDrive("sdb", DriveTestFolder::kLargeDrive, files);
  }
  // The next three members are built in this order, each from the one before: the noting drives,
  // the link over them, and the list using that link. Reordering them would hand over an object
  // not yet built.
  std::shared_ptr<StatusNotingDrives> noting = std::make_shared<StatusNotingDrives>(drives, usb());
  UsbDriveLink notingLink{noting};
  BreltUserList list{notingLink, *block, brelt_checkVertionInternal};
  UserListTable table;
};

TEST_F(BreltListTest, AListWithAFreeSlotAndStrayBytesIsReadAndWrittenBackWhole) {
  QByteArray file("37060012345\0\0\0\0\0", 16);
  file += QByteArray("#\x01\x02\x03zzzzzzzzzzzz", 16);
  file += QByteArray(8, '\x7F');
  // The list file is in capitals here and in small letters in other tests; both must be found, and
  // the save goes back into the file under its existing name.
  const QString folder = addBrelt({{"version.ini", "BRELT V2.7\n"}, {"TELNUM.DBM", file}});
  ASSERT_TRUE(list.brelt_read_telnum(table)) << prompts.texts.join('|').toStdString();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].number, "37060012345");
  EXPECT_EQ(table[1].number, " ");
  // The reading status has to be set before the first search for the drive, not only once the file
  // is found.
  EXPECT_EQ(noting->statuses.front(), StatusCode::ReadingDatabase);
  EXPECT_EQ(usb().statusCode, StatusCode::DatabaseRead);
  // The data area receives the file as it is, with the bytes after '#' and the 8 stray ones,
  // although the table shows neither.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block->userDataArea), 40), file);

  table[0].number = "+37060012345";
  ASSERT_TRUE(list.brelt_save_tofile(table));
  QByteArray expected("37060012345\0\0\0\0\0", 16);
  // The free slot is written clean, with zeros in place of the old bytes after '#', and the 8
  // stray bytes are gone: the file shrinks from 40 bytes to 32. The plus typed above is dropped
  // too.
  expected += QByteArray("#\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
  EXPECT_EQ(DriveTestFolder::read(folder + "/TELNUM.DBM"), expected);
  EXPECT_EQ(usb().statusCode, StatusCode::WriteFinished);
  EXPECT_TRUE(prompts.texts.isEmpty());
}

// A drive read that cannot load the list: its message, and a status that releases the page.
struct DriveReadFailure {
  const char* name;
  std::vector<std::pair<QString, QByteArray>> files;  // none: no drive at all
  QString message;                                    // empty: no message
};

class BreltReadFailureTest : public BreltListTest,
                             public ::testing::WithParamInterface<DriveReadFailure> {};

TEST_P(BreltReadFailureTest, EndsWithStatus20AndKeepsTheTable) {
  const DriveReadFailure& c = GetParam();
  if (!c.files.empty()) addBrelt(c.files);
  // A row put in beforehand shows that a failed read leaves the caller's table alone instead of
  // clearing it.
  table = {numberRow("111")};
  EXPECT_FALSE(list.brelt_read_telnum(table));
  EXPECT_EQ(usb().statusCode, StatusCode::ReadFailed);
  EXPECT_EQ(table, UserListTable{numberRow("111")});
  EXPECT_EQ(prompts.texts, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
}

// The version line must end in a line break; without one it counts as corrupted, as does a missing
// version file. Another device's version ends the read without a message, leaving only the status.
// The oversized list is 122896 bytes, exactly 7681 records of 16, so it is refused for its size
// and not for a partial record.
INSTANTIATE_TEST_SUITE_P(
    Drives, BreltReadFailureTest,
    ::testing::Values(
        DriveReadFailure{"NoDrive", {}, "Comunication with Board Not Set! Check connection."},
        DriveReadFailure{"NoListFile", {{"version.ini", "BRELT V2.7\r\n"}}, "File telnum.dbm not found! Check connection."},
        DriveReadFailure{"NoVersionFile", {{"telnum.dbm", QByteArray(16, '1')}}, "File version.ini Corrupted!"},
        DriveReadFailure{"VersionWithoutLineEnd", {{"version.ini", "BRELT V2.7"}, {"telnum.dbm", QByteArray(16, '1')}},
                         "File version.ini Corrupted!"},
        DriveReadFailure{"NotABreltVersion", {{"version.ini", "LUMSEY V6.1\n"}, {"telnum.dbm", QByteArray(16, '1')}}, ""},
        DriveReadFailure{"ListPastTheUserDataArea",
                         {{"version.ini", "BRELT V2.7\n"}, {"telnum.dbm", QByteArray(122896, '1')}},
                         "Max records limit has been reached."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BreltListTest, ARefusedRowOrAMissingVersionFileLeavesTheListFileAsItWas) {
  const QByteArray old(16, '5');
  const QString folder = addBrelt({{"version.ini", "BRELT V2.7\n"}, {"telnum.dbm", old}});
  // The second number ends in the letter O, not a zero. The valid first row must not reach the
  // drive either, so the whole table is checked before the file is touched.
  table = {numberRow("370"), numberRow("37O")};
  EXPECT_FALSE(list.brelt_save_tofile(table));
  EXPECT_EQ(usb().statusCode, StatusCode::WriteRefused);
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_TRUE(prompts.texts[0].contains("row 2"));
  EXPECT_EQ(DriveTestFolder::read(folder + "/telnum.dbm"), old);

  // Without version.ini even a valid table is not written. The status is now WriteFailed, where a
  // bad row gave WriteRefused, and the message says not found, where a read calls the file
  // corrupted.
  QFile::remove(folder + "/version.ini");
  table = {numberRow("370")};
  EXPECT_FALSE(list.brelt_save_tofile(table));
  EXPECT_EQ(usb().statusCode, StatusCode::WriteFailed);
  EXPECT_EQ(prompts.texts.last(), "File version.ini not found! Check connection.");
  EXPECT_EQ(DriveTestFolder::read(folder + "/telnum.dbm"), old);
}

}  // namespace
