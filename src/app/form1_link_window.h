#pragma once

#include <QString>

#include <array>

#include "link/link_window.h"

class Form1;

// The main window's side of what the HID command layer shows. It keeps what it was told, so
// that the start page and the status strip can show it, and acts on the window's own timers and
// flags.
class Form1LinkWindow final : public LinkWindow {
 public:
  explicit Form1LinkWindow(Form1& window) : window_(window) {}

  bool startPageExists() override;
  void showUsbPanelState(int state) override;
  void showHeaderState(int state) override;
  void showUsbStatusLabel(bool connected, const QString& text) override;
  void DevicePageStatus(bool enabled) override;
  void stopOperationTimers() override;
  void armReplyWatchdog(int milliseconds) override;
  int firmwareReflashState() override;
  void FirmwareReflashState(int state) override;
  void resetAfterLinkLoss() override;
  void forgetPreviousDevice() override;
  void dropPendingAction() override;
  bool takeBootMode() override;
  QString text(const char* key, const QString& english) override;
  void showIdentifiedDevice(const QString& model, const QString& firmware) override;

  // What the start page and the status strip show of the USB link.
  int usbPanelState = UsbNotConnected;
  int headerState = UsbNotConnected;
  bool usbLabelConnected = false;
  QString usbLabelText;
  bool devicePageEnabled = true;  // what the window was last told
  // Stand-in: the four keypad labels of the device information area come with the window shell.
  std::array<QString, 4> keypadLabels;

  // The SIM PIN request's state (the PIN parser's, form1_pin.cpp, keeps it here), the start-up
  // wait and the automatic firmware check of a Sorvi.
  int IsPinRequestOpened = 0;
  int iniTime = 0;
  bool IsAutoCheckFwRequered = true;  // due from start-up and again after each lost link

 private:
  Form1& window_;
};
