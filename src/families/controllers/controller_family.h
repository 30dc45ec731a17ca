#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "core/raw_image_record.h"
#include "families/controllers/controller_versions.h"
#include "families/kit/family_engine.h"
#include "families/kit/family_units.h"
#include "families/kit/summary_page.h"
#include "link/identification.h"
#include "link/login.h"

class FamilyRegistry;

// The prompt of a controller whose clock is not set (two lines of text, then the date and time).
struct ClockRequest {
  QString title;
  QString firstLine;
  QString secondLine;
  QString confirmText;
  QString closeText;
};
struct ClockAnswer {
  bool confirmed = false;
  QString year, month, day, hour, minute;
};

// What the controller parsers and pages ask of the window.
class ControllerHost {
 public:
  virtual ~ControllerHost() = default;
  virtual int SelectedDevicePage() const { return kUsbConnection; }
  virtual void ManageTelFormatForDevice() {}
  // The voice window of a device type on a connection.
  virtual void ShowAudioWindow(int connection, int deviceType) { (void)connection; (void)deviceType; }
  // After a read of a Jeltra or Kembro with voice slots: the slots go into the obtaining-info
  // view and the slot scan starts.
  virtual void startVoiceSlotScan(int deviceType) { (void)deviceType; }
  // The user database window of (connection, page code) takes the read configuration.
  virtual void PrepareUDatabase(int connection, int pageType) { (void)connection; (void)pageType; }
  virtual void WriteSettingsToRemote() {}
  virtual void DevicePageStatus(bool enabled) { (void)enabled; }
  // The remote link's log read and clear (system log: mode 0, server 0).
  virtual void RemoteReadLog() {}
  virtual void RemoteClearLog(int mode, int server) { (void)mode; (void)server; }
  // Asks for the date and time; the answer comes once, unconfirmed when the prompt was closed.
  virtual void askClock(const ClockRequest& request, std::function<void(const ClockAnswer&)> answer) {
    (void)request;
    answer(ClockAnswer{});
  }
};

// The Jeltra (9), Dunvi (10), Kembro (12) and Feskal (13) controllers over USB HID: their reply
// parsers as tables over the family engine, their read-only summary pages, the Dunvi and Feskal
// write permission and the encoders that write each image back exactly as it was read.
class ControllerFamily {
 public:
  struct Records {
    RawImageRecord& jeltra;
    RawImageRecord& dunvi;
    RawImageRecord& kembro;
    RawImageRecord& feskal;
  };
  static constexpr int kReplyTimeoutMs = 5000;

  // `switches` are the window's; the Dunvi and Feskal versions set them.
  ControllerFamily(FamilyLink& link, ControllerHost& host, PasswordPrompt& prompt, Records records,
                   UserDatabaseSwitches& switches);

  void addTo(FamilyRegistry& registry) const { units_.addTo(registry); }
  const FamilyTable& table(int deviceType) const { return units_.unit(deviceType).table; }

  // Pages (page codes 9, 10, 12, 13).
  void jeltra_page() { showPage(DeviceJeltra); }
  void dunvi_page() { showPage(DeviceDunvi); }
  void kembro_page() { showPage(DeviceKembro); }
  void hulmet_page() { showPage(DeviceFeskal); }
  SummaryPage& page(int deviceType) { return *units_.unit(deviceType).page; }
  // Decodes readImage onto the page of a model for the shown connection.
  void decode(int deviceType, int32_t layoutIndex) {
    units_.decode(deviceType, link_.block, link_.block.connections[host_.SelectedDevicePage()], layoutIndex);
  }

  // Encoders into writeImage and the connection's configImage; the size, 0 for nothing to write.
  int32_t ConfigToDataBufJeltra(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceJeltra, layoutIndex, link_.block, connection);
  }
  int32_t ConfigToDataBufDunvi(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceDunvi, layoutIndex, link_.block, connection);
  }
  int32_t ConfigToDataBufKembro(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceKembro, layoutIndex, link_.block, connection);
  }
  int32_t ConfigToDataBufFeskal(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceFeskal, layoutIndex, link_.block, connection);
  }

  // Pre-write checks: Jeltra and Kembro, Dunvi and Feskal.
  bool JeltraConfigValidation() { return validate(); }
  bool FeskalConfigValidation() { return validate(); }

  // A Dunvi or Feskal write starts with the device's permission, asked with the password.
  void HIDBrelt_WriteSettings();
  // The system log of the shown controller: read ("ropen:<password>,system.log\r") and clear
  // ("clearlog:<password>\r"), or the remote link's requests.
  void GetLogHID110();
  void ClearLogHID110();

 private:
  FamilyTable makeTable(int deviceType);
  void versionReply(int deviceType, const FamilyReply& reply);
  void decoded(int deviceType, int32_t length);
  void writePermissionGranted();
  void writePermissionRefused();
  bool askWritePermission();
  // "<word><password><rest>\r" with the remembered password, which must be digits.
  bool sendWithPassword(const char* word, const char* rest);
  void clockNotSet();
  void setClock(const ClockAnswer& answer);
  void showPage(int deviceType);
  bool validate();

  FamilyLink& link_;
  ControllerHost& host_;
  PasswordPrompt& prompt_;
  FamilyUnits units_;
  UserDatabaseSwitches& userDatabase_;
};
