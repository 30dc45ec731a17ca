#pragma once

#include <QString>

// What the command layer changes in the window when the device comes and goes. The main window
// implements it; tests implement it to record what the window would show.
class LinkWindow {
 public:
  // States of the start page's USB panel and of the header.
  enum UsbState { UsbNotConnected = 0, UsbConnected = 1, UsbDisconnected = 2, UsbPending = 3 };

  virtual ~LinkWindow() = default;

  virtual bool startPageExists() = 0;
  virtual void showUsbPanelState(int state) = 0;
  virtual void showHeaderState(int state) = 0;
  // The status strip's USB label: green when connected, red otherwise.
  virtual void showUsbStatusLabel(bool connected, const QString& text) = 0;
  virtual void DevicePageStatus(bool enabled) = 0;
  // timer2, timer3, timer10, WriteHidTimer and ClockRefreshTimer: the running operations.
  virtual void stopOperationTimers() = 0;
  // timer10, the USB reply watchdog.
  virtual void armReplyWatchdog(int milliseconds) = 0;
  // The firmware reflash state (84: the device restarts with new firmware).
  virtual int firmwareReflashState() = 0;
  virtual void FirmwareReflashState(int state) = 0;
  // The flags of the start-up, PIN, polling and firmware checks a lost link resets, and the
  // queued configuration lines it discards.
  virtual void resetAfterLinkLoss() = 0;
  // A pulled cable drops the pending USB action, so nothing meant for it reaches the next device.
  virtual void dropPendingAction() = 0;
  // Whether the next loss was announced by a boot reset; clears the mark.
  virtual bool takeBootMode() = 0;
  // A text of the interface language, or its English default.
  virtual QString text(const char* key, const QString& english) = 0;
};
