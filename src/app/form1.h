#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/device_commands.h"
#include "texts/texts.h"
#include "ui/shell/help_files.h"
#include "ui/shell/shell_settings.h"

class AdminPanel;
class FwUpdateManager;
class IndicationManagement;
class MainWindowShell;
class QuickStartGuide;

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

  // ---- page switching
  void CommandMeniu(int menu);
  void select_page();

  // ---- HID link, command layer and identification
  // Overridable so tests can record what the window sends.
  virtual DeviceCommands& hidCommands();

  // ---- configuration transfer, login and status display
  void main_write_settings();
  void ReadSettingsFromDevice(int connection);

  // ---- names, telephone numbers and image helpers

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

  // The Select device menu's page operations of the families. Stand-ins until the families land.
  void quist_page();
  void tavel_page();
  void ulmar_page();
  void sorvi_page();
  void lumsey_page();
  void mavrel_page();
  void norvel_page();
  void gaveth_page();
  void jeltra_page();
  void kembro_page();
  void brelt_page();
  void dunvi_page();
  void hulmet_page();
  void vesk_page();
  void wendo_page();
  void zelko_page();
  void pelko_page();
  void caskor_page();

  // Stand-ins of state other concerns own, until they land: the settings the shell reads, the
  // unsaved-changes state, the pending HID action, the deferred write, the login passwords and
  // the diagnostic window request.
  shell::InstallationSettings installation = shell::defaultInstallationSettings();
  int ActiveLanguage = 0;
  int DisplayMode = 0;
  int ValueChangeAuto = 0;
  void ValueChanged();
  int FlagReadOrWrite = 0;
  std::function<void()> LastFuctionExecuted;
  QString FirstPassHID = QStringLiteral("8517");
  QString SecondPassHID = QStringLiteral("8359");
  int FlOpenDiagWindow = 0;
  void RequestDiagnosticAssocTree();
  // The Norvel record's key-pair option bit (two passwords with the iButton key step).
  virtual bool norvelKeyPairOption() const;

  // The quick start guide (key 3).
  QuickStartGuide* quickStartGuide() const;
  void WizardNeed();

  // Firmware and tool updates.
  int HidFirmwareIsReflashingStateId = 0;
  bool AutoCheckingFw = false;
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
  // Stand-ins of the settings the update check reads and writes, until the settings land.
  QString UpdateCheckDate;
  bool IsTranslationMovraEdition = false;
  // Whether this tool knows a Sorvi firmware version (three numbers). Stand-in until the
  // version tables land: none is known.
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
  void applyDisplayMode();
  void applyShellTexts();

  // ---- USB-drive and serial links

  // ---- voice, user records and diagnostics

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
  QTimer timer2, timer3, timer8, timer10, timer11, timer12, IniTimer, AutoRequestTimer,
      ClockRefreshTimer, WriteHidTimer, requestBusyTimer;

  ConnectionRecord& record(int connection) { return buf99->connections[connection]; }
  ConnectionRecord& selectedRecord() { return record(SelectedDevicePage); }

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
  QString binDatText_;  // stand-in store of bin.dat until the settings files are read for real
};
