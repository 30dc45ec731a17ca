#pragma once

// One slot of a device's user database as the tool sees it: the device copy (what the slot is
// believed to hold) and the pending copy (what the tool wants it to hold), the hex chunks in which
// the device sends the slot, and the check, before a write, that the slot still holds what the
// tool believes.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "records/user_record.h"

// What the window does with a parsed record.
enum UserRecordResult : int32_t {
  RecordStored = 0,       // chunk stored, or a plain read finished
  RecordWrongLength = 1,  // the joined text had the wrong length; nothing changed
  RecordOverwrite = 2,    // the device slot may be overwritten
  RecordKeepDevice = 3,   // keep the device's record
  RecordSlotTaken = 4,    // the slot is taken while a new record is being added
};

// Parse modes and the window states the check before a write depends on.
inline constexpr int kRecordPlainRead = 0;
inline constexpr int kRecordCheckBeforeWrite = 1;
inline constexpr int kDatabaseAdding = 4;
inline constexpr int kDatabaseWritingFromFile = 5;
inline constexpr int kUserRecordMaxBytes = 100;

// What the conflict dialog shows: the slot, the user database text numbers of its two buttons and
// both copies.
struct UserRecordConflict {
  int slotIndex = 0;
  int firstButtonText = 0;
  int secondButtonText = 0;
  UserRecordTexts deviceRecord;
  UserRecordTexts toolRecord;
};

// The conflict dialog as the record sees it; the window supplies it, tests answer it. It returns
// 1 for the first button, 2 for the second button or a closed dialog.
class UserRecordConflictDialog {
 public:
  virtual ~UserRecordConflictDialog() = default;
  virtual int ask(const UserRecordConflict& conflict) = 0;
  virtual QString bothText() const { return QStringLiteral("BOTH"); }
};

class UDatabaseRecord {
 public:
  explicit UDatabaseRecord(int index, UserRecordConflictDialog* dialog = nullptr);

  int Index() const { return RecordIndex; }
  bool IsPending() const { return pendingState; }
  void SetPending(bool pending) { pendingState = pending; }
  uint8_t Crc() const { return crc; }
  void SetCrc(uint8_t value) { crc = value; }
  const sRecordUserInfo_v2& DeviceCopy() const { return dbRecord; }

  // Mode 0 replaces the device copy, any other mode the pending copy.
  void LoadConfig(const sRecordUserInfo_v2& record, int mode);
  sRecordUserInfo_v2 GetPendingConfig() const { return pending_dbRecord; }
  // The device acknowledged a write of this slot.
  void ConfirmPendingChanges();
  bool IsPendingTheSame() const { return SameUserRecord(pending_dbRecord, dbRecord); }

  // Feeds one hex chunk of `maxLen` record bytes that starts at `offset`.
  int ParseIncomingMsg(const QString& data, int offset, int maxLen, int mode, int DBstatus,
                       bool AddOn);
  int ParseRecord(const QString& recordHex, int mode, int DBstatus, bool AddOne);

 private:
  int checkBeforeWrite(int DBstatus, bool AddOne);

  UserRecordConflictDialog* dialog;
  int RecordIndex;
  bool pendingState = false;
  QStringList buf;
  uint8_t crc = 0;
  sRecordUserInfo_v2 dbRecord = EmptyUserRecord();
  sRecordUserInfo_v2 pending_dbRecord = EmptyUserRecord();
};
