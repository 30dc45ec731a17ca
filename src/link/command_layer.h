#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

#include "core/state_block.h"
#include "link/device_commands.h"
#include "link/identification.h"

class HIDControl;
class LinkWindow;

// The main window's side of the USB link: puts commands on the link, answers the link's attach
// and removal, and carries every received message through identification and the diagnostic
// check to the parser of the identified family.
class HidCommandLayer final : public QObject, public DeviceCommands {
  Q_OBJECT

 public:
  using FamilyParser = std::function<void(const char* text)>;
  // True when it took the message as a diagnostic answer: the family parser never sees it.
  using DiagnosticCheck = std::function<bool(const char* text, int length)>;

  static constexpr int kReplyWatchdogMs = 25000;
  static constexpr int kAskAgainMs = 500;
  static constexpr int kParseBufferSize = 2048;

  // Wires itself to the link's two events.
  HidCommandLayer(HIDControl& link, buffer& state, LinkWindow& window);

  using DeviceCommands::WriteToHid;
  int WriteToHid(const char* text, uint32_t length) override;
  bool SendDataToHid(const QByteArray& bytes) override;
  void SendMsgToDevice(const QString& text) override;
  int CheckHidConnection() override;

  // A line for the USB connection log window.
  void PrintHidMsg(const QString& text, bool advanced);
  void UpdateStatus(bool present);
  void HidParserControl(const QByteArray& message);
  void SwitchToDeviceParsers(const char* text);
  // The families' version parsers call it before every lookup: for the USB connection the
  // password and start states are cleared and the re-identify timer stops.
  void beginVersionLookup(int connection);

  // The families and the diagnostics hook in here; a type with no parser is not parsed further.
  void registerFamilyParser(int deviceType, FamilyParser parser);
  void setDiagnosticCheck(DiagnosticCheck check) { diagnosticCheck_ = std::move(check); }

  bool IsPendingHIDpacketParse = false;

 private:
  void deviceFound();
  void deviceLost();
  void announceLossOnModelPage(int reflashState);
  // Once a family has read the firmware of the identified device, the window shows the device;
  // again when either changes.
  void showIdentifiedDevice();

  HIDControl& link_;
  buffer& state_;
  LinkWindow& window_;
  std::array<FamilyParser, kDeviceTypeCount> parsers_;
  DiagnosticCheck diagnosticCheck_;
  QTimer askAgainTimer_;
  int shownType_ = DeviceNone;  // the device type and firmware last shown
  QByteArray shownFirmware_;
};
