#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cstdint>

#include "core/raw_image_record.h"
#include "families/kit/family_engine.h"
#include "families/kit/version_lookup.h"

// What the panel parser asks of the window: its pages, the voice window and the write.
class PanelHost {
 public:
  virtual ~PanelHost() = default;
  // A full read of a panel type was decoded; the window renders it where that page is shown.
  virtual void showPanelPage(int deviceType) { (void)deviceType; }
  // The image of a panel type was decoded again for a purpose other than a full read.
  virtual void panelImageRefreshed(int deviceType) { (void)deviceType; }
  virtual void main_write_settings() {}
  // The window's write that waited for the device to identify itself again; true when one ran.
  virtual bool runDeferredAfterIdentification() { return false; }
  virtual void PrepareFullAudioList(int connection) { (void)connection; }
  virtual void ShowAudioWindow(int connection, int deviceType) { (void)connection; (void)deviceType; }
  virtual void PrepareForUpdating(int connection, int deviceType) { (void)connection; (void)deviceType; }
  // Shows the keypad revisions of a connection.
  virtual void RenewRevision(int connection) { (void)connection; }
  // Starts the voice memory check of the panel.
  virtual void CheckWAVinFlash() {}
  virtual QString text(const char* name, const char* english) const;
};

// The window's timers the panels start and stop.
struct PanelTimers {
  QTimer& IniTimer;          // asks the up-time again while the panel is starting
  QTimer& AutoRequestTimer;  // polling, once a configuration has been read
  int& FlAdditionalMod;      // the follow-up step timer10 carries
};

// The Mavrel (7) and Norvel (14) panels: one reply parser over the family engine, their version
// lookups, and their images kept exactly as read.
class AlarmPanels {
 public:
  static constexpr int kMavrel = 7;
  static constexpr int kNorvel = 14;
  static constexpr uint32_t kStartingUpTime = 20;  // up-time units a panel is still starting
  static constexpr int kReadTimeoutMs = 3000;
  static constexpr int kFollowUpMs = 200;
  static constexpr int kVoiceCheckMs = 1000;
  static constexpr int kLanStatusStep = 6;  // the chain step that asks the LAN module

  AlarmPanels(FamilyEngine& engine, PanelTimers timers, PanelHost& host,
              RawImageRecord& mavrelImage, RawImageRecord& norvelImage);
  // Its tables' actions point back at it.
  AlarmPanels(const AlarmPanels&) = delete;
  AlarmPanels& operator=(const AlarmPanels&) = delete;

  void HidDataParserMavrel(const char* text);
  bool VersionParserNorvel(const char* reply, int connection);
  bool VersionParserMavrel(const char* reply, int connection);
  int32_t ConfigToDataBufNorvel(int32_t layoutIndex, int connection);
  int32_t ConfigToDataBufMavrel(int32_t layoutIndex, int connection);
  // Keeps the decoded image of the connection as the family's record.
  void norvel_VarOut(int32_t layoutIndex, int connection);
  void mavrel_VarOut(int32_t layoutIndex, int connection);
  void IniTimer_Tick();
  // One step of the follow-up chain timer10 carries after a full read: the peripherals'
  // revisions, the voice memory, the LAN module, then the read is reported.
  void followUpStep();
  // Whether the chain's step waits for the LAN module (its last two steps).
  bool followUpAwaitsLan() const { return timers_.FlAdditionalMod >= kLanStatusStep; }
  // Reports the read and ends the chain; the revisions are shown when it ran its steps.
  void finishFollowUps(bool renewRevision);

  // The pre-write check; set by the window, which knows the pages' names.
  std::function<bool()> validation;

  const FamilyTable& mavrelTable() const { return mavrel_; }
  const FamilyTable& norvelTable() const { return norvel_; }
  const RawImageRecord& image(int deviceType) const {
    return deviceType == kMavrel ? mavrelImage_ : norvelImage_;
  }
  bool awaitingUpTime() const { return awaitingUpTime_; }

 private:
  FamilyTable tableFor(int deviceType);
  KeywordTable keywords(int deviceType);
  RawImageRecord& imageOf(int deviceType) { return deviceType == kMavrel ? mavrelImage_ : norvelImage_; }
  void versionLine(int deviceType, const FamilyReply& reply);
  void upTime(const FamilyReply& reply);
  void startRead();
  void decoded(int deviceType, int32_t length);
  void fullReadDecoded(int deviceType);
  void preWriteKey(bool accepted);
  void serviceMode(const FamilyReply& reply);
  void languages(const FamilyReply& reply);
  void revision(const FamilyReply& reply);
  bool askRevision(int which);
  void locked();
  void stopReplyTimers();

  FamilyEngine& engine_;
  FamilyLink& link_;
  PanelTimers timers_;
  PanelHost& host_;
  RawImageRecord& mavrelImage_;
  RawImageRecord& norvelImage_;
  FamilyTable mavrel_;
  FamilyTable norvel_;
  bool awaitingUpTime_ = false;
};

// The version rules of the two panels.
extern const VersionRules kNorvelVersions;
extern const VersionRules kMavrelVersions;
