/*
 * Converts user records between their struct, a fixed little-endian byte image and the texts shown
 * to a user. Fields are placed by offset instead of copying the struct whole, so padding and the
 * machine's byte order do not reach the image. The 52-byte and 56-byte forms share bytes 0 to 47
 * through writeCommon and readCommon; the longer one then adds a start time. The last byte of
 * either is the check byte. Reading stores it without testing it, so a caller who needs the test
 * runs IsWholeRecordCrcCorrect on the raw bytes.
 */
#include "records/user_record.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

#include "core/state_block.h"
#include "core/crc8.h"

namespace {

// Byte offsets in the image: 15 bytes for the number, 16 for the name, one for the relay, then
// four-byte values from 32 on. Byte 48 starts the start time only in the longer form; in the
// shorter one reserved bytes stand there.
constexpr std::size_t kNumberAt = 0;
constexpr std::size_t kNameAt = 15;
constexpr std::size_t kRelayAt = 31;
constexpr std::size_t kSchedulersAt = 32;
constexpr std::size_t kDeleteTimeAt = 36;
constexpr std::size_t kRingCounterAt = 40;
constexpr std::size_t kRingStatusAt = 44;
constexpr std::size_t kStartTimeAt = 48;
constexpr int kSchedulers = 8;

void putLittle(uint8_t* out, uint32_t value) {
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint32_t littleAt(const uint8_t* in) {
  // Each byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) |
         (uint32_t(in[3]) << 24);
}

// Bytes 0..47, common to both forms. Text bytes are copied up to the field's terminator.
template <typename Record>
void writeCommon(const Record& record, uint8_t* out) {
  // The full array is copied, including whatever follows its first zero, so those bytes count in
  // the check byte too.
  std::memcpy(out + kNumberAt, record.telNumber, sizeof(record.telNumber));
  std::memcpy(out + kNameAt, record.userName, sizeof(record.userName));
  // The last byte of each text field is forced to zero, so a completely filled field still ends
  // inside its own space.
  out[kNumberAt + sizeof(record.telNumber) - 1] = 0;
  out[kNameAt + sizeof(record.userName) - 1] = 0;
  out[kRelayAt] = record.relayNr;
  putLittle(out + kSchedulersAt, record.schedulerMask);
  putLittle(out + kDeleteTimeAt, uint32_t(record.deleteTime));
  putLittle(out + kRingCounterAt, record.ringCounter);
  putLittle(out + kRingStatusAt, record.ringCounterStatus);
}

template <typename Record, std::size_t Size>
Record readCommon(std::span<const uint8_t> bytes, std::array<uint8_t, Size>& image) {
  // The callers pass the image uninitialised. Clearing it first makes the fields missing from a
  // short input read as zero; input beyond Size is ignored.
  image.fill(0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), Size), image.begin());
  Record record{};
  std::memcpy(record.telNumber, image.data() + kNumberAt, sizeof(record.telNumber));
  std::memcpy(record.userName, image.data() + kNameAt, sizeof(record.userName));
  record.telNumber[sizeof(record.telNumber) - 1] = '\0';
  record.userName[sizeof(record.userName) - 1] = '\0';
  record.relayNr = image[kRelayAt];
  record.schedulerMask = littleAt(image.data() + kSchedulersAt);
  record.deleteTime = int32_t(littleAt(image.data() + kDeleteTimeAt));
  record.ringCounter = littleAt(image.data() + kRingCounterAt);
  record.ringCounterStatus = littleAt(image.data() + kRingStatusAt);
  return record;
}

// One byte per character: the records carry 8-bit text and nothing else is applied to it.
template <std::size_t N>
void setText(char (&field)[N], const QString& text) {
  // The temporary Latin-1 array lives until the call returns, so the pointer stays valid for the
  // copy. Characters outside Latin-1 are not preserved.
  copyToField(field, text.toLatin1().constData());
}

template <std::size_t N>
QString textOf(const char (&field)[N]) {
  // strnlen stops at N, so a field without a terminator is not read past its end.
  return QString::fromLatin1(field, qsizetype(strnlen(field, N)));
}

QString unsignedOrNotSet(uint32_t value, const QString& notSet) {
  return value == kUserCounterNotSet ? notSet : QString::number(value);
}

}  // namespace

sRecordUserInfo_v2 EmptyUserRecord() {
  // The braces zero every field; the ones set below are those whose starting value is not zero.
  sRecordUserInfo_v2 record{};
  record.relayNr = 1;
  record.deleteTime = kUserTimeNone;
  record.ringCounter = kUserCounterNotSet;
  record.ringCounterStatus = kUserCounterNotSet;
  return record;
}

void SetUserNumber(sRecordUserInfo_v2& record, const QString& number) {
  setText(record.telNumber, number);
}
void SetUserName(sRecordUserInfo_v2& record, const QString& name) {
  setText(record.userName, name);
}
QString UserNumber(const sRecordUserInfo_v2& record) { return textOf(record.telNumber); }
QString UserName(const sRecordUserInfo_v2& record) { return textOf(record.userName); }

UserRecordBytes UserRecordImage(const sRecordUserInfo_v2& record, CheckByte checkByte) {
  UserRecordBytes image{};
  writeCommon(record, image.data());
  std::copy(std::begin(record.reserved), std::end(record.reserved), image.begin() + 48);
  // The check byte comes last because it covers all the bytes before it, the reserved ones
  // included. With CheckByte::Zero it stays 0; record.checkByte is not used in either case.
  if (checkByte == CheckByte::Crc)
    image.back() = crc8(std::span<const uint8_t>(image).first(image.size() - 1));
  return image;
}

UserRecordV3Bytes UserRecordV3Image(const sRecordUserInfo_v3& record) {
  UserRecordV3Bytes image{};
  writeCommon(record, image.data());
  putLittle(image.data() + kStartTimeAt, uint32_t(record.startTime));
  std::copy(std::begin(record.reserved), std::end(record.reserved), image.begin() + 52);
  // Covers bytes 0 to 54, start time included, and lands in byte 55.
  image.back() = crc8(std::span<const uint8_t>(image).first(image.size() - 1));
  return image;
}

sRecordUserInfo_v2 UserRecordFromBytes(std::span<const uint8_t> bytes) {
  UserRecordBytes image;
  sRecordUserInfo_v2 record = readCommon<sRecordUserInfo_v2>(bytes, image);
  std::copy_n(image.begin() + 48, 3, record.reserved);
  record.checkByte = image[51];
  return record;
}

sRecordUserInfo_v3 UserRecordV3FromBytes(std::span<const uint8_t> bytes) {
  UserRecordV3Bytes image;
  sRecordUserInfo_v3 record = readCommon<sRecordUserInfo_v3>(bytes, image);
  record.startTime = int32_t(littleAt(image.data() + kStartTimeAt));
  std::copy_n(image.begin() + 52, 3, record.reserved);
  record.checkByte = image[55];
  return record;
}

bool IsWholeRecordCrcCorrect(std::span<const uint8_t> record) {
  // The empty test must come first: size() - 1 would wrap around and back() would have no element.
  // The span has to be exactly one record, as its last byte is taken for the check byte.
  return !record.empty() && crc8(record.first(record.size() - 1)) == record.back();
}

uint8_t UserRecordCrc(const sRecordUserInfo_v2& record) {
  // UserRecordImage ignores record.checkByte, so the result is the same whatever the record holds
  // there.
  const UserRecordBytes image = UserRecordImage(record, CheckByte::Zero);
  return crc8(std::span<const uint8_t>(image).first(kUserRecordCrcSpan));
}

UtcMinute BreakDownUtc(int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds moment{std::chrono::seconds(seconds)};
  // floor keeps the time of day non-negative before 1970: -60 seconds becomes 1969-12-31 23:59.
  // Seconds within the minute are dropped, so 119 gives 00:01.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> clock{moment - day};
  return UtcMinute{int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())),
                   int(clock.hours().count()), int(clock.minutes().count())};
}

std::optional<int32_t> UtcSeconds(const UtcMinute& time) {
  using namespace std::chrono;
  const year_month_day date{year(time.year), month(unsigned(time.month)), day(unsigned(time.day))};
  // ok() refuses dates such as 31 April before they are turned into a day count.
  if (!date.ok() || time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59)
    return std::nullopt;
  const sys_seconds moment = sys_days(date) + hours(time.hour) + minutes(time.minute);
  // Counted in 64 bits so that the range test sees the true value: 2038-01-19 03:14 still fits,
  // 03:15 gives nothing.
  const int64_t seconds = moment.time_since_epoch().count();
  if (seconds < std::numeric_limits<int32_t>::min() ||
      seconds > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return int32_t(seconds);
}

// Expiry is compared to the minute, so 60 and 119 count as equal but 119 and 120 do not. Texts are
// compared up to their terminator; reserved bytes and the check byte are left out.
bool SameUserRecord(const sRecordUserInfo_v2& a, const sRecordUserInfo_v2& b) {
  // "No expiry" breaks down as the unsigned value, far from any real date.
  const bool sameExpiry = a.deleteTime == b.deleteTime || BreakDownUtc(uint32_t(a.deleteTime)) ==
                                                              BreakDownUtc(uint32_t(b.deleteTime));
  return UserNumber(a) == UserNumber(b) && UserName(a) == UserName(b) && a.relayNr == b.relayNr &&
         a.schedulerMask == b.schedulerMask && sameExpiry && a.ringCounter == b.ringCounter &&
         a.ringCounterStatus == b.ringCounterStatus;
}

UserRecordTexts DescribeUserRecord(const sRecordUserInfo_v2& record, const QString& bothText) {
  UserRecordTexts texts;
  texts.number = UserNumber(record);
  texts.name = UserName(record);
  // Any relay value other than 2 or 3, 0 included, is shown as "1".
  texts.output = record.relayNr == 2   ? QStringLiteral("2")
                 : record.relayNr == 3 ? bothText
                                       : QStringLiteral("1");
  // Bit 0 is scheduler 1: a mask of 0x05 gives "1;3;". Bits above the eighth are not shown.
  for (int k = 1; k <= kSchedulers; ++k)
    if (record.schedulerMask & (1u << (k - 1)))
      texts.schedulers += QString::number(k) + QLatin1Char(';');
  // Tested before the breakdown, which would otherwise print the marker for no expiry as if it
  // were a date.
  if (record.deleteTime == kUserTimeNone) {
    texts.validUntil = QStringLiteral("N/A");
  } else {
    const UtcMinute t = BreakDownUtc(record.deleteTime);
    // The text ends with a space: 0 seconds gives "1970/01/01 00:00 ".
    texts.validUntil = QStringLiteral("%1/%2/%3 %4:%5 ")
                           .arg(t.year)
                           .arg(t.month, 2, 10, QLatin1Char('0'))
                           .arg(t.day, 2, 10, QLatin1Char('0'))
                           .arg(t.hour, 2, 10, QLatin1Char('0'))
                           .arg(t.minute, 2, 10, QLatin1Char('0'));
  }
  // An unset counter reads "N/A" but an unset status stays empty; 0 is a real value in both and
  // prints as "0".
  texts.ringCounter = unsignedOrNotSet(record.ringCounter, QStringLiteral("N/A"));
  texts.ringCounterStatus = unsignedOrNotSet(record.ringCounterStatus, QString());
  return texts;
}
