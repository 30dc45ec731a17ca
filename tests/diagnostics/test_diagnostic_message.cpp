/*
 * Checks the plain diagnostic frames before any enciphering: their CRC, their tagged values, the
 * stuffing of line-end bytes and the decoding of answers. A frame is a two-byte length, the
 * content it counts and a two-byte CRC, all high byte first. Requests are built by the tool and
 * read by the simulated device, and answers go the other way, so both sides must agree on every
 * byte compared. Malformed answers must be refused with a log line that names the reason, while
 * good ones leave the log empty.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "diagnostics/diagnostic_message.h"
#include "sim/sim_formats_diagnostic.h"
#include "support/program_folder_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes, so a view into a temporary frame can be compared after that frame is gone.
Bytes bytesOf(std::span<const uint8_t> view) { return Bytes(view.begin(), view.end()); }

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

TEST(DiagnosticCrc16, MatchesItsCheckValueAndTheDevicesOwnRoutine) {
  struct Case {
    std::string input;
    uint16_t crc;
  };
  // "123456789" is the customary check input for CRC routines, and 0xBB3D is the check value of
  // CRC-16/ARC. Empty input returns the start value, 0.
  const std::vector<Case> cases = {{"123456789", 0xBB3D}, {"", 0x0000}, {"A", 0x30C0}};
  for (const Case& c : cases) {
    const Bytes data = textBytes(c.input);
    EXPECT_EQ(DiagnosticCrc16(data), c.crc) << c.input;
    EXPECT_EQ(sim::diagnostic::crc16(data, data.size()), c.crc) << c.input;
  }
}

TEST(DiagnosticRequestFrames, AreTheDocumentedBytesAndTheDeviceReadsThem) {
  struct Case {
    const char* what;
    DiagnosticFrame frame;
    Bytes expected;
  };
  // The length counts neither itself nor the CRC: 0x0C is 12 in a frame of 16 bytes, 0x13 is 19 in
  // one of 23. An item count follows, then the items, each led by its tag. Type and object code
  // count as items, so the list request announces 2 and the write request 4.
  const std::vector<Case> cases = {
      {"object list",
       BuildDiagnosticRequest(DiagRead, kObjectList),
       {0x00, 0x0C, 0x00, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x7E,
        0xC2}},
      {"write 0x0401 element 3 on",
       BuildDiagnosticWriteRequest(0x0401, 3, true),
       {0x00, 0x13, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00,
        0x04, 0x01, 0x02, 0x00, 0x00, 0x00, 0x03, 0x01, 0xFF, 0xAB, 0xFC}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytesOf(c.frame.view()), c.expected) << c.what;
    EXPECT_TRUE(IsDiagnosticRequest(c.frame.view())) << c.what;
  }
  // The device reads back what the tool meant.
  const auto read =
      sim::diagnostic::parseRequest(bytesOf(BuildDiagnosticRequest(DiagRunMethod, 0x0205).view()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->type, 2u);
  EXPECT_EQ(read->objectCode, 0x0205u);
  EXPECT_TRUE(read->items.empty());
  const auto write =
      sim::diagnostic::parseRequest(bytesOf(BuildDiagnosticWriteRequest(0x0302, 7, false).view()));
  ASSERT_TRUE(write);
  EXPECT_EQ(write->type, 1u);
  // The frame announces four items, but the device takes type and object code out first and leaves
  // the element number and the value.
  ASSERT_EQ(write->items.size(), 2u);
  EXPECT_EQ(write->items[0].number, 7u);
  EXPECT_EQ(write->items[1].tag, 0x01);
  EXPECT_EQ(write->items[1].number, 0u);
  EXPECT_EQ(bytesOf(BuildDiagnosticWriteRequest(0x0302, 7, false).view()),
            sim::diagnostic::requestFrame(
                1, 0x0302, {sim::diagnostic::int32(7), sim::diagnostic::boolean(false)}));
}

using DiagnosticRequestLimits = ProgramFolderTest;

TEST_F(DiagnosticRequestLimits, AFullItemAreaRefusesMoreItemsInsteadOfOverrunning) {
  // The content starts two bytes in, which leaves room for the length word that is written last.
  std::array<uint8_t, kDiagnosticFrameMax> frame{};
  DiagnosticRequest_t request =
      NewDiagnosticRequest(std::span<uint8_t>(frame).subspan(2), DiagWrite, 0x0401);
  // Of the 100 additions 52 are refused, each returning the request with its count unchanged.
  for (int i = 0; i < 100; ++i) request = AddIntToRequest(request, uint32_t(i));
  EXPECT_EQ(request.count, 48);  // 240 item bytes under the 252-byte length limit
  const std::size_t length =
      ConstructDiagnosticRequest(std::span<uint8_t>(frame).subspan(2), request);
  // The count word takes 2 bytes, type and object code 10, and the 48 integers 240, which is
  // exactly 252.
  EXPECT_EQ(length, kDiagnosticLengthMax);
  // The length word is written while the argument is worked out, so it is in place before the CRC
  // that covers it is computed.
  EXPECT_TRUE(AddCRC16(frame, length + AddLenTobuffer(frame, uint16_t(length))));
  EXPECT_TRUE(IsDiagnosticRequest(frame));
}

TEST(DiagnosticValues, EncodeAsTaggedBytes) {
  std::array<uint8_t, 8> out{};
  ASSERT_EQ(ConstructFloat(1.0f, out), 5u);
  // The float is stored low byte first: 1.0 is 0x3F800000 and is sent as 00 00 80 3F. Integers,
  // below, go high byte first.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x09, 0x00, 0x00, 0x80, 0x3F}));
  ASSERT_EQ(ConstructInt32(1, out), 5u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x02, 0x00, 0x00, 0x00, 0x01}));
  ASSERT_EQ(ConstructBoolean(true, out), 2u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 2), (Bytes{0x01, 0xFF}));
  const Bytes name = textBytes("Hall");
  ASSERT_EQ(ConstructOctetString(name, out), 7u);
  // A two-byte length stands between the tag and the text, so four characters take seven bytes.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 7), (Bytes{0x04, 0x00, 0x04, 'H', 'a', 'l', 'l'}));
  // An integer needs five bytes with its tag; a return of 0 tells the caller that it did not fit.
  EXPECT_EQ(ConstructInt32(1, std::span<uint8_t>(out).first(4)), 0u) << "no room, nothing written";

  const uint8_t floatBytes[] = {0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(ParseFloat(floatBytes), 1.0f);
  const uint8_t intBytes[] = {0xFF, 0xFF, 0xFF, 0xFE};
  // The value is read as unsigned, so these bytes give 4294967294 and not -2.
  EXPECT_EQ(ParseInt(intBytes), 0xFFFFFFFEu);
  // True is written as 0xFF, but any non-zero byte is read as true and comes back as 1.
  for (uint8_t truth : {0x01, 0x80, 0xFF}) EXPECT_EQ(ParseBoolean(&truth), 1) << int(truth);
  const uint8_t falsehood = 0;
  EXPECT_EQ(ParseBoolean(&falsehood), 0);
}

TEST(DiagnosticValues, AnOctetStringCopyStopsAtTheDestinationAndAtTheFrameEnd) {
  const Bytes announcedTen = {0x00, 0x0A, 'a', 'b', 'c', 'd'};  // only four bytes arrived
  std::array<uint8_t, 16> wide{};
  // The copy takes the smallest of three sizes: 10 announced, 4 arrived and 16 of room give 4.
  // With two bytes of room, below, it gives 2.
  EXPECT_EQ(ParseOctetString(announcedTen, wide), 4u);
  std::array<uint8_t, 2> narrow{};
  EXPECT_EQ(ParseOctetString(announcedTen, narrow), 2u);
  EXPECT_EQ(narrow[1], 'b');
  // One byte cannot hold the length word, so nothing is copied.
  EXPECT_EQ(ParseOctetString(Bytes{0x00}, wide), 0u);
}

TEST(DiagnosticStuffing, EscapesLineEndsAndUndoesIt) {
  struct Case {
    Bytes plain;
    Bytes stuffed;
    Bytes unstuffed;  // what the stuffed bytes read back as
  };
  // 0x0A becomes 7A 5E and 0x0D becomes 7B 5F. A 7A or 7B followed by another byte is left alone
  // in both directions.
  const std::vector<Case> cases = {
      {{0x0A, 0x0D, 0x7A, 0x41}, {0x7A, 0x5E, 0x7B, 0x5F, 0x7A, 0x41}, {0x0A, 0x0D, 0x7A, 0x41}},
      {{0x7B, 0x7A}, {0x7B, 0x7A}, {0x7B, 0x7A}},
      // A data pair 7A 5E cannot be carried: it passes unchanged and reads back as 0x0A.
      {{0x7A, 0x5E}, {0x7A, 0x5E}, {0x0A}},
      {{0x7B, 0x5F}, {0x7B, 0x5F}, {0x0D}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 16> out{};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + encodeDiagnosticMessage(c.plain, out)), c.stuffed);
    EXPECT_EQ(sim::diagnostic::stuff(c.plain), c.stuffed);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + decodeDiagnosticMessage(c.stuffed, out)),
              c.unstuffed);
    EXPECT_EQ(sim::diagnostic::unstuff(c.stuffed), c.unstuffed);
  }
  std::array<uint8_t, 3> tight{};
  // The two plain bytes leave one byte of room, too little for the pair 7A 5E, so output ends at
  // 2.
  EXPECT_EQ(encodeDiagnosticMessage(Bytes{0x41, 0x41, 0x0A}, tight), 2u) << "a pair is never split";
}

class DiagnosticAnswerTest : public ProgramFolderTest {
 protected:
  QByteArray errorLog() const {
    QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(DiagnosticAnswerTest, DecodesTheDevicesAnswersAndReencodesThemByteForByte) {
  namespace d = sim::diagnostic;
  // One answer of each shape: integers, a float, text with a boolean, an answer without items, and
  // an error answer.
  const std::vector<Bytes> answers = {
      d::answerFrame(0, 0, {d::int32(0x0101), d::int32(0x0205), d::int32(0x0401)}),
      d::answerFrame(0x0205, 0, {d::float32(23.5f)}),
      d::answerFrame(0x0103, 0, {d::octets(textBytes("Front door")), d::boolean(true)}),
      d::answerFrame(0x0401, 1, {}),
      d::errorAnswerFrame(0x0401, 4, 0xFFFFFFF3),
  };
  for (const Bytes& frame : answers) {
    const std::optional<DiagnosticAnswer> answer = DecodeDiagnosticAnswer(frame);
    ASSERT_TRUE(answer);
    const std::optional<DiagnosticFrame> again = EncodeDiagnosticAnswer(*answer);
    ASSERT_TRUE(again);
    // Encoding again must give back the length, the tags and the CRC too, so the decoded form has
    // lost nothing.
    EXPECT_EQ(bytesOf(again->view()), frame);
  }
  // Dereferenced without a check because the loop above has already shown that each of these
  // frames decodes.
  const DiagnosticAnswer list = *DecodeDiagnosticAnswer(answers[0]);
  EXPECT_EQ(list.header.objectCode, kObjectList);
  EXPECT_EQ(list.header.itemCount, 3);
  EXPECT_EQ(list.items[1].number, 0x0205u);
  EXPECT_EQ(DecodeDiagnosticAnswer(answers[1])->items[0].real, 23.5f);
  const DiagnosticAnswer named = *DecodeDiagnosticAnswer(answers[2]);
  EXPECT_EQ(named.items[0].octets, textBytes("Front door"));
  EXPECT_EQ(named.items[1].number, 1u);
  const DiagnosticAnswer error = *DecodeDiagnosticAnswer(answers[4]);
  EXPECT_EQ(error.header.answerType, 4);
  // The error value is read as signed: 0xFFFFFFF3 is 2^32 - 13, so it means -13. It is kept in the
  // header and does not count as an item.
  EXPECT_EQ(error.header.errorValue, -13);
  EXPECT_EQ(error.header.itemCount, 0);
  EXPECT_TRUE(errorLog().isEmpty()) << "good answers log nothing";
}

namespace {
// Rewrites the CRC of a frame that was changed on purpose.
Bytes resealed(Bytes frame) {
  // The frame must have at least length + 4 bytes. The CRC covers the length word and the content,
  // length + 2 bytes, and is stored right behind them, high byte first.
  const std::size_t length = (std::size_t(frame[0]) << 8) | frame[1];
  const uint16_t crc = sim::diagnostic::crc16(frame, length + 2);
  frame[length + 2] = uint8_t(crc >> 8);
  frame[length + 3] = uint8_t(crc);
  return frame;
}
}  // namespace

TEST_F(DiagnosticAnswerTest, RefusesShortBrokenAndInconsistentFramesWithALogLine) {
  namespace d = sim::diagnostic;
  const Bytes good = d::answerFrame(0, 0, {d::int32(0x0101), d::int32(0x0205)});
  Bytes badCrc = good;
  badCrc.back() ^= 0x01;
  Bytes countPastEnd = good;
  // Byte 13 is the low byte of the item count, and byte 14 is the tag of the first item.
  countPastEnd[13] = 3;  // three items announced, two present
  Bytes unknownTag = good;
  unknownTag[14] = 0x07;
  Bytes overlong = good;
  // Not resealed: the length is refused before the CRC is looked at.
  overlong[1] = 253;
  Bytes hugeString = d::answerFrame(0x0103, 0, {d::octets(textBytes("abc"))});
  // Byte 16 is the low byte of the string's length; bytes 14 and 15 hold the tag and the high
  // byte.
  hugeString[16] = 0x40;  // the string claims 64 bytes
  struct Case {
    const char* what;
    Bytes frame;
    const char* logged;
  };
  // The frames changed in their content are resealed, because otherwise they would be stopped as a
  // bad CRC and the later check would not be reached.
  const std::vector<Case> cases = {
      {"empty", {}, "shorter than a length word"},
      {"truncated", Bytes(good.begin(), good.end() - 3), "truncated"},
      {"bad CRC", badCrc, "bad CRC-16"},
      {"count past the end", resealed(countPastEnd), "item count past the frame"},
      {"unknown tag", resealed(unknownTag), "unknown tag"},
      {"string past the end", resealed(hugeString), "item count past the frame"},
      {"L of 253", overlong, "length word past 252"},
      {"header cut short", resealed(Bytes{0x00, 0x06, 0x02, 0, 0, 0, 0, 0x02, 0, 0}),
       "shorter than its header"},
      {"error answer without its value",
       resealed(Bytes{0x00, 0x0C, 0x02, 0, 0, 0, 0, 0x02, 0, 0, 0, 4, 0, 0, 0, 0}),
       "without its error value"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodeDiagnosticAnswer(c.frame)) << c.what;
    EXPECT_TRUE(errorLog().contains(c.logged)) << c.what;
  }
}

TEST(DiagnosticFrameCheck, RejectsAnOverlongLengthBeforeLookingAtTheCrc) {
  // 257 bytes hold a frame of length 253 complete with its CRC, so the second refusal cannot come
  // from missing bytes.
  Bytes frame(257, 0);
  frame[1] = 252;
  const uint16_t crc = DiagnosticCrc16(std::span<const uint8_t>(frame).first(254));
  frame[254] = uint8_t(crc >> 8);
  frame[255] = uint8_t(crc);
  // The frame ends at byte 255 here, and the one byte behind it does not matter.
  EXPECT_TRUE(IsDiagnosticRequest(frame)) << "L = 252 is checked";
  frame[1] = 253;
  // The CRC now covers 255 bytes, among them byte 254, which held half of the previous CRC and has
  // become content.
  const uint16_t crc253 = DiagnosticCrc16(std::span<const uint8_t>(frame).first(255));
  frame[255] = uint8_t(crc253 >> 8);
  frame[256] = uint8_t(crc253);
  EXPECT_FALSE(IsDiagnosticRequest(frame)) << "L = 253 is rejected even with a matching CRC";
  // A length of 12 calls for 16 bytes in all, and two are there.
  EXPECT_FALSE(IsDiagnosticRequest(Bytes{0x00, 0x0C}))
      << "a frame shorter than its length word says";
}
