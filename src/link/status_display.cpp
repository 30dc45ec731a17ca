/*
 * Polls the USB and remote connection records on each timer tick and turns a changed status code
 * into window updates. showStatus() clears the changed flag, looks the code up in the status
 * table, collects text and bar in a Shown, applies the row's lock, runs its follow-up and then
 * writes the result to log, toolbar and start page. A follow-up may edit the Shown, store another
 * code for a later tick, or end the tick by returning false. Progress values are passed on after
 * both statuses. The records are shared with other threads, so codes, flags and progress go
 * through atomic access.
 */
#include "link/status_display.h"

#include <QByteArray>

#include <atomic>
#include <exception>

#include "core/error_log.h"
#include "core/status_codes.h"

namespace {
using Icon = Prompts::Icon;

// Both values are compared with a record's pageType, not with its deviceType.
constexpr int kPelkoType = 17;
constexpr int kCaskorType = 18;

// Codes other threads store: read and cleared atomically.
int32_t takeChanged(int32_t& flag) { return std::atomic_ref<int32_t>(flag).exchange(0); }
int32_t load(int32_t& value) { return std::atomic_ref<int32_t>(value).load(); }
// The code must be stored before the flag. With the flag first, a tick could clear it while the
// old code still stood, and the new code would then never be shown.
void store(ConnectionRecord& record, int32_t code) {
  std::atomic_ref<int32_t>(record.statusCode).store(code);
  std::atomic_ref<int32_t>(record.statusChanged).store(1);
}

bool isPirType(int type) { return type == 16 || type == 19; }
// The PIR types 16 and 19 are included here, while 6, 7 and 14 get the notice without counting as
// PIR types in isPirType().
bool showsTesselNotice(int type) {
  return type == 6 || type == 7 || type == 14 || type == 16 || type == 19;
}
bool clockServedOverUsb(int connection, const ConnectionRecord& record) {
  return connection == kUsbConnection && record.pageType != kPelkoType &&
         record.pageType != kCaskorType;
}
}  // namespace

StatusDisplay::StatusDisplay(buffer& block, StatusView& view, StatusHost& host)
    : block_(block), view_(view), host_(host) {}

void StatusDisplay::timer8_Tick() {
  // A message box shown by a row runs a loop of its own; the tick must not run under it.
  if (inTick_) return;
  // Must be back at false when the tick ends, or each later tick would return at once. That is why
  // a std::exception is caught and logged below instead of leaving the method.
  inTick_ = true;
  try {
    bool goOn = true;
    for (int connection : {kUsbConnection, kRemoteConnection})
      if (goOn) goOn = showStatus(connection);
    // Skipped when a row ended the tick. The progress flags have not been taken then, so a later
    // tick still finds the values.
    if (goOn)
      for (int connection : {kUsbConnection, kRemoteConnection}) showProgress(connection);
  } catch (const std::exception& error) {
    ErrorToFile(error, "timer8_Tick");
  }
  inTick_ = false;
}

bool StatusDisplay::showStatus(int connection) {
  ConnectionRecord& record = block_.connections[connection];
  // The flag is cleared before the code is loaded. If another thread stores a code in between,
  // this tick shows the newer code and the flag stands again, so that code is handled once more
  // rather than lost.
  if (takeChanged(record.statusChanged) == 0) return true;
  const int32_t code = load(record.statusCode);
  Shown shown;
  const StatusRow* row = findStatusRow(code);
  if (row == nullptr) {
    setText(shown, kNoStatusText);
  } else {
    // A null text leaves hasText false, so the texts on screen stay unless the follow-up sets one.
    // The fixed mark goes out as it is; other texts are built by the host from the code, with the
    // row's before and after around them. Code 63 gives "Device Initializing" plus "...".
    if (row->text) {
      setText(shown, row->text);
      if (qstrcmp(row->text, kNoStatusText) != 0)
        shown.text = QString::fromUtf8(row->before) + host_.statusText(code, row->text) +
                     QString::fromUtf8(row->after);
    }
    shown.progressBar = row->progressBar;
    // The lock comes before the follow-up, so a box opened there finds the window already released
    // where the row says so, and a follow-up can still override the row's choice.
    applyLock(row->lock, record);
    // False leaves before anything is logged or shown. For the USB connection it also leaves the
    // remote record's flag standing for the next tick.
    if (!applyFollowUp(*row, connection, shown)) return false;
  }
  // Loaded again because the follow-up may have stored a new code. The text then still belongs to
  // the old code, while the choices below go by the new one.
  const int32_t codeNow = load(record.statusCode);
  if (shown.hasText && codeNow != StatusCode::ConnectionLost) view_.logLine(connection, shown.text);
  showOnToolbar(connection, shown);
  showOnStartPage(connection, shown);
  if (connection == kUsbConnection && codeNow == StatusCode::ReadFinished)
    openPagesAfterRead(connection);
  return true;
}

void StatusDisplay::applyLock(StatusLock lock, const ConnectionRecord& record) {
  switch (lock) {
    // The parameter hides the method of the same name, hence this->.
    case StatusLock::Lock: this->lock(); break;
    case StatusLock::Release: release(); break;
    case StatusLock::LockWhilePageShown:
      if (record.pageType != 0) this->lock();
      break;
    case StatusLock::Unchanged: break;
  }
}

bool StatusDisplay::applyFollowUp(const StatusRow& row, int connection, Shown& shown) {
  ConnectionRecord& record = block_.connections[connection];
  const int type = record.deviceType;
  switch (row.followUp) {
    case StatusFollowUp::None: return true;
    case StatusFollowUp::WriteFinished:
      // The written code becomes the current one first, because the remote password below is taken
      // from adminCode.
      copyToField(record.adminCode, record.pendingAdminCode);
      if (connection == kRemoteConnection)
        host_.setRemotePassword(QString::fromLatin1(record.adminCode));
      // The type is tested first, so for other device types the pending notification is not taken
      // and stays set.
      if (showsTesselNotice(type) && host_.takeTesselNotification())
        message(QStringLiteral(
                    "It is necessary to restart device when the Cloud Services is turned off."),
                "Information", Icon::Information);
      if (host_.quickStartVisible()) {
        host_.WritingSettingsFinished(true);
        if (record.writeScope == 2) host_.updateWizardTessel();
      }
      if (isPirType(type) && record.writeScope == 1)
        host_.wirelessModeWriteEnded(connection, type, true);
      // Cleared after the two tests above have used it, so a later write does not inherit this
      // scope.
      record.writeScope = 0;
      // During an upgrade this write is the last step. store() raises the changed flag again, and
      // the next tick shows the upgrade result and sets the reflash state back to 0.
      if (host_.reflashState() != 0) store(record, StatusCode::FirmwareUpgraded);
      return true;
    case StatusFollowUp::ReadFinished:
      view_.setDeviceMenusEnabled(false);
      if (clockServedOverUsb(connection, record)) host_.startClockRefresh();
      host_.RenewDeviceInfoWindow(connection);
      // The table row leaves the lock alone, so this is where an ordinary read releases it. A USB
      // read with a nonzero reflash state goes on below with the lock kept.
      if (connection == kRemoteConnection || host_.reflashState() == 0) {
        release();
        return true;
      }
      // A read during a firmware upgrade hands over to the restore of the kept configuration.
      if (!host_.LoadConfigOnCurrentDevFWManager(connection))
        store(record, StatusCode::FirmwareUpgradeFailed);
      // Ends the tick, so "Read OK" is neither shown nor logged and no pages open in the middle of
      // an upgrade.
      return false;
    case StatusFollowUp::WriteFailed:
      if (host_.quickStartVisible()) host_.WritingSettingsFinished(false);
      if (isPirType(type) && record.writeScope == 1)
        host_.wirelessModeWriteEnded(connection, type, false);
      record.writeScope = 0;
      if (host_.reflashState() != 0) store(record, StatusCode::FirmwareUpgradeFailed);
      return true;
    case StatusFollowUp::WirelessAddFailed:
    case StatusFollowUp::WirelessAdded:
      record.readingMode = ReadingNone;
      host_.wirelessAddResult(connection, type, row.followUp == StatusFollowUp::WirelessAdded);
      return true;
    case StatusFollowUp::WirelessRemoved:
    case StatusFollowUp::WirelessRemoveFailed:
      record.readingMode = ReadingNone;
      host_.wirelessRemoveResult(connection, type,
                                 row.followUp == StatusFollowUp::WirelessRemoved);
      return true;
    case StatusFollowUp::ClockSet:
      if (host_.quickStartVisible()) host_.ClockSetFinished(true);
      if (clockServedOverUsb(connection, record)) host_.startClockRefresh();
      return true;
    case StatusFollowUp::ReadFailed:
      if (host_.reflashState() != 0) store(record, StatusCode::FirmwareUpgradeFailed);
      return true;
    case StatusFollowUp::FileLoaded:
      if (host_.quickStartVisible()) host_.LoadParamsToWizard();
      return true;
    case StatusFollowUp::RereadAfterWirelessAdd:
    case StatusFollowUp::RereadAfterWirelessRemove:
    case StatusFollowUp::RereadAfterIButtonAdd: {
      const int mode = row.followUp == StatusFollowUp::RereadAfterWirelessAdd ? ReadingWirelessAdded
                       : row.followUp == StatusFollowUp::RereadAfterWirelessRemove
                           ? ReadingWirelessRemoved
                           : ReadingIButtonAdded;
      // The read this code started is still running: nothing more to do this tick.
      if (record.readingMode == mode) return false;
      // The iButton read back is done over USB alone; on the remote connection the code passes
      // without a request or a text.
      if (mode == ReadingIButtonAdded && connection != kUsbConnection) return true;
      // Set before the request, so that the same code arriving again is recognised above. The
      // result rows for adding, removing and iButton keys set it back to ReadingNone.
      record.readingMode = mode;
      host_.rereadConfiguration(connection, mode);
      return true;
    }
    case StatusFollowUp::LinkLost:
      if (host_.quickStartVisible()) host_.ConnectionLostEvent();
      host_.wirelessConnectionLost();
      host_.RenewDeviceInfoWindow(connection);
      return true;
    case StatusFollowUp::IButtonReadBack:
      record.readingMode = ReadingNone;
      return true;
    case StatusFollowUp::GprsActive:
      message(QStringLiteral("Can not proceed: GPRS is activated."), "Warning", Icon::Warning);
      return true;
    case StatusFollowUp::SwitchingOff:
      message(QStringLiteral("Setting Device OFF."), "Warning", Icon::Warning);
      return true;
    default: return applyFirmwareFollowUp(row, connection, shown);
  }
}

bool StatusDisplay::applyFirmwareFollowUp(const StatusRow& row, int connection, Shown& shown) {
  ConnectionRecord& record = block_.connections[connection];
  // Held from the start, because quiet() switches the host's flag off.
  const bool quietly = host_.autoCheckingFw();
  const QString needsNewerTool =
      QStringLiteral("\n\n[") +
      host_.translate("Can not proceed: it is necessary to upgrade Tunewright software first") +
      QStringLiteral("]");
  switch (row.followUp) {
    case StatusFollowUp::FirmwareCheckFailed:
      if (quietly) return quiet(shown), true;
      message(host_.translate("Firmware Validation Failed") + QStringLiteral(": ") +
                  host_.translate("Can not connect to FTP servers"),
              "Information", Icon::Warning);
      return true;
    case StatusFollowUp::FirmwareAvailable:
    case StatusFollowUp::FirmwareRecommended: {
      const bool available = row.followUp == StatusFollowUp::FirmwareAvailable;
      // During an automatic check an available version is passed over silently, but a recommended
      // one still goes on to the question.
      if (available && quietly) return quiet(shown), true;
      // Written straight to the button, since the Shown reaches the screen only after the
      // follow-up returns, which is after the user has answered.
      view_.setStatusButtonText(QString::fromUtf8(kStatusPrefix) +
                                host_.translate("Firmware Upgrade Notification") +
                                QStringLiteral("..."));
      const bool yes = askUpgrade(available ? "New firmware version is available to download"
                                            : "It is highly recommended to upgrade device");
      // On a refusal the lock has to be released here, as the rows of both codes leave it
      // unchanged.
      if (!yes) {
        if (!available && quietly) quiet(shown);
        else setText(shown, kNoStatusText);
        release();
        return true;
      }
      if (available) lock();
      // On failure the text and the release are set here. On success the window stays locked
      // through the download, and the row for the downloaded file does not release it either.
      if (!host_.UpgradeCurrentDeviceFw(connection)) {
        release();
        setText(shown, "Firmware Upgrade Failed");
        return true;
      }
      if (!available) {
        lock();
        if (host_.quickStartVisible()) host_.hideQuickStartGuide();
        host_.select_page();
      }
      setText(shown, "Downloading...");
      shown.progressBar = true;
      return true;
    }
    case StatusFollowUp::FirmwareNeedsNewerTool:
      if (quietly) return quiet(shown), true;
      message(host_.translate("New firmware version is available to download") +
                  QStringLiteral(".") + needsNewerTool,
              "Warning", Icon::Warning);
      return true;
    case StatusFollowUp::FirmwareRecommendedNeedsNewerTool:
      // There is no return here: a recommended upgrade is announced by a box even during an
      // automatic check, and quiet() only changes the text and releases the lock.
      if (quietly) quiet(shown);
      message(host_.translate("It is highly recommended to upgrade device") + QStringLiteral(".") +
                  needsNewerTool,
              "Warning", Icon::Warning);
      return true;
    case StatusFollowUp::FirmwareUpToDate:
      if (quietly) return quiet(shown), true;
      message(host_.translate("Current firmware version is up to date"), "Information",
              Icon::Information);
      return true;
    case StatusFollowUp::FirmwareDownloaded:
      if (host_.RunFwUploadToDevice()) {
        host_.setValueChangeAuto(0);
        record.longWrite = 0;
        // Filled by hand instead of through setText(), because the dots are added after
        // translation; hasText must then be set too or the text would not be shown.
        shown.text = host_.translate("Installing") + QStringLiteral("...");
        shown.hasText = true;
        shown.progressBar = true;
      } else {
        setText(shown, "Firmware Install Failed");
        release();
      }
      return true;
    case StatusFollowUp::FirmwareDownloadFailed:
      message(host_.translate("Error while downloading firmware file"), "Warning", Icon::Warning);
      return true;
    case StatusFollowUp::FirmwareReflashing:
      // The configuration kept here is what the ReadFinished follow-up loads back after the
      // reflash. If it can't be kept, the upgrade is reported as failed on the next tick.
      if (!host_.SaveCurrentConfigForFWManager(connection))
        store(record, StatusCode::FirmwareUpgradeFailed);
      return true;
    case StatusFollowUp::FirmwareInstallFailed:
      if (record.linkState == LinkIdentified)
        message(host_.translate("Firmware installation failed"), "Warning", Icon::Warning);
      host_.setAutoCheckingFw(false);
      return true;
    case StatusFollowUp::FirmwareUpgraded:
      // Reset before the box opens, so that reads and writes finishing afterwards take their
      // ordinary path instead of the upgrade one.
      host_.FirmwareReflashState(0);
      message(host_.translate("Firmware upgraded successfully"), "Information", Icon::Information);
      return true;
    case StatusFollowUp::FirmwareUpgradeFailed:
      host_.FirmwareReflashState(0);
      message(host_.translate("Failed to upgrade firmware"), "Warning", Icon::Warning);
      host_.setAutoCheckingFw(false);
      return true;
    default: return true;
  }
}

void StatusDisplay::showOnToolbar(int connection, const Shown& shown) {
  // Both connections share one toolbar, so only the selected one may write to it.
  if (connection != host_.SelectedDevicePage()) return;
  if (shown.hasText) view_.setStatusButtonText(QString::fromUtf8(kStatusPrefix) + shown.text);
  view_.setToolbarProgressVisible(shown.progressBar);
  // Set even without a new text, because the width depends on whether the bar shows.
  view_.setStatusButtonSize(statusButtonWidth(shown.progressBar), kStatusButtonHeight);
}

void StatusDisplay::showOnStartPage(int connection, const Shown& shown) {
  if (!view_.hasStartPage()) return;
  if (shown.hasText) {
    const int32_t code = load(block_.connections[connection].statusCode);
    // A saved configuration file leaves the connection's state message and warning as they were.
    if (code != StatusCode::ConfigFileSaved) {
      view_.setStartPageStateMessage(connection, shown.text);
      view_.setStartPageWarning(connection, false);
    }
    // Codes not named here leave the availability unchanged. USB also turns it on at the end of an
    // upgrade, good or bad, and off once the firmware is downloaded; the remote side follows
    // reading alone.
    if (connection == kUsbConnection) {
      if (code == StatusCode::ReadFinished || code == StatusCode::FirmwareInstallFailed ||
          code == StatusCode::FirmwareUpgraded || code == StatusCode::FirmwareUpgradeFailed)
        view_.setStartPageConfigAvailable(connection, true);
      else if (code == StatusCode::Reading || code == StatusCode::FirmwareDownloaded)
        view_.setStartPageConfigAvailable(connection, false);
    } else if (code == StatusCode::ReadFinished || code == StatusCode::Reading) {
      view_.setStartPageConfigAvailable(connection, code == StatusCode::ReadFinished);
    }
  }
  view_.setStartPageProgressVisible(connection, shown.progressBar);
}

void StatusDisplay::openPagesAfterRead(int connection) {
  if (!view_.hasStartPage()) return;
  ConnectionRecord& record = block_.connections[connection];
  if (record.proceedFromStart) {
    // Cleared first, so one request from the start page opens the pages for one read.
    record.proceedFromStart = 0;
    host_.SaveConfigAndPrepareForNew(connection, record.deviceType);
    host_.ShowUSBdeviceTab();
  }
  const int type = record.deviceType;
  // Tested after the block above, so pageType is seen as that block left it.
  if (record.pageType == 0 && (type == 6 || isPirType(type)) && host_.pirSmsPasswordIsDefault()) {
    host_.SaveConfigAndPrepareForNew(connection, type);
    host_.ShowUSBdeviceTab();
  }
}

void StatusDisplay::showProgress(int connection) {
  ConnectionRecord& record = block_.connections[connection];
  if (takeChanged(record.progressChanged) == 0) return;
  const int withBar = statusButtonWidth(true);
  // The button is only ever narrowed here, to make room for a bar that is already visible.
  if (view_.toolbarProgressVisible() && view_.statusButtonWidth() > withBar)
    view_.setStatusButtonSize(withBar, kStatusButtonHeight);
  const int total = load(record.progressTotal);
  const int done = load(record.progressDone);
  if (connection == host_.SelectedDevicePage()) {
    view_.setToolbarProgressMaximum(total);
    // A value outside the range is dropped and the bar keeps its old one: with total 100 and done
    // 120 only the maximum changes. The start page gets both numbers unchecked.
    if (done >= 0 && done <= total) view_.setToolbarProgressValue(done);
  }
  if (view_.hasStartPage()) view_.setStartPageProgress(total, done, connection);
}

int StatusDisplay::statusButtonWidth(bool withBar) const {
  const int width = withBar ? kStatusButtonWidthWithBar : kStatusButtonWidthAlone;
  // The page of the selected connection decides, whichever connection is being handled. On page
  // type 6, for example, the quick start width is taken off.
  const int page = block_.connections[host_.SelectedDevicePage()].pageType;
  return pageShowsQuickStart(page) ? width - view_.quickStartWidth() : width;
}

void StatusDisplay::setText(Shown& shown, const char* english) const {
  // The fixed marks are not translated.
  shown.text = qstrcmp(english, kNoStatusText) == 0 ? QString::fromUtf8(english)
                                                     : host_.translate(english);
  shown.hasText = true;
}

void StatusDisplay::message(const QString& text, const char* caption, Prompts::Icon icon) const {
  // The text must arrive translated; the caption is shown as given.
  prompts().showMessage(text, QString::fromUtf8(caption), icon);
}

bool StatusDisplay::askUpgrade(const char* firstSentence) const {
  // With untranslated texts this reads "It is highly recommended to upgrade device. Proceed?",
  // then an empty line and the duration in square brackets.
  const QString question = host_.translate(firstSentence) + QStringLiteral(". ") +
                           host_.translate("Proceed?") + QStringLiteral("\n\n[") +
                           host_.translate("Full upgrade will take up to 5 minutes") +
                           QStringLiteral("]");
  return prompts().confirm(question, QStringLiteral("Warning"));
}

// An automatic firmware check reports its result without a word: "Read OK" and the release.
void StatusDisplay::quiet(Shown& shown) {
  // Switched off so that the next check, if the user starts it, reports with boxes again.
  host_.setAutoCheckingFw(false);
  setText(shown, "Read OK");
  release();
}

void StatusDisplay::release() { host_.DevicePageStatus(true); }
void StatusDisplay::lock() { host_.DevicePageStatus(false); }
