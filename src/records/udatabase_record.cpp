#include "records/udatabase_record.h"

#include <algorithm>
#include <array>

#include "core/error_log.h"
#include "core/crc8.h"

namespace {

constexpr int kChunkBytes = 16;
constexpr int kFirstButtonAdding = 11;
constexpr int kFirstButtonOther = 13;

// A hex character's value as the devices' two-character conversion reads it: digits and letters
// in either case as expected, anything else folded into 0..15.
uint8_t nibbleOf(QChar c) {
  int value = c.unicode() - 48;
  if (value > 9) value -= 7;
  return uint8_t(value & 0x0F);
}

// A number the slot counts as occupied by: digits once every "+" is gone.
bool isOccupyingNumber(const QString& number) {
  if (number.isEmpty() || number.contains(QLatin1Char('#'))) return false;
  QString digits = number;
  digits.remove(QLatin1Char('+'));
  return !digits.isEmpty() &&
         std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

UDatabaseRecord::UDatabaseRecord(int index, UserRecordConflictDialog* dialog)
    : dialog(dialog), RecordIndex(index) {}

void UDatabaseRecord::LoadConfig(const sRecordUserInfo_v2& record, int mode) {
  (mode == 0 ? dbRecord : pending_dbRecord) = record;
}

void UDatabaseRecord::ConfirmPendingChanges() {
  dbRecord = pending_dbRecord;
  crc = UserRecordCrc(dbRecord);
  pendingState = false;
}

int UDatabaseRecord::ParseIncomingMsg(const QString& data, int offset, int maxLen, int mode,
                                      int DBstatus, bool AddOn) {
  if (maxLen < 1 || maxLen > kUserRecordMaxBytes) {
    ErrorToFile(QStringLiteral("User record %1 dropped: announced length %2 is not 1 to %3 bytes")
                    .arg(RecordIndex)
                    .arg(maxLen)
                    .arg(kUserRecordMaxBytes));
    buf.clear();
    return RecordWrongLength;
  }
  // A record's pieces start afresh at its first piece: what an earlier, broken run left is gone.
  if (offset == 0) buf.clear();
  buf << data;
  // The device sends the chunks in order; the offsets only tell which one is the last.
  if (qint64(offset) + kChunkBytes < maxLen && buf.size() <= maxLen) return RecordStored;
  QString joined;
  for (QString chunk : buf) joined += chunk.remove(QStringLiteral("\r\n"));
  buf.clear();
  if (joined.size() != 2 * maxLen) {
    ErrorToFile(QStringLiteral("User record %1 dropped: %2 hex characters for a %3-byte record")
                    .arg(RecordIndex)
                    .arg(joined.size())
                    .arg(maxLen));
    return RecordWrongLength;
  }
  return ParseRecord(joined, mode, DBstatus, AddOn);
}

int UDatabaseRecord::ParseRecord(const QString& recordHex, int mode, int DBstatus, bool AddOne) {
  std::array<uint8_t, kUserRecordMaxBytes> bytes{};
  std::size_t count = 0;
  for (qsizetype i = 0; i + 1 < recordHex.size() && count < bytes.size(); i += 2)
    bytes[count++] = uint8_t((nibbleOf(recordHex[i]) << 4) | nibbleOf(recordHex[i + 1]));
  std::array<uint8_t, kUserRecordSize> received{};
  std::copy_n(bytes.begin(), received.size(), received.begin());
  crc = crc8(std::span<const uint8_t>(received).first(kUserRecordCrcSpan));  // as received
  dbRecord =
      UserRecordFromBytes(std::span<const uint8_t>(bytes).first(std::min(count, kUserRecordSize)));
  if (mode == kRecordPlainRead) return RecordStored;
  return checkBeforeWrite(DBstatus, AddOne);
}

int UDatabaseRecord::checkBeforeWrite(int DBstatus, bool AddOne) {
  if (!isOccupyingNumber(UserNumber(dbRecord))) return RecordOverwrite;
  if (DBstatus == kDatabaseWritingFromFile) return RecordOverwrite;
  if (DBstatus == kDatabaseAdding && AddOne) return RecordSlotTaken;
  if (!dialog) return RecordKeepDevice;  // nobody to ask: the device's record stays
  UserRecordConflict conflict;
  conflict.slotIndex = RecordIndex;
  conflict.firstButtonText = DBstatus == kDatabaseAdding ? kFirstButtonAdding : kFirstButtonOther;
  conflict.secondButtonText = conflict.firstButtonText + 1;
  conflict.deviceRecord = DescribeUserRecord(dbRecord, dialog->bothText());
  conflict.toolRecord = DescribeUserRecord(pending_dbRecord, dialog->bothText());
  return dialog->ask(conflict) == 1 ? RecordOverwrite : RecordKeepDevice;
}
