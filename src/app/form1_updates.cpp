// The quick start guide's and the firmware and tool updates' side of the main window.
#include <QDateTime>
#include <QLabel>

#include "app/form1.h"
#include "ui/shell/main_window_shell.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "link/version_tables.h"
#include "updates/firmware_update.h"
#include "updates/tool_update.h"
#include "wizard/quick_start_guide.h"

namespace {
constexpr int kSorviType = 19;
}

QuickStartGuide* Form1::quickStartGuide() const {
  const auto found = controlsList.find(QuickStartKey);
  return found == controlsList.end() ? nullptr : qobject_cast<QuickStartGuide*>(found->second);
}

void Form1::WizardNeed() {
  if (QuickStartGuide* guide = quickStartGuide()) guide->WizardNeed();
}

FwUpdateManager* Form1::fwUpdateManager() const {
  const auto found = controlsList.find(FirmwareUpdateKey);
  return found == controlsList.end() ? nullptr : qobject_cast<FwUpdateManager*>(found->second);
}

void Form1::FirmwareReflashState(int state) {
  HidFirmwareIsReflashingStateId = ReflashState::stored(state);
}

void Form1::FwUpdateHIDPassword() {
  if (FwUpdateManager* manager = fwUpdateManager(); manager && manager->needsRewrite())
    FirstPassHID.clear();
  if (HidFirmwareIsReflashingStateId == ReflashState::Restarting)
    HidFirmwareIsReflashingStateId = ReflashState::BackAfterRestart;
}

bool Form1::knowsSorviFirmware(const QList<int>& version) const {
  if (version.size() != 3 || version[0] < 0 || version[1] < 0) return false;
  const FirmwareVersion firmware{uint32_t(version[0]), uint32_t(version[1]), QString::number(version[2])};
  return matchVersionRow(VersionTables::rows(VersionTables::tableForDevice(kSorviType, nullptr)), firmware) >= 0;
}

void Form1::RenewFWmanagerStatus(int statusId, int progressMax, int progressValue,
                                 const QList<int>& values) {
  const bool known = record(kUsbConnection).deviceType == kSorviType && values.size() == 3 &&
                     knowsSorviFirmware(values);
  renewFirmwareStatus(selectedRecord(), statusId, progressMax, progressValue, known);
}

bool Form1::RunFwUpdateManager(const QString& deviceName, const QString& version,
                               bool isAutoCheck) {
  FwUpdateManager* manager = fwUpdateManager();
  if (!manager) {
    manager = new FwUpdateManager;
    connect(manager, &FwUpdateManager::stepReported, this,
            [this](int step, int maximum, int value, const QList<int>& values) {
              RenewFWmanagerStatus(step, maximum, value, values);
            });
    controlsList[FirmwareUpdateKey] = manager;
  }
  AutoCheckingFw = isAutoCheck;
  return manager->startCheck(deviceName, version);
}

bool Form1::RunFwUploadToDevice() {
  FwUpdateManager* manager = fwUpdateManager();
  return manager && manager->uploadToDevice();
}

bool Form1::UpgradeCurrentDeviceFw(int connection) {
  FwUpdateManager* manager = fwUpdateManager();
  if (!manager) return false;
  // The configuration read from the device is written back after the reflash; a backup file
  // of it is offered first, saved as Files > Save Config... saves it.
  const ConnectionRecord& device = record(connection);
  if (device.pageLoaded != 0 &&
      prompts().confirm(QStringLiteral("It is recommended to save a backup file for Your current "
                                       "configuration.\n\nSave configuration to a file?"),
                        QStringLiteral("Warning")))
    saveConfigToFile(connection, device.deviceType);
  // No firmware can be downloaded, so nothing is sent.
  return manager->uploadToDevice();
}

bool Form1::SaveCurrentConfigForFWManager(int connection) {
  FwUpdateManager* manager = fwUpdateManager();
  return manager && manager->keepConfiguration(record(connection));
}

bool Form1::LoadConfigOnCurrentDevFWManager(int connection) {
  FwUpdateManager* manager = fwUpdateManager();
  ConnectionRecord& device = record(connection);
  if (!manager || !manager->keptConfigurationFits(device)) return false;
  if (!manager->restoreConfiguration(device)) {
    // The device kept its configuration: the upgrade is complete.
    device.setStatus(StatusCode::FirmwareUpgraded);
    return true;
  }
  // The kept configuration goes onto the model's pages, so the write sends it and not what the
  // device held after the reflash.
  showDeviceTab(connection);
  FirmwareReflashState(1);
  main_write_settings();
  return true;
}

// No update address or version file format is known, so no version file is ever downloaded and
// the check completes with nothing newer; like every completed check, it keeps its date.
void Form1::RunUpdateCheck() {
  const bool quiet = AutoCheck != 0;
  AutoCheck = 0;
  const bool newer = ToolUpdate::newerVersionAvailable();
  DownloadCTVFileCallback(newer);
  if (!newer && !quiet) {
    prompts().showMessage(ToolUpdate::kUpToDateText, QStringLiteral("Information"),
                          Prompts::Icon::Information);
  }
}

// A completed check: its date is kept and, when a newer version is announced, the user is told.
// A downloaded installer is never started: the user installs the new version.
void Form1::DownloadCTVFileCallback(bool newerAvailable) {
  setup.UpdateCheckDate = ToolUpdate::checkDateText(QDateTime::currentDateTime());
  shell->lastCheckLabel()->setText(setup.UpdateCheckDate);
  if (!newerAvailable) return;
  prompts().showMessage(setup.IsTranslationMovraEdition ? ToolUpdate::kTranslationEditionNotice
                                                        : ToolUpdate::kNewerVersionText,
                        QStringLiteral("Information"), Prompts::Icon::Information);
}
