#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "core/state_block.h"

// The firmware reflash state of the USB link: 0 none, 84 the device restarts with its new
// firmware, 3 the device is back after the restart.
namespace ReflashState {
inline constexpr int None = 0;
inline constexpr int Restarting = 84;
inline constexpr int BackAfterRestart = 3;
// A request to store 1 means the device restarts with the new firmware.
int stored(int requested);
}  // namespace ReflashState

// How a step of the firmware manager shows: the status code of the shown connection it stores
// (none for the steps that only move the progress) and whether it moves the progress.
struct FirmwareStep {
  std::optional<int> statusCode;
  bool progress;
};
// knownVersion: the USB device is a Sorvi unit whose new firmware version this tool knows.
std::optional<FirmwareStep> firmwareStep(int statusId, bool knownVersion);
// Stores the step's code (changed flag set) and progress into the record.
void renewFirmwareStatus(ConnectionRecord& record, int statusId, int progressMax,
                         int progressValue, bool knownVersion);

// The firmware update manager (key 5 of the window's long-lived objects). No firmware server is
// known to this tool, so its check always finds the device up to date and nothing is ever
// downloaded or sent; the configuration kept around a reflash works all the same.
class FwUpdateManager : public QObject {
  Q_OBJECT

 public:
  // The manager's steps the check reports.
  static constexpr int StepChecking = 0;
  static constexpr int StepUpToDate = 4;

  // Starts the check for a device name and firmware version; the steps reach the window through
  // stepReported. Returns whether the check started.
  bool startCheck(const QString& deviceName, const QString& version);
  // Nothing downloaded, nothing to send: false.
  bool uploadToDevice() const { return !firmware_.isEmpty(); }
  // Whether the configuration has to be written again after the reflash.
  bool needsRewrite() const { return rewriteNeeded_; }

  // Keeps the encoded configuration and its version for the restore after the reflash; false
  // when the record holds no configuration.
  bool keepConfiguration(const ConnectionRecord& record);
  // Whether the kept configuration fits the device as it is now (same model and layout).
  bool keptConfigurationFits(const ConnectionRecord& record) const;
  bool hasKeptConfiguration() const { return kept_.has_value(); }
  // Puts the kept configuration back into the record; true when it differs from what the
  // device holds now, so it has to be written.
  bool restoreConfiguration(ConnectionRecord& record);

  const QString& checkedDevice() const { return device_; }
  const QString& checkedVersion() const { return version_; }

 signals:
  void stepReported(int statusId, int progressMax, int progressValue, QList<int> values);

 private:
  struct KeptConfiguration {
    uint8_t deviceType;
    int32_t layoutIndex;
    QByteArray image;
    QByteArray firmware;
  };
  std::optional<KeptConfiguration> kept_;
  QByteArray firmware_;
  bool rewriteNeeded_ = false;
  QString device_, version_;
};
