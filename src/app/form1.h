#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "app/form1_link_window.h"
#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/device_commands.h"

class DevicePort;
class HIDControl;
class HidCommandLayer;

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
  DeviceCommands& hidCommands();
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
  void ReadSettingsFromDevice(int connection);

  // ---- names, telephone numbers and image helpers

  // ---- window shell, start page and texts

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
