#include <QStatusBar>

#include "app/form1.h"
#include "core/error_log.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/version_tables.h"

// ---- the window side of the command layer

bool Form1LinkWindow::startPageExists() { return window_.controlsList.count(Form1::StartPageKey) > 0; }

void Form1LinkWindow::showUsbStatusLabel(bool connected, const QString& text) {
  usbLabelConnected = connected;
  usbLabelText = text;
  // Stand-in: the status strip's coloured USB label comes with the window shell.
}

void Form1LinkWindow::stopOperationTimers() {
  for (QTimer* timer : {&window_.timer2, &window_.timer3, &window_.timer10, &window_.WriteHidTimer,
                        &window_.ClockRefreshTimer})
    timer->stop();
}

void Form1LinkWindow::armReplyWatchdog(int milliseconds) {
  window_.timer10.setInterval(milliseconds);
  window_.timer10.start();
}

int Form1LinkWindow::firmwareReflashState() { return window_.HidFirmwareIsReflashingStateId; }

void Form1LinkWindow::FirmwareReflashState(int state) {
  window_.HidFirmwareIsReflashingStateId = state;
}

// The pending action, the queued lines and the half-collected dump all belong to the device that
// went away.
void Form1LinkWindow::dropPendingAction() { window_.transferLinkLost(); }

void Form1LinkWindow::resetAfterLinkLoss() {
  window_.ProceedFromStartHidEnabled = false;
  IsPinRequestOpened = 0;
  iniTime = 0;
  IsAutoCheckFwRequered = true;
  window_.writeBuffer.clear();
}

bool Form1LinkWindow::takeBootMode() {
  const bool wasSet = window_.bootModeOn != 0;
  window_.bootModeOn = 0;
  return wasSet;
}

QString Form1LinkWindow::text(const char*, const QString& english) {
  // Stand-in: the interface language tables answer here once they are on the window.
  return english;
}

// ---- Form1's forwards into the link and the command layer

void Form1::startHidLink(std::unique_ptr<DevicePort> port) {
  disposeHidLink();
  VersionTables::load();
  usbtool = std::make_unique<HIDControl>(std::move(port));
  hidCommandLayer = std::make_unique<HidCommandLayer>(*usbtool, *buf99, linkWindow);
  installFamilyParsers();
}

void Form1::disposeHidLink() {
  hidCommandLayer.reset();
  usbtool.reset();  // stops the link thread and waits for it
}

int Form1::WriteToHid(const char* text, uint32_t length) { return hidCommands().WriteToHid(text, length); }
void Form1::SendMsgToDevice(const QString& text) { hidCommands().SendMsgToDevice(text); }
int Form1::CheckHidConnection() { return hidCommands().CheckHidConnection(); }

void Form1::UpdateStatus(bool present) {
  if (hidCommandLayer) hidCommandLayer->UpdateStatus(present);
}

void Form1::HidParserControl(const QByteArray& message) {
  if (hidCommandLayer) hidCommandLayer->HidParserControl(message);
}

void Form1::SwitchToDeviceParsers(const char* text) {
  if (hidCommandLayer) hidCommandLayer->SwitchToDeviceParsers(text);
}

QString Form1::usbAccessProblem() const { return usbtool ? usbtool->accessProblem() : QString(); }
