#pragma once

#include <QString>

#include <functional>

#include "core/state_block.h"

// What the controllers' version decides about their user lists.
struct UserDatabaseSwitches {
  // 0: the older user-number list; 1: the user database window; 2: that window with a 150 ms
  // pause after each acknowledged record write (the firmware that needs it).
  int UDatabaseEnabled = 0;
  // The Feskal list carries valid-from times (the 56-byte record).
  bool UdatabaseModified = false;
};

// The build of a version text: the third dotted number, its first two digits when longer;
// -1 when the text has no third number.
int versionBuild(const QString& versionText);

// The Dunvi rule: layout 4 from build 2 on gives 1, layout 6 gives 2, any layout of 8 or more 1,
// everything else 0.
int dunviUserDatabaseMode(int layoutIndex, int build);
// The Feskal rule: valid-from columns on layout 4 from build 1 on, and on every later layout.
bool feskalValidFrom(int layoutIndex, int build);

// Look the firmware of a version reply up in the family's table (the shared version lookup, with
// `beginLookup` first for the USB connection) and set the switches; the matched row, or -1 (the
// switches then take their older-list values).
int VersionParserDunvi(const char* reply, int connection, ConnectionRecord& record,
                       const std::function<void(int)>& beginLookup, UserDatabaseSwitches& switches);
int VersionParserFeskal(const char* reply, int connection, ConnectionRecord& record,
                        const std::function<void(int)>& beginLookup, UserDatabaseSwitches& switches);

// Bytes of one user record on the device (DuombazesIrasoDydis): 16 for the Brelt and the first
// two Dunvi layouts, 56 with valid-from times, else 52.
int userRecordSize(int deviceType, int layoutIndex, const UserDatabaseSwitches& switches);
