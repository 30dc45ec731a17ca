#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "core/raw_image_record.h"
#include "families/kit/family_texts.h"
#include "families/communicators/event_log_transfer.h"
#include "families/kit/family_engine.h"
#include "families/kit/version_lookup.h"

// What the communicator parser asks of the window.
class CommunicatorHost {
 public:
  virtual ~CommunicatorHost() = default;
  // Builds the page of a communicator type and shows the USB connection's image on it.
  virtual void showCommunicatorPage(int deviceType) { (void)deviceType; }
  // The event monitor: one line the device passed on ("DB:" replies).
  virtual void ShowMsgInLogWindow(const QString& text) { (void)text; }
  // The window's write that waited for the device to identify itself again; true when one ran.
  virtual bool runDeferredAfterIdentification() { return false; }
  virtual QString text(const char* name, const char* english) const { return familyText(name, english); }
};

// The window's timers the communicators start.
struct CommunicatorTimers {
  QTimer& AutoRequestTimer;  // polling, once a configuration has been read
  int& FlAdditionalMod;      // the step of the chain timer10 carries
};

// The Wendo (8) and Zelko (15) communicators: one reply parser over the family engine, their
// version lookups, their images kept exactly as read, and the event-log transfer.
class Communicators {
 public:
  static constexpr int kWendo = 8;
  static constexpr int kZelko = 15;
  static constexpr int kReadTimeoutMs = 5000;
  static constexpr int kLanFollowUpMs = 1000;
  static constexpr int kLogEndMs = 5000;
  static constexpr int kLogRequestWatchdogMs = 10000;
  static constexpr int kPollingMs = 1000;
  static constexpr int kWendoClearedBytes = 10240;
  // The chain steps timer10 carries for the communicators.
  static constexpr int kLogEndStep = 1;
  static constexpr int kLanStep = 2;

  Communicators(FamilyEngine& engine, CommunicatorTimers timers, CommunicatorHost& host,
                RawImageRecord& wendoImage, RawImageRecord& zelkoImage);

  void HidDataParserWendo(const char* text);
  bool VersionParserWendo(const char* reply, int connection);
  bool VersionParserZelko(const char* reply, int connection);
  // Clears the first 10,240 bytes of writeImage and puts the Wendo image there; its size.
  int32_t wendo_VarIn(int32_t layoutIndex);
  int32_t ConfigToDataBufZelko(int32_t layoutIndex, int connection);
  void wendo_VarOut(int32_t layoutIndex, int connection);
  void zelko_VarOut(int32_t layoutIndex, int connection);
  // Nothing on the pages can be edited, so the image is always fit to be written.
  bool WendoConfigValidation() const { return true; }
  // Asks the USB device for its event log; false when it could not be sent.
  bool requestEventLog();
  // One step of timer10's chain: the end of an event log, or the end of a Zelko read.
  void followUpStep();

  const FamilyTable& wendoTable() const { return wendo_; }
  const FamilyTable& zelkoTable() const { return zelko_; }
  const RawImageRecord& image(int deviceType) const {
    return deviceType == kWendo ? wendoImage_ : zelkoImage_;
  }
  CommunicatorEventLog& eventLog() { return eventLog_; }
  // The moment the log file is named by; tests set their own.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

 private:
  FamilyTable tableFor(int deviceType);
  KeywordTable keywords(int deviceType);
  RawImageRecord& imageOf(int deviceType) { return deviceType == kWendo ? wendoImage_ : zelkoImage_; }
  void versionLine(int deviceType, const FamilyReply& reply);
  void decoded(int deviceType, int32_t length);
  void logAnnounced(const FamilyReply& reply);
  void logEntry(const FamilyReply& reply);
  void logFailed(const QString& message);
  void logEnded();
  void clockSet();
  QString logHeading() const;

  FamilyEngine& engine_;
  FamilyLink& link_;
  CommunicatorTimers timers_;
  CommunicatorHost& host_;
  RawImageRecord& wendoImage_;
  RawImageRecord& zelkoImage_;
  CommunicatorEventLog eventLog_;
  FamilyTable wendo_;
  FamilyTable zelko_;
};

extern const VersionRules kWendoVersions;
extern const VersionRules kZelkoVersions;
