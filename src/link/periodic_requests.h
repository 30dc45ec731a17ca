#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// What one tick of AutoRequestTimer sees of the window and the USB device.
struct PollingView {
  bool configLockTimedOut = false;
  bool windowReleased = true;  // isMovraActive
  int SelectedDevicePage = 0;
  bool usbConnected = false;
  int linkState = 0;
  int deviceType = 0;
  int layoutIndex = 0;
  // The captions of the tab path on screen for the USB connection, outermost first; empty when
  // the device's page set is not on screen.
  QStringList shownPath;
  std::optional<int> wirelessRows;  // unknown until the device has answered "zstatus\r"
  bool serviceModeVisible = false;
  int wirelessMode = 0;  // the wireless-mode byte of the Ulmar's and Sorvi's images
  int externalModule = 0;  // the Sorvi's external-module byte
  // The quick start guide of the USB connection: open (wizardOpen), there, and what its step needs.
  bool wizardOpen = false;
  bool guideExists = false;
  bool guideNeedsWireless = false;   // IsRFInfoRequired
  bool guideNeedsExtension = false;  // IsExtInfoRequired
};

// What the tick does: stop the timer, give the wireless managers of the device type their
// permission, and send at most one request (the keypad pair counts as one).
struct PollingTick {
  bool stopTimer = false;
  std::optional<bool> wirelessPermission;
  QByteArray request;
  bool keypads = false;  // the keypad status pair
  bool sendsNothing() const { return request.isEmpty() && !keypads; }
};

PollingTick choosePollingRequest(const PollingView& view);
