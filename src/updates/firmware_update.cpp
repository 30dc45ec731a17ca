/*
 * Translates numbered update steps into status and progress changes on a connection record, and
 * carries a device configuration across a reflash. The check reports its steps through a signal,
 * and renewFirmwareStatus is what turns a step number into record changes. For the configuration,
 * keepConfiguration has to come before the reflash and restoreConfiguration after it; needsRewrite
 * then tells the outcome of the last restore that fitted.
 */
#include "updates/firmware_update.h"

#include <QTimer>

#include <algorithm>
#include <cstring>

#include "core/status_codes.h"

namespace ReflashState {
int stored(int requested) { return requested == 1 ? Restarting : requested; }
}  // namespace ReflashState

// knownVersion matters for steps 2 and 3 alone: step 2 gives FirmwareAvailable with progress when
// true, FirmwareNeedsNewerTool without progress when false. Steps 7 and 12 carry no status code,
// so the status already shown stays.
std::optional<FirmwareStep> firmwareStep(int statusId, bool knownVersion) {
  switch (statusId) {
    case 0: return FirmwareStep{StatusCode::FirmwareChecking, false};
    case 1: return FirmwareStep{StatusCode::FirmwareCheckFailed, false};
    case 2:
      return knownVersion ? FirmwareStep{StatusCode::FirmwareAvailable, true}
                          : FirmwareStep{StatusCode::FirmwareNeedsNewerTool, false};
    case 3:
      return knownVersion ? FirmwareStep{StatusCode::FirmwareRecommended, true}
                          : FirmwareStep{StatusCode::FirmwareRecommendedNeedsNewerTool, false};
    case 4: return FirmwareStep{StatusCode::FirmwareUpToDate, false};
    case 5: return FirmwareStep{StatusCode::FirmwareDownloaded, true};
    case 6: return FirmwareStep{StatusCode::FirmwareDownloadFailed, false};
    case 7: return FirmwareStep{std::nullopt, true};
    case 8: return FirmwareStep{StatusCode::FirmwareReflashing, false};
    case 9: return FirmwareStep{StatusCode::FirmwareInstallFailed, false};
    case 10: return FirmwareStep{StatusCode::FirmwareUpgraded, false};
    case 11: return FirmwareStep{StatusCode::FirmwareUpgradeFailed, false};
    case 12: return FirmwareStep{std::nullopt, true};
    default: return std::nullopt;
  }
}

void renewFirmwareStatus(ConnectionRecord& record, int statusId, int progressMax,
                         int progressValue, bool knownVersion) {
  const auto step = firmwareStep(statusId, knownVersion);
  // An unknown step leaves the record untouched.
  if (!step) return;
  if (step->progress) record.setProgress(progressMax, progressValue);
  if (step->statusCode) record.setStatus(*step->statusCode);
}

bool FwUpdateManager::startCheck(const QString& deviceName, const QString& version) {
  // Stored before the first signal, so a directly connected receiver can already read the name and
  // version being checked. That first step arrives before this call returns, the second later from
  // the event loop.
  device_ = deviceName;
  version_ = version;
  emit stepReported(StepChecking, 0, 0, {});
  // No firmware server is known: the answer, given once the window is back in its loop, is that
  // the device's firmware is up to date.
  QTimer::singleShot(0, this, [this] { emit stepReported(StepUpToDate, 0, 0, {}); });
  return true;
}

bool FwUpdateManager::keepConfiguration(const ConnectionRecord& record) {
  if (!record.pageLoaded || record.deviceType == 0) return false;
  // A length of zero or less means the whole image, and a larger one is cut to kImageSize, so the
  // copy never reads past that size.
  const auto length = static_cast<int>(std::clamp<int32_t>(
      record.dumpLength > 0 ? record.dumpLength : static_cast<int32_t>(kImageSize), 0,
      static_cast<int32_t>(kImageSize)));
  // The byte arrays copy the data, so later changes to the record don't reach the kept
  // configuration. strnlen stops at the buffer's end if the text has no terminating zero.
  kept_ = KeptConfiguration{
      record.deviceType, record.layoutIndex,
      QByteArray(reinterpret_cast<const char*>(record.configImage), length),
      QByteArray(record.firmwareText, static_cast<int>(strnlen(record.firmwareText,
                                                                sizeof record.firmwareText)))};
  return true;
}

bool FwUpdateManager::keptConfigurationFits(const ConnectionRecord& record) const {
  return kept_ && kept_->deviceType == record.deviceType &&
         kept_->layoutIndex == record.layoutIndex;
}

// False can mean that nothing fitting was kept or that the image is already the same;
// keptConfigurationFits tells the two apart. The kept copy remains for another restore.
bool FwUpdateManager::restoreConfiguration(ConnectionRecord& record) {
  if (!keptConfigurationFits(record)) return false;
  const auto length = static_cast<std::size_t>(kept_->image.size());
  // Has to be compared before the copy, which would make both sides equal. Only the kept length is
  // compared and written; bytes beyond it stay as the device has them.
  const bool differs = std::memcmp(record.configImage, kept_->image.constData(), length) != 0;
  std::memcpy(record.configImage, kept_->image.constData(), length);
  rewriteNeeded_ = differs;
  return differs;
}
