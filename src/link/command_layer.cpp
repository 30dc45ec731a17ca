/*
 * Queues commands on the HID link and follows the device through attach, identification, replies
 * and removal. An attach asks for the version. Each message then passes identification, the
 * diagnostic check if one is set, and the parser registered for the device type; after the parser,
 * the window is told if the device has changed. The USB connection record links these steps: it
 * carries the type that picks the parser and the link state that decides how a removal is handled.
 */
#include "link/command_layer.h"

#include <cstring>
#include <exception>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "link/hid_control.h"
#include "link/link_window.h"

namespace {
constexpr int kReflashRestarting = 84;
const QByteArray kVersionRequest = QByteArrayLiteral("getvertion\r");
}  // namespace

// The link, the state and the window are kept as references, so they must outlive this object.
HidCommandLayer::HidCommandLayer(HIDControl& link, buffer& state, LinkWindow& window)
    : link_(link), state_(state), window_(window) {
  connect(&link_, &HIDControl::StatusChanged, this, &HidCommandLayer::UpdateStatus);
  connect(&link_, &HIDControl::MsgReceived, this, &HidCommandLayer::HidParserControl);
  askAgainTimer_.setSingleShot(true);
  askAgainTimer_.setInterval(kAskAgainMs);
  connect(&askAgainTimer_, &QTimer::timeout, this, [this] { WriteToHid(kVersionRequest); });
}

// ---- sending

int HidCommandLayer::WriteToHid(const char* text, uint32_t length) {
  // The other send methods and the repeated version request end here too, so these refusals hold
  // for them as well.
  if (!link_.HidConnected() || !text || length == 0) return 0;
  link_.enqueueOutgoing(QByteArray(text, static_cast<qsizetype>(length)));
  return 1;
}

bool HidCommandLayer::SendDataToHid(const QByteArray& bytes) { return WriteToHid(bytes) == 1; }

void HidCommandLayer::SendMsgToDevice(const QString& text) {
  // The commands are ASCII; one byte a character, as the device's code page has it.
  const QByteArray bytes = text.toLatin1();
  // Armed only when the text was queued; otherwise there is no reply to wait for.
  if (WriteToHid(bytes) == 1) window_.armReplyWatchdog(kReplyWatchdogMs);
}

int HidCommandLayer::CheckHidConnection() {
  if (link_.HidConnected()) return 1;
  prompts().showMessage(
      window_.text("CoNotSetMsg_str", QStringLiteral("Comunication with Board Not Set! Check connection.")),
      window_.text("information_str", QStringLiteral("Information")), Prompts::Icon::Information);
  return 0;
}

void HidCommandLayer::PrintHidMsg(const QString& text, bool advanced) {
  try {
    link_.LogEntrie(text, advanced);
  } catch (const std::exception& error) {
    ErrorToFile(error, "PrintHidMsg");
  }
}

// ---- attach and removal

void HidCommandLayer::UpdateStatus(bool present) {
  try {
    if (present)
      deviceFound();
    else
      deviceLost();
  } catch (const std::exception& error) {
    ErrorToFile(error, "UpdateStatus");
  }
}

void HidCommandLayer::deviceFound() {
  window_.showUsbPanelState(LinkWindow::UsbConnected);
  window_.showUsbStatusLabel(true, window_.text("Connected_str", QStringLiteral("Connected")).toUpper());
  state_.connections[kUsbConnection].deviceType = DeviceNone;
  // Forgetting the shown type lets the same model be shown again after it is plugged back in.
  shownType_ = DeviceNone;
  WriteToHid(kVersionRequest);
  link_.RunRespondTimer(true);
}

void HidCommandLayer::deviceLost() {
  window_.showUsbPanelState(LinkWindow::UsbNotConnected);
  // The header named the device that went; a model page still shown says so below.
  window_.showHeaderState(LinkWindow::UsbNotConnected);
  window_.showUsbStatusLabel(
      false, window_.text("notConnected_str", QStringLiteral("NOT CONNECTED")).toUpper());
  link_.RunRespondTimer(false);
  askAgainTimer_.stop();
  shownType_ = DeviceNone;
  window_.dropPendingAction();

  ConnectionRecord& usb = state_.connections[kUsbConnection];
  // The steps above run on every removal, the rest only for an identified device. Because
  // linkState becomes LinkLost below, a second removal event ends here.
  if (usb.linkState != LinkIdentified) return;
  // Read once before the calls below, so the whole handling goes by the state at the moment of the
  // loss.
  const int reflashState = window_.firmwareReflashState();
  if (reflashState == 0) window_.DevicePageStatus(true);
  window_.stopOperationTimers();
  usb.linkState = LinkLost;
  usb.pendingStartAction = 0;
  window_.resetAfterLinkLoss();
  if (!window_.startPageExists()) return;
  // With a model page open the header changes as well and ConnectionLost may be recorded; without
  // one only the USB panel state changes.
  if (usb.pageType != 0) {
    announceLossOnModelPage(reflashState);
    return;
  }
  if (reflashState == kReflashRestarting) {
    window_.showUsbPanelState(LinkWindow::UsbPending);
    prompts().showMessage(QStringLiteral("Please wait while device reconnects."),
                          window_.text("information_str", QStringLiteral("Information")),
                          Prompts::Icon::Information);
  } else {
    window_.showUsbPanelState(LinkWindow::UsbDisconnected);
  }
}

void HidCommandLayer::announceLossOnModelPage(int reflashState) {
  const QString caption = window_.text("information_str", QStringLiteral("Information"));
  // The device is expected back in this state, so no ConnectionLost status is set and the user is
  // asked to wait.
  if (reflashState == kReflashRestarting) {
    window_.showUsbPanelState(LinkWindow::UsbPending);
    window_.showHeaderState(LinkWindow::UsbPending);
    prompts().showMessage(QStringLiteral("Please wait while device reconnects."), caption,
                          Prompts::Icon::Information);
    return;
  }
  window_.showUsbPanelState(LinkWindow::UsbDisconnected);
  window_.showHeaderState(LinkWindow::UsbDisconnected);
  if (reflashState == 1 || reflashState == 3) window_.FirmwareReflashState(0);
  state_.connections[kUsbConnection].setStatus(StatusCode::ConnectionLost);
  // The status is already set at this point, so a taken boot mode suppresses only the message box.
  if (window_.takeBootMode()) return;
  prompts().showMessage(window_.text("connection_lost", QStringLiteral("Connection with board lost.")),
                        caption, Prompts::Icon::Information);
}

// ---- received messages

void HidCommandLayer::HidParserControl(const QByteArray& message) {
  // Filled with zeros, and at most 2047 bytes are copied in, so the text keeps a terminating zero.
  char text[kParseBufferSize] = {};
  qsizetype length = message.size();
  qsizetype from = 0;
  if (length >= kParseBufferSize) {
    // What came before the reply had no line end of its own: the reply is at the end.
    length = kParseBufferSize - 1;
    // A message of 3000 bytes is read from byte 953 on, which leaves its last 2047 bytes.
    from = message.size() - length;
    ErrorToFile(QStringLiteral("HID Parser: string is too long."));
  }
  std::memcpy(text, message.constData() + from, static_cast<size_t>(length));

  switch (SwitchToDeviceByVertionString(text, state_.connections[kUsbConnection])) {
    case Identification::Drop:
      // A dropped message reaches neither the diagnostic check nor a family parser.
      return;
    case Identification::AskAgain:
      // The message still goes on below. A running timer starts its wait again, so several such
      // answers in quick succession cause one version request.
      askAgainTimer_.start();
      break;
    case Identification::Continue:
      break;
  }
  if (diagnosticCheck_) {
    try {
      // The length of what the buffer holds, so a cut message is never read past its end.
      if (diagnosticCheck_(text, static_cast<int>(length) - 1)) return;
    } catch (const std::exception& error) {
      // A check that threw has not taken the message, so the family parser still gets it.
      ErrorToFile(error, "CheckHIDForDiagnosticPackets");
    }
  }
  SwitchToDeviceParsers(text);
}

void HidCommandLayer::SwitchToDeviceParsers(const char* text) {
  // A reply that arrives while a parser waits in a dialog is dropped, never parsed underneath it.
  if (IsPendingHIDpacketParse) return;
  const int type = state_.connections[kUsbConnection].deviceType;
  // The type indexes the parser table, so it is checked against the table's range first; an empty
  // entry is skipped because calling it would throw.
  if (type < 0 || type >= kDeviceTypeCount || !parsers_[type]) return;
  IsPendingHIDpacketParse = true;
  try {
    parsers_[type](text);
  } catch (const std::exception& error) {
    // Caught here so that the flag below is cleared; left set, it would make every later reply be
    // dropped.
    ErrorToFile(error, "SwitchToDeviceParsers");
  }
  IsPendingHIDpacketParse = false;
  // Comes after the parser, which may just have read the firmware text this call needs.
  showIdentifiedDevice();
}

void HidCommandLayer::showIdentifiedDevice() {
  const ConnectionRecord& usb = state_.connections[kUsbConnection];
  // Runs after every reply, dump lines included: nothing is built unless the device changed.
  if (usb.linkState != LinkIdentified || usb.firmwareText[0] == '\0') return;
  // The comparison stops at the field's size, since a full field may have no terminating zero.
  if (usb.deviceType == shownType_ && qstrncmp(usb.firmwareText, shownFirmware_.constData(),
                                               sizeof usb.firmwareText) == 0)
    return;
  // Another type or firmware answering where a device was shown, without the cable pulled.
  if (shownType_ != DeviceNone) window_.forgetPreviousDevice();
  // Remembered before the window is called, so a nested call for the same device returns early.
  shownType_ = usb.deviceType;
  shownFirmware_ = QByteArray(usb.firmwareText, int(qstrnlen(usb.firmwareText, sizeof usb.firmwareText)));
  window_.showIdentifiedDevice(modelName(usb), QString::fromLatin1(shownFirmware_));
}

void HidCommandLayer::registerFamilyParser(int deviceType, FamilyParser parser) {
  // Type 0 and numbers outside the table are ignored without notice. Registering a type again
  // replaces its parser.
  if (deviceType > 0 && deviceType < kDeviceTypeCount) parsers_[deviceType] = std::move(parser);
}

void HidCommandLayer::beginVersionLookup(int connection) {
  if (connection != kUsbConnection) return;
  ConnectionRecord& usb = state_.connections[kUsbConnection];
  usb.passwordRequired = 0;
  usb.pendingStartAction = 0;
  // Stops the timer that deviceFound started.
  if (link_.HidConnected()) link_.RunRespondTimer(false);
}
