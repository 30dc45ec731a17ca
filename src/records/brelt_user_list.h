#pragma once

// The Brelt's user-number list on its USB drive: "telnum.dbm" of 16-byte number records beside
// the "version.ini" that names the firmware.

#include <functional>

#include "core/state_block.h"
#include "link/usb_drive.h"
#include "records/older_user_list.h"

class BreltUserList {
 public:
  // The Brelt's version check: non-zero when a version text is one of its versions.
  using VersionCheck = std::function<int(const char* versionText, ConnectionRecord& usb)>;

  BreltUserList(UsbDriveLink& drive, buffer& block, VersionCheck isBreltVersion);

  // Reads the list from the drive into `table`: status 17 while reading, 23 when loaded, 20 with
  // its message when the drive, "version.ini" or "telnum.dbm" fails. True when the table was
  // loaded (the page then offers its buttons); false leaves the table as it was.
  bool brelt_read_telnum(UserListTable& table);
  // "telnum.dbm" of the drive found last into the user-data area and the table.
  bool USERdataTable(UserListTable& table);
  // Writes the whole table to "telnum.dbm": status 2, or 5 with its message; a row that cannot
  // be written stops the save before the file is touched (status 57, the row named).
  bool brelt_save_tofile(const UserListTable& table);

 private:
  ConnectionRecord& usb() { return block_.connections[kUsbConnection]; }
  bool findDrive();
  bool fail(const QString& message, int status);

  UsbDriveLink& drive_;
  buffer& block_;
  VersionCheck isBreltVersion_;
};
