#pragma once

// The controller's list of user numbers, "telnum.dbm", as the HID file commands reach it:
//
//   "ropen:<pw>,telnum.dbm\r" -> "FILEInfo->rfilesize:<capacity>,used:<records>,recsize:<size>\r\n",
//                            "rfilesize:<bytes>\r\n", then the file in "rfd:<offset>:<n>:<hex>\r\n"
//                            pieces of 16 bytes, the last one "rfe:..."; an empty file ends
//                            with "rfilesize:0\r\n". A wrong password: "ropen:wrong psw\r\n".
//   "writeparam:<bytes>,<pw>\r" -> "writeparam:ok\r\n" and a new list of that many bytes is
//                            awaited; 0 empties the list: "writeparam:delete\r\n". More bytes
//                            than the capacity: "writeparam:error\r\n"; a wrong password
//                            "writeparam:wrong psw\r\n".
//   "dwrite:<rows>,<offset>,<hex>\r" -> the record is stored at its offset; once every byte of
//                            the awaited list has come, the list is kept and "dwrite:ok\r\n"
//                            sent. A record outside the awaited list: "dwrite:error\r\n".
//   Scenario "list-no-ack": records are stored but never acknowledged. Scenario
//   "pull-mid-write": the cable is pulled when the second record arrives.

#include "sim_options.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>

#include <optional>

namespace sim {

inline constexpr char kListNoAck[] = "list-no-ack";

struct UserListReply {
  QList<QByteArray> replies;
  bool pullCable = false;
};

// What a test may look at: the list the device keeps and when each record came, in ms from the
// device's start.
struct UserListSnapshot {
  QByteArray file;
  QList<qint64> recordTimesMs;
};

class UserListDevice {
 public:
  explicit UserListDevice(const Options& options);

  // The replies to a list command; nothing when the command is not one of them.
  std::optional<UserListReply> handle(const QByteArray& command);
  UserListSnapshot snapshot() const;

 private:
  UserListReply read(const QByteArray& password);
  UserListReply writePermission(const QByteArray& arguments);
  UserListReply record(const QByteArray& arguments);
  bool passwordRight(const QByteArray& password) const;
  int capacityBytes() const;

  Options options_;
  mutable QMutex mutex_;
  QByteArray file_;
  QList<qint64> recordTimes_;
  QElapsedTimer clock_;
  QByteArray pending_;
  QList<bool> pendingWritten_;
  bool awaiting_ = false;
  int recordsSeen_ = 0;
};

}  // namespace sim
