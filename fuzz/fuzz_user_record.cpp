// Feeds arbitrary text to the user record joining and parsing as the device's chunks would arrive,
// and arbitrary bytes to the record readers. A record read from any bytes must build an image that
// reads back to the same record.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/program_folder.h"
#include "records/udatabase_record.h"
#include "records/user_record.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Wrong-length records write a log line; a folder that cannot exist keeps the fuzzer off the
  // disk.
  ProgramFolder::set(QStringLiteral("/dev/null/tunewright-fuzz"));
  ProgramFolder::setUserData(QStringLiteral("/dev/null/tunewright-fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const sRecordUserInfo_v2 record = UserRecordFromBytes(input);
  const sRecordUserInfo_v2 again = UserRecordFromBytes(UserRecordImage(record, CheckByte::Crc));
  if (!SameUserRecord(record, again) ||
      !IsWholeRecordCrcCorrect(UserRecordImage(again, CheckByte::Crc)))
    std::abort();
  UserRecordV3FromBytes(input);
  IsWholeRecordCrcCorrect(input);

  if (size < 2) return 0;
  // First byte: the announced record length; second: the mode and window state; then the chunks,
  // split at every '|'.
  const int announced = data[0];
  const int mode = data[1] & 1;
  const int status = (data[1] >> 1) & 7;
  UDatabaseRecord slot(0);
  const QString text =
      QString::fromLatin1(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  int offset = 0;
  for (const QString& chunk : text.split(QLatin1Char('|'))) {
    slot.ParseIncomingMsg(chunk, offset, announced, mode, status, (data[1] & 0x80) != 0);
    offset += 16;
  }
  slot.ParseRecord(text, mode, status, false);
  return 0;
}
