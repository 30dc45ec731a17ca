#pragma once

// The older user-number lists of the small GSM controllers, as the Users page edits them when the
// user database window is not in use: the rows of the page's table and the two record forms the
// list file "telnum.dbm" is made of (16-byte numbers, or the 52- and 56-byte user records).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr int kListSchedulers = 8;
inline constexpr int kNumberRecordSize = 16;
inline constexpr int kNumberRecordDigits = 15;    // a 16-byte record keeps up to 15 characters
inline constexpr int kExtendedNumberDigits = 14;  // an extended record keeps up to 14
inline constexpr int kListNameLength = 15;
inline const QString kFreeSlotNumber = QStringLiteral(" ");  // how the table shows a free slot

// A valid-until or valid-from time as its five cells: year, month, day, hour, minute.
using ListTimeCells = std::array<QString, 5>;

// One row of the page's table; its "No." is its place in the table, from 1.
struct UserListRow {
  QString number;
  bool removeMarked = false;
  QString userName;
  QString relay;        // "1", "2" or the text of both outputs
  QString deleteTime;   // "0" for rows added on the page
  QString ringCounter;  // unsigned decimal, empty when not set
  QString ringCounterStatus;
  std::array<bool, kListSchedulers> schedulers{};
  ListTimeCells validUntil;
  ListTimeCells validFrom;
  bool operator==(const UserListRow&) const = default;
};
using UserListTable = std::vector<UserListRow>;

// What the shown controller keeps: the record size, and whether its records carry a valid-from
// time. 16-byte records are the simple list (numbers only); the larger ones the extended list of
// a new controller.
struct UserListForm {
  int recordSize = kNumberRecordSize;
  bool validFrom = false;
  bool extended() const { return recordSize > kNumberRecordSize; }
  bool carriesValidFrom() const { return validFrom && recordSize >= 56; }
};

// The table a received or stored "telnum.dbm" gives: one row per whole record, the bytes past
// the last whole record dropped. Each valid-until time read is written to the error log as
// "number_delete_time:<row from 0>:<seconds>". `bothText` names the "both outputs" choice.
UserListTable GenerateDatabaseTable(std::span<const uint8_t> data, const UserListForm& form,
                                    const QString& bothText);

// Why a row cannot be made into its record.
enum class RowRefusal { Number, ValidUntil, ValidFrom, RingCounter, RingCounterStatus };

struct ListBuildResult {
  QByteArray bytes;             // the whole list, record after record, when every row was built
  int refusedRow = -1;          // the first row that could not be built, from 0
  RowRefusal reason = RowRefusal::Number;
  bool ok() const { return refusedRow < 0; }
};

// The list image of the whole table, or the first row that cannot be built: nothing of a list is
// written unless every row is. A blank number is a free slot ("#" and zeros). `dropPlus`: the
// page shows the "+" prefix in front of the numbers, so a leading "+" of an extended number is
// not stored (a simple record never stores it).
ListBuildResult BuildListRecords(const UserListTable& rows, const UserListForm& form,
                                 const QString& bothText, bool dropPlus);
// The message naming the refused row (as the table numbers it, from 1) and why.
QString RefusedRowText(const ListBuildResult& refused);
// Why, in words: "a valid-until time that is not a real date" and the like.
QString RowRefusalText(RowRefusal reason);

// A time's five cells as stored: all five empty is no time (-1); otherwise they must name a real
// minute from 1970-01-01 00:00 to 2038-01-19 03:14 UTC with a four-digit year, or the time is
// not valid (never rolled over, never taken for no time).
struct ListTime {
  bool valid = true;
  int32_t seconds = -1;
};
ListTime ParseListTime(const ListTimeCells& cells);
