/*
 * Converts a user list between the device's fixed-size records and table rows of text cells, in
 * both directions. The form decides whether a record holds just a number or a whole user with
 * relay, schedulers, times and counters. Reading cuts the data by the record size and decodes each
 * piece; building checks each row and joins the records in row order. One refused row discards the
 * whole result, so the caller gets either all records or the row and the reason. Times and
 * counters that are not set are empty cells in both directions.
 */
#include "records/older_user_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/crc8.h"
#include "core/error_log.h"
#include "core/state_block.h"
#include "records/user_record.h"
#include "texts/texts.h"

namespace {

constexpr char kFreeSlotMark = '#';

// Text of one byte per character, up to its first zero byte or `length` bytes.
QString textAt(std::span<const uint8_t> record, std::size_t at, std::size_t length) {
  // The bounded length lets a text fill its field without a closing zero; the caller must keep
  // `at` plus `length` inside the record.
  const auto* start = reinterpret_cast<const char*>(record.data() + at);
  return QString::fromLatin1(start, qsizetype(strnlen(start, length)));
}

QString numberOf(std::span<const uint8_t> record, std::size_t length) {
  // The first byte alone marks a free slot; whatever follows it is not read as a number.
  return record[0] == uint8_t(kFreeSlotMark) ? kFreeSlotNumber : textAt(record, 0, length);
}

ListTimeCells timeCells(int32_t seconds) {
  // An unset time becomes five empty cells, which ParseListTime accepts as no time.
  if (seconds == kUserTimeNone) return {};
  const UtcMinute t = BreakDownUtc(seconds);
  const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  return {QString::number(t.year), twoDigits(t.month), twoDigits(t.day), twoDigits(t.hour),
          twoDigits(t.minute)};
}

QString counterText(uint32_t value) {
  return value == kUserCounterNotSet ? QString() : QString::number(value);
}

// A value other than 2 or 3 shows as relay 1. Building compares the cell with the same text for
// both relays, so it must be given the text used here, or 3 would come back as 1.
QString relayText(uint8_t relay, const QString& bothText) {
  if (relay == 2) return QStringLiteral("2");
  if (relay == 3) return bothText;
  return QStringLiteral("1");
}

UserListRow extendedRow(std::span<const uint8_t> bytes, int rowIndex, const UserListForm& form,
                        const QString& bothText) {
  // Shorter extended records go through the same layout, so the start time is used only when the
  // form carries one.
  const sRecordUserInfo_v3 record = UserRecordV3FromBytes(bytes);
  UserListRow row;
  row.number = numberOf(bytes, kExtendedNumberDigits);
  row.userName = textAt(bytes, offsetof(sRecordUserInfo_v3, userName), kListNameLength);
  row.relay = relayText(record.relayNr, bothText);
  // Bit k stands for scheduler k: a mask of 1 ticks the first one only.
  for (int k = 0; k < kListSchedulers; ++k) row.schedulers[k] = (record.schedulerMask >> k) & 1;
  row.validUntil = timeCells(record.deleteTime);
  if (record.deleteTime != kUserTimeNone)
    ErrorToFile(QStringLiteral("number_delete_time:%1:%2").arg(rowIndex).arg(uint32_t(record.deleteTime)));
  if (form.carriesValidFrom()) row.validFrom = timeCells(record.startTime);
  row.ringCounter = counterText(record.ringCounter);
  row.ringCounterStatus = counterText(record.ringCounterStatus);
  return row;
}

// ---- building records

bool isBlankNumber(const QString& number) {
  const QString trimmed = number.trimmed();
  return trimmed.isEmpty() || trimmed == QLatin1Char(kFreeSlotMark);
}

bool allDigits(QStringView text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number as its record keeps it, or nothing when it is no number the record can hold.
std::optional<QString> storedNumber(const QString& number, const UserListForm& form, bool dropPlus) {
  QString stored = number;
  // A plus that is dropped takes no room; one that is kept counts towards the limit. So "+49123"
  // is stored as "49123" in number-only records, and stays whole in extended ones unless dropPlus
  // is set.
  const bool plusIsPrefix = !form.extended() || dropPlus;
  if (plusIsPrefix && stored.startsWith(QLatin1Char('+'))) stored.remove(0, 1);
  const QStringView digits = QStringView(stored).mid(stored.startsWith(QLatin1Char('+')) ? 1 : 0);
  const int limit = form.extended() ? kExtendedNumberDigits : kNumberRecordDigits;
  // The number is not trimmed, so a blank before, inside or after the digits refuses it.
  if (!allDigits(digits) || stored.size() > limit) return std::nullopt;
  return stored;
}

std::optional<uint32_t> parseCounter(const QString& cell) {
  const QString text = cell.trimmed();
  if (text.isEmpty()) return kUserCounterNotSet;
  bool ok = false;
  const uint32_t value = text.toUInt(&ok);
  // Both tests are needed: 4294967296 is all digits but too large for 32 bits, and allDigits keeps
  // out a sign that the conversion might take.
  if (!ok || !allDigits(text)) return std::nullopt;
  return value;
}

QByteArray freeSlot(const UserListForm& form) {
  QByteArray record(form.recordSize, '\0');
  record[0] = kFreeSlotMark;
  if (form.extended()) {
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(record.constData()), record.size());
    // The last byte of an extended record is the CRC over all bytes before it, so the mark has to
    // be in place first.
    record[record.size() - 1] = char(crc8(bytes.first(bytes.size() - 1)));
  }
  return record;
}

template <std::size_t N>
QByteArray bytesOf(const std::array<uint8_t, N>& image) {
  return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(N));
}

// Holds either the bytes of one record or the reason for refusing its row; with a reason set, the
// bytes are empty.
struct BuiltRow {
  QByteArray bytes;
  std::optional<RowRefusal> refusal;
};

BuiltRow extendedRecord(const UserListRow& row, const QString& number, const UserListForm& form,
                        const QString& bothText) {
  // The cells are checked one after another, and the first bad one names the reason. The record is
  // filled only after all of them have passed.
  const ListTime validUntil = ParseListTime(row.validUntil);
  if (!validUntil.valid) return {{}, RowRefusal::ValidUntil};
  // A form without this time ignores its cells, so a bad text there does not refuse the row.
  const ListTime validFrom = form.carriesValidFrom() ? ParseListTime(row.validFrom) : ListTime{};
  if (!validFrom.valid) return {{}, RowRefusal::ValidFrom};
  const std::optional<uint32_t> counter = parseCounter(row.ringCounter);
  if (!counter) return {{}, RowRefusal::RingCounter};
  std::optional<uint32_t> status = parseCounter(row.ringCounterStatus);
  if (!status) return {{}, RowRefusal::RingCounterStatus};
  // A status above its counter is lowered first; only then do zeros mean "not set".
  status = std::min(*status, *counter);
  // Counter 5 with status 9 stores 5 for both; counter 0 with status 3 stores both as not set.
  const auto notSetWhenZero = [](uint32_t value) { return value == 0 ? kUserCounterNotSet : value; };

  sRecordUserInfo_v3 record{};
  copyToField(record.telNumber, number.toLatin1().constData());
  // A name that is too long is cut without a refusal, unlike a number.
  copyToField(record.userName, row.userName.left(kListNameLength).toLatin1().constData());
  record.relayNr = row.relay == QStringLiteral("2") ? 2 : row.relay == bothText ? 3 : 1;
  for (int k = 0; k < kListSchedulers; ++k)
    if (row.schedulers[k]) record.schedulerMask |= 1u << k;
  record.deleteTime = validUntil.seconds;
  record.ringCounter = notSetWhenZero(*counter);
  record.ringCounterStatus = notSetWhenZero(*status);
  record.startTime = validFrom.seconds;
  if (form.carriesValidFrom()) return {bytesOf(UserRecordV3Image(record)), std::nullopt};
  sRecordUserInfo_v2 shortRecord{};
  // Copies the leading fields that the two layouts share. This holds only while both agree up to
  // `reserved`: a field added before it in just one of them would shift the rest.
  std::memcpy(&shortRecord, &record, offsetof(sRecordUserInfo_v2, reserved));
  return {bytesOf(UserRecordImage(shortRecord, CheckByte::Crc)), std::nullopt};
}

BuiltRow buildRecord(const UserListRow& row, const UserListForm& form, const QString& bothText,
                     bool dropPlus) {
  if (isBlankNumber(row.number)) return {freeSlot(form), std::nullopt};
  const std::optional<QString> number = storedNumber(row.number, form, dropPlus);
  if (!number) return {{}, RowRefusal::Number};
  if (form.extended()) return extendedRecord(row, *number, form, bothText);
  // The zeros behind a shorter number end it when it is read back. The copy relies on
  // storedNumber's limit, which must not exceed the record size.
  QByteArray record(form.recordSize, '\0');
  const QByteArray text = number->toLatin1();
  std::memcpy(record.data(), text.constData(), std::size_t(text.size()));
  return {record, std::nullopt};
}

bool isDigitCell(const QString& cell, int minimum, int maximum) {
  return cell.size() >= minimum && cell.size() <= maximum && allDigits(cell);
}

}  // namespace

UserListTable GenerateDatabaseTable(std::span<const uint8_t> data, const UserListForm& form,
                                    const QString& bothText) {
  UserListTable table;
  // With a size of 0 the loop below would never move on.
  if (form.recordSize <= 0) return table;
  const std::size_t size = std::size_t(form.recordSize);
  // A piece at the end that is shorter than a record is ignored.
  for (std::size_t at = 0; at + size <= data.size(); at += size) {
    const std::span<const uint8_t> record = data.subspan(at, size);
    if (form.extended()) {
      table.push_back(extendedRow(record, int(table.size()), form, bothText));
    } else {
      UserListRow row;
      row.number = numberOf(record, kNumberRecordDigits);
      table.push_back(row);
    }
  }
  return table;
}

ListBuildResult BuildListRecords(const UserListTable& rows, const UserListForm& form,
                                 const QString& bothText, bool dropPlus) {
  ListBuildResult result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    BuiltRow built = buildRecord(rows[i], form, bothText, dropPlus);
    if (built.refusal) {
      // Drops the records of the rows already built, so a caller cannot send part of a list.
      result.bytes.clear();
      result.refusedRow = int(i);
      result.reason = *built.refusal;
      return result;
    }
    result.bytes += built.bytes;
  }
  return result;
}

QString RowRefusalText(RowRefusal reason) {
  switch (reason) {
    case RowRefusal::Number: return Texts::refusedNumber_str();
    case RowRefusal::ValidUntil: return Texts::refusedValidUntil_str();
    case RowRefusal::ValidFrom: return Texts::refusedValidFrom_str();
    case RowRefusal::RingCounter: return Texts::refusedRingCounter_str();
    case RowRefusal::RingCounterStatus: return Texts::refusedRingCounterStatus_str();
  }
  return {};
}

QString RefusedRowText(const ListBuildResult& refused) {
  // Rows are counted from 0 inside and from 1 for the user: refusedRow 2 is shown as row 3.
  return Texts::userListRowRefused_str().arg(refused.refusedRow + 1).arg(RowRefusalText(refused.reason));
}

ListTime ParseListTime(const ListTimeCells& cells) {
  ListTimeCells trimmed;
  // Trimmed first, so cells holding only blanks count as empty. Five empty cells mean no time; if
  // only some are empty, the digit checks below refuse them.
  std::transform(cells.begin(), cells.end(), trimmed.begin(), [](const QString& c) { return c.trimmed(); });
  if (std::all_of(trimmed.begin(), trimmed.end(), [](const QString& c) { return c.isEmpty(); }))
    return {};
  // The year needs four digits, the other cells one or two: "2024", "3", "7", "8", "05" passes
  // these checks, while a year of "24" is refused.
  if (!isDigitCell(trimmed[0], 4, 4)) return {false, -1};
  for (std::size_t i = 1; i < trimmed.size(); ++i)
    if (!isDigitCell(trimmed[i], 1, 2)) return {false, -1};
  const std::optional<int32_t> seconds = UtcSeconds(
      {trimmed[0].toInt(), trimmed[1].toInt(), trimmed[2].toInt(), trimmed[3].toInt(), trimmed[4].toInt()});
  // Digits alone do not make a time: no result from the conversion, or a negative one, is refused
  // as well.
  if (!seconds || *seconds < 0) return {false, -1};
  return {true, *seconds};
}
