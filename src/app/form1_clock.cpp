// The window's side of the device clock: the Date / Time window, the set-clock command of the
// shown connection's family, and the device time in the header.
#include "app/form1.h"
#include "core/error_log.h"
#include "core/status_codes.h"
#include "link/identification.h"
#include "ui/shell/clock_settings.h"
#include "ui/shell/indication_management.h"

namespace {
constexpr int kZelkoReplyWatchMs = 10000;
constexpr int kClockRefreshMs = 60000;

// Lists the families whose clock is set through SetClockHID; applyClockSetting drops the setting
// for a page type found neither here nor in its own cases.
bool setByHid(int pageType) {
  switch (pageType) {
    case DeviceTavel: case DeviceMavrel: case DeviceJeltra: case DeviceDunvi: case DeviceKembro:
    case DeviceFeskal: case DeviceNorvel: case DeviceZelko: case DeviceUlmar: case DeviceSorvi:
      return true;
    default: return false;
  }
}
}  // namespace

void Form1::prepareDeviceClock() {
  // The parser slot doubles as the "already prepared" flag. Without this return, a second call
  // would connect the timer again and each timeout would run the tick twice.
  if (subParsers.ParseClockpacket) return;
  subParsers.ParseClockpacket = [this](const char* text, int connection) { ParseClockpacket(text, connection); };
  ClockRefreshTimer.callOnTimeout(this, &Form1::ClockRefreshTimer_Tick);
}

void Form1::openClockSettings() {
  const ConnectionRecord& shown = selectedRecord();
  const bool zone = shown.pageType == kNorvelPage && shown.layoutIndex >= kFirstNorvelZoneWindowLayout;
  auto* window = new ClockSettings(zone, [this](const ClockSetting& setting) { applyClockSetting(setting); }, this);
  window->show();
}

// The family is looked up when the setting arrives, not when the window opened, so the command
// follows the connection selected at that moment.
void Form1::applyClockSetting(const ClockSetting& s) {
  const int pageType = selectedRecord().pageType;
  switch (pageType) {
    case DeviceQuist: quist_set_clock(s.year, s.month, s.day, s.hour, s.minute); return;
    case DeviceLumsey: lumsey_set_clock(s.year, s.month, s.day, s.hour, s.minute); return;
    case DeviceGaveth: gaveth_set_clock(s.year, s.month, s.day, s.hour, s.minute); return;
    case DeviceBrelt: brelt_set_clock(s.year, s.month, s.day, s.hour, s.minute); return;
    case DevicePelko:
    case DeviceCaskor:
      SetClockCaskor(s.year.toInt(), s.month.toInt(), s.day.toInt(), s.hour.toInt(), s.minute.toInt());
      return;
    default:
      if (setByHid(pageType)) SetClockHID(s.year, s.month, s.day, s.hour, s.minute, s.timeZone, s.daylight);
  }
}

void Form1::SetClockHID(const QString& year, const QString& month, const QString& day, const QString& hour,
                        const QString& minute, int timeZone, bool daylight) {
  // Tested before the command is built, because the remote path takes plain numbers and carries
  // neither time zone nor daylight flag.
  if (SelectedDevicePage == kRemoteConnection) {
    RemoteSetClock(year.toInt(), month.toInt(), day.toInt(), hour.toInt(), minute.toInt());
    return;
  }
  const ConnectionRecord& shown = selectedRecord();
  const QByteArray command =
      setClockCommand(shown.pageType, shown.layoutIndex, {year, month, day, hour, minute, timeZone, daylight});
  // An empty command means the fields were refused, so nothing is written to the device.
  if (command.isEmpty()) {
    prompts().showMessage(QStringLiteral("The date and time may hold digits only."), QStringLiteral("Error"),
                          Prompts::Icon::Error);
    return;
  }
  if (hidCommands().WriteToHid(command) != 1) return;
  if (shown.pageType == kZelkoPage) {
    // The Zelko answers for itself; its parser reports the result.
    linkWindow.DevicePageStatus(false);
    // Armed only after a successful write, giving the reply 10000 ms, or 10 seconds.
    timer10.arm(ReplyWatchTimer::Waiter::Clock, kZelkoReplyWatchMs);
    return;
  }
  // Other families get the status as soon as the write succeeds, without waiting for a reply.
  record(kUsbConnection).setStatus(StatusCode::ClockSet);
}

void Form1::ParseClockpacket(const char* data, int connectionId) {
  try {
    const std::optional<QString> time = clockReplyTime(data);
    // No value means the text gives no clock reply and the header stays as it is; an empty string
    // goes on and clears it.
    if (!time || connectionId != SelectedDevicePage) return;
    // Stopped before the page check, so a missing page or an empty time leaves the refresh off.
    if (connectionId == kUsbConnection) ClockRefreshTimer.stop();
    IndicationManagement* page = startPage();
    if (!page) return;
    if (time->isEmpty()) {
      page->DeviceTime(QString());
      return;
    }
    page->DeviceTime(QStringLiteral("Device Time: ") + *time);
    // Keeps the cycle going: a shown USB time starts a 60-second wait, the tick sends "clock", and
    // the next reply restarts the wait.
    if (connectionId == kUsbConnection) ClockRefreshTimer.start(kClockRefreshMs);
  } catch (const std::exception& error) {
    ErrorToFile(error, "ParseClockpacket");
  }
}

void Form1::ClockRefreshTimer_Tick() {
  // Makes each start fire once; if the link is not identified or no reply comes, polling rests
  // until another USB time is shown.
  ClockRefreshTimer.stop();
  if (record(kUsbConnection).linkState == LinkIdentified) hidCommands().WriteToHid(QByteArrayLiteral("clock\r"));
}
