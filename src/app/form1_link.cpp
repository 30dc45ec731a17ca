#include <QScreen>
#include <QStatusBar>

#include "app/form1.h"
#include "texts/texts.h"
#include "ui/shell/hid_manager_window.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/window_placement.h"
#include "core/error_log.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/identification.h"
#include "link/version_tables.h"

// ---- the window side of the command layer

bool Form1LinkWindow::startPageExists() { return window_.controlsList.count(Form1::StartPageKey) > 0; }

void Form1LinkWindow::showUsbPanelState(int state) {
  usbPanelState = state;
  if (IndicationManagement* page = window_.startPage()) page->set_StartPageUsbDevState(state);
}

void Form1LinkWindow::showHeaderState(int state) {
  headerState = state;
  if (IndicationManagement* page = window_.startPage()) page->set_HeaderDevState(state);
}

void Form1LinkWindow::showIdentifiedDevice(const QString& model, const QString& firmware) {
  headerState = UsbConnected;
  IndicationManagement* page = window_.startPage();
  if (!page) return;
  page->set_StartPageUsbDevName(model);
  page->set_StartPageUsbDevFw(firmware);
  page->set_HeaderDevName(model);
  page->set_HeaderDevFw(firmware);
  page->set_HeaderDevState(UsbConnected);
  // A device that keeps no configuration to read (the managed devices) has its page at once.
  const FamilyPageOps* ops = window_.familyPages.find(window_.record(kUsbConnection).deviceType);
  if (ops && ops->build && !ops->decode) page->IsUsbConfigAvailable(true);
}

void Form1LinkWindow::showUsbStatusLabel(bool connected, const QString& text) {
  usbLabelConnected = connected;
  usbLabelText = text;
  window_.showUsbStatusLabel(connected, text);
}

void Form1LinkWindow::DevicePageStatus(bool enabled) {
  devicePageEnabled = enabled;
  window_.DevicePageStatus(enabled);
}

void Form1LinkWindow::stopOperationTimers() {
  for (QTimer* timer : {&window_.timer2, &window_.timer3, &window_.WriteHidTimer, &window_.ClockRefreshTimer})
    timer->stop();
  // Every waiter of timer10 belongs to the device that went: a chain's next step too.
  window_.timer10.end();
  window_.FlAdditionalMod = 0;
}

// A command's watch never takes timer10 from a chain or from another request's watch.
void Form1LinkWindow::armReplyWatchdog(int milliseconds) {
  if (window_.timer10.idle()) window_.timer10.arm(ReplyWatchTimer::Waiter::Command, milliseconds);
}

int Form1LinkWindow::firmwareReflashState() { return window_.HidFirmwareIsReflashingStateId; }

void Form1LinkWindow::FirmwareReflashState(int state) { window_.FirmwareReflashState(state); }

// The pending action, the queued lines and the half-collected dump all belong to the device that
// went away.
void Form1LinkWindow::dropPendingAction() { window_.transferLinkLost(); }

void Form1LinkWindow::forgetPreviousDevice() {
  // A reflash keeps the image for the same device coming back with its new firmware.
  ConnectionRecord& usb = window_.record(kUsbConnection);
  if (window_.HidFirmwareIsReflashingStateId == 0) usb.pageLoaded = 0;
  window_.familyPages.hideViews(kUsbConnection);
  if (window_.sharedReplies) window_.sharedReplies->forget(kUsbConnection);
  window_.markShownPages(kUsbConnection);
  if (IndicationManagement* page = window_.startPage()) page->forgetUsbDevice();
}

void Form1LinkWindow::resetAfterLinkLoss() {
  forgetPreviousDevice();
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

QString Form1LinkWindow::text(const char* key, const QString& english) {
  const QString translated = Texts::named(QString::fromLatin1(key));
  return translated.isEmpty() ? english : translated;
}

// ---- Form1's forwards into the link and the command layer

void Form1::startHidLink(std::unique_ptr<DevicePort> port) {
  disposeHidLink();
  VersionTables::load();
  usbtool = std::make_unique<HIDControl>(std::move(port));
  hidCommandLayer = std::make_unique<HidCommandLayer>(*usbtool, *buf99, linkWindow);
  // A device the system lists but will not let the tool open is explained on the start page.
  connect(usbtool.get(), &HIDControl::AccessProblemChanged, this, [this](const QString& problem) {
    if (IndicationManagement* page = startPage()) {
      page->StartPageUsbStateMsg(problem);
      page->IsUsbWarning(!problem.isEmpty());
    }
  });
  installFamilyParsers();
  hidCommandLayer->setDiagnosticCheck(
      [this](const char* text, int length) { return CheckHIDForDiagnosticPackets(text, length); });
  connect(usbtool.get(), &HIDControl::LogEntryAdded, this, [this](const QString& text, bool advanced) {
    if (usbLogWindow) usbLogWindow->ShowMessage(HidManagerWindow::entryFor(text, advanced));
  });
}

void Form1::disposeHidLink() {
  delete usbLogWindow.data();  // the link's window goes with it
  hidCommandLayer.reset();
  usbtool.reset();  // stops the link thread and waits for it
}

void Form1::OpenManagerWindow() {
  if (usbLogWindow) {
    usbLogWindow->ShowManagerWindow();
    return;
  }
  usbLogWindow = new HidManagerWindow(this);
  RenewHIDManagerText();
  usbLogWindow->show();
  // Beside the main window, so the log never hides the pages it reports on; placed once shown,
  // when its layout has given it its size.
  if (const QScreen* shown = screen())
    usbLogWindow->move(besideWindow(frameGeometry(), usbLogWindow->frameGeometry().size(), shown->availableGeometry()));
  usbLogWindow->LogEntrie(QStringLiteral("clear"));  // a new window starts empty
}

void Form1::RenewHIDManagerText() {
  if (!usbLogWindow) return;
  QHash<QString, QString> words;
  for (const QString& english : HidManagerWindow::translatedWords()) words[english] = Texts::translate(english);
  usbLogWindow->RenewWindowText(words);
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

void Form1::PrintHidMsg(const QString& text, bool advanced) {
  if (hidCommandLayer) hidCommandLayer->PrintHidMsg(text, advanced);
}

void Form1::RenewRevision(int connection, int32_t) {
  try {
    if (connection != SelectedDevicePage) return;
    linkWindow.keypadLabels =
        keypadRevisionTexts(record(connection), linkWindow.text("Taskel_str", QStringLiteral("Taskel")),
                            linkWindow.text("Ubrin_str", QStringLiteral("Ubrin")));
  } catch (const std::exception& error) {
    ErrorToFile(error, "RenewRevision");
  }
}

QString Form1::usbAccessProblem() const { return usbtool ? usbtool->accessProblem() : QString(); }
