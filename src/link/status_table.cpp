/*
 * Maps each known status code to what the status display should do with it: the text, whether the
 * progress bar shows, how the window lock changes and which follow-up runs. The rows are constant
 * data and hold no logic; findStatusRow() hands out a pointer to one of them, and the display acts
 * on it. A null text means the row itself brings no text, as for codes 33 or 72, whereas
 * kNoStatusText is a text that replaces the previous one. Rows may add a prefix and a suffix as
 * sixth and seventh values. Gaps between codes are allowed, but the order is not free, because the
 * lookup depends on it.
 */
#include "link/status_table.h"

#include <algorithm>
#include <iterator>

namespace {
using L = StatusLock;
using F = StatusFollowUp;

// Ordered by code, so a lookup is a binary search.
constexpr StatusRow kRows[] = {
    {1, "Writing Settings...", true, L::Unchanged, F::None},
    {2, "Write OK", false, L::Release, F::WriteFinished},
    {3, "Reading Settings...", true, L::Lock, F::None},
    // The follow-up decides the release: a read during a firmware upgrade keeps the lock.
    {4, "Read OK", false, L::Unchanged, F::ReadFinished},
    {5, "Write ERROR", false, L::Release, F::WriteFailed},
    {6, "No response received!", false, L::Release, F::None},
    {7, "Adding Wireless device ...", false, L::Unchanged, F::None},
    {8, "Removing Wireless device ...", false, L::Unchanged, F::None},
    {10, "Installation failed. Please try again.", false, L::Release, F::WirelessAddFailed},
    {11, "Wireless device is added successfully", false, L::Release, F::WirelessAdded},
    {12, "Wireless device is removed successfully", false, L::Release, F::WirelessRemoved},
    {13, "Unable to uninstall. Please try again.", false, L::Release, F::WirelessRemoveFailed},
    {16, "Clock is set.", false, L::Release, F::ClockSet},
    {17, "Reading Database...", true, L::Unchanged, F::None},
    {18, "Log File Clear OK", false, L::Release, F::None},
    {19, kNoStatusText, false, L::Release, F::None},
    {20, "Read ERROR", false, L::Release, F::ReadFailed},
    {21, "File .cfg is created successfully. ", false, L::Unchanged, F::None},
    {22, "File .cfg is uploaded successfully. ", false, L::Unchanged, F::FileLoaded},
    {23, "Database Read OK", false, L::Release, F::None},
    {28, "Database Write OK", false, L::Release, F::None},
    {29, "Save OK.", false, L::Release, F::None},
    {30, "Database is uploaded from file.", false, L::Release, F::None},
    {32, "Reset To Default ...", false, L::Unchanged, F::None},
    {33, nullptr, false, L::Unchanged, F::RereadAfterWirelessAdd},
    {34, nullptr, false, L::Unchanged, F::RereadAfterWirelessRemove},
    {36, "Clearing Log File...", false, L::Lock, F::None},
    {37, "Log File Clear Error.", false, L::Release, F::None},
    {38, "Setting system clock...", false, L::Unchanged, F::None},
    {41, "Checking Audio files...", false, L::Unchanged, F::None},
    {42, "Read OK", false, L::Release, F::None},
    {44, "Audio File Read OK", false, L::Release, F::None},
    {45, "Writing Audio File...", true, L::Unchanged, F::None},
    {46, "Deleting Audio File...", true, L::Unchanged, F::None},
    {47, "Audio File Write OK", false, L::Release, F::None},
    {48, "Audio File Delete OK", false, L::Release, F::None},
    {49, "Audio File Write ERROR", false, L::Release, F::None},
    {50, "Audio File Delete ERROR", false, L::Release, F::None},
    {51, "Reading Log File...", true, L::Unchanged, F::None},
    {52, "Log File Read OK", false, L::Release, F::None},
    {53, "Reading Audio File...", true, L::Unchanged, F::None},
    // The status button then shows the prefix twice, as the devices' users know it.
    {54, "Read OK", false, L::Release, F::None, " >> "},
    {55, "Receiving Log data...", true, L::Unchanged, F::None},
    {56, "Log reading finished. New .csv file is created.", true, L::Unchanged, F::None},
    {57, "Write WARNING", false, L::Release, F::None},
    {59, "Device is Locked", false, L::Release, F::None},
    {60, "Connection closed.", false, L::Release, F::LinkLost},
    {61, nullptr, false, L::Unchanged, F::RereadAfterIButtonAdd},
    {62, "New iButton key Added", false, L::Release, F::IButtonReadBack},
    {63, "Device Initializing", false, L::LockWhilePageShown, F::None, "", "..."},
    {64, "Can not proceed: GPRS is activated.", false, L::Release, F::GprsActive},
    {65, "Reset OK", false, L::Release, F::None},
    {67, "Testing Battery...", false, L::Release, F::None},
    {68, "Battery Test Completed", false, L::Release, F::None},
    {69, "Wireless Device Radar Refreshed", false, L::Release, F::None},
    // The firmware rows: their follow-ups set the final text, bar and lock.
    {70, "Requesting firmware info", false, L::Unchanged, F::None, "", "..."},
    {71, "Firmware Validation Failed", false, L::Release, F::FirmwareCheckFailed},
    {72, nullptr, false, L::Unchanged, F::FirmwareAvailable},
    {73, nullptr, false, L::Unchanged, F::FirmwareRecommended},
    {74, kNoStatusText, false, L::Release, F::FirmwareNeedsNewerTool},
    {75, kNoStatusText, false, L::Release, F::FirmwareRecommendedNeedsNewerTool},
    {76, "Firmware Validation Completed", false, L::Release, F::FirmwareUpToDate},
    {77, nullptr, false, L::Unchanged, F::FirmwareDownloaded},
    {78, "Firmware Download Failed", false, L::Release, F::FirmwareDownloadFailed},
    {80, "Reflashing", true, L::Unchanged, F::FirmwareReflashing, "", "..."},
    {81, "Firmware Install Failed", false, L::Release, F::FirmwareInstallFailed},
    {82, "Firmware Upgrade OK", false, L::Release, F::FirmwareUpgraded},
    {83, "Firmware Upgrade Failed", false, L::Release, F::FirmwareUpgradeFailed},
    {85, "Setting Device OFF", false, L::Unchanged, F::SwitchingOff},
};

// Compares each row with the one before it, starting at index 1 so that a predecessor exists.
// Equal codes fail as well as falling ones: 8 followed by 10 passes, while a second 10 after the
// first returns false. Duplicates must be refused because the lookup would find only the first of
// them.
constexpr bool rowsOrdered() {
  for (std::size_t i = 1; i < std::size(kRows); ++i)
    if (kRows[i - 1].code >= kRows[i].code) return false;
  return true;
}
// Checked while compiling, so a row added in the wrong place stops the build. Without it the
// binary search could miss rows at run time and their codes would be shown as unknown.
static_assert(rowsOrdered(), "status rows must stay ordered by code");
}  // namespace

// Returns null for a code without a row, which callers must test for. The pointer leads into the
// constant table, so it stays valid for the whole run and must not be freed.
const StatusRow* findStatusRow(int32_t code) {
  // Finds the first row whose code is not below the wanted one, which need not be a match: for
  // code 9 it stops at the row of code 10.
  const auto* found = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                       [](const StatusRow& row, int32_t c) { return row.code < c; });
  // The end test must come first, since a code above 85 yields the end position, which may not be
  // dereferenced. The comparison then sorts out the gaps: 10 is not 9, so code 9 gives null.
  return found != std::end(kRows) && found->code == code ? found : nullptr;
}

// The status display uses this to take the quick start width off the status button, so a page type
// added here also gets a narrower button.
bool pageShowsQuickStart(int pageType) { return pageType == 6 || pageType == 16 || pageType == 19; }
