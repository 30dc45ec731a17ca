#pragma once

#include <cstdint>

#include "core/raw_image_record.h"
#include "families/kit/family_engine.h"
#include "families/kit/family_units.h"
#include "families/kit/summary_page.h"
#include "link/identification.h"

class FamilyRegistry;

// What the PIR parser and pages ask of the window.
class PirHost {
 public:
  virtual ~PirHost() = default;
  virtual int SelectedDevicePage() const { return kUsbConnection; }
  virtual void ManageTelFormatForDevice() {}
  // The follow-up chain timer10 carries after a read (step, interval).
  virtual void startFollowUpChain(int step, int intervalMs) { (void)step; (void)intervalMs; }
  virtual void enableAutoRequest() {}
};

// The Tavel (6), Ulmar (16) and Sorvi (19) PIR units over USB HID: their reply parsers as tables
// over the family engine, their read-only summary pages, and the encoders that write each image
// back exactly as it was read.
class PirFamily {
 public:
  struct Records {
    RawImageRecord& tavel;
    RawImageRecord& ulmar;
    RawImageRecord& sorvi;
  };
  static constexpr int kGetLanguageChainMs = 500;
  static constexpr int kWriteStatusWaitMs = 500;

  PirFamily(FamilyLink& link, PirHost& host, Records records);

  // Announces the three units' tables (type 16 also serves the Rasko and Pyxet words).
  void addTo(FamilyRegistry& registry) const { units_.addTo(registry); }
  const FamilyTable& table(int deviceType) const { return units_.unit(deviceType).table; }

  // The pages (page codes 6, 16, 19).
  void tavel_page() { showPage(DeviceTavel); }
  void ulmar_page() { showPage(DeviceUlmar); }
  void sorvi_page() { showPage(DeviceSorvi); }
  SummaryPage& page(int deviceType) { return *units_.unit(deviceType).page; }
  // Decoders of readImage into the page.
  void GetConfig_Tavel(int32_t layoutIndex) { decode(DeviceTavel, layoutIndex); }
  void GetConfig_Ulmar(int32_t layoutIndex) { decode(DeviceUlmar, layoutIndex); }
  void GetConfig_sorvi(int32_t layoutIndex) { decode(DeviceSorvi, layoutIndex); }
  // Encoders into writeImage and the connection's configImage; the size, 0 for nothing to write.
  int32_t ConfigToDataBufTavel(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceTavel, layoutIndex, link_.block, connection);
  }
  int32_t ConfigToDataBufRasko(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceUlmar, layoutIndex, link_.block, connection);
  }
  int32_t ConfigToDataBufSorvi(int32_t layoutIndex, int connection) {
    return units_.writeBack(DeviceSorvi, layoutIndex, link_.block, connection);
  }
  // Names go through the connection's text window starting at 1040.
  void SecTavel_MainSettings() { useCyrillicTextWindow(); }
  void SecUlmar_MainSettings() { useCyrillicTextWindow(); }
  void SecSorvi_MainSettings() { useCyrillicTextWindow(); }

  // The pre-write check of the three pages: false with its message (and the page shown) when the
  // page holds no configuration of the device's layout.
  bool QuistConfigValidation();
  // A Sorvi from layout 5 is asked whether it can take a write ("getptstatus\r", action 23);
  // false when the unit is not such a Sorvi or the request could not be sent.
  bool askSorviWriteStatus();

 private:
  FamilyTable makeTable(int deviceType);
  KeywordRule versionRule(const char* word, const char* versionTable);
  void versionReply(const char* versionTable, const FamilyReply& reply);
  void writeStatusReply();
  void decoded(int deviceType, int32_t length);
  void decode(int deviceType, int32_t layoutIndex);
  void showPage(int deviceType);
  void useCyrillicTextWindow();
  ConnectionRecord& shown() { return link_.block.connections[host_.SelectedDevicePage()]; }

  FamilyLink& link_;
  PirHost& host_;
  FamilyUnits units_;
};
