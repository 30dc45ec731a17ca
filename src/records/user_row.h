#pragma once

// A user record as the grid and the list files show it: the texts of its cells, and the record
// built back from them. A date is a real minute from 1970-01-01 00:00 to 2038-01-19 03:14 UTC or
// none (all five fields empty); a number is digits (after a leading "+" where the dual format keeps
// it), at most 14, or the single space of a free slot. Anything else is refused, never rolled over
// and never turned into "no expiry".

#include <QString>
#include <QStringList>

#include <array>

#include "records/user_record.h"

struct UserRowTexts {
  QString number;  // " " for a free slot
  QString name;
  QString relay;   // "1", "2" or the both text
  std::array<bool, 8> schedulers{};
  std::array<QString, 5> validUntil;  // year, month, day, hour, minute; all empty for none
  QString ringCounter;
  QString ringCounterStatus;
};

// The cells of a record's device copy, as the grid shows it.
UserRowTexts UserRowOfRecord(const sRecordUserInfo_v2& record, const QString& bothText);

enum class UserRowRefusal { None, Number, Date };
struct UserRowRecord {
  sRecordUserInfo_v2 record{};
  UserRowRefusal refusal = UserRowRefusal::None;
};

// The record of a row's texts, starting from all zeros: the number without a leading "+" unless
// `dualFormat`, a single space read as "#"; the output 1, 2 or 3 (anything else 1); the valid-
// until time; a ring counter of 0 or none is not set, its status limited to the counter and 0 not
// set. Counters are read as a C-style integer prefix, as the files have always been.
UserRowRecord UserRecordOfRow(const UserRowTexts& row, bool dualFormat, const QString& bothText);

// The valid-until seconds of five date texts: -1 when all are empty, nothing when they are not a
// real minute inside the signed 32-bit range.
std::optional<int32_t> UserRowTime(const std::array<QString, 5>& fields);
