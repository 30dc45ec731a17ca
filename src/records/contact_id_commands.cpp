// The Contact ID tabs' commands: "Refresh" reads a server's log again, "Clear Log" clears it on
// the device, which answers and is then read again (the replies are in device_files.cpp).
#include "core/prompts.h"
#include "link/identification.h"
#include "records/device_files.h"
#include "records/log_management.h"

namespace {
constexpr int kSorviOwnServerFiles = 3;  // from this layout a Sorvi keeps one log a server
constexpr int kSorviBusyCheck = 7;       // from this layout a Sorvi is asked whether it is free
constexpr int kNorvelThreeServers = 11;
constexpr int kNorvelRemoteClear = 13;
constexpr int kClearWatchMs = 3000;

bool isSorviFrom(const ConnectionRecord& record, int layout) {
  return record.deviceType == DeviceSorvi && record.layoutIndex >= layout;
}
bool isNorvelFrom(const ConnectionRecord& record, int layout) {
  return record.deviceType == DeviceNorvel && record.layoutIndex >= layout;
}
int clearAction(int server) { return HidAction::ClearEvents1 + server; }
}  // namespace

void DeviceFiles::button245_Click(int server) {
  if (!linked()) return;
  const ConnectionRecord& shown = shownRecord();
  if (remoteShown()) {
    host_.RemoteReadCIDlog(isSorviFrom(shown, kSorviOwnServerFiles) ? server + 1 : 0);
  } else if (isSorviFrom(shown, kSorviBusyCheck)) {
    host_.deferAfterBusyCheck(HidAction::ReadEventLog);
  } else {
    host_.DevicePageStatus(false);
    if (!sendWatched("geteventlog\r", HidAction::ReadEventLog, kEventWatchMs, false)) host_.DevicePageStatus(true);
  }
}

void DeviceFiles::button52_Click(int server) {
  if (!linked()) return;
  if (remoteShown()) {
    host_.RemoteClearLog(2, server + 1);
    return;
  }
  host_.deferAfterBusyCheck(clearAction(server));
}

void DeviceFiles::button29_Click(int server) {
  if (!linked()) return;
  const ConnectionRecord& shown = shownRecord();
  if (remoteShown()) {
    host_.RemoteReadCIDlog(isNorvelFrom(shown, kNorvelThreeServers) ? server + 1 : 0);
    return;
  }
  const bool eventsFile = shown.deviceType == DeviceJeltra || shown.deviceType == DeviceKembro;
  // The events file is a transfer of its own: nothing of an earlier one is carried into it.
  if (eventsFile) host_.disposeLogReader();
  host_.DevicePageStatus(false);
  // A command that does not go out leaves nothing to wait for, so the page is free again.
  if (!sendWatched(eventsFile ? "ropen:events.log\r" : "geteventlog\r", HidAction::ReadEventLog, kEventWatchMs, false))
    host_.DevicePageStatus(true);
}

void DeviceFiles::button58_Click(int server) {
  if (!linked()) return;
  const ConnectionRecord& shown = shownRecord();
  const bool perServer = server >= 0 && server <= 2;
  if (remoteShown()) {
    if (!isNorvelFrom(shown, kNorvelRemoteClear))
      message(host_.text("notAvailableForGPRS_str", "Not available for Remote Configuration."), "information_str",
              "Information", Information);
    else if (perServer)
      host_.RemoteClearLog(2, server + 1);
    else
      unhandledCommand();
    return;
  }
  host_.DevicePageStatus(false);
  QByteArray command = "clearevents\r";
  int action = HidAction::ClearEvents1;
  if (isNorvelFrom(shown, kNorvelThreeServers)) {
    if (!perServer) return unhandledCommand();
    command = "clearevents:" + QByteArray::number(server + 1) + '\r';
    action = clearAction(server);
  }
  if (!sendWatched(command, action, kClearWatchMs, false)) host_.DevicePageStatus(true);
}

void DeviceFiles::unhandledCommand() {
  host_.DevicePageStatus(true);
  message(QStringLiteral("Unhandled command."), "information_str", "Information", Information);
}
