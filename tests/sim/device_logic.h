#pragma once

#include "config_image.h"
#include "device_models.h"
#include "sim_diagnostic_device.h"
#include "sim_live.h"
#include "sim_options.h"
#include "sim_user_database.h"
#include "sim_user_list.h"
#include "sim_voice.h"

#include <QBitArray>
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <optional>

namespace sim {

// Scenario names (Options::scenario).
inline constexpr char kSilent[] = "silent";                     // no replies; idle reports go on
inline constexpr char kStarting[] = "starting";                 // version request: "<WORD> STARTED"
inline constexpr char kShortDump[] = "short-dump";              // one dump line left out
inline constexpr char kLongDump[] = "long-dump";                // one dump line too many
inline constexpr char kWrongEndMarker[] = "wrong-end-marker";   // last marker byte changed
inline constexpr char kBadHexDump[] = "bad-hex-dump";           // one hex digit made a "G"
inline constexpr char kOversizedDump[] = "oversized-dump";      // 20,498 bytes announced and sent
inline constexpr char kWriteError[] = "write-error";            // commit refused "write:error"
inline constexpr char kCommitBusy[] = "commit-busy";            // commit refused "writeiapbuf:error"
inline constexpr char kCfgErr[] = "cfg-err";                    // commit failed "Cfg err", lines kept
inline constexpr char kCrcError[] = "crc-error";                // commit refused "CRC ERROR"
inline constexpr char kNoAck[] = "no-ack";                      // commit taken, never acknowledged
inline constexpr char kPullMidRead[] = "pull-mid-read";         // cable pulled half-way a dump
inline constexpr char kPullMidWrite[] = "pull-mid-write";       // pulled half-way the write lines
inline constexpr char kWrongPassword[] = "wrong-password";      // every login refused
inline constexpr char kGprsActive[] = "gprs-active";            // busy check answers "0"
inline constexpr char kClockNotSet[] = "clock-not-set";         // controllers: clock lost, said
                                                                // after the version reply
inline constexpr char kSimPin[] = "sim-pin";                    // the SIM asks for its PIN after the
                                                                // version reply; Options::simPin
QStringList scenarioNames();

// The device's side of the text protocol: one command in, the replies out. Knows nothing of
// sockets or reports. Called from the serving thread only, except storedImage().
class DeviceLogic {
 public:
  struct Outcome {
    QList<QByteArray> replies;  // each ends with its line end
    bool pullCable = false;     // after sending the replies the cable is pulled
  };

  DeviceLogic(Options options, DeviceModel model);
  Outcome handle(const QByteArray& command);
  void connectionClosed();  // what a device forgets when it loses power: login, unsent lines
  QByteArray storedImage() const;
  const DeviceModel& model() const { return model_; }
  UserListSnapshot userList() const { return userList_.snapshot(); }
  // A command as the device's log prints it: a diagnostic request decoded, others masked.
  QString shown(const QByteArray& command) const;
  const VoiceFlash& voiceFlash() const { return voice_; }

 private:
  Outcome answered(const QByteArray& command);
  Outcome familyCommand(const QByteArray& command);
  Outcome pirCommand(const QByteArray& command);  // sim_pir_controllers.cpp
  Outcome withNotices(Outcome version) const;     // sim_pir_controllers.cpp
  Outcome simPin(const QByteArray& entry);        // the same
  std::optional<Outcome> writeScenario(const QByteArray& command);  // sim_write_scenarios.cpp
  void forgetLoginAndLines();                                       // the same
  Outcome dump();
  Outcome peripheralRevision(const QByteArray& which);
  struct DumpText {
    int announced;   // N of "Max index=<N>"
    QByteArray hex;  // the whole hex text of the lines
  };
  DumpText dumpText();
  QList<QByteArray> dumpLines(const QByteArray& hex);
  Outcome login(const QByteArray& passwords);
  Outcome controllerRead(const QByteArray& password);
  Outcome controllerWritePermission(const QByteArray& password);
  Outcome writeLine(const QByteArray& line);
  Outcome commit();
  QByteArray commitRefusal(const QByteArray& assembled) const;
  QByteArray scenarioRefusal();
  QByteArray loginRefusal() const;
  bool loginAsked() const;
  bool passwordAccepted(const QByteArray& first, const QByteArray& second);
  bool scenarioIs(const char* name) const;
  bool faultNow();  // counts one occurrence of the scenario's fault; true while it applies
  void clearPendingWrite();

  Options options_;
  DeviceModel model_;
  DeviceFilesSim files_;
  DiagnosticDevice diagnostic_;
  VoiceFlash voice_;
  LiveDevice live_;
  QByteArray marker_;
  mutable QMutex imageMutex_;
  QByteArray image_;
  int faultsDone_ = 0;
  int dumpsSent_ = 0;
  int triesLeft_;
  int upTimeRequests_ = 0;
  // Per connection.
  bool loggedIn_ = false;
  bool simPinTaken_ = false;
  QByteArray clock_;  // the device's date and time as "clock\r" reports it
  int simPinWrong_ = 0;
  QByteArray pending_;
  QBitArray pendingWritten_;
  int pendingEnd_ = 0;
  int pendingLines_ = 0;
  bool pendingBroken_ = false;
  UserDatabaseDevice userDatabase_;
  bool loginLost_ = false;          // the write scenarios' login asked again
  int linesToLateBusyAnswer_ = 0;   // write lines until the late busy answer
  UserListDevice userList_;
};

}  // namespace sim
