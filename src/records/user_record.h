#pragma once

// The user (phone number) records of the GSM controllers' database: the 52-byte form the user
// database window exchanges and the 56-byte form of the older list pages, both little-endian with
// text fields of one byte per character, NUL-terminated inside the field.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct sRecordUserInfo_v2 {
  char telNumber[15];          // at most 14 characters; empty or "#" is a free slot
  char userName[16];           // at most 15 characters
  uint8_t relayNr;             // 1 output 1, 2 output 2, 3 both; other values act as 1
  uint32_t schedulerMask;      // bit k-1 = scheduler k (k = 1..8)
  int32_t deleteTime;          // valid until, seconds since 1970 UTC; -1 no expiry
  uint32_t ringCounter;        // 0xFFFFFFFF not set
  uint32_t ringCounterStatus;  // 0xFFFFFFFF not set
  uint8_t reserved[3];
  uint8_t checkByte;  // CRC-8 of bytes 0..50 where the record is stored whole, else 0
};

struct sRecordUserInfo_v3 {
  char telNumber[15];
  char userName[16];
  uint8_t relayNr;
  uint32_t schedulerMask;
  int32_t deleteTime;
  uint32_t ringCounter;
  uint32_t ringCounterStatus;
  int32_t startTime;  // valid from, same encoding as deleteTime; -1 none
  uint8_t reserved[3];
  uint8_t checkByte;  // CRC-8 of bytes 0..54
};

static_assert(sizeof(sRecordUserInfo_v2) == 52);
static_assert(offsetof(sRecordUserInfo_v2, userName) == 15);
static_assert(offsetof(sRecordUserInfo_v2, relayNr) == 31);
static_assert(offsetof(sRecordUserInfo_v2, schedulerMask) == 32);
static_assert(offsetof(sRecordUserInfo_v2, deleteTime) == 36);
static_assert(offsetof(sRecordUserInfo_v2, ringCounter) == 40);
static_assert(offsetof(sRecordUserInfo_v2, ringCounterStatus) == 44);
static_assert(offsetof(sRecordUserInfo_v2, reserved) == 48);
static_assert(offsetof(sRecordUserInfo_v2, checkByte) == 51);
static_assert(sizeof(sRecordUserInfo_v3) == 56);
static_assert(offsetof(sRecordUserInfo_v3, ringCounterStatus) == 44);
static_assert(offsetof(sRecordUserInfo_v3, startTime) == 48);
static_assert(offsetof(sRecordUserInfo_v3, checkByte) == 55);

inline constexpr std::size_t kUserRecordSize = sizeof(sRecordUserInfo_v2);
inline constexpr std::size_t kUserRecordV3Size = sizeof(sRecordUserInfo_v3);
inline constexpr std::size_t kUserRecordCrcSpan = 48;  // the bytes the slot checksum covers
inline constexpr uint32_t kUserCounterNotSet = 0xFFFFFFFFu;
inline constexpr int32_t kUserTimeNone = -1;

using UserRecordBytes = std::array<uint8_t, kUserRecordSize>;
using UserRecordV3Bytes = std::array<uint8_t, kUserRecordV3Size>;

// Zero but output 1 and no expiry or counters: a new slot, a deleted slot, a free slot.
sRecordUserInfo_v2 EmptyUserRecord();

void SetUserNumber(sRecordUserInfo_v2& record, const QString& number);
void SetUserName(sRecordUserInfo_v2& record, const QString& name);
QString UserNumber(const sRecordUserInfo_v2& record);
QString UserName(const sRecordUserInfo_v2& record);

// The last byte is zero in the HID record command and the CRC-8 of the bytes before it where the
// record is written whole.
enum class CheckByte { Zero, Crc };
UserRecordBytes UserRecordImage(const sRecordUserInfo_v2& record, CheckByte checkByte);
UserRecordV3Bytes UserRecordV3Image(const sRecordUserInfo_v3& record);  // always with its CRC-8

// A record from received bytes: zero-filled past what arrived, the number cut to 14 and the name
// to 15 characters.
sRecordUserInfo_v2 UserRecordFromBytes(std::span<const uint8_t> bytes);
sRecordUserInfo_v3 UserRecordV3FromBytes(std::span<const uint8_t> bytes);
// A record stored whole: its last byte is the CRC-8 of the bytes before it.
bool IsWholeRecordCrcCorrect(std::span<const uint8_t> record);

// The slot checksum the write command quotes: CRC-8 of bytes 0..47.
uint8_t UserRecordCrc(const sRecordUserInfo_v2& record);

// Times are the plain UTC breakdown of the stored seconds, to the minute; no time zone applies.
struct UtcMinute {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  bool operator==(const UtcMinute&) const = default;
};
UtcMinute BreakDownUtc(int64_t seconds);
// The stored seconds (seconds 0) of a time, or nothing when it is no real date or does not fit
// the signed 32-bit field.
std::optional<int32_t> UtcSeconds(const UtcMinute& time);

// The seven fields the tool compares; the valid-until times to the minute.
bool SameUserRecord(const sRecordUserInfo_v2& a, const sRecordUserInfo_v2& b);

// A record as the conflict dialog shows it.
struct UserRecordTexts {
  QString number;
  QString name;
  QString output;
  QString schedulers;
  QString validUntil;
  QString ringCounter;
  QString ringCounterStatus;
};
UserRecordTexts DescribeUserRecord(const sRecordUserInfo_v2& record, const QString& bothText);
