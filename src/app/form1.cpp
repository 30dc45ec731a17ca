/*
 * Carries the main window through its life, from allocating its records to deleting its long-lived
 * objects. The constructor builds the shell and sets the timers' intervals, but settings, texts
 * and device links wait for the first show event, which runs Form1_Load. Closing the window saves
 * the setup and disposes most helpers once. The destructor then stops the timers and deletes
 * whatever controlsList still holds, so it also covers a window that was never closed or whose
 * closing steps failed.
 */
#include "app/form1.h"
#include "diagnostics/diagnostic_cipher.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QShowEvent>
#include <QToolButton>

#include "core/error_log.h"
#include "core/names.h"
#include "core/program_folder.h"
#include "link/command_layer.h"
#include "link/device_port.h"
#include "link/hid_control.h"
#include "remote/remote_manager.h"
#include "remote/remote_parser.h"
#include "ui/shell/main_window_shell.h"
#include "wizard/quick_start_guide.h"

namespace {
constexpr int kStringTableRows = 200;
constexpr int kWarningRows = 2000;

template <typename T>
std::unique_ptr<T> allocateRecord() {
  // The native records are allocated uninitialised, as the families fill them before use.
  return std::unique_ptr<T>(new T);
}
}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
  buf99 = allocateRecord<buffer>();
  for (auto* slot : {&ConfigMavrel, &ConfigNorvel, &ConfigTavel, &ConfigUlmar, &ConfigSorvi,
                     &ConfigWendo, &ConfigZelko, &ConfigGaveth, &ConfigJeltra, &ConfigKembro,
                     &ConfigBrelt, &ConfigDunvi, &ConfigFeskal})
    *slot = allocateRecord<RawImageRecord>();
  ContactIDObject = allocateRecord<RawImageRecord>();
  // A plain alias that owns nothing; it dangles if ContactIDObject is ever given another record.
  cidobject_ptr = ContactIDObject.get();

  Paramslist.resize(kStringTableRows);
  Commandslist.resize(kStringTableRows);
  WarningsList.resize(kWarningRows);
  KeyWord = reservedNameWords();

  InitializeComponent();
  initializeTransfer();
  InitializeComponentMine();
  controlsList.clear();
}

Form1::~Form1() { Dispose(); }

void Form1::InitializeComponent() {
  setObjectName(QStringLiteral("Form1"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  // The shell comes first because the settings view, the command connections and
  // InitializeComponentMine all work on its widgets.
  shell = std::make_unique<MainWindowShell>(this);
  installShellSettingsView();
  initializeTimers();
  connectShellCommands();
}

// Sets the intervals, in milliseconds, and leaves every timer stopped. PradiniaiNustatymai later
// starts timer8 and timer11.
void Form1::initializeTimers() {
  const std::pair<QTimer*, int> intervals[] = {
      {&timer2, 25000},         {&timer3, 25000},        {&timer8, 100},
      {static_cast<QTimer*>(&timer10), 3000}, {&timer11, 500},         {&timer12, 3000},
      {&IniTimer, 1000},        {&AutoRequestTimer, 1000}, {&ClockRefreshTimer, 60000},
      {&WriteHidTimer, 15},     {&requestBusyTimer, 300}};
  for (const auto& [timer, interval] : intervals) {
    timer->setInterval(interval);
    timer->stop();
  }
}

void Form1::InitializeComponentMine() {
  removeStartPageTab(QStringLiteral("tabPage61"));
  // allocateRecord left this block uninitialised, so it is cleared before start-up uses the
  // connection records.
  clearStateBlock(*buf99);
  shell->toolStripSeparator8()->hide();
  shell->quickStartbutton()->hide();  // shown by the pages that offer the guide
  // The spacer takes what the two USB widgets leave of 140 pixels. Widths of 60 and 50 give 30;
  // widths of 100 and 60 give -20, which is replaced by 2.
  const int spacer = 140 - shell->usbStateLabel()->sizeHint().width() -
                     shell->usbSplitButton()->sizeHint().width();
  shell->statusSpacerLabel()->setFixedWidth(spacer < 0 ? 2 : spacer);
  applyShellLook();
  centralWidget()->layout()->activate();
  resize(776, 705);
}

// Show events come each time the window is shown, but loading must happen once. The flag is set
// before the call so that a show event raised during loading cannot start it again.
void Form1::showEvent(QShowEvent* event) {
  if (!loaded_) {
    loaded_ = true;
    Form1_Load();
  }
  QMainWindow::showEvent(event);
}

void Form1::Form1_Load() {
  try {
    StartingMovra = 1;
    PreparingMovra();
    if (RunAutoUpdateCheck) {
      AutoCheck = 1;
      RunUpdateCheck();
    }
    StartingMovra = 0;
  } catch (const std::exception& error) {
    ErrorToFile(error, "Form1_Load");
  }
}

// The order matters: the settings are read before PradiniaiNustatymai, which hands
// movra.RemoteServerIpAddress to the new remote manager, and the texts are loaded before the
// settings are shown. The result is 1 whatever the steps return.
int Form1::PreparingMovra() {
  DefaultSettings();
  MovraSettingsFromFile();
  SoftwareSetupFromFile();
  LoadCodeTable();
  UpdateText();
  ShowMovraSettings();
  PradiniaiNustatymai();
  return 1;
}

// Creates the long-lived objects and starts the window's regular work. The count checks keep a
// repeated call from replacing, and so leaking, an existing guide or remote manager.
void Form1::PradiniaiNustatymai() {
  try {
    CommandMeniu(0);
    select_page();
    if (!controlsList.count(QuickStartKey)) createQuickStartGuide();
    createHidLink();
    writeDelay = 18;
    writeBuffer.clear();
    if (!controlsList.count(RemoteManagerKey)) createRemoteObjects();
    deleteLeftoverInstaller();
  } catch (const std::exception& error) {
    ErrorToFile(error, "PradiniaiNustatymai");
  }
  // Outside the try block, so the timers start and the families are prepared even when a step
  // above threw.
  isMovraActive = 1;
  bootModeOn = 0;
  timer8.start();
  timer11.start();
  runFamilyPreparations();
}

void Form1::deleteLeftoverInstaller() {
  const QString installer = ProgramFolder::writable(QStringLiteral("update_setup.exe"));
  // The result of the removal is ignored; a file that could not be deleted is tried again at the
  // next start.
  if (QFile::exists(installer)) QFile::remove(installer);
}

void Form1::createQuickStartGuide() {
  // The map owns the guide. The guide is given a pointer into buf99, so that block must outlive
  // it.
  controlsList[QuickStartKey] = new QuickStartGuide(this, &record(kUsbConnection));
}

void Form1::createHidLink() { startHidLink(makeDevicePort()); }

// The parser is wired before the manager takes it over; only the manager goes into controlsList,
// under its key.
void Form1::createRemoteObjects() {
  auto* parser = new RemoteParser();
  wireRemoteParser(*parser);
  auto* manager = new RemoteManager(this, parser);
  manager->set_RemoteServerIp(movra.RemoteServerIpAddress);
  wireRemoteManager(*manager);
  controlsList[RemoteManagerKey] = manager;
  // UpdateText already loaded this table, but before the manager existed, so it is run again now.
  TextFromFile_messages();
}

void Form1::runFamilyPreparations() { prepareFamilies(); }

namespace {
// Before start-up has created the HID link no device is present.
class NoDeviceCommands final : public DeviceCommands {
 public:
  int WriteToHid(const char*, uint32_t) override { return 0; }
  bool SendDataToHid(const QByteArray&) override { return false; }
  void SendMsgToDevice(const QString&) override {}
  int CheckHidConnection() override { return 0; }
};
}  // namespace

// Callers get a usable object at any time and need no null check. Ask again for each use instead
// of keeping the reference, since it dangles once the command layer is replaced or released.
DeviceCommands& Form1::hidCommands() {
  static NoDeviceCommands none;
  if (hidCommandLayer) return *hidCommandLayer;
  return none;
}

void Form1::UpdateText() {
  TextFromFile_main();
  TextFromFile_messages();
  TextFromFile_qs_quist();
  TextFromFile_quist();
  TextFromFile_mavrel();
  TextFromFile_jeltra();
  TextFromFile_dunvi();
  TextFromFile_wendo();
  TextFromFile_pelko();
  TextFromFile_caskor();
}

void Form1::CommandMeniu(int DevIndex) {
  showMenusForPage(DevIndex);
}

// The flag limits the closing steps to the first close event; later ones are just accepted.
void Form1::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    Form1_FormClosing();
    Form1_FormClosed();
    Form1_Closed();
  }
  event->accept();
}

// The setup is saved before anything is taken down. If a step throws, the rest are skipped, and
// controls still in controlsList are left for Dispose.
void Form1::Form1_FormClosing() {
  try {
    SavingSetupToFile();
    if (SelectedDevicePage == kUsbConnection &&
        record(kUsbConnection).linkState == LinkIdentified)
      AutoRequestTimer.stop();
    // Stand-in: the voice windows release their data and the user database and door-sensor
    // windows are disposed here once they exist.
    DiagnosticList.clear();
    // Null until the families have been prepared, which a window closed before its start-up never
    // reaches.
    if (managedDevices) managedDevices->disposeAll();
    disposeControl(QuickStartKey);
    disposeControl(RemoteManagerKey);
    disposeControl(FirmwareUpdateKey);
    ClearSecurityPanelComponents();
    ClearOutControlsComponents();
  } catch (const std::exception& error) {
    ErrorToFile(error, "Form1_FormClosing");
  }
}

void Form1::Form1_FormClosed() {
  if (AdminPanelOpened) SavingMovraSettingsToFile();
}

void Form1::Form1_Closed() {}

// An unknown key does nothing, so callers need not know whether the object was ever created.
// Erasing the entry keeps Dispose from deleting the same object twice.
void Form1::disposeControl(int key) {
  auto found = controlsList.find(key);
  if (found == controlsList.end()) return;
  delete found->second;
  controlsList.erase(found);
}

// Runs from the destructor's body, while members such as buf99 and the shell still exist for the
// objects being deleted here.
void Form1::Dispose() {
  disposeHidLink();
  for (QTimer* timer : {&timer2, &timer3, &timer8, &timer11, &timer12, &IniTimer, &AutoRequestTimer,
                        &ClockRefreshTimer, &WriteHidTimer, &requestBusyTimer})
    timer->stop();
  // timer10 is a ReplyWatchTimer and is finished through its own end() instead of the loop's
  // stop().
  timer10.end();
  for (auto& [key, object] : controlsList) delete object;
  controlsList.clear();
}
