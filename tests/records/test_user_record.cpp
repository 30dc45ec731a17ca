/*
 * Pins the user record's byte image, its check byte, its time conversion, its comparison and its
 * display texts against known values. One sample user feeds most tests: it is built through the
 * setters, turned into a 52- or 56-byte image, compared with bytes the simulator builds
 * separately, and then parsed back. Because two builders must agree, the fields set in jonas() and
 * those in sampleUserFields() describe the same user and have to change together. The fixed hex
 * strings, CRC values and texts follow from that user as well.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <string>
#include <vector>

#include "core/crc8.h"
#include "records/sample_user.h"
#include "records/user_record.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Templated on the size so that the 52-byte and the 56-byte image both become a vector, which is
// what the simulator's builders return and what EXPECT_EQ can compare.
template <std::size_t N>
Bytes bytesOf(const std::array<uint8_t, N>& image) {
  return Bytes(image.begin(), image.end());
}

// The length is passed explicitly because the images are full of zero bytes. toHex() gives
// lower-case digits, hence toUpper() to match the expected strings.
QByteArray hexOf(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
      .toHex()
      .toUpper();
}

// The sample user, as the tool builds it.
sRecordUserInfo_v2 jonas() {
  sRecordUserInfo_v2 record = EmptyUserRecord();
  SetUserNumber(record, QStringLiteral("+37060012345"));
  SetUserName(record, QStringLiteral("Jonas"));
  record.relayNr = 3;
  // Bits count from zero and schedulers from one, so bits 0 and 2 are schedulers 1 and 3, shown
  // later as "1;3;".
  record.schedulerMask = 0b101;
  record.deleteTime = 1700000000;
  record.ringCounter = 25;
  record.ringCounterStatus = 7;
  return record;
}

}  // namespace

TEST(Crc8, MatchesItsCheckValuesThroughBothEntryPointsAndTheDevicesOwnForm) {
  struct Case {
    std::string input;
    uint8_t crc;
  };
  // The empty input checks the start value: with no bytes to fold in, the CRC stays 0.
  const std::vector<Case> cases = {{"123456789", 0xA1}, {"abc", 0x42}, {"", 0x00}};
  for (const Case& c : cases) {
    const Bytes data(c.input.begin(), c.input.end());
    EXPECT_EQ(crc8(data), c.crc) << c.input;
    // The byte-wise form has to start from 0 and take the bytes in order to reach the same result
    // as the whole-buffer call.
    uint8_t stepped = 0;
    for (uint8_t byte : data) stepped = crc_ibutton_update(stepped, byte);
    EXPECT_EQ(stepped, c.crc) << c.input;
    EXPECT_EQ(sim::records::crc8(data, data.size()), c.crc) << c.input;
  }
  // Evaluated by the compiler, so crc8 must stay usable in constant expressions.
  static_assert(crc8(std::span<const uint8_t>()) == 0);
}

TEST(UserRecordImage, IsTheDocumentedBytesForGivenFields) {
  // The first 31 bytes are the number (15) and the name (16), both zero-padded. Then come relay
  // 03, the mask, and little-endian integers: 1700000000 is 0x6553F100 and appears as 00F15365,
  // and 25 appears as 19000000. Three reserved bytes and the check byte 31 complete the 52.
  const char* expected =
      "2B33373036303031323334350000004A6F6E61730000000000000000000000"
      "030500000000F15365190000000700000000000031";
  EXPECT_EQ(hexOf(bytesOf(UserRecordImage(jonas(), CheckByte::Crc))), QByteArray(expected));
  EXPECT_EQ(bytesOf(UserRecordImage(jonas(), CheckByte::Crc)),
            sim::records::userRecord52(sampleUserFields(), true));
  EXPECT_EQ(bytesOf(UserRecordImage(jonas(), CheckByte::Zero)),
            sim::records::userRecord52(sampleUserFields(), false));
  EXPECT_TRUE(IsWholeRecordCrcCorrect(bytesOf(UserRecordImage(jonas(), CheckByte::Crc))));

  // An empty record is not all zero: the relay is 1, and the time, the counter and the counter
  // status are FF bytes, twelve in all, which mark them as not set.
  const UserRecordBytes empty = UserRecordImage(EmptyUserRecord(), CheckByte::Zero);
  EXPECT_EQ(hexOf(bytesOf(empty)),
            QByteArray(62, '0') + "01" + QByteArray(8, '0') + QByteArray(24, 'F') + "00000000");
  EXPECT_EQ(UserRecordCrc(EmptyUserRecord()), 8);
}

TEST(UserRecordImage, TheLongFormCarriesItsStartTimeAndCrc) {
  sRecordUserInfo_v3 record{};
  const sRecordUserInfo_v2 base = jonas();
  // The first 48 bytes are laid out alike in both forms. Copying stops there because the short
  // form goes on with its reserved bytes and check byte, while the long one needs its start time.
  std::memcpy(&record, &base, 48);
  record.startTime = 1690000000;
  const UserRecordV3Bytes image = UserRecordV3Image(record);
  EXPECT_EQ(bytesOf(image), sim::records::userRecord56(sampleUserFields()));
  EXPECT_EQ(image.back(), 0x10);
  const sRecordUserInfo_v3 back = UserRecordV3FromBytes(image);
  EXPECT_EQ(back.startTime, 1690000000);
  EXPECT_EQ(back.deleteTime, 1700000000);
  EXPECT_STREQ(back.userName, "Jonas");
  Bytes damaged = bytesOf(image);
  // Byte 20 is the sixth byte of the name, the zero after "Jonas". One flipped bit there must be
  // enough to fail the check.
  damaged[20] ^= 0x40;
  EXPECT_FALSE(IsWholeRecordCrcCorrect(damaged));
}

TEST(UserRecordParse, ReadsBackWhatWasBuiltAndCutsOverlongTexts) {
  const sRecordUserInfo_v2 back = UserRecordFromBytes(UserRecordImage(jonas(), CheckByte::Crc));
  EXPECT_TRUE(SameUserRecord(back, jonas()));
  EXPECT_EQ(UserNumber(back), QStringLiteral("+37060012345"));
  EXPECT_EQ(back.relayNr, 3);
  EXPECT_EQ(back.ringCounterStatus, 7u);

  Bytes overlong = sim::records::userRecord52(sampleUserFields(), false);
  for (int i = 0; i < 31; ++i) overlong[std::size_t(i)] = '7';  // no terminator in either field
  // Each text gives up its last byte to a terminator, so 15 bytes yield 14 characters and 16 bytes
  // yield 15, and the number does not run on into the name.
  const sRecordUserInfo_v2 cut = UserRecordFromBytes(overlong);
  EXPECT_EQ(UserNumber(cut), QString(14, QLatin1Char('7')));
  EXPECT_EQ(UserName(cut), QString(15, QLatin1Char('7')));

  const sRecordUserInfo_v2 partial =
      UserRecordFromBytes(Bytes{'1', '2'});  // zero-filled past the end
  EXPECT_EQ(UserNumber(partial), QStringLiteral("12"));
  EXPECT_EQ(partial.deleteTime, 0);

  sRecordUserInfo_v2 longText = EmptyUserRecord();
  SetUserNumber(longText, QStringLiteral("123456789012345678"));
  SetUserName(longText, QStringLiteral("A name far longer than fifteen"));
  EXPECT_EQ(UserNumber(longText), QStringLiteral("12345678901234"));
  EXPECT_EQ(UserName(longText), QStringLiteral("A name far long"));
}

TEST(UserRecordTime, BreaksDownAndBuildsBackInPlainUtc) {
  struct Case {
    int64_t seconds;
    UtcMinute time;
  };
  // Seconds are dropped, so 1700000000, which is 22:13:20, gives 22:13. The -60 case needs
  // rounding down instead of towards zero, or it would land on the first day of 1970.
  const std::vector<Case> cases = {
      {0, {1970, 1, 1, 0, 0}},           {1700000000, {2023, 11, 14, 22, 13}},
      {951782400, {2000, 2, 29, 0, 0}},  {2147483647, {2038, 1, 19, 3, 14}},
      {4294967295, {2106, 2, 7, 6, 28}},  // "no expiry" read as unsigned
      {-60, {1969, 12, 31, 23, 59}},
  };
  for (const Case& c : cases) EXPECT_EQ(BreakDownUtc(c.seconds), c.time) << c.seconds;
  // The way back is not exact: 22:13:20 returns as 22:13:00, 20 seconds less than 1700000000.
  EXPECT_EQ(UtcSeconds({2023, 11, 14, 22, 13}), 1699999980) << "seconds are 0";
  EXPECT_EQ(UtcSeconds({2000, 2, 29, 0, 0}), 951782400);
  EXPECT_FALSE(UtcSeconds({2023, 2, 29, 0, 0})) << "no such day";
  EXPECT_FALSE(UtcSeconds({2023, 1, 1, 24, 0}));
  EXPECT_FALSE(UtcSeconds({2040, 1, 1, 0, 0})) << "past the signed 32-bit field";
}

TEST(UserRecordCompare, ComparesSevenFieldsAndValidUntilToTheMinute) {
  const sRecordUserInfo_v2 base = jonas();
  EXPECT_TRUE(SameUserRecord(base, base));
  sRecordUserInfo_v2 sameMinute = base;
  // 1700000030 is 22:13:50, still in the minute of 22:13:20. The 1700000100 used further down is
  // 22:15:00 and must differ.
  sameMinute.deleteTime = 1700000030;
  EXPECT_TRUE(SameUserRecord(base, sameMinute));
  sRecordUserInfo_v2 reservedOnly = base;
  reservedOnly.reserved[1] = 9;
  reservedOnly.checkByte = 0x55;
  EXPECT_TRUE(SameUserRecord(base, reservedOnly)) << "bytes 48..51 are not compared";

  // Eight variants for seven fields, since the time is varied twice: once to another minute and
  // once to "none". Each variant changes a single field, so a failing index names the field that
  // was not compared.
  std::vector<sRecordUserInfo_v2> differing(8, base);
  SetUserNumber(differing[0], QStringLiteral("+37060012346"));
  SetUserName(differing[1], QStringLiteral("Jona"));
  differing[2].relayNr = 1;
  differing[3].schedulerMask = 0b100;
  differing[4].deleteTime = 1700000100;
  differing[5].deleteTime = kUserTimeNone;
  differing[6].ringCounter = 26;
  differing[7].ringCounterStatus = kUserCounterNotSet;
  for (std::size_t i = 0; i < differing.size(); ++i)
    EXPECT_FALSE(SameUserRecord(base, differing[i])) << i;
}

TEST(UserRecordTexts, ShowTheFieldsAsTheConflictDialogDoes) {
  // The second argument is the text for relay 3. Relay 1 and the values outside the known outputs
  // all show "1", as the loop at the end checks.
  const UserRecordTexts texts = DescribeUserRecord(jonas(), QStringLiteral("BOTH"));
  EXPECT_EQ(texts.number, QStringLiteral("+37060012345"));
  EXPECT_EQ(texts.output, QStringLiteral("BOTH"));
  EXPECT_EQ(texts.schedulers, QStringLiteral("1;3;"));
  EXPECT_EQ(texts.validUntil, QStringLiteral("2023/11/14 22:13 "));
  EXPECT_EQ(texts.ringCounter, QStringLiteral("25"));
  EXPECT_EQ(texts.ringCounterStatus, QStringLiteral("7"));

  const UserRecordTexts empty = DescribeUserRecord(EmptyUserRecord(), QStringLiteral("BOTH"));
  EXPECT_EQ(empty.output, QStringLiteral("1"));
  EXPECT_EQ(empty.schedulers, QString());
  EXPECT_EQ(empty.validUntil, QStringLiteral("N/A"));
  EXPECT_EQ(empty.ringCounter, QStringLiteral("N/A"));
  EXPECT_EQ(empty.ringCounterStatus, QString());
  for (uint8_t relay : {0, 4, 255}) {
    sRecordUserInfo_v2 odd = EmptyUserRecord();
    odd.relayNr = relay;
    EXPECT_EQ(DescribeUserRecord(odd, QStringLiteral("BOTH")).output, QStringLiteral("1"))
        << int(relay);
  }
}
