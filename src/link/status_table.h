#pragma once

#include <cstdint>

// What each status code means to the user: the text the status display shows, whether the
// progress bar is shown, what happens to the window's busy lock, and which follow-up the display
// runs. The rows are data; the status display applies them (status_display.h).

enum class StatusLock : uint8_t {
  Unchanged,
  Lock,
  Release,
  LockWhilePageShown,  // locks only while a model page holds the configuration
};

// The follow-ups a row asks for beyond its text, bar and lock.
enum class StatusFollowUp : uint8_t {
  None,
  WriteFinished,           // 2
  ReadFinished,            // 4
  WriteFailed,             // 5
  WirelessAddFailed,       // 10
  WirelessAdded,           // 11
  WirelessRemoved,         // 12
  WirelessRemoveFailed,    // 13
  ClockSet,                // 16
  ReadFailed,              // 20
  FileLoaded,              // 22
  RereadAfterWirelessAdd,  // 33
  RereadAfterWirelessRemove,  // 34
  LinkLost,                // 60
  RereadAfterIButtonAdd,   // 61
  IButtonReadBack,         // 62
  GprsActive,              // 64
  SwitchingOff,            // 85
  FirmwareCheckFailed,     // 71
  FirmwareAvailable,       // 72
  FirmwareRecommended,     // 73
  FirmwareNeedsNewerTool,  // 74
  FirmwareRecommendedNeedsNewerTool,  // 75
  FirmwareUpToDate,        // 76
  FirmwareDownloaded,      // 77
  FirmwareDownloadFailed,  // 78
  FirmwareReflashing,      // 80
  FirmwareInstallFailed,   // 81
  FirmwareUpgraded,        // 82
  FirmwareUpgradeFailed,   // 83
};

struct StatusRow {
  int32_t code;
  const char* text;  // nullptr: the code shows no text
  bool progressBar;
  StatusLock lock;
  StatusFollowUp followUp;
  // Fixed marks around the translated text ("..." after an entry, " >> " before one).
  const char* before = "";
  const char* after = "";
};

// The row of a code, or nullptr for a code without one (such a code shows "--").
const StatusRow* findStatusRow(int32_t code);

// Fixed texts of the display.
inline constexpr const char* kNoStatusText = "--";
inline constexpr const char* kStatusPrefix = " >> ";

// Toolbar geometry of the status button: its width beside a hidden and a shown progress bar.
inline constexpr int kStatusButtonWidthAlone = 395;
inline constexpr int kStatusButtonWidthWithBar = 293;
inline constexpr int kStatusButtonHeight = 22;
// The page codes whose toolbar also holds the quick start button and its separator.
bool pageShowsQuickStart(int pageType);
