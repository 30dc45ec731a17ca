// One polling tick as a table: the guards, each row with its condition on and off, and the
// wireless managers' permission.
#include <gtest/gtest.h>

#include <functional>

#include "link/periodic_requests.h"

namespace {

// One row of the table: the state of the device and window, and the tick expected from it.
// permission has three values: true or false tells the wireless managers something, while nullopt
// means the tick says nothing about them.
struct PollingCase {
  const char* name;
  int deviceType;
  int layoutIndex;
  QStringList path;
  // An empty function is allowed and means that the common starting state is used as it is.
  std::function<void(PollingView&)> adjust;  // the case's other state
  QByteArray request;                        // "keypads" for the keypad pair
  std::optional<bool> permission;
  // Only the two cases without a usable device, one unplugged and one with its link lost, set
  // this; a tick that merely has nothing to ask keeps the timer running.
  bool stops = false;
};

class PollingTest : public ::testing::TestWithParam<PollingCase> {};

// Starts from a connected, identified device with the given page shown, so each case states only
// how it differs from that.
TEST_P(PollingTest, SendsTheFirstMatchingRowOfTheShownPage) {
  const PollingCase& c = GetParam();
  PollingView view;
  view.usbConnected = true;
  view.linkState = 1;
  view.deviceType = c.deviceType;
  view.layoutIndex = c.layoutIndex;
  view.shownPath = c.path;
  // Runs after the common state is filled in, because some cases take back part of it, such as
  // usbConnected or linkState.
  if (c.adjust) c.adjust(view);
  const PollingTick tick = choosePollingRequest(view);
  // The keypad pair is signalled by a flag instead of a request text, so it is folded into one
  // word to let a single column cover both.
  EXPECT_EQ(tick.keypads ? QByteArray("keypads") : tick.request, c.request);
  // Compares the optional itself, so an expected false does not pass when the tick left the
  // permission unset.
  EXPECT_EQ(tick.wirelessPermission, c.permission);
  EXPECT_EQ(tick.stopTimer, c.stops);
}

// A page is named by its captions from the outer page to the inner tab.
const QStringList kWireless{"Zones", "Wireless Devices"};
// Two pages share the inner caption Keyboards, so the outer one has to count as well: at layout 3
// the Norvel asks zstatus on this page but the keypads on the peripheral one.
const QStringList kZoneKeyboards{"Zones", "Keyboards"};
const QStringList kPeripheralKeyboards{"Peripheral Devices", "Keyboards"};
const QStringList kManagement{"System", "Management"};
// This page sends no request of its own; what it affects is the permission, which some families
// tie to their wireless mode.
const QStringList kWirelessManagement{"Wireless Device Management"};
// Sets a known number of rows in the wireless grid. Cases that skip it leave the count unknown,
// and that is not the same as 0: the Tavel polls an unknown grid but not an empty one.
auto rows(int n) { return [n](PollingView& v) { v.wirelessRows = n; }; }
// The management page alone is not enough to poll the service mode; the control has to be visible
// too, as SorviServiceModeHidden shows.
auto serviceModeShown = [](PollingView& v) { v.serviceModeVisible = true; };
// The guide open on the USB connection, and what its step needs.
auto guide(bool wireless, bool extension) {
  // Captures by value, since the arguments are gone by the time the case runs.
  return [=](PollingView& v) {
    v.wizardOpen = true;
    // Being open and existing are separate states. GuideOpenButGone sets only the first, and the
    // shown page then decides again.
    v.guideExists = true;
    // While the guide is open its step replaces the shown page: with this set, the permission is
    // granted on the device list, and without it the permission is refused even on the management
    // page.
    v.guideNeedsWireless = wireless;
    v.guideNeedsExtension = extension;
  };
}

// Many rows come in pairs on either side of a layout limit. The Zelko signal starts at layout 6
// and its module status at 11. Norvel temperatures are asked at 12 but not at 1 or 13. An empty
// Norvel grid is polled at layout 3 but not at 2. Most guard cases leave the permission unset, but
// a page set that is not on screen refuses it. The extension command needs three things at once: a
// Sorvi, a guide step that wants it and a module present.
INSTANTIATE_TEST_SUITE_P(
    Rows, PollingTest,
    ::testing::Values(
        // the guards
        PollingCase{"RemoteShownPollsNothingButKeepsTheTimer", 14, 3, kWireless,
                    [](PollingView& v) { v.SelectedDevicePage = 1; }, "", std::nullopt},
        PollingCase{"WindowLocked", 14, 3, kWireless, [](PollingView& v) { v.windowReleased = false; }, "", std::nullopt},
        PollingCase{"LockTimedOut", 14, 3, kWireless, [](PollingView& v) { v.configLockTimedOut = true; }, "", std::nullopt},
        PollingCase{"NoDeviceStopsTheTimer", 14, 3, kWireless, [](PollingView& v) { v.usbConnected = false; }, "",
                    std::nullopt, true},
        PollingCase{"DeviceLostStopsTheTimer", 14, 3, kWireless, [](PollingView& v) { v.linkState = 2; }, "",
                    std::nullopt, true},
        PollingCase{"PageSetNotOnScreen", 14, 3, {}, {}, "", false},
        PollingCase{"OtherFamily", 10, 3, kWireless, {}, "", std::nullopt},
        // the communicator
        PollingCase{"ZelkoGsmSignal", 15, 6, {"System", "Advanced", "Voice Calls Settings"}, {}, "GetGSMsigmal\r", std::nullopt},
        PollingCase{"ZelkoGsmSignalOldLayout", 15, 5, {"System", "Advanced", "Voice Calls Settings"}, {}, "", std::nullopt},
        PollingCase{"ZelkoModuleStatus", 15, 11, {"System", "System Parameters"}, {}, "msstatus\r", std::nullopt},
        PollingCase{"ZelkoModuleStatusOldLayout", 15, 10, {"System", "System Parameters"}, {}, "", std::nullopt},
        // the PIR units
        PollingCase{"TavelGridUnknown", 6, 1, kWireless, {}, "zstatus\r", false},
        PollingCase{"TavelGridEmpty", 6, 1, kWireless, rows(0), "", false},
        PollingCase{"TavelGridRows", 6, 1, kWireless, rows(4), "zstatus\r", false},
        PollingCase{"TavelWirelessPage", 6, 1, kWirelessManagement, {}, "", true},
        PollingCase{"UlmarWirelessPageWithoutMode", 16, 1, kWirelessManagement, {}, "", false},
        PollingCase{"SorviWirelessPageWithMode", 19, 1, kWirelessManagement, [](PollingView& v) { v.wirelessMode = 1; },
                    "", true},
        PollingCase{"UlmarTemperature", 16, 1, {"Peripheral Devices", "Temperature Sensor"}, {}, "Temp\r", false},
        PollingCase{"TavelHasNoTemperatureRow", 6, 1, {"Peripheral Devices", "Temperature Sensor"}, {}, "", false},
        PollingCase{"SorviServiceMode", 19, 1, kManagement, serviceModeShown, "getservicemodestatus\r", false},
        PollingCase{"SorviServiceModeHidden", 19, 1, kManagement, {}, "", false},
        // the quick start guide open on a PIR unit
        PollingCase{"GuideNeedsWireless", 6, 1, kWireless, guide(true, false), "", true},
        PollingCase{"GuideNeedsNothing", 6, 1, kWirelessManagement, guide(false, false), "", false},
        PollingCase{"GuideOnUlmarWithoutMode", 16, 1, kWireless, guide(true, false), "", false},
        PollingCase{"SorviGuideAsksItsExtensionModule", 19, 7, kWireless,
                    [](PollingView& v) { guide(false, true)(v); v.externalModule = 1; }, "EXTCOMAND=7\r", false},
        PollingCase{"SorviGuideWithoutExtensionModule", 19, 7, kWireless, guide(false, true), "", false},
        PollingCase{"TavelGuideNeverAsksTheExtension", 6, 7, kWireless,
                    [](PollingView& v) { guide(false, true)(v); v.externalModule = 1; }, "", false},
        PollingCase{"GuideOpenButGone", 6, 1, kWirelessManagement, [](PollingView& v) { v.wizardOpen = true; }, "", true},
        // the Mavrel
        PollingCase{"MavrelGridUnknown", 7, 5, kWireless, {}, "zstatus\r", false},
        PollingCase{"MavrelGridEmpty", 7, 5, kWireless, rows(0), "", false},
        PollingCase{"MavrelZoneKeyboards", 7, 5, kZoneKeyboards, {}, "keypads", false},
        PollingCase{"MavrelPeripheralKeyboards", 7, 5, kPeripheralKeyboards, {}, "keypads", false},
        PollingCase{"MavrelWirelessPage", 7, 5, kWirelessManagement, {}, "", true},
        PollingCase{"MavrelNoThermostat", 7, 5, {"Control / Scheduler", "Thermostat Options"}, {}, "", false},
        // the Norvel
        PollingCase{"NorvelGridEmptyOldLayout", 14, 2, kWireless, rows(0), "", false},
        PollingCase{"NorvelGridRowsOldLayout", 14, 2, kWireless, rows(2), "zstatus\r", false},
        PollingCase{"NorvelGridEmptyLayout3", 14, 3, kWireless, rows(0), "zstatus\r", false},
        PollingCase{"NorvelKeyboardsLayout2", 14, 2, kZoneKeyboards, {}, "keypads", false},
        PollingCase{"NorvelZonesLayout3", 14, 3, kZoneKeyboards, {}, "zstatus\r", false},
        PollingCase{"NorvelOtherZonesTab", 14, 3, {"Zones", "Zone Names"}, {}, "zstatus\r", false},
        PollingCase{"NorvelPeripheralKeyboards", 14, 3, kPeripheralKeyboards, {}, "keypads", false},
        PollingCase{"NorvelTemperatures", 14, 12, {"Peripheral Devices", "Temperature Sensors"}, {}, "gettemps\r", false},
        PollingCase{"NorvelTemperaturesFrom13", 14, 13, {"Peripheral Devices", "Temperature Sensors"}, {}, "", false},
        PollingCase{"NorvelTemperaturesLayout1", 14, 1, {"Peripheral Devices", "Temperature Sensors"}, {}, "", false},
        PollingCase{"NorvelServiceMode", 14, 9, kManagement, serviceModeShown, "getservicemodestatus\r", false},
        PollingCase{"NorvelThermostatGrantsTheManager", 14, 9, {"Control / Scheduler", "Thermostat Options"}, {}, "", true},
        PollingCase{"NorvelWirelessPage", 14, 9, kWirelessManagement, {}, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
