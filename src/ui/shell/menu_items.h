#pragma once

#include <optional>

// Which menu and toolbar items a page shows, by its page code (0 the start page, else the
// device type code of the model page).
namespace shell {

struct PageItems {
  bool startPages;            // "Start Page", "Setup", "Update"
  bool backToControlCenter;
  bool deviceInfo;
  bool deviceActivity;
  bool quickStart;            // "Launch Quick Start Guide"
  bool diagnosticTool;        // "Launch Diagnostic Tool"
};

struct DeviceItems {
  bool files;          // "Load From File", "Save To File"
  bool dateTime;       // "Set Device Date/Time"
  bool eventsLog;      // "Get Events Log", "Clear Events Log"
  bool firmwareCheck;  // "Check for Firmware Updates"
  bool sms;
};

// The page items of a code; none for a code that leaves them as they are (11, above 19).
std::optional<PageItems> pageItemsFor(int code);
// The device items; the events log of a Zelko depends on its layout.
DeviceItems deviceItemsFor(int code, int layoutIndex);
// Codes whose pages show the quick start button: the PIR units with a guide.
bool showsQuickStart(int code);

}  // namespace shell
