#pragma once

#include <cstdint>

// The status codes a connection record carries (ConnectionRecord::setStatus). The status display
// shows each by its row in link/status_table.cpp; 0 is no status at all.
namespace StatusCode {
enum : int32_t {
  // The configuration's write and read.
  Writing = 1,
  WriteFinished = 2,
  Reading = 3,
  ReadFinished = 4,
  WriteFailed = 5,
  NothingToReport = 19,  // shows "--"
  ReadFailed = 20,
  ConfigFileSaved = 21,
  ConfigFileLoaded = 22,
  WriteRefused = 57,  // "Write WARNING": the write never started

  // Wireless devices added and removed; an accepted change reads the configuration again.
  WirelessAddFailed = 10,
  WirelessAdded = 11,
  WirelessRemoved = 12,
  WirelessRemoveFailed = 13,
  WirelessAddAccepted = 33,
  WirelessRemoveAccepted = 34,
  RadarRefreshed = 69,

  // iButton keys: an accepted key reads the configuration again, then shows as added.
  IButtonAddAccepted = 61,
  IButtonAdded = 62,

  // The device clock.
  ClockSet = 16,
  SettingClock = 38,

  // The user database: its reply watchdog ran out, or the link went before the next write.
  NoResponse = 6,

  // The event database and the log files.
  ReadingDatabase = 17,
  ReadingLog = 51,
  LogCleared = 18,
  ClearingLog = 36,
  LogClearFailed = 37,
  LogRead = 52,
  EventLogRead = 54,  // a Contact ID log: " >> Read OK"
  ReceivingLog = 55,
  LogSaved = 56,  // the log is read and kept as a new .csv file

  // The user lists.
  DatabaseRead = 23,
  DatabaseWritten = 28,
  UserListSaved = 29,     // "Save OK.": exported to a file
  UserListLoaded = 30,    // imported from a file

  // The voice files in the device's memory.
  CheckingAudio = 41,
  WritingAudio = 45,
  DeletingAudio = 46,
  ReadingAudio = 53,

  // The link and the device's own state.
  DeviceLocked = 59,
  ConnectionLost = 60,
  DeviceInitializing = 63,
  GprsActive = 64,

  // The firmware check, download and upgrade.
  FirmwareChecking = 70,
  FirmwareCheckFailed = 71,
  FirmwareAvailable = 72,
  FirmwareRecommended = 73,
  FirmwareNeedsNewerTool = 74,
  FirmwareRecommendedNeedsNewerTool = 75,
  FirmwareUpToDate = 76,
  FirmwareDownloaded = 77,
  FirmwareDownloadFailed = 78,
  FirmwareReflashing = 80,
  FirmwareInstallFailed = 81,
  FirmwareUpgraded = 82,
  FirmwareUpgradeFailed = 83,
};
}  // namespace StatusCode
