#pragma once

#include <QString>

#include "core/prompts.h"
#include "core/state_block.h"
#include "link/status_table.h"

// The widgets the status display drives: the toolbar's status button and progress bar, the start
// page's state lines and progress bars, the menus a finished read disables, and the link logs.
// The window implements it over its own widgets; tests record the calls.
class StatusView {
 public:
  virtual ~StatusView() = default;

  virtual void setStatusButtonText(const QString& text) = 0;
  virtual void setStatusButtonSize(int width, int height) = 0;
  virtual int statusButtonWidth() const = 0;
  // Width of the quick start button and its separator, taken off the status button on the pages
  // that show them.
  virtual int quickStartWidth() const = 0;
  virtual void setToolbarProgressVisible(bool visible) = 0;
  virtual bool toolbarProgressVisible() const = 0;
  virtual void setToolbarProgressMaximum(int maximum) = 0;
  virtual void setToolbarProgressValue(int value) = 0;

  virtual bool hasStartPage() const = 0;
  virtual void setStartPageStateMessage(int connection, const QString& text) = 0;
  virtual void setStartPageWarning(int connection, bool shown) = 0;
  virtual void setStartPageConfigAvailable(int connection, bool available) = 0;
  virtual void setStartPageProgressVisible(int connection, bool visible) = 0;
  virtual void setStartPageProgress(int maximum, int value, int connection) = 0;

  // The Language and Select Device menus.
  virtual void setDeviceMenusEnabled(bool enabled) = 0;
  // A simple entry of the USB (0) or remote (1) link log.
  virtual void logLine(int connection, const QString& text) = 0;
};

// What the status display asks of the rest of the tool: the window lock, the hand-backs to the
// quick start guide, the wireless managers and the firmware manager, and the follow-up requests.
// Every hook has a do-nothing default, so the window overrides those whose owner exists.
class StatusHost {
 public:
  virtual ~StatusHost() = default;

  virtual void DevicePageStatus(bool enabled) { (void)enabled; }
  virtual int SelectedDevicePage() const { return kUsbConnection; }
  // The interface text of a status text, in the active language.
  virtual QString translate(const char* english) const { return QString::fromUtf8(english); }
  // The text of a status code's row, in the active language.
  virtual QString statusText(int code, const char* english) const {
    (void)code;
    return translate(english);
  }

  // The firmware update state the display reads and resets.
  virtual int reflashState() const { return 0; }
  virtual void FirmwareReflashState(int state) { (void)state; }
  virtual bool autoCheckingFw() const { return false; }
  virtual void setAutoCheckingFw(bool on) { (void)on; }
  virtual bool UpgradeCurrentDeviceFw(int connection) { (void)connection; return false; }
  virtual bool RunFwUploadToDevice() { return false; }
  virtual bool SaveCurrentConfigForFWManager(int connection) { (void)connection; return false; }
  virtual bool LoadConfigOnCurrentDevFWManager(int connection) { (void)connection; return false; }
  virtual void setValueChangeAuto(int state) { (void)state; }
  virtual void hideQuickStartGuide() {}
  virtual void select_page() {}

  // The quick start guide.
  virtual bool quickStartVisible() const { return false; }
  virtual void WritingSettingsFinished(bool ok) { (void)ok; }
  virtual void ClockSetFinished(bool ok) { (void)ok; }
  virtual void LoadParamsToWizard() {}
  virtual void ConnectionLostEvent() {}
  // After a Tessel write: flips the Tessel page's check box and hands its values to the guide.
  virtual void updateWizardTessel() {}

  // The wireless device managers serving a device type and connection.
  virtual void wirelessAddResult(int connection, int deviceType, bool ok) {
    (void)connection; (void)deviceType; (void)ok;
  }
  virtual void wirelessRemoveResult(int connection, int deviceType, bool ok) {
    (void)connection; (void)deviceType; (void)ok;
  }
  // The wireless-mode write ended; `written` says whether the device took it.
  virtual void wirelessModeWriteEnded(int connection, int deviceType, bool written) {
    (void)connection; (void)deviceType; (void)written;
  }
  virtual void wirelessConnectionLost() {}

  // Follow-up requests.
  virtual void startClockRefresh() {}  // ClockRefreshTimer on and "clock\r" sent
  virtual void RenewDeviceInfoWindow(int connection) { (void)connection; }
  // Reads the configuration again for `readingMode`: over USB with "getdatadump\r" and the
  // 2,000 ms read time-out, remotely through the remote link.
  virtual void rereadConfiguration(int connection, int readingMode) {
    (void)connection; (void)readingMode;
  }
  virtual void setRemotePassword(const QString& adminCode) { (void)adminCode; }
  virtual bool takeTesselNotification() { return false; }  // reads and clears the flag
  virtual void SaveConfigAndPrepareForNew(int connection, int deviceType) {
    (void)connection; (void)deviceType;
  }
  virtual void ShowUSBdeviceTab() {}
  // The SMS password box of the PIR unit pages still holds the default SMS password.
  virtual bool pirSmsPasswordIsDefault() const { return false; }
};

// The status timer's work: turns each connection record's new status code into texts, progress,
// the lock and follow-ups, then passes new progress values on. Runs on the UI thread; other
// threads only store codes (code first, then the changed flag).
class StatusDisplay {
 public:
  StatusDisplay(buffer& block, StatusView& view, StatusHost& host);

  void timer8_Tick();

 private:
  struct Shown {
    QString text;
    bool hasText = false;
    bool progressBar = false;
  };
  // False when the row ends the tick.
  bool showStatus(int connection);
  bool applyFollowUp(const StatusRow& row, int connection, Shown& shown);
  bool applyFirmwareFollowUp(const StatusRow& row, int connection, Shown& shown);
  void applyLock(StatusLock lock, const ConnectionRecord& record);
  void showOnToolbar(int connection, const Shown& shown);
  void showOnStartPage(int connection, const Shown& shown);
  void openPagesAfterRead(int connection);
  void showProgress(int connection);
  int statusButtonWidth(bool withBar) const;
  void setText(Shown& shown, const char* english) const;
  void message(const QString& text, const char* caption, Prompts::Icon icon) const;
  bool askUpgrade(const char* firstSentence) const;
  void quiet(Shown& shown);
  void release();
  void lock();

  buffer& block_;
  StatusView& view_;
  StatusHost& host_;
  bool inTick_ = false;
};
