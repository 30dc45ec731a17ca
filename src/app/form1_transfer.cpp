// The window's side of the configuration transfer, the login and the status display: the window
// is their host (lock, texts, hand-overs) and the status display's view (toolbar, start page).
#include <QAction>
#include <QCoreApplication>
#include <QProgressBar>
#include <QToolButton>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/program_folder.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/transfer_replies.h"
#include "remote/remote_manager.h"
#include "texts/texts.h"
#include "ui/shell/form4.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/status_button.h"
#include "wizard/quick_start_guide.h"

// One object stands in for the window towards the transfer, the login and the status display,
// which initializeTransfer builds over it. It adds no state of its own: each call is passed to the
// window or to a part of it looked up at that moment, and many calls are dropped quietly when that
// part does not exist. It keeps a plain reference, so it must not be used after the window is
// gone.
class Form1::TransferSide final : public DeviceCommands,
                                  public TransferHost,
                                  public StatusHost,
                                  public StatusView,
                                  public LoginHost,
                                  public PasswordPrompt {
 public:
  explicit TransferSide(Form1& window) : window_(window) {}

  // ---- the link, looked up at each command: the command layer comes and goes with the device
  using DeviceCommands::WriteToHid;
  // Overriding this overload would hide the base class's other ones. The using declaration above
  // keeps them visible, and startClockRefresh calls one of them with a byte array.
  int WriteToHid(const char* text, uint32_t length) override {
    return window_.hidCommands().WriteToHid(text, length);
  }
  bool SendDataToHid(const QByteArray& bytes) override {
    return window_.hidCommands().SendDataToHid(bytes);
  }
  void SendMsgToDevice(const QString& text) override { window_.hidCommands().SendMsgToDevice(text); }
  int CheckHidConnection() override { return window_.hidCommands().CheckHidConnection(); }

  // ---- shared by the transfer's and the status display's host
  void DevicePageStatus(bool enabled) override { window_.linkWindow.DevicePageStatus(enabled); }
  int SelectedDevicePage() const override { return window_.SelectedDevicePage; }
  void SaveConfigAndPrepareForNew(int connection, int deviceType) override {
    window_.SaveConfigAndPrepareForNew(connection, deviceType);
  }
  void ShowUSBdeviceTab() override { window_.ShowUSBdeviceTab(); }
  // Looks the text up by its name in the loaded tables. The English given by the caller is used
  // when the lookup finds nothing, so a gap in a table does not leave an empty message.
  QString text(const char* name, const char* english) const override {
    const QString translated = Texts::named(QString::fromLatin1(name));
    return translated.isEmpty() ? QString::fromUtf8(english) : translated;
  }
  QString translate(const char* english) const override {
    return Texts::translate(QString::fromUtf8(english));
  }
  // Tries the status code first. If the table has no text for it, the English wording is looked up
  // through translate instead.
  QString statusText(int code, const char* english) const override {
    const QString translated = Texts::status(code);
    return translated.isEmpty() ? translate(english) : translated;
  }

  // ---- the remote link
  void ReadSettingsFromRemote(int purpose) override { window_.ReadSettingsFromRemote(purpose); }
  void WriteSettingsToRemote() override { window_.WriteSettingsToRemote(); }
  // Without a remote manager the password is dropped; it is not kept for a manager created later.
  void setRemotePassword(const QString& adminCode) override {
    if (RemoteManager* manager = window_.remoteManager()) manager->set_Password(adminCode);
  }

  // ---- unsaved changes, firmware updates and the quick start guide
  void setValueChangeAuto(int state) override { window_.ValueChangeAuto = state; }
  void FwUpdateHIDPassword() override { window_.FwUpdateHIDPassword(); }
  bool RunFwUpdateManager(const QString& device, const QString& firmware, bool automatic) override {
    return window_.RunFwUpdateManager(device, firmware, automatic);
  }
  int reflashState() const override { return window_.HidFirmwareIsReflashingStateId; }
  void FirmwareReflashState(int state) override { window_.FirmwareReflashState(state); }
  bool autoCheckingFw() const override { return window_.AutoCheckingFw; }
  void setAutoCheckingFw(bool on) override { window_.AutoCheckingFw = on; }
  bool UpgradeCurrentDeviceFw(int connection) override {
    return window_.UpgradeCurrentDeviceFw(connection);
  }
  bool RunFwUploadToDevice() override { return window_.RunFwUploadToDevice(); }
  bool SaveCurrentConfigForFWManager(int connection) override {
    return window_.SaveCurrentConfigForFWManager(connection);
  }
  bool LoadConfigOnCurrentDevFWManager(int connection) override {
    return window_.LoadConfigOnCurrentDevFWManager(connection);
  }
  // A guide that has not been created counts as not visible, so callers need no test of their own.
  bool quickStartVisible() const override {
    const QuickStartGuide* guide = window_.quickStartGuide();
    return guide && guide->Visible();
  }
  void hideQuickStartGuide() override {
    if (QuickStartGuide* guide = window_.quickStartGuide()) guide->set_Visible(false);
  }
  // Like the other reports to the guide below, this is dropped when no guide exists, so the
  // transfer can send it without knowing whether the guide is in use.
  void WritingSettingsFinished(bool ok) override {
    if (QuickStartGuide* guide = window_.quickStartGuide()) guide->WritingSettingsFinished(ok);
  }
  void ClockSetFinished(bool ok) override {
    if (QuickStartGuide* guide = window_.quickStartGuide()) guide->ClockSetFinished(ok);
  }
  void LoadParamsToWizard() override {
    if (QuickStartGuide* guide = window_.quickStartGuide()) guide->LoadParamsToWizard();
  }
  void ConnectionLostEvent() override {
    if (QuickStartGuide* guide = window_.quickStartGuide()) guide->ConnectionLostEvent();
  }
  void select_page() override { window_.select_page(); }
  void startClockRefresh() override {
    // The timer is started and the clock is also asked for at once, so the first reading does not
    // wait for the first tick.
    window_.ClockRefreshTimer.start();
    WriteToHid(QByteArrayLiteral("clock\r"));
  }
  // The reading mode is used only for the remote connection. Over USB the whole dump is requested
  // again, whatever mode was passed.
  void rereadConfiguration(int connection, int readingMode) override {
    if (connection == kUsbConnection) window_.transfer->requestDump(2000);
    else window_.ReadSettingsFromRemote(readingMode);
  }
  // ---- the wireless managers and the device information window
  void wirelessAddResult(int connection, int deviceType, bool ok) override {
    // find takes the device type first and the connection second, the reverse of this method's own
    // parameters. With no manager for that pair the result is dropped.
    if (RFManagement* manager = window_.RFlist.find(deviceType, connection)) manager->AddResult(ok);
  }
  void wirelessRemoveResult(int connection, int deviceType, bool ok) override {
    if (RFManagement* manager = window_.RFlist.find(deviceType, connection)) manager->RemoveResult(ok);
  }
  void wirelessModeWriteEnded(int connection, int deviceType, bool written) override {
    if (RFManagement* manager = window_.RFlist.find(deviceType, connection)) manager->RFmodeResult(written);
  }
  // Goes to the list as a whole, without naming a device type or a connection, unlike the three
  // results above.
  void wirelessConnectionLost() override { window_.RFlist.ConnectionLostEventRF(); }
  void RenewDeviceInfoWindow(int connection) override { window_.RenewDeviceInfoWindow(connection); }
  // Reads the flag and clears it in one step, so one raised notification is taken only once.
  bool takeTesselNotification() override {
    return std::exchange(window_.FlShowTesselNotification, false);
  }

  // ---- the window shell, the quick start guide and the firmware updates
  void configurationReadBegins() override {
    // Drops the wireless zones remembered from an earlier read before the new configuration comes
    // in, so old zones are not mixed with new ones. Only the USB connection's zones are affected.
    if (window_.sharedReplies) window_.sharedReplies->forgetWirelessZones(kUsbConnection);
  }
  void usbConfigUnavailable() override {
    if (IndicationManagement* page = window_.startPage()) page->IsUsbConfigAvailable(false);
  }
  void offerLoginOnStartPage() override {
    // While the login is outstanding, the page shows the request with a warning, keeps the
    // configuration marked as available and hides the progress bar, since nothing is being read
    // yet.
    if (IndicationManagement* page = window_.startPage()) {
      page->StartPageUsbStateMsg(Texts::SecurityRequest());
      page->IsUsbWarning(true);
      page->IsUsbConfigAvailable(true);
      page->IsUsbProgressBar(false);
    }
  }

  // ---- the status display's view, over the toolbar widgets by their names
  void setStatusButtonText(const QString& text) override {
    // The leading colons are needed. Inside this class the plain name finds the method itself,
    // which takes no button.
    if (auto* button = statusButton()) ::setStatusButtonText(button, text);
  }
  void setStatusButtonSize(int width, int height) override {
    // Calls the free function of the same name here as well, again through the leading colons.
    if (auto* button = statusButton()) ::setStatusButtonSize(button, width, height);
  }
  // Returns 0 when the button does not exist, so a caller that computes with the width must allow
  // for that.
  int statusButtonWidth() const override {
    auto* button = statusButton();
    return button ? button->width() : 0;
  }
  int quickStartWidth() const override { return window_.shell->quickStartWidth(); }
  void setToolbarProgressVisible(bool visible) override {
    if (auto* bar = toolbarProgress()) bar->setVisible(visible);
  }
  // isVisible also depends on the parents: while the window itself is hidden this returns false,
  // even if the bar was set to show.
  bool toolbarProgressVisible() const override {
    auto* bar = toolbarProgress();
    return bar && bar->isVisible();
  }
  void setToolbarProgressMaximum(int maximum) override {
    // A negative maximum would make Qt pull the bar's minimum down with it, so it is raised to 0.
    // With the minimum at 0 too, Qt shows the bar as busy, without a percentage.
    if (auto* bar = toolbarProgress()) bar->setMaximum(std::max(maximum, 0));
  }
  void setToolbarProgressValue(int value) override {
    if (auto* bar = toolbarProgress()) bar->setValue(value);
  }
  // Asks only whether the key is present, while startPage also checks the type of the stored
  // object.
  bool hasStartPage() const override {
    return window_.controlsList.count(Form1::StartPageKey) > 0;
  }
  // In this and the next three setters every connection other than USB is treated as the remote
  // one. Without a start page the call has no effect.
  void setStartPageStateMessage(int connection, const QString& text) override {
    if (IndicationManagement* page = window_.startPage())
      connection == kUsbConnection ? page->StartPageUsbStateMsg(text)
                                   : page->StartPageRemoteStateMsg(text);
  }
  void setStartPageWarning(int connection, bool shown) override {
    if (IndicationManagement* page = window_.startPage())
      connection == kUsbConnection ? page->IsUsbWarning(shown) : page->IsRemoteWarning(shown);
  }
  void setStartPageConfigAvailable(int connection, bool available) override {
    if (IndicationManagement* page = window_.startPage())
      connection == kUsbConnection ? page->IsUsbConfigAvailable(available)
                                   : page->IsRemoteConfigAvailable(available);
  }
  void setStartPageProgressVisible(int connection, bool visible) override {
    if (IndicationManagement* page = window_.startPage())
      connection == kUsbConnection ? page->IsUsbProgressBar(visible)
                                   : page->IsRemoteProgressBar(visible);
  }
  void setStartPageProgress(int maximum, int value, int connection) override {
    if (IndicationManagement* page = window_.startPage())
      page->SetProgressBar(maximum, value, connection);
  }
  void setDeviceMenusEnabled(bool enabled) override {
    window_.shell->setDeviceMenusEnabled(enabled);
  }
  // Remote lines are printed through the window. USB lines go to usbtool and are dropped while
  // that does not exist.
  void logLine(int connection, const QString& text) override {
    if (connection == kRemoteConnection) window_.PrintRemoteMsg(text, false);
    else if (window_.usbtool) window_.usbtool->LogEntrie(text, false);
  }

  // ---- the login's host
  // Stand-in: the captions of the model pages' password fields, once the pages exist.
  QString caption(Caption which) const override { return Texts::translate(LoginHost::caption(which)); }
  DefaultPasswords defaultPasswords() const override {
    const settings::MovraSettings& movra = window_.movra;
    DefaultPasswords defaults;  // the factory values stand where a setting is empty
    // Pairs each setting with the field it may replace; pointers are used so that the loop writes
    // into defaults itself. If only DefaultConfigPasswordLong is filled, configuration6 takes it
    // and the other three keep their factory values.
    for (auto [setting, value] : {std::pair{&movra.DefaultConfigPassword, &defaults.configuration4},
                                  std::pair{&movra.DefaultConfigPasswordLong, &defaults.configuration6},
                                  std::pair{&movra.DefaultSecondPassword, &defaults.second4},
                                  std::pair{&movra.DefaultSecondPasswordLong, &defaults.second6}})
      if (!setting->isEmpty()) *value = *setting;
    return defaults;
  }
  QString warningPicture() const override {
    return ProgramFolder::file(QStringLiteral("Resources/Pictures/warning_icon.png"));
  }
  // The prompt of the moment: a test may have put its own in.
  void askPassword(const PasswordRequest& request, Answer answer) override {
    // When no prompt is installed the request is dropped and the answer is not called, so the
    // login hears nothing back.
    if (window_.passwordPrompt) window_.passwordPrompt->askPassword(request, std::move(answer));
  }

 private:
  // Searched by object name at each call and not kept, so the result can be null when the toolbar
  // has no such widget. Renaming the widget would silently stop the status display from reaching
  // it.
  QToolButton* statusButton() const {
    return window_.findChild<QToolButton*>(QStringLiteral("toolStripButton5"));
  }
  QProgressBar* toolbarProgress() const {
    return window_.findChild<QProgressBar*>(QStringLiteral("toolStripProgressBar2"));
  }

  Form1& window_;
};

// The order matters: the side comes first because the other objects are given it, and the transfer
// comes before the login, which takes a reference to it. buf99 and the shell's parts must be ready
// beforehand, as buf99 is dereferenced here. This should run once, since each callOnTimeout adds
// another connection and a second run would make every tick act twice.
void Form1::initializeTransfer() {
  transferSide = std::make_shared<TransferSide>(*this);
  TransferSide& side = *transferSide;
  transfer = std::make_unique<ConfigurationTransfer>(
      *buf99, side, transferState, writeBuffer, writeDelay,
      TransferTimers{timer2, timer3, timer10, WriteHidTimer, requestBusyTimer}, side, &side,
      transferFamilies);
  passwordPrompt = std::make_unique<Form4PasswordPrompt>(this);
  // The same side object is passed three times, once for each interface the login asks for. The
  // window's two password members are handed over with it.
  deviceLogin = std::make_unique<DeviceLogin>(*transfer, side, side, side, FirstPassHID,
                                              SecondPassHID);
  statusDisplay = std::make_unique<StatusDisplay>(*buf99, side, side);
  timer2.callOnTimeout(this, &Form1::timer2_Tick);
  timer3.callOnTimeout(this, &Form1::timer3_Tick);
  // timer8 belongs to the status display, while the other four timers connected here drive the
  // transfer.
  timer8.callOnTimeout(this, &Form1::timer8_Tick);
  WriteHidTimer.callOnTimeout(this, &Form1::WriteHidTimer_Tick);
  requestBusyTimer.callOnTimeout(this, &Form1::requestBusyTimer_Tick);
}

// This and the short methods below pass the window's calls on. The objects they use are created by
// initializeTransfer, so none of these methods may be called before it.
void Form1::main_write_settings() { transfer->main_write_settings(); }
bool Form1::ReadSettingsFromDevice(int devIndex) { return transfer->ReadSettingsFromDevice(devIndex); }
void Form1::WriteSettingsToDevice(int devIndex) { transfer->WriteSettingsToDevice(devIndex); }
bool Form1::WriteSettingsToHID(int size) { return transfer->WriteSettingsToHID(size); }
void Form1::ProceedHidCommand(int typeId) { transfer->ProceedHidCommand(typeId); }
bool Form1::WaitDisconnectAck() { return transfer->WaitDisconnectAck(); }
// The login object takes the two passwords, not the transfer, although it was built over the
// transfer and works through it.
void Form1::AnswerToHIDPasswordRequest(const QString& firstPass, const QString& secondPass) {
  deviceLogin->AnswerToHIDPasswordRequest(firstPass, secondPass);
}
bool Form1::HID_PassEnter() { return deviceLogin->HID_PassEnter(); }
// Not passed on to any of the objects: it only clears the mark in linkWindow that says the window
// is open.
void Form1::PinRequestWindowClosed() { linkWindow.IsPinRequestOpened = 0; }
void Form1::timer2_Tick() { transfer->timer2_Tick(); }
void Form1::timer3_Tick() { transfer->timer3_Tick(); }
void Form1::timer8_Tick() { statusDisplay->timer8_Tick(); }
void Form1::WriteHidTimer_Tick() { transfer->WriteHidTimer_Tick(); }
void Form1::requestBusyTimer_Tick() { transfer->requestBusyTimer_Tick(); }
// The leading colons select the free function of the same name. It is given the login besides the
// transfer, so a device family's reply can act on either of them.
bool Form1::carryTransferReply(const TransferFamily& family, const QByteArray& reply) {
  return ::carryTransferReply(*transfer, *deviceLogin, family, reply);
}
void Form1::transferLinkLost() { transfer->linkLost(); }
