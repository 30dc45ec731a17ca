/*
 * Decides what one tick of the polling timer does, from a snapshot of the window and the USB
 * device. choosePollingRequest first rules out ticks that must stay silent, then stops the timer
 * if the device is not connected and identified, then settles the wireless permission by device
 * type. Unless the wireless page or the open guide has claimed the tick, firstMatchingRow searches
 * the table by device type, tab path and condition. Nothing is carried from one tick to the next;
 * the result only describes what the caller is to do.
 */
#include "link/periodic_requests.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "link/identification.h"

namespace {

// As the second entry of a path it stands for whatever inner tab is shown.
const QString kAnyInnerTab = QStringLiteral("*");

// One polling row: the device types, the tab path it needs on screen, its further condition and
// its request. The first row of the device type that holds is sent.
struct PollingRow {
  std::vector<int> deviceTypes;
  std::vector<QStringList> paths;
  std::function<bool(const PollingView&)> condition;
  QByteArray request;  // empty: the keypad pair
};

// A path matches as a prefix: "Zones", "Wireless Devices" also holds when a deeper tab is shown
// below it. With the wildcard only the outer caption counts, and an empty shown path matches no
// row.
bool onPath(const QStringList& shown, const QStringList& path) {
  if (path.value(1) == kAnyInnerTab) return shown.size() >= 1 && shown.first() == path.first();
  return shown.mid(0, path.size()) == path;
}

// Until "zstatus\r" has been answered the grid's size is unknown: it is asked for then.
bool wirelessGridHasRows(const PollingView& view) { return !view.wirelessRows || *view.wirelessRows > 0; }
bool always(const PollingView&) { return true; }

const QStringList kWirelessZones{QStringLiteral("Zones"), QStringLiteral("Wireless Devices")};
const std::vector<QStringList> kKeyboards{{QStringLiteral("Peripheral Devices"), QStringLiteral("Keyboards")},
                                          {QStringLiteral("Zones"), QStringLiteral("Keyboards")}};
const QStringList kManagement{QStringLiteral("System"), QStringLiteral("Management")};
const QStringList kWirelessManagement{QStringLiteral("Wireless Device Management")};
const QStringList kThermostat{QStringLiteral("Control / Scheduler"), QStringLiteral("Thermostat Options")};

// Row order decides. A Norvel with layout 3 or higher on "Zones", "Keyboards" meets the wildcard
// row first and sends "zstatus\r"; its keypad pair is sent there only for layouts below 3.
const std::vector<PollingRow>& pollingRows() {
  static const std::vector<PollingRow> rows{
      {{DeviceZelko},
       {{QStringLiteral("System"), QStringLiteral("Advanced"), QStringLiteral("Voice Calls Settings")}},
       [](const PollingView& v) { return v.layoutIndex >= 6; },
       "GetGSMsigmal\r"},
      {{DeviceZelko},
       {{QStringLiteral("System"), QStringLiteral("System Parameters")}},
       [](const PollingView& v) { return v.layoutIndex >= 11; },
       "msstatus\r"},
      {{DeviceTavel, DeviceUlmar, DeviceSorvi}, {kWirelessZones}, wirelessGridHasRows, "zstatus\r"},
      {{DeviceUlmar, DeviceSorvi},
       {{QStringLiteral("Peripheral Devices"), QStringLiteral("Temperature Sensor")}},
       always,
       "Temp\r"},
      {{DeviceSorvi}, {kManagement}, [](const PollingView& v) { return v.serviceModeVisible; }, "getservicemodestatus\r"},
      {{DeviceMavrel}, {kWirelessZones}, wirelessGridHasRows, "zstatus\r"},
      {{DeviceMavrel}, kKeyboards, always, {}},
      {{DeviceNorvel},
       {kWirelessZones},
       [](const PollingView& v) { return wirelessGridHasRows(v) || v.layoutIndex >= 3; },
       "zstatus\r"},
      {{DeviceNorvel}, {{QStringLiteral("Zones"), kAnyInnerTab}}, [](const PollingView& v) { return v.layoutIndex >= 3; },
       "zstatus\r"},
      {{DeviceNorvel}, kKeyboards, always, {}},
      {{DeviceNorvel},
       {{QStringLiteral("Peripheral Devices"), QStringLiteral("Temperature Sensors")}},
       [](const PollingView& v) { return v.layoutIndex >= 2 && v.layoutIndex <= 12; },
       "gettemps\r"},
      {{DeviceNorvel}, {kManagement}, [](const PollingView& v) { return v.serviceModeVisible; }, "getservicemodestatus\r"},
  };
  return rows;
}

void firstMatchingRow(const PollingView& view, PollingTick& tick) {
  for (const PollingRow& row : pollingRows()) {
    if (std::find(row.deviceTypes.begin(), row.deviceTypes.end(), view.deviceType) == row.deviceTypes.end()) continue;
    const bool shown = std::any_of(row.paths.begin(), row.paths.end(),
                                   [&view](const QStringList& path) { return onPath(view.shownPath, path); });
    if (!shown || !row.condition(view)) continue;
    // The flag marks the keypad pair, whose request is empty; without it sendsNothing() would be
    // true for such a row.
    tick.request = row.request;
    tick.keypads = row.request.isEmpty();
    return;
  }
}

}  // namespace

PollingTick choosePollingRequest(const PollingView& view) {
  PollingTick tick;
  // These ticks leave the timer running even when the link is down, since this test comes before
  // the one that stops it.
  if (view.configLockTimedOut || !view.windowReleased || view.SelectedDevicePage != 0) return tick;
  if (!view.usbConnected || view.linkState != 1) {
    tick.stopTimer = true;
    return tick;
  }
  const bool wirelessShown = view.shownPath == kWirelessManagement;
  switch (view.deviceType) {
    case DeviceTavel: case DeviceUlmar: case DeviceSorvi: {
      // Tavel needs no mode byte. Ulmar and Sorvi with mode 0 get an explicit false, which differs
      // from a permission left unset.
      const bool modeOn = view.deviceType == DeviceTavel || view.wirelessMode != 0;
      tick.wirelessPermission = wirelessShown && modeOn;
      // While the guide is open it asks what its step needs, and the page's rows wait.
      if (view.wizardOpen && view.guideExists) {
        if (view.deviceType == DeviceSorvi && view.guideNeedsExtension && view.externalModule != 0)
          tick.request = "EXTCOMAND=7\r";
        tick.wirelessPermission = view.guideNeedsWireless && modeOn;
      }
      // Returning here keeps the table from adding a request, even when the open guide's step
      // needs none.
      if (wirelessShown || view.wizardOpen) return tick;
      break;
    }
    case DeviceMavrel: case DeviceNorvel:
      // A true permission ends the tick; a false one is still reported while the rows are
      // searched.
      tick.wirelessPermission =
          wirelessShown || (view.deviceType == DeviceNorvel && view.shownPath == kThermostat);
      if (*tick.wirelessPermission) return tick;
      break;
    case DeviceZelko: break;
    default: return tick;
  }
  firstMatchingRow(view, tick);
  return tick;
}
