// Binary log records with their event texts, text records, up-times, and the saved log file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include "core/crc8.h"
#include "core/program_folder.h"
#include "records/log_management.h"
#include "records/log_records.h"
#include "records/log_saving_fixture.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

// Builds 32-byte log records and text records by hand and compares the resulting lines, messages
// and saved bytes with literal expectations. Event texts are parsed into a map from id to format
// text; LogEventParser applies one such text to a record's 18 parameter bytes, and
// GenerateRecordsUsingStruct turns a whole log into lines. The reader tests go through
// LogManagement instead, which needs its file size before the first piece and takes pieces as hex
// digits. A piece passed with true as its first argument completes the log and leads to the
// message or the save.
QByteArray binaryRecord(uint32_t time, uint32_t id, uint32_t upTime, QByteArray params, uint8_t flag = 0) {
  logMsg_s record{};
  record.time = time;
  record.id = id;
  record.upTime = upTime;
  // Pads or cuts to exactly 18 bytes, so the copy below never reads past the array.
  params = params.leftJustified(18, '\0', true);
  std::memcpy(record.params, params.constData(), 18);
  // The crc covers the first 30 bytes: time, id, up-time and parameters. It has to be computed
  // after they are set, while the flag lies outside it and can follow.
  record.crc = crc8({reinterpret_cast<const uint8_t*>(&record), 30});
  record.flag = flag;
  return QByteArray(reinterpret_cast<const char*>(&record), 32);
}

// A field is written [kind:label]. As the tests below show, kind 0 skips one byte, 1 prints one
// byte as a number, 2 reads four bytes with the high byte first, 3 reads a float with the low byte
// first, and 6 reads text up to a NUL. Kind 4 picks from the list after the slash, counting from
// 0.
const char kEventTexts[] =
    "ignored before the section\r\n"
    "[log events]\r\n"
    "[id:1] \"System started\"\r\n"
    "[id:2] Zone[4:state/ok,open][1:zone:]\r\n"
    "[id:7] Temperature[3:t=]\r\n"
    "[id:8] Counter[0:skip][2:value=]\r\n"
    "[id:9] Note[6:text=]\r\n"
    "[id:10] Raw[5:bytes=]\r\n"
    "[id:0] never\r\n"
    "[/log events]\r\n"
    "[id:11] after the section\r\n";

// Nine records go in and eight lines come out, because the all-zero record gives none. Times are
// written as UTC, and up-time parts that are zero are left out: 86405 seconds is one day and 5
// seconds, so no hours or minutes appear.
TEST(LogRecords, EightBinaryRecordsGiveTheirLinesInFileOrder) {
  const EventTexts texts = parseEventTexts(kEventTexts);
  QByteArray log;
  log += binaryRecord(1767225600, 1, 3600, {});                                   // 2026-01-01 00:00:00
  log += binaryRecord(1767225601, 2, 86405, QByteArray("\x01\x03", 2));            // choice 1, zone 3
  log += binaryRecord(1767225602, 2, 0, QByteArray("\x05\x03", 2));                // head "RF NODE GONE" is id 2's
  log += QByteArray(32, '\0');                                                     // empty: no line
  log += binaryRecord(1767225603, 7, 61, QByteArray("\x00\x00\xc8\x41", 4), 1);    // 25.0, flagged
  log += binaryRecord(1767225604, 8, 1, QByteArray("\x00\x00\x00\x01\x2c", 5));    // skip, then bytes 1 to 4: 0x0000012C
  log += binaryRecord(1767225605, 9, 0, QByteArray("door\0junk", 9));
  QByteArray broken = binaryRecord(1767225606, 10, 0, QByteArray("\xAB", 1));
  // Flips one bit in the byte after the 30 covered by the crc, leaving the contents intact. The
  // record then gives the corrupted line in its own place, and the record after it is still read.
  broken[30] = char(broken[30] ^ 0x01);
  log += broken;
  log += binaryRecord(1767225607, 99, 0, QByteArray("\x01\x02", 2));              // no text: datadump
  EXPECT_EQ(GenerateRecordsUsingStruct(log, texts, {}),
            (QStringList{
                "2026.01.01 00:00:00  -->>  System started  [in '1hours' after System START]",
                "2026.01.01 00:00:01  -->>  Zone  [zone:3][in '1days 5sec.' after System START]",
                "2026.01.01 00:00:02  -->>  RF NODE GONE   [zone:3][in '' after System START]",
                "2026.01.01 00:00:03  -->>  Temperature  [t=25][in '1min. 1sec.' after System START][VORN]",
                "2026.01.01 00:00:04  -->>  Counter  [value=300][in '1sec.' after System START]",
                "2026.01.01 00:00:05  -->>  Note  [text=door][in '' after System START]",
                "-corrupted log record-",
                "2026.01.01 00:00:07  -->>  Event ID:99   [Datadump:01,02,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00]"
                "[in '' after System START]",
            }));
}

TEST(LogRecords, FieldsReadTheirBytesOrFallBackToTheDatadump) {
  struct Case {
    const char* text;
    QByteArray params;
    const char* expected;
  };
  // The floats 0.25, 0.1 and 0.00001, low byte first. The last two have no exact binary form, so
  // they show that the text is rounded to a short number.
  const QByteArray quarter("\x00\x00\x80\x3e", 4), tenth("\xcd\xcc\xcc\x3d", 4), tiny("\xac\xc5\x27\x37", 4);
  // Fourteen skips leave bytes 14 to 17 for a kind 2 field, which just fits: 0x01010101 is
  // 16843009. One skip more gives the datadump, and another the overflow note. In the case with
  // two kind 2 fields, a reads 00 00 01 02, which is 258, and b starts two bytes later and reads
  // 01 02 03 00, which is 16909056. A choice past the end of its list gives the datadump, an empty
  // choice the unknown note.
  const Case cases[] = {
      {"F[3:v=]", quarter, "F  [v=0.25]"},
      {"F[3:v=]", tenth, "F  [v=0.1]"},
      {"F[3:v=]", tiny, "F  [v=1e-05]"},
      // Kind 2 at the area's end: its four bytes must lie inside the 18.
      {"F[0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][2:n=]", QByteArray(18, '\x01'),
       "F  [n=16843009]"},
      {"F[0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][2:n=]", QByteArray(18, '\x01'),
       "Event ID:5   [Datadump:01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01,01]"},
      {"F[0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][0:][2:n=]", QByteArray(18, '\x01'),
       "F  [error:overflow]"},
      {"F[2:a=][2:b=]", QByteArray("\x00\x00\x01\x02\x03", 5), "F  [a=258][b=16909056]"},
      {"F[3:a=][3:b=]", quarter, "F  [a=0.25][error:overflow]"},
      {"F[x:y]", {}, "F  [unknown]"},
      {"F[9:y]", {}, "Event ID:5   [Datadump:00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00]"},
      {"F[4:s/a,b]", QByteArray("\x02", 1), "Event ID:5   [Datadump:02,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00]"},
      {"F[4:s/a,,c]", QByteArray("\x01", 1), "F  [sunknown:1]"},
      {"F[4:s]", {}, "F  [unknown]"},
      {"F[1:a=][6:t=]", QByteArray("ab\0", 3), "F  [a=97][t=ab]"},
      {" Plain", {}, "Plain  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No crc is set here; the parser is expected to work from the id and parameters alone.
    logMsg_s record{};
    record.id = 5;
    const QByteArray params = c.params.leftJustified(18, '\0', true);
    std::memcpy(record.params, params.constData(), 18);
    EXPECT_EQ(LogEventParser(record, {{5, QString::fromLatin1(c.text)}}, {}), QString::fromLatin1(c.expected));
  }
}

TEST(LogRecords, UpTimesAndRadioIds) {
  // 90061 is 86400 + 3600 + 60 + 1, so all four parts appear; 86401 has only days and seconds.
  const std::pair<uint32_t, const char*> upTimes[] = {
      {0, ""}, {1, "1sec."}, {3600, "1hours"}, {86401, "1days 1sec."}, {90061, "1days 1hours 1min. 1sec."}};
  for (const auto& [seconds, text] : upTimes) EXPECT_EQ(upTimeText(seconds), QString::fromLatin1(text)) << seconds;

  // Knows zone 4 only. Zone 0 is the board itself and 255 prints no place, so neither needs a
  // radio id; for zone 5 the empty answer becomes "-n/a-".
  const RadioIdSource radio = [](int zone) { return zone == 4 ? QStringLiteral("0A0B0C0D") : QString(); };
  const std::pair<uint8_t, const char*> zones[] = {
      {0, "Z  [at On board]"}, {255, "Z  [at ]"}, {4, "Z  [at RF ID:0A0B0C0D]"}, {5, "Z  [at RF ID:-n/a-]"}};
  for (const auto& [zone, text] : zones) {
    logMsg_s record{};
    record.id = 3;
    record.params[0] = zone;
    EXPECT_EQ(LogEventParser(record, {{3, QStringLiteral("Z[1:at ]")}}, radio), QString::fromLatin1(text));
  }
}

TEST(LogRecords, EventTextsStopAtARepeatedId) {
  // The byte order mark before the section is skipped, and the line with id x is passed over
  // without ending the parse. The second id 1 does end it: the first text stays and id 3 is never
  // stored.
  const EventTexts texts = parseEventTexts(
      "\xEF\xBB\xBF[log events]\n[id:1] one\n[id:x] bad\n[id:2] two\n[id:1] again\n[id:3] three\n[/log events]\n");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.at(1), " one");
  EXPECT_EQ(texts.at(2), " two");
  const EventTexts section = parseEventTexts(kEventTexts);
  // The six are ids 1, 2, 7, 8, 9 and 10; id 0 is not stored and 11 stands after the section.
  // Quotes are dropped, but the blank after the bracket stays in the text.
  EXPECT_EQ(section.size(), 6u);
  EXPECT_FALSE(section.count(11));
  EXPECT_EQ(section.at(1), " System started");
}

TEST(LogRecords, TextRecordsLoseTheirPaddingButNotTheirWords) {
  // Records holding NULs are given with their length, since QByteArray would otherwise stop at the
  // first one. The text ends at a NUL, and a line break inside it becomes a single blank.
  const std::pair<QByteArray, const char*> records[] = {
      {QByteArray("Zone 1 alarm      "), "Zone 1 alarm"},
      {QByteArray("two\r\nlines\0junk", 15), "two lines"},
      {QByteArray("\0\0\0", 3), ""},
      {QByteArray("\xC5\xBEodis  "), "\xC5\xBEodis"},
  };
  for (const auto& [bytes, line] : records) EXPECT_EQ(textRecordLine(bytes), QString::fromUtf8(line));
}

class LogReaderTest : public ProgramFolderTest {
 protected:
  RecordingPrompts prompts;
  RecordingLogSaving saving;
};

TEST_F(LogReaderTest, ASorviLogWithoutItsEventTextsFileIsReadAsTextRecords) {
  LogManagement reader(QStringLiteral("Tool"), QStringLiteral("Sorvi 1.0"), saving);
  reader.set_FileSize(32);
  reader.PrepareLogStruct();
  EXPECT_FALSE(reader.IsUsingLogStruct());
  // Returns true although nothing is saved: an empty log is told by a message and is not a failed
  // upload.
  EXPECT_TRUE(reader.UploadData(true, 0, 32, binaryRecord(1, 1, 1, {}).toHex()));
  EXPECT_TRUE(prompts.texts.contains("File is empty."));
  EXPECT_TRUE(saving.asked.isEmpty());
}

TEST_F(LogReaderTest, TheSavedLogIsSortedIgnoringPunctuationWithCrLfAndAFreeName) {
  QDir().mkpath(ProgramFolder::file(QStringLiteral("Log Files")));
  LogManagement reader(QStringLiteral("Tool 1.0"), QStringLiteral("Mavrel 2.1"), saving);
  reader.set_ModelName(QStringLiteral("MAVREL"));
  // The records come in reverse of the expected order. Compared by bytes, the leading '-' would
  // sort before the digit 2; with punctuation ignored, "corrupted" is compared by its letters and
  // comes last.
  const QByteArray content = QByteArray("-corrupted log record-").leftJustified(32, ' ') +
                             QByteArray("2026.01.02 10:00:00 b").leftJustified(32, ' ') +
                             QByteArray("2026.01.01 10:00:00 a").leftJustified(32, ' ');
  reader.set_FileSize(content.size());
  reader.set_RecordSize(32);
  reader.set_RecordsCount(3);
  ASSERT_TRUE(reader.UploadData(true, 0, content.size(), content.toHex()));
  ASSERT_EQ(saving.asked.size(), 1);
  EXPECT_TRUE(QFileInfo(saving.asked[0]).fileName().startsWith("MAVREL_log_"));
  EXPECT_EQ(saving.saved(), "Software: Tool 1.0\r\nDevice: Mavrel 2.1\r\n\r\n" + QByteArray(60, '*') +
                                "\r\nLog Entries:\r\n\r\n2026.01.01 10:00:00 a\r\n2026.01.02 10:00:00 b\r\n"
                                "-corrupted log record-\r\n");
  // A second log in the same minute is offered a name of its own.
  LogManagement next(QStringLiteral("Tool 1.0"), QStringLiteral("Mavrel 2.1"), saving);
  next.set_ModelName(QStringLiteral("MAVREL"));
  next.set_FileSize(content.size());
  next.set_RecordSize(32);
  next.set_RecordsCount(3);
  ASSERT_TRUE(next.UploadData(true, 0, content.size(), content.toHex()));
  ASSERT_EQ(saving.asked.size(), 2);
  EXPECT_NE(saving.asked[0], saving.asked[1]);
  EXPECT_TRUE(saving.asked[1].endsWith("_2.txt"));
}

TEST_F(LogReaderTest, PiecesAndPacketsStayInsideTheFile) {
  LogManagement reader(QString(), QString(), saving);
  EXPECT_FALSE(reader.UploadData(false, 0, 1, "AA"));  // no size yet: nothing to store into
  EXPECT_FALSE(reader.set_FileSize(kMaxDeviceFileSize + 1));
  ASSERT_TRUE(reader.set_FileSize(4));
  // Bytes 11 and 22 land at offsets 2 and 3, the last two of the file; 33 and 44 have no place.
  // The next piece claims four bytes but brings one, so only offset 0 changes and 11 22 stay.
  EXPECT_TRUE(reader.UploadData(false, 2, 4, "11223344"));  // bytes past the file are dropped
  EXPECT_TRUE(reader.UploadData(false, 0, 4, "55"));        // fewer digits than the length
  EXPECT_FALSE(reader.UploadData(false, 0, 1, "G1"));
  EXPECT_EQ(reader.recordsData(), QByteArray::fromHex("55001122"));
  // Packets are placed by number times packet size: packet 1 starts at offset 2 and fills the
  // file, while packet 2 would start at 4, its end, and is refused. Their bytes are stored raw, so
  // "ab" becomes 61 62.
  reader.set_PacketSize(2);
  EXPECT_FALSE(reader.TCPUploadData(false, -1, "ab"));
  EXPECT_FALSE(reader.TCPUploadData(false, 2, "ab"));
  EXPECT_TRUE(reader.TCPUploadData(false, 1, "ab"));
  EXPECT_EQ(reader.recordsData(), QByteArray::fromHex("55006162"));
}

}  // namespace
