#pragma once

// The user-database cases of the device-file replies: the file information of a user list read,
// the record pieces, the write enable, the record writes and the busy file. Each reply goes either
// to the user database window (while it is in use) or to the older user list.

#include <QByteArray>

#include <functional>

struct ConnectionRecord;

struct UserDatabaseReplyRoute {
  int action = 0;            // the pending HID action; 13 reads a user list or database
  int UDatabaseEnabled = 0;  // not 0: the user database window is in use
  ConnectionRecord* usb = nullptr;
  std::function<void()> stopWatchdog;  // the transfer watchdog
  // The window's reply: the text from its key on, and the pause to keep after a write.
  std::function<void(const QByteArray& fromKey, int delay)> UDatabaseMsgReceived;
  // The older list: its capacity learned from the file information, and its record write.
  std::function<void(int maxRecords)> setListCapacity;
  std::function<void()> HID_WriteUserData;
  std::function<void()> readFailed;  // the older list's file is larger than the tool keeps
  std::function<void()> databaseCleared;  // "Database is cleared successfully." and the page idle
};

// The reply's user-database case, in the order the device-file replies are tried: true when the
// reply was one of them and has been handled.
bool ParseUserDatabaseReply(const QByteArray& reply, const UserDatabaseReplyRoute& route);
