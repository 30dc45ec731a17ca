#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/settings_files.h"
#include "app/settings_view.h"
#include "diagnostics/diagnostic_channel.h"
#include "diagnostics_ui/diagnostic_center.h"
#include "app/contact_id_grids.h"
#include "app/form1_link_window.h"
#include "audio/voice_transfer.h"
#include "audio_ui/audio_window.h"
#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "core/telephone.h"
#include "families/communicators/communicator_family.h"
#include "families/communicators/communicator_pages.h"
#include "families/communicators/vesk_serial.h"
#include "families/communicators/window_lists.h"
#include "families/kit/family_engine.h"
#include "families/kit/family_registry.h"
#include "families/kit/follow_ups.h"
#include "families/kit/shared_replies.h"
#include "link/periodic_requests.h"
#include "families/kit/sub_parsers.h"
#include "families/managed/managed_devices.h"
#include "families/panels/lumsey.h"
#include "families/panels/panel_commands.h"
#include "families/panels/panel_family.h"
#include "families/wireless/device_info.h"
#include "families/wireless/rf_management.h"
#include "families/controllers/controller_family.h"
#include "families/controllers/controller_pages.h"
#include "families/controllers/controller_versions.h"
#include "families/controllers/user_number_list.h"
#include "families/kit/drive_family.h"
#include "families/kit/unit_live_tabs.h"
#include "families/kit/unit_page_set.h"
#include "families/pir/pir_family.h"
#include "link/device_commands.h"
#include "link/device_clock.h"
#include "link/pin_request.h"
#include "link/serial_port.h"
#include "link/usb_drive.h"
#include "link/login.h"
#include "link/status_display.h"
#include "link/transfer.h"
#include "link/transfer_family.h"
#include "records/device_files.h"
#include "records/event_monitor.h"
#include "records/log_management.h"
#include "records/udatabase_management.h"
#include "texts/texts.h"
#include "ui/shell/help_files.h"
#include "core/settings_files.h"

class AdminPanel;
class ImageFilesPage;
class DevicePort;
class FwUpdateManager;
class HIDControl;
class HidManagerWindow;
class HidCommandLayer;
class IndicationManagement;
class MainWindowShell;
class QuickStartGuide;
class PanelPageSet;

#include "families/kit/family_pages.h"
#include "remote/remote_windows.h"

class RemoteManager;
class RemoteParser;

// The main window and the owner of everything the tool keeps for its whole run: the state block,
// the families' working records, the long-lived objects and the window's timers. The logic of
// each concern lives in its own room; Form1 wires them together and forwards to them.
class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // ---- start-up and shutdown
  void Form1_Load();
  int PreparingMovra();
  void PradiniaiNustatymai();
  void UpdateText();
  void Form1_FormClosing();
  void Form1_FormClosed();
  void Form1_Closed();

  // ---- settings files
  void DefaultSettings();
  int MovraSettingsFromFile();
  int SoftwareSetupFromFile();
  void ShowMovraSettings();
  void SavingSetupToFile();
  void SavingMovraSettingsToFile();
  // Where the settings meet the widgets; the window shell installs its own (not owned). Until
  // then a remembering stand-in keeps what it was shown.
  void setSettingsView(settings::SettingsView* view) { settingsView_ = view; }
  settings::SettingsView& settingsView() { return settingsView_ ? *settingsView_ : standInSettingsView_; }
  Q_SIGNAL void settingsFileSaved(const QString& path);  // after res.dat or bin.dat was replaced

  settings::MovraSettings movra;             // res.dat
  settings::SoftwareSetup setup;             // bin.dat
  // The passwords a login starts with: the factory ones of the settings until the user types one.
  QString DisarmPassHID, FirstPassHID, SecondPassHID;
  settings::SettingsTexts settingsTexts;     // filled from the main text table

  // ---- page switching
  void CommandMeniu(int menu);
  void select_page();
  // The start page's open actions.
  void OpeningUsbComManagement();
  // A device drive the system lists but nothing has mounted: the start page says so.
  void showUnmountedDrive();
  void OpeningUsbConfig();
  void OpeningRemoteConfig();
  void OpeningRemoteManagement();
  // Puts the USB connection's configImage on its model's page.
  void ShowUSBdeviceTab();
  // Puts a connection's configImage on its model's page and makes it the selected connection.
  void showDeviceTab(int connection);
  // The pages, when they show this connection, say whether their image is one its device no
  // longer owns (read from a device that went or was replaced, and not read again since).
  void markShownPages(int connection);
  // The page shown for a connection back into its configImage; false when no page of its
  // device is shown or the model keeps nothing there.
  bool encodeShownPage(int connection);
  // Takes the shown page of model deviceId back into record connectionId's configImage.
  void SaveConfigAndPrepareForNew(int connectionId, int deviceId);
  void HideTabsPics();
  // What every model page operation shares: the other pages go, the model's page set, the
  // toolbar and the header come, and the menus follow the page code.
  void ShowModelPage(int pageType);
  // Whether a full read of the USB device goes onto the pages of its model: while no page is shown
  // (the pages stay hidden until the user opens them; the USB connection becomes the selected
  // one) or while they show that device. A page of another device keeps what it shows.
  bool takesUsbRead(int deviceType);
  // A family's page set goes on the window's page area, under the toolbar, hidden.
  void placePageSet(QWidget* set);
  // false locks the window for a device operation, true releases it.
  void DevicePageStatus(bool Status);
  void timer11_Tick();  // the unsaved-changes indicator
  void PrepareAvailLanguages(int connection);
  // Whether the HID device is open, asked without a message; overridable for tests.
  virtual bool HidDeviceConnected() const;
  // Subscribes the start page's open actions and the indicator's tick (once each).
  void connectPageSwitching();
  FamilyPages familyPages;  // the families register their models' page operations here
  bool FlLoadingConfig = false;
  bool IsWizardPreparing = false;

  // ---- HID link, command layer and identification
  // Overridable so tests can record what the window sends.
  virtual DeviceCommands& hidCommands();
  // The command layer itself, for the families' parsers and version lookups; none before start-up.
  HidCommandLayer* hidLink() { return hidCommandLayer.get(); }
  // Starts the link over a given port (start-up uses the system's, or the simulated device's).
  void startHidLink(std::unique_ptr<DevicePort> port);
  void disposeHidLink();
  int WriteToHid(const char* text, uint32_t length);
  void SendMsgToDevice(const QString& text);
  int CheckHidConnection();
  void UpdateStatus(bool present);
  void HidParserControl(const QByteArray& message);
  void SwitchToDeviceParsers(const char* text);
  // The USB connection log window: opened once, brought back when it is open; the link's
  // entries reach it while it is open.
  void OpenManagerWindow();
  void RenewHIDManagerText();
  QPointer<HidManagerWindow> usbLogWindow;
  void PrintHidMsg(const QString& text, bool advanced);
  // Shows the keypad revisions of a connection when it is the one shown.
  void RenewRevision(int connection, int32_t unused = 0);
  // Why a listed USB device is not connected (for the start page), or empty.
  QString usbAccessProblem() const;
  std::unique_ptr<HIDControl> usbtool;
  std::unique_ptr<HidCommandLayer> hidCommandLayer;
  Form1LinkWindow linkWindow{*this};

  // ---- configuration transfer, login and status display
  void main_write_settings();
  bool ReadSettingsFromDevice(int devIndex);
  void WriteSettingsToDevice(int devIndex);
  bool WriteSettingsToHID(int size);
  void ProceedHidCommand(int typeId);
  bool WaitDisconnectAck();
  void AnswerToHIDPasswordRequest(const QString& firstPass, const QString& secondPass);
  bool HID_PassEnter();
  void PinRequestWindowClosed();
  void timer2_Tick();
  void timer3_Tick();
  void timer8_Tick();
  void WriteHidTimer_Tick();
  void requestBusyTimer_Tick();
  // The shared reply rules of a family parser: dump lines, login, busy check, write replies.
  bool carryTransferReply(const TransferFamily& family, const QByteArray& reply);
  // The USB device went away: the transfer drops what was pending for it.
  void transferLinkLost();

  TransferState transferState;
  int& FlagReadOrWrite = transferState.FlagReadOrWrite;
  int& testHIDcount = transferState.testHIDcount;
  bool& ProceedFromStartHidEnabled = transferState.ProceedFromStartHidEnabled;
  int& HidFirmwareIsReflashingStateId = transferState.HidFirmwareIsReflashingStateId;
  bool AutoCheckingFw = false;
  bool FlShowTesselNotification = false;
  TransferFamilies transferFamilies;  // the families register their tables here
  std::unique_ptr<ConfigurationTransfer> transfer;
  std::unique_ptr<DeviceLogin> deviceLogin;
  std::unique_ptr<StatusDisplay> statusDisplay;
  // The password prompt; the window's Form4 unless a test puts its own in.
  std::unique_ptr<PasswordPrompt> passwordPrompt;
  class TransferSide;  // the window as the transfer's host and the status display's view
  std::shared_ptr<TransferSide> transferSide;
  void initializeTransfer();

  // ---- names, telephone numbers and image helpers
  // Fields of the framed images: read from readImage, appended to writeImage. A field outside
  // the image is refused, logged and reported as false.
  bool GetFromBuffer(int& index, uint32_t& res);
  bool GetFromBufferChar(int& index, std::span<uint8_t> res, uint8_t len);
  bool AddToBuffer(int& index, uint32_t val);
  bool AddToBufferChar(int& index, std::span<const uint8_t> val, uint8_t len);
  QString ParseTelNumber(bool dualFormatEnabled, const QString& TelNumber) const;
  int CheckNameRestriction(const QString& value) const;
  // Device name text to and from display text in the selected connection's text window.
  QString ZoneNameUnicode(QByteArrayView Name);
  QByteArray SaveZoneNameUnicode(QStringView Name);
  void ManageTelFormatForDevice();
  bool phoneFormatOptionChecked() const;
  TelFormatPages telFormatPages;  // the page sets attach here as they are built
  TelFormatTexts telFormatTexts;  // refilled from the messages table

  // ---- window shell, start page and texts
  std::unique_ptr<MainWindowShell> shell;  // menus, toolbar, status strip, header, start pages
  IndicationManagement* startPage() const;  // key 2 of controlsList, or nullptr
  // Creates the start page once (key 2), its panels in the start-page area and its header line
  // in the header panel; the caller wires its four events.
  IndicationManagement* createStartPage();

  void CommandREAD_Click();
  void CommandWRITE_Click();
  void CommandCLOCK_Click();
  void CommandDISCON_Click();
  void CommandLOG_Click();
  void DTmenuItem_Click();
  void ShowHelpForm(int Event);
  void SkyriuAtvaizdavimas();
  void TextValue_Changed();
  void CheckValue_Changed();
  void CellValue_Changed();
  void Account_Changed();
  void LanguageMenu_Click(int language);
  void setDisplayMode(int mode);
  shell::HelpOpener helpOpener;

  // The text tables, each loaded in ActiveLanguage and applied to its windows.
  void TextFromFile_main();
  void TextFromFile_messages();
  void TextFromFile_qs_quist();
  void TextFromFile_quist();
  void TextFromFile_mavrel();
  void TextFromFile_jeltra();
  void TextFromFile_dunvi();
  void TextFromFile_wendo();
  void TextFromFile_pelko();
  void TextFromFile_caskor();
  void loadTextTable(TextTable table);  // in ActiveLanguage
  // The language a Mavrel or Norvel page shows for its device decides the record's name window.
  void UpdateLanguageList(int connection, const QString& deviceLanguage);

  // The write deferred behind a re-identification; the families' version lines run it once the
  // device has answered (true when one ran), so no read follows that would overwrite the edits.
  std::function<void()> LastFuctionExecuted;
  bool runDeferredAfterIdentification();
  // The unsaved-changes state of the shown page; timer11 blinks its indicator.
  int ValueChangeAuto = 0;
  void ValueChanged();
  // ---- diagnostics: the sender, the answer check and routing, the windows (form1_diagnostics)
  // 1 when the last object-list request came from the menu item, 0 from a page refresh.
  int FlOpenDiagWindow = 0;
  void RequestDiagnosticAssocTree();
  bool CheckHIDForDiagnosticPackets(const char* text, int length);
  void ParseDiagnosticMsg(const QByteArray& frame, int connection);
  void ShowDiagnosticWindow();
  void RefreshDiagnostic();
  void timer12_Tick();
  // A method or write request of a window: remote as request 55, over USB when the link is up.
  void sendDiagnosticCommand(int connection, const DiagnosticFrame& frame);
  DiagnosticChannel& diagnosticChannel();
  std::vector<std::unique_ptr<DiagnosticCenter>> DiagnosticList;
  std::unique_ptr<DiagnosticChannel> diagnosticChannel_;
  // The Norvel record's key-pair option bit (two passwords with the iButton key step).
  virtual bool norvelKeyPairOption() const;

  // Configuration files of the families whose file is their raw image (Files > Save Config... and
  // Load Config..., the toolbar's Save To File... and Load From File...). A save writes the image
  // the connection's page holds for a model, status 21; a load shows a recognised file on the
  // shown page, status 22, and leaves everything as it was when the file is refused.
  bool saveConfigToFile(int connection, int deviceType);
  bool loadConfigFromFile();
  bool saveConfigFile(int connection, int deviceType, const QString& path);
  bool loadConfigFile(const QString& path);
  // Before a write: the configuration shown is of the connected device's model and layout; false,
  // with the reason, when it is not.
  bool shownConfigurationFitsDevice();
  // The file dialogs; tests answer them. Empty: the desktop's dialogs, starting in `folder`.
  std::function<QString(bool saving, const QString& folder)> chooseConfigFile;
  QString chosenConfigFile(bool saving);

  // The quick start guide (key 3).
  QuickStartGuide* quickStartGuide() const;
  void WizardNeed();

  // Firmware and tool updates (the reflash state and AutoCheckingFw are kept with the transfer).
  FwUpdateManager* fwUpdateManager() const;  // key 5, or nullptr
  void FirmwareReflashState(int state);
  void FwUpdateHIDPassword();
  bool RunFwUpdateManager(const QString& deviceName, const QString& version, bool isAutoCheck);
  bool RunFwUploadToDevice();
  bool UpgradeCurrentDeviceFw(int connection);
  bool SaveCurrentConfigForFWManager(int connection);
  bool LoadConfigOnCurrentDevFWManager(int connection);
  void RenewFWmanagerStatus(int statusId, int progressMax, int progressValue,
                            const QList<int>& values);
  void RunUpdateCheck();
  void DownloadCTVFileCallback(bool newerAvailable);
  // Whether a Sorvi firmware version (three numbers) has a row in the Sorvi version table.
  virtual bool knowsSorviFirmware(const QList<int>& version) const;

  // The manager tool, modeless; raised when already open.
  void OpenAdminPanel();
  AdminPanel* adminPanel() const;
  QPointer<QWidget> adminPanelWindow_;

  // Steps of building the window.
  void connectShellCommands();
  void applyShellLook();
  void removeStartPageTab(const QString& objectName);
  void showStartPageTab(const QString& objectName);
  void showMenusForPage(int code);
  void applyShellTexts();
  // The settings shown on the shell's widgets.
  void installShellSettingsView();
  std::unique_ptr<settings::SettingsView> shellSettingsView_;
  // The status strip's USB state word: green when connected, red otherwise.
  void showUsbStatusLabel(bool connected, const QString& text);

  // ---- USB-drive and serial links
  UsbDriveLink usbDrive;     // DiskNumber1 is usbDrive.DiskNumber1
  OldUsbPages oldUsbPages;   // the drive families' page and read operations
  SerialLink serialLink;     // comport is the link's open port
  int8_t DiskCk() { return usbDrive.DiskCk(record(kUsbConnection)); }
  uint8_t GetDriveInfo(uint8_t index) { return usbDrive.GetDriveInfo(index, record(kUsbConnection)); }
  int32_t IsOldUSBConnected() { return usbDrive.IsOldUSBConnected(record(kUsbConnection)); }
  void RunConfigReadOldUSB() { usbDrive.RunConfigReadOldUSB(record(kUsbConnection), oldUsbPages); }
  int8_t com_port() { return serialLink.com_port(); }
  void WriteToWart(const char* Data) { serialLink.WriteToWart(Data); }
  int8_t WaitData(int Timeout, char end_simbol, SerialLink::ReplyBuffer& str, int& bytec) {
    return serialLink.WaitData(Timeout, end_simbol, str, bytec);
  }

  // ---- remote connection
  // The remote manager (key 0, which owns the remote parser); null before start-up made it.
  RemoteManager* remoteManager() const;
  // Where the remote results go; none until the voice, user database and log windows exist.
  NoRemoteWindows noRemoteWindows;
  RemoteWindows* remoteWindows = &noRemoteWindows;

  int GetActiveDevice(int connection);
  QObject* GetFormInstance();
  bool CheckActiveDevPage(int connection);
  void CheckDevicePage(int connection);
  void PrintRemoteMsg(const QString& text, bool advanced);
  void SetRemoteIndicationBars(bool isNotification, int notifId, bool isProgress, int max,
                               int value);
  void UpdateRemoteDeviceID(int deviceType, bool quarnVariant);
  void UpdateRemoteDeviceVersion(const QString& version);
  void UpdateRemoteDevState(int state);
  void UpdatePeripheralsData(int connection);
  void UploadRemoteDevicePeripherals(const QByteArray& reply);
  void UploadRemoteDeviceLanguages(const QByteArray& reply);
  void UploadRemoteDeviceCIDlog(int serverId, const QByteArray& records);
  void UploadRemoteDeviceData(const QByteArray& image);

  // The remote starters: each refuses, with its message, unless the remote device is connected
  // and no other request is pending.
  bool ReadSettingsFromRemote(int readingMode);
  bool WriteSettingsToRemote();
  bool RemoteGetAudio(int address, int size);
  bool RemoteWriteAudio(const QByteArray& data, int address);
  bool RemoteDeleteAudio(int address);
  bool RemoteCheckAudio();
  bool RemoteReadDatabase();
  bool RemoteWriteDatabase(int dataLen, const QByteArray& data);
  bool RemoteDeleteDatabase();
  bool RemoteDiagnosticRequest(int requestId, const QByteArray& frame);
  bool RemoteReadLog();
  bool RemoteClearLog(int modeId, int serverId);
  bool RemoteReadCIDlog(int serverId);
  bool RemoteSetClock(int year, int month, int day, int hour, int minute);

  // The sinks of the remote results; each may be called from any thread and hands its data to
  // its window on the UI thread.
  void UploadRemoteDatabaseInfo(bool hasPackets, int recordLength, int maxRecords);
  void SetRemoteDatabaseBusy();
  void UploadRemoteDatabaseData(bool isComplete, const QByteArray& entries);
  void SetRemoteDatabaseDeleteState(bool ok);
  void SetRemoteDatabaseWriteState(bool ok);
  void UploadRemoteAudioData(bool isComplete, int offset, const QByteArray& data);
  void UploadRemoteAudioWriteState(bool done);
  void UploadRemoteDeviceAudioList(const QByteArray& headers);
  void UploadRemoteInfoToLogManagement(int logSize, int maxPacketLen);
  void UploadRemoteDataToLogManagement(bool isComplete, int packetId, const QByteArray& data);

 private:
  enum class RemoteRefusal { Shown, Silent, ConnectionError };
  RemoteManager* connectedRemote(RemoteRefusal refusal);
  bool sendRemote(RemoteManager& manager, int requestId, const QByteArray& data);
  void lockRemotePage(int statusCode, bool isProgress, int max);
  bool startRemoteWrite(RemoteManager& manager, int requestId, const QByteArray& data,
                        int statusCode, int size);
  RemoteDatabaseWindow* remoteDatabaseWindow();
  RemoteVoiceWindow* remoteVoiceWindow(bool show);
  void wireRemoteParser(RemoteParser& parser);
  void wireRemoteManager(RemoteManager& manager);
  int remoteLogRecordSize_ = 0;

 public:

  // ---- voice, user records and diagnostics
  // The voice windows, one per (connection, device type), made the first time one is shown.
  void prepareVoice();
  std::vector<std::unique_ptr<AudioCenter>> AudioList;
  std::vector<std::unique_ptr<AudioWindow>> AudioPages;  // the pages of each window of AudioList
  QList<QPixmap> PicturesListForAudio() const { return ::PicturesListForAudio(); }
  // The tab control on the model's "Audio Files" page the voice pages of a device type go into.
  QTabWidget* voiceHostTabs(int deviceType) const;
  AudioCenter* audioWindow(int connectionId, int deviceType) const;
  void ShowAudioWindow(int connectionId, int deviceId);
  void LoadedConfigToAudioWindow(int connectionId, int deviceId, bool introAudio);
  void CheckWAVinFlash();
  void PrepareForUpdating(int connectionId, int deviceId);
  // The zones' voice choices of the Norvel, one list a connection.
  QStringList AudiolistHidNorvel, AudiolistRemoteNorvel;
  void PrepareFullAudioList(int connectionId);
  void RenewAudioList(int action, int audioId, int connectionId);
  void RenewColumnAudioList(int connectionId);
  int LetAudioToDelete(int audioId);
  class VoiceSide;
  class VoiceRemoteWindows;
  std::shared_ptr<VoiceSide> voiceSide;
  std::shared_ptr<RemoteWindows> voiceRemoteWindows;  // the voice windows, then the others
  QStringList& voiceChoiceList(int connectionId);

  // ---- the shared state
  std::unique_ptr<buffer> buf99;
  std::unique_ptr<RawImageRecord> ConfigMavrel, ConfigNorvel, ConfigTavel, ConfigUlmar, ConfigSorvi,
      ConfigWendo, ConfigZelko, ConfigGaveth, ConfigJeltra, ConfigKembro, ConfigBrelt, ConfigDunvi,
      ConfigFeskal;
  std::unique_ptr<RawImageRecord> ContactIDObject;  // the Vesk image
  RawImageRecord* cidobject_ptr = nullptr;

  using StringTable = std::vector<std::array<QString, 4>>;
  StringTable Paramslist, Commandslist, WarningsList;
  QStringList KeyWord;

  // Long-lived auxiliary objects by key: 0 remote manager, 1 log reader, 2 start page, 3 quick
  // start guide, 4 device information window, 5 firmware update manager.
  enum ControlKey { RemoteManagerKey = 0, LogReaderKey = 1, StartPageKey = 2, QuickStartKey = 3,
                    DeviceInfoKey = 4, FirmwareUpdateKey = 5 };
  std::map<int, QObject*> controlsList;

  int SelectedDevicePage = kUsbConnection;
  QStringList writeBuffer;
  int writeDelay = 18;

  // Process-wide flags.
  static inline int StartingMovra = 0;
  static inline int AutoCheck = 0;
  int isMovraActive = 0;
  int bootModeOn = 0;
  int AdminPanelOpened = 0;
  bool RunAutoUpdateCheck = false;

  // ---- the window's timers, none running until start-up or an operation starts it
  QTimer timer2, timer3, timer8, timer11, timer12, IniTimer, AutoRequestTimer, ClockRefreshTimer,
      WriteHidTimer, requestBusyTimer;
  ReplyWatchTimer timer10;

  ConnectionRecord& record(int connection) { return buf99->connections[connection]; }
  ConnectionRecord& selectedRecord() { return record(SelectedDevicePage); }

  // ---- families: kit, panels and wireless
  // Every family parser is a table over one engine; the families are announced to the transfer
  // once and to the command layer each time it is made.
  void prepareFamilies();
  void installFamilyParsers();
  void preparePanels();
  void prepareWireless();
  SharedReplyParsers subParsers;  // the shared reply parsers plug in here
  int FlAdditionalMod = 0;        // the step of the follow-up chain timer10 carries; 0 a watchdog
  // The remote link's pending action where the shared parsers see it: 14 while the remote
  // start-up waits for the service-mode state, 15 or 16 while a service-mode change is pending.
  int FlagReadOrWriteRemote = 0;
  std::unique_ptr<FamilyLink> familyLink;
  std::unique_ptr<FamilyEngine> familyEngine;
  std::unique_ptr<FamilyRegistry> familyRegistry;
  std::unique_ptr<FollowUpChains> followUps;  // timer10: the reply watchdog and the chains
  void timer10_Tick();
  // The shared reply parsers of the supervision time, Tessel ID, temperature, service mode and
  // LAN module, for the USB link's families and the remote link's events.
  std::unique_ptr<SharedReplyHandlers> sharedReplies;
  void prepareSharedReplies();
  void connectRemoteSharedReplies(RemoteParser& parser);
  // Polling of the shown page: one request a tick at most, for the USB device only.
  void AutoRequestTimer_Tick();
  PollingView pollingView();
  // The live-status tabs show the shown connection's values; the unit page set's are these.
  std::unique_ptr<UnitLiveTabs> unitLiveTabs;
  void connectLiveTabs();
  void showLiveValues(int connection);
  void serviceModeButton_Click();

  // ---- device logs: the device file replies, the log commands and the log reader (key 1)
  void prepareDeviceLogs();  // called by prepareFamilies
  void prepareContactIdGrids();
  void ParseLogDataPackets(const char* packet);
  void CommandLOGREAD_Click();
  void CommandLOGDELETE_Click();
  // The save dialog and default program the log reader uses; tests put their own in.
  LogSaving& logSaving();
  void setLogSaving(std::unique_ptr<LogSaving> saving) { logSaving_ = std::move(saving); }
  class LogSide;  // the window as the device files' host
  std::shared_ptr<LogSide> logSide;
  class LogRemoteWindows;  // the log reader for the remote link, then the other windows
  std::shared_ptr<RemoteWindows> logRemoteWindows;
  std::unique_ptr<DeviceFiles> deviceFiles;
  std::unique_ptr<LogSaving> logSaving_;
  // The Contact ID logs of the PIR, panel and controller pages, server 0 to 2: the grids' fills
  // and the tabs' buttons ("Refresh", "Clear Log", "Save To File...").
  std::unique_ptr<ContactIdGrids> contactIdGrids;
  void FillCIDdataTable(int serverId);
  void FillCIDdataTableNorvel(int serverId);
  void FillCIDdataTableJeltra(int serverId);
  // A Contact ID log of a device type, by the fill of its page.
  void fillContactIdGridOf(int deviceType, int serverId);
  void button245_Click(int server);
  void button52_Click(int server);
  void button57_Click(int server);
  void button29_Click(int server);
  void button58_Click(int server);
  void button56_Click(int server);
  // The model's Contact ID tabs after its other tabs (the PIR units, the Jeltra and the Kembro).
  void appendContactIdTabs(int deviceType, std::vector<UnitPageSet::Tab>& tabs);
  // The panels' Contact ID tabs and their image files page.
  void addPanelLogPages();
  ImageFilesPage* imageFilesPage = nullptr;  // on the panel page set

  // ---- the device clock
  void openClockSettings();  // the Date / Time window, modeless
  // The window's setting to the shown connection's family: the drive and serial models and the
  // managed devices by their own routines, the others by SetClockHID.
  void applyClockSetting(const ClockSetting& setting);
  void SetClockHID(const QString& year, const QString& month, const QString& day, const QString& hour,
                   const QString& minute, int timeZone, bool daylight);
  void ParseClockpacket(const char* data, int connectionId);
  void ClockRefreshTimer_Tick();  // asks the USB device for its time again
  void prepareDeviceClock();

  // ---- the SIM PIN request of the USB device
  void preparePinRequests();  // called by prepareFamilies: the families' replies reach it
  void ParsePinRequests(const char* receivedPacket);
  class PinSide;  // the window as the PIN windows' host
  std::shared_ptr<PinSide> pinSide;
  std::unique_ptr<SimPinRequests> pinRequests;
  // The alarm panels (Mavrel 7, Norvel 14, Lumsey 2) and their page set.
  void HidDataParserMavrel(const char* text);
  bool VersionParserNorvel(const char* reply, int connection);
  bool VersionParserMavrel(const char* reply, int connection);
  int32_t ConfigToDataBufNorvel(int32_t layoutIndex, int connection);
  int32_t ConfigToDataBufMavrel(int32_t layoutIndex, int connection);
  void norvel_page();
  void mavrel_page();
  void lumsey_page();
  void norvel_VarOut(int32_t layoutIndex);
  void mavrel_VarOut(int32_t layoutIndex);
  void lumsey_VarOut(int32_t layoutIndex);
  bool NorvelConfigValidation();
  void mavrel_pradiniai_nustatymai();
  void lumsey_read_settings();
  void lumsey_write_settings();
  void lumsey_set_clock(const QString& year, const QString& month, const QString& day,
                        const QString& hour, const QString& minute);
  void IniTimer_Tick();
  void button103_Click();
  void button118_Click();
  void button6_Click();
  void button260_Click();
  class PanelSide;  // the window as the panels' host
  std::shared_ptr<PanelSide> panelSide;
  std::unique_ptr<AlarmPanels> alarmPanels;
  std::unique_ptr<LumseyPanel> lumseyPanel;
  std::unique_ptr<PanelPageCommands> panelCommands;
  PanelPageSet* panelPages = nullptr;  // a child of the window
  // The wireless devices: their managers, the device information window, keypad status.
  QString getDeviceString() const { return ::getDeviceString(controlsList); }
  QString getDeviceVersiontring() const { return ::getDeviceVersiontring(controlsList); }
  void RenewDeviceInfoWindow(int connection);
  void showDeviceInfoWindow();
  void ubrin_tikrinimas();
  RFManagerList RFlist;
  int FlAddingTempSensor = 0;  // 4 while the temperature sensor window waits for the device
  std::unique_ptr<KeypadStatusRequest> keypadStatus;

  // ---- families: PIR units and controllers
  // Called by prepareFamilies: the PIR and controller tables go to the registry, the drive
  // devices' writers to the transfer, their pages and reads to the USB-drive link.
  void preparePirAndControllers();
  class PirControllerSide;  // the window as these families' host
  std::shared_ptr<PirControllerSide> pirControllerSide;
  std::unique_ptr<RawImageRecord> ConfigQuist;
  std::unique_ptr<DriveFamilyAccess> driveFamilies;
  std::unique_ptr<DriveUnit> quistUnit, gavethUnit, breltUnit;
  std::unique_ptr<PirFamily> pirFamily;
  std::unique_ptr<ControllerFamily> controllerFamily;
  UserDatabaseSwitches userDatabaseSwitches;
  int& UDatabaseEnabled = userDatabaseSwitches.UDatabaseEnabled;
  bool& UdatabaseModified = userDatabaseSwitches.UdatabaseModified;
  int& DuombazesIrasoDydis = userDatabaseSwitches.DuombazesIrasoDydis;
  // The older USB-drive devices.
  void quist_page();
  bool quist_read_settings();
  bool quist_write_settings();
  bool quist_set_clock(const QString& year, const QString& month, const QString& day,
                       const QString& hour, const QString& minute);
  void gaveth_page();
  bool gaveth_read_settings();
  bool gaveth_write_settings();
  bool gaveth_set_clock(const QString& year, const QString& month, const QString& day,
                        const QString& hour, const QString& minute);
  void brelt_page();
  bool MASSBrelt_read_settings();
  bool MASSBrelt_write_settings();
  bool brelt_set_clock(const QString& year, const QString& month, const QString& day,
                       const QString& hour, const QString& minute);
  // The HID units' pages, checks and write steps.
  void tavel_page();
  void ulmar_page();
  void sorvi_page();
  void jeltra_page();
  void dunvi_page();
  void kembro_page();
  void hulmet_page();
  bool QuistConfigValidation();
  bool JeltraConfigValidation();
  bool FeskalConfigValidation();
  void HIDBrelt_WriteSettings();
  // The Dunvi's and Feskal's system log: read and clear with the remembered password.
  void GetLogHID110();
  void ClearLogHID110();
  // Before a Sorvi write from layout 5: "getptstatus\r"; false when it does not apply.
  bool askSorviWriteStatus();
  // The controllers' Users page and Audio Files page, children of the window.
  UnitPageSet* unitPages = nullptr;  // the summary pages of these models, on the page area
  // The model's tabs on the unit page set, then the model's page shown.
  void showUnitPages(int deviceType, std::vector<UnitPageSet::Tab> tabs);
  UsersPage* controllerUsersPage = nullptr;
  AudioFilesPage* controllerAudioPage = nullptr;
  void button37_Click() { controllerUsersPage->button37_Click(); }
  void button36_Click() { controllerUsersPage->button36_Click(); }
  void button50_Click() { controllerUsersPage->button50_Click(); }
  void button51_Click() { controllerUsersPage->button51_Click(); }
  void button38_Click() { controllerUsersPage->button38_Click(); }
  void button39_Click() { controllerUsersPage->button39_Click(); }
  // The older user-number list of the Users page (form1_user_lists.cpp).
  std::unique_ptr<UserNumberList> userNumberList;
  void brelt_read_telnum();
  void USERdataTable();
  void brelt_save_tofile();
  void HID_Userdata();
  void GenerateDatabaseTable(const QByteArray& recordsData);
  void HID_DataPASS();
  void HID_WriteUserData();
  void brelt_add_new_tel();
  void brelt_remove_number();
  void brelt_delete_all_numbers();
  void PrepareDatabaseTable(bool Status);
  void Redraw_DatagridView1();
  void button106_Click();
  void button107_Click();
  // The shown controller's page takes the older list's grid when the window is not in use.
  void showUserNumberList();
  // ---- the user database windows (form1_users.cpp): one per (connection, device type), made
  // the first time its page is shown; the Users page shows the window of the page shown while
  // UDatabaseEnabled is not 0.
  void prepareUserDatabase();
  void PrepareUDatabase(int connectionId, int deviceType);
  UDatabaseManagement* userDatabaseWindow(int connectionId, int deviceType) const;
  UDatabaseManagement* shownUserDatabase() const;  // of the selected connection's page
  void UDatabaseAddNewRecord();
  void UDatabaseDeleteRecord();
  void UDatabaseDeleteAllRecords();
  void UDatabaseSaveRecordsToDevice();
  void UDatabaseMsgReceived(const QByteArray& data, int delay);
  void LoadUDatabase(const QString& filename);
  void readUserDatabase();
  void tellUserDatabaseIfUnlinked();
  bool userDatabaseIsEmpty();  // told when it is
  // The dialogs the windows ask; the window's own unless a test puts its own in.
  std::unique_ptr<UDatabaseDialogs> databaseDialogs;
  class UsersSide;
  std::shared_ptr<UsersSide> usersSide;
  // The controllers' version rules on a connection: the matched row, or -1.
  int VersionParserDunvi(const char* reply, int connection);
  int VersionParserFeskal(const char* reply, int connection);

  // ---- families: communicators and managed devices
  void prepareCommunicators();
  void prepareManagedDevices();
  // The Wendo (8) and Zelko (15) communicators and the Vesk (5) over the serial port.
  void HidDataParserWendo(const char* text);
  bool VersionParserWendo(const char* reply, int connection);
  bool VersionParserZelko(const char* reply, int connection);
  int32_t wendo_VarIn(int32_t layoutIndex);
  int32_t ConfigToDataBufZelko(int32_t layoutIndex, int connection);
  bool WendoConfigValidation();
  void wendo_pradiniai_nustatymai();
  void wendo_page();
  void zelko_page();
  void vesk_page();
  void wendo_VarOut(int32_t layoutIndex);
  void zelko_VarOut(int32_t layoutIndex);
  void vesk_read_settings();
  void vesk_write_settings();
  void vesk_RefreshValues();
  void vesk_RenewVariables();
  bool requestCommunicatorEventLog();
  void button243_Click();
  void button244_Click();
  // The event monitor of the events log tab: the lines the communicators pass on over USB and
  // the remote link; any thread may call it.
  void ShowMsgInLogWindow(const QString& msg);
  class EventMonitorView;
  std::unique_ptr<EventMonitorBox> eventMonitorView;
  std::unique_ptr<EventMonitor> eventMonitor;
  // The Zelko security-panel and output-control windows, disposed with their device.
  void ClearSecurityPanelComponents();
  void ClearOutControlsComponents();
  WindowList SecurityPanelSettings, OutputControls;
  class CommunicatorSide;  // the window as the communicators' and managed devices' host
  std::shared_ptr<CommunicatorSide> communicatorSide;
  std::unique_ptr<Communicators> communicators;
  std::unique_ptr<VeskSerial> vesk;
  CommunicatorPageSet* communicatorPages = nullptr;  // a child of the window
  // The Pelko (17) and Caskor (18) management objects, DeviceList.
  void HidDataParserPelko(const char* text);
  void HidDataParserCaskor(const char* text);
  void pelko_page();
  void caskor_page();
  void pelko_write_settings();
  // Read Settings on a Pelko or Caskor page.
  void managed_read_settings();
  void caskor_write_settings();
  void SetClockCaskor(int year, int month, int day, int hour, int minute);
  std::unique_ptr<ManagedDevices> managedDevices;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // Steps of the initial settings that create the long-lived objects.
  virtual void createQuickStartGuide();
  virtual void createHidLink();
  virtual void createRemoteObjects();

 private:
  void InitializeComponent();
  void InitializeComponentMine();
  void initializeTimers();
  void deleteLeftoverInstaller();
  void runFamilyPreparations();
  void disposeControl(int key);
  void Dispose();

  bool loaded_ = false;
  bool closed_ = false;

  // ---- settings files
  settings::SettingsView* settingsView_ = nullptr;
  settings::RememberingSettingsView standInSettingsView_;
};
