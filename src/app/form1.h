#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "core/telephone.h"
#include "link/device_commands.h"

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

  // ---- page switching
  void CommandMeniu(int menu);
  void select_page();

  // ---- HID link, command layer and identification
  DeviceCommands& hidCommands();

  // ---- configuration transfer, login and status display
  void main_write_settings();
  void ReadSettingsFromDevice(int connection);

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

  // ---- USB-drive and serial links

  // ---- remote connection
  // The remote manager (key 0, which owns the remote parser); null before start-up made it.
  RemoteManager* remoteManager() const;
  // Stand-in: the relay server address of the installation settings.
  QString RemoteServerIpAddress;
  // Where the remote results go; none until the voice, user database and log windows exist.
  NoRemoteWindows noRemoteWindows;
  RemoteWindows* remoteWindows = &noRemoteWindows;
  bool remotePageEnabled = true;  // Stand-in: what DevicePageStatus does for the remote starters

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
