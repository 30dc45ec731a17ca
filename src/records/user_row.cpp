/*
 * Converts user records to the texts a grid or list file shows, and such texts back to records.
 * Going out, unset times and counters become empty cells and a free slot becomes a single space.
 * Coming back, number and date are checked and can refuse the row, while relay and counters fall
 * back to defaults. Both directions need the same both text, since relay 3 is recognised only by
 * comparing with it.
 */
#include "records/user_row.h"

#include <algorithm>

#include "records/older_user_list.h"

namespace {

constexpr int kNumberCharacters = 14;
const QString kFreeSlotCell = QStringLiteral(" ");

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

bool allDigits(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A C-style integer prefix: leading blanks and a sign taken, no digits gives 0.
int64_t integerPrefix(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && text[at].isSpace()) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int64_t value = 0;
  // The cap stops the loop once the value reaches 2^40, so a long run of digits cannot overflow
  // the 64-bit value.
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < (int64_t(1) << 40); ++at)
    value = value * 10 + (text[at].unicode() - u'0');
  return negative ? -value : value;
}

// The number as the record stores it, or nothing when it is not one.
std::optional<QString> storedNumber(QString number, bool dualFormat) {
  // An empty number is accepted as empty; only the missing optional means refusal.
  if (number.isEmpty()) return QString();
  if (number == kFreeSlotCell || number == QLatin1String("#")) return QStringLiteral("#");
  // The plus goes before the length test, so "+" with 14 digits passes here, while in the dual
  // format the plus counts and leaves room for 13.
  if (!dualFormat && number.startsWith(u'+')) number.remove(0, 1);
  const QString digits = number.startsWith(u'+') ? number.mid(1) : number;
  if (!allDigits(digits) || number.size() > kNumberCharacters) return std::nullopt;
  return number;
}

uint8_t relayOf(const QString& text, const QString& bothText) {
  if (text == QLatin1String("2")) return 2;
  if (text == bothText) return 3;
  return 1;
}

}  // namespace

UserRowTexts UserRowOfRecord(const sRecordUserInfo_v2& record, const QString& bothText) {
  UserRowTexts row;
  const QString number = UserNumber(record);
  row.number = number.startsWith(u'#') ? kFreeSlotCell : number;
  row.name = UserName(record);
  row.relay = record.relayNr == 2 ? QStringLiteral("2") : record.relayNr == 3 ? bothText : QStringLiteral("1");
  for (int k = 0; k < 8; ++k) row.schedulers[k] = (record.schedulerMask >> k) & 1u;
  if (record.deleteTime != kUserTimeNone) {
    const UtcMinute t = BreakDownUtc(record.deleteTime);
    row.validUntil = {QString::number(t.year), twoDigits(t.month), twoDigits(t.day), twoDigits(t.hour),
                      twoDigits(t.minute)};
  }
  if (record.ringCounter != kUserCounterNotSet) {
    row.ringCounter = QString::number(record.ringCounter);
    // A status above its counter is shown as the counter: counter 10 with status 12 gives "10".
    if (record.ringCounterStatus != kUserCounterNotSet)
      row.ringCounterStatus = record.ringCounterStatus > record.ringCounter ? row.ringCounter
                                                                            : QString::number(record.ringCounterStatus);
  }
  return row;
}

std::optional<int32_t> UserRowTime(const std::array<QString, 5>& fields) {
  const ListTime time = ParseListTime(fields);
  return time.valid ? std::optional<int32_t>(time.seconds) : std::nullopt;
}

UserRowRecord UserRecordOfRow(const UserRowTexts& row, bool dualFormat, const QString& bothText) {
  UserRowRecord out;
  sRecordUserInfo_v2& record = out.record;
  const std::optional<QString> number = storedNumber(row.number, dualFormat);
  // The rest of the record is still filled after a refusal, so the caller has to look at `refusal`
  // before using it.
  if (!number) out.refusal = UserRowRefusal::Number;
  SetUserNumber(record, number.value_or(QString()));
  SetUserName(record, row.name.left(15));
  record.relayNr = relayOf(row.relay, bothText);
  for (int k = 0; k < 8; ++k)
    if (row.schedulers[k]) record.schedulerMask |= 1u << k;
  const std::optional<int32_t> until = UserRowTime(row.validUntil);
  // A bad number takes precedence when the date is bad too.
  if (!until && out.refusal == UserRowRefusal::None) out.refusal = UserRowRefusal::Date;
  record.deleteTime = until.value_or(kUserTimeNone);
  // The cast keeps the low 32 bits, so "-1" becomes 0xFFFFFFFF, which is the not-set value.
  const uint32_t counter = uint32_t(integerPrefix(row.ringCounter));
  const uint32_t status = uint32_t(integerPrefix(row.ringCounterStatus));
  record.ringCounter = counter == 0 ? kUserCounterNotSet : counter;
  record.ringCounterStatus = counter == 0 || status == 0 ? kUserCounterNotSet : std::min(status, counter);
  return out;
}
