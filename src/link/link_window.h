#pragma once

#include <QString>

// What the command layer changes in the window when the device comes and goes. The main window
// implements it; the defaults show nothing, for a link without a window.
class LinkWindow {
 public:
  // States of the start page's USB panel and of the header.
  enum UsbState { UsbNotConnected = 0, UsbConnected = 1, UsbDisconnected = 2, UsbPending = 3 };

  virtual ~LinkWindow() = default;

  virtual bool startPageExists() { return false; }
  virtual void showUsbPanelState(int state) { (void)state; }
  virtual void showHeaderState(int state) { (void)state; }
  // The status strip's USB label: green when connected, red otherwise.
  virtual void showUsbStatusLabel(bool connected, const QString& text) { (void)connected, (void)text; }
  virtual void DevicePageStatus(bool enabled) { (void)enabled; }
  // timer2, timer3, timer10, WriteHidTimer and ClockRefreshTimer: the running operations.
  virtual void stopOperationTimers() {}
  // timer10, the USB reply watchdog.
  virtual void armReplyWatchdog(int milliseconds) { (void)milliseconds; }
  // The firmware reflash state (84: the device restarts with new firmware).
  virtual int firmwareReflashState() { return 0; }
  virtual void FirmwareReflashState(int state) { (void)state; }
  // The flags of the start-up, PIN, polling and firmware checks a lost link resets, and the
  // queued configuration lines it discards.
  virtual void resetAfterLinkLoss() {}
  // The device the image was read from is gone or another one answers in its place: its image
  // is no longer offered for writing, and the start page and the header forget what they showed.
  virtual void forgetPreviousDevice() {}
  // A pulled cable drops the pending USB action, so nothing meant for it reaches the next device.
  virtual void dropPendingAction() {}
  // Whether the next loss was announced by a boot reset; clears the mark.
  virtual bool takeBootMode() { return false; }
  // The identified device's model and firmware, for the start page's USB panel and the header.
  virtual void showIdentifiedDevice(const QString& model, const QString& firmware) {
    (void)model, (void)firmware;
  }
  // A text of the interface language, or its English default.
  virtual QString text(const char* key, const QString& english) { return (void)key, english; }
};
