// The window's page switching: the start page's open actions, a connection's configuration put
// on its model's page and taken back from it, the way back to the start page, the window lock of
// a device operation and the unsaved-changes indicator.
#include <QLayout>
#include <QAction>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include <cstring>
#include <optional>
#include <vector>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/prompts.h"
#include "families/kit/summary_page.h"
#include "link/hid_control.h"
#include "remote/remote_manager.h"
#include "texts/texts.h"
#include "ui/shell/control_helper.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/widget_texts.h"
#include "wizard/quick_start_guide.h"

namespace {
constexpr int kIdentifyTimeoutMs = 3000;
constexpr int kStartActionTimeoutMs = 2000;
constexpr int kStartActionRead = 1;
constexpr int kStartActionWrite = 2;

// The unsaved-changes states.
constexpr int kQuiet = 0, kEdited = 1, kSecondHalf = 2, kJustLoaded = 3;

// The Select device entries a page change unchecks: every model but the two managed ones.
constexpr int kCheckedModelEntries = MainWindowShell::PelkoEntry;

std::optional<MainWindowShell::DeviceEntry> deviceEntryOf(int pageType) {
  using E = MainWindowShell::DeviceEntry;
  switch (pageType) {
    case 1: return E::QuistEntry;
    case 2: return E::LumseyEntry;
    case 3: return E::GavethEntry;
    case 4: return E::BreltEntry;
    case 5: return E::VeskEntry;
    case 6: return E::TavelEntry;
    case 7: return E::MavrelEntry;
    case 8: return E::WendoEntry;
    case 9: return E::JeltraEntry;
    case 10: return E::DunviEntry;
    case 12: return E::KembroEntry;
    case 13: return E::FeskalEntry;
    case 14: return E::NorvelEntry;
    case 15: return E::ZelkoEntry;
    case 16: return E::UlmarEntry;
    case 17: return E::PelkoEntry;
    case 18: return E::CaskorEntry;
    case 19: return E::SorviEntry;
    default: return std::nullopt;
  }
}

// Drawing off for as long as the object lives, so the page sets change without flicker; back on
// in reverse order, each with a repaint, however the change ended.
class DrawingPaused {
 public:
  explicit DrawingPaused(std::initializer_list<QWidget*> targets) : targets_(targets) {
    for (QWidget* target : targets_) ControlHelper::SuspendDrawing(target);
  }
  ~DrawingPaused() {
    for (auto target = targets_.rbegin(); target != targets_.rend(); ++target)
      ControlHelper::ResumeDrawing(*target);
  }
  DrawingPaused(const DrawingPaused&) = delete;
  DrawingPaused& operator=(const DrawingPaused&) = delete;

 private:
  std::vector<QWidget*> targets_;
};

// Marks a flag for as long as the object lives, whatever the work inside throws.
class FlagDuring {
 public:
  FlagDuring(bool& flag, bool on) : flag_(flag) { flag_ = on; }
  ~FlagDuring() { flag_ = false; }
  FlagDuring(const FlagDuring&) = delete;
  FlagDuring& operator=(const FlagDuring&) = delete;

 private:
  bool& flag_;
};

bool validConnection(int connection) {
  return connection == kUsbConnection || connection == kRemoteConnection;
}
}  // namespace

void Form1::connectPageSwitching() {
  const auto once = Qt::UniqueConnection;
  connect(&timer11, &QTimer::timeout, this, &Form1::timer11_Tick, once);
  IndicationManagement* page = startPage();
  if (!page) return;
  connect(page, &IndicationManagement::OpenUsbConfig, this, &Form1::OpeningUsbConfig, once);
  connect(page, &IndicationManagement::OpenUsbComManagement, this,
          &Form1::OpeningUsbComManagement, once);
  connect(page, &IndicationManagement::OpenRemoteConfig, this, &Form1::OpeningRemoteConfig, once);
  connect(page, &IndicationManagement::OpenRemoteManagement, this,
          &Form1::OpeningRemoteManagement, once);
}

bool Form1::HidDeviceConnected() const { return usbtool && usbtool->HidConnected(); }

// ---- the start page's open actions

void Form1::OpeningUsbComManagement() {
  try {
    ConnectionRecord& usb = record(kUsbConnection);
    if (HidDeviceConnected()) {
      // Identified from scratch: the version reply leads on to the read.
      ResetDeviceInfo(*buf99, kUsbConnection);
      usb.deviceType = 0;
      ProceedFromStartHidEnabled = true;
      if (hidCommands().WriteToHid(QByteArrayLiteral("getvertion\r"))) timer3.start(kIdentifyTimeoutMs);
    } else if (IsOldUSBConnected()) {
      ResetDeviceInfo(*buf99, kUsbConnection);
      RunConfigReadOldUSB();
    } else {
      showUnmountedDrive();
      prompts().showMessage(Texts::CoNotSetMsg_str(), Texts::information_str(),
                            Prompts::Icon::Warning);
    }
  } catch (const std::exception& error) {
    ErrorToFile(error, "OpeningUsbComManagement");
  }
}

void Form1::showUnmountedDrive() {
  IndicationManagement* page = startPage();
  const QString drive = usbDrive.unmountedDeviceDrive();
  if (!page || drive.isEmpty()) return;
  page->StartPageUsbStateMsg(Texts::driveNotMounted_str().arg(drive));
  page->IsUsbWarning(true);
}

void Form1::OpeningUsbConfig() {
  try {
    // A device waiting for its password asks for it first; its login leads on to the read,
    // and the read's end opens the page.
    if (deviceLogin->askFromStartPage()) return;
    ConnectionRecord& usb = record(kUsbConnection);
    if (usb.pendingStartAction != 0) {
      ProceedFromStartHidEnabled = true;
      usb.proceedFromStart = 1;
      if (usb.pendingStartAction == kStartActionRead) {
        if (hidCommands().WriteToHid(QByteArrayLiteral("getdatadump\r")))
          timer3.start(kStartActionTimeoutMs);
      } else if (usb.pendingStartAction == kStartActionWrite) {
        if (hidCommands().WriteToHid(QByteArrayLiteral("writeiapbuf\r")))
          timer2.start(kStartActionTimeoutMs);
      }
      usb.pendingStartAction = 0;
      return;
    }
    // The pages go back to the connection they show: a remote device's page keeps its edits
    // in the remote record, never in the USB device's.
    if (SelectedDevicePage == kRemoteConnection)
      SaveConfigAndPrepareForNew(kRemoteConnection, selectedRecord().pageType);
    else
      SaveConfigAndPrepareForNew(kUsbConnection, usb.deviceType);
    ShowUSBdeviceTab();
  } catch (const std::exception& error) {
    ErrorToFile(error, "OpeningUsbConfig");
  }
}

// The remote device's configuration takes the pages; a USB device's page keeps its edits in the
// USB record.
void Form1::OpeningRemoteConfig() {
  try {
    if (SelectedDevicePage == kUsbConnection)
      SaveConfigAndPrepareForNew(kUsbConnection, record(kUsbConnection).deviceType);
    showDeviceTab(kRemoteConnection);
  } catch (const std::exception& error) {
    ErrorToFile(error, "OpeningRemoteConfig");
  }
}

// Stand-in: the remote connection's management window opens here once it exists.
void Form1::OpeningRemoteManagement() {}

// ---- a connection's configuration on its model's page

void Form1::ShowUSBdeviceTab() {
  try {
    showDeviceTab(kUsbConnection);
  } catch (const std::exception& error) {
    ErrorToFile(error, "ShowUSBdeviceTab");
  }
}

void Form1::showDeviceTab(int connection) {
  SelectedDevicePage = connection;
  const FlagDuring loading(FlLoadingConfig, true);
  ConnectionRecord& shown = record(connection);
  if (connection == kUsbConnection)
    shell->selectDeviceToolStripMenuItem()->menuAction()->setEnabled(shown.linkState != LinkIdentified);
  const FamilyPageOps* page = familyPages.find(shown.deviceType);
  if (!page) return;
  if (page->build) {
    const FlagDuring watched(IsWizardPreparing, page->wizardPage);
    page->build();
  }
  if (!page->decode) return;
  std::memcpy(buf99->readImage, shown.configImage, kImageSize);
  if (page->fullReading) shown.readingMode = ReadingFull;
  page->decode(shown.layoutIndex);
  markShownPages(connection);
  if (page->peripheralInfo) {
    RenewRevision(connection);
    PrepareAvailLanguages(connection);
  }
  if (page->wizardPage) WizardNeed();
}

void Form1::markShownPages(int connection) {
  if (SelectedDevicePage != connection) return;
  const bool notItsOwn = record(connection).pageLoaded == 0;
  for (QWidget* set : familyPages.pageSets())
    for (SummaryPage* page : set->findChildren<SummaryPage*>()) page->markFromPreviousDevice(notItsOwn);
}

bool Form1::encodeShownPage(int connection) {
  const ConnectionRecord& kept = record(connection);
  if (SelectedDevicePage != connection || kept.pageType != kept.deviceType) return false;
  const FamilyPageOps* page = familyPages.find(kept.deviceType);
  if (!page || !page->encode) return false;
  page->encode(kept.layoutIndex, connection);
  return true;
}

void Form1::SaveConfigAndPrepareForNew(int connectionId, int deviceId) {
  try {
    if (!validConnection(connectionId)) return;
    const ConnectionRecord& kept = record(connectionId);
    // Without a loaded page the record keeps its last configuration.
    if (kept.pageLoaded == 0) return;
    const FamilyPageOps* page = familyPages.find(deviceId);
    if (page && page->encode) page->encode(kept.layoutIndex, connectionId);
  } catch (const std::exception& error) {
    ErrorToFile(error, "SaveConfigAndPrepareForNew");
  }
}

// Stand-in: the languages a connected device offers for its messages are prepared here once the
// language concern offers them.
void Form1::PrepareAvailLanguages(int) {}

// ---- which pages are shown

void Form1::select_page() {
  try {
    const DrawingPaused paused{this, shell->menuStrip1(), shell->pageSetArea()};
    record(kUsbConnection).pageType = 0;
    record(kRemoteConnection).pageType = 0;
    for (const char* item : {"loadConfigToolStripMenuItem", "saveConfigToolStripMenuItem"})
      shell->action(QString::fromLatin1(item))->setEnabled(false);
    HideTabsPics();
    shell->tabControl1()->show();
    if (IndicationManagement* page = startPage()) page->HeaderVisible(false);
    // The start page never shows the busy cursor, whatever operation holds the window.
    unsetCursor();
    CommandMeniu(0);
    ShowHelpForm(0);
  } catch (const std::exception& error) {
    ErrorToFile(error, "select_page");
  }
}

void Form1::HideTabsPics() {
  try {
    shell->toolStrip1()->hide();
    if (QuickStartGuide* guide = quickStartGuide()) guide->set_Visible(false);
    if (RemoteManager* manager = remoteManager()) manager->set_StartupVisible(false);
    shell->tabControl1()->hide();
    for (QWidget* set : familyPages.pageSets()) set->hide();
    for (int entry = 0; entry < kCheckedModelEntries; ++entry)
      if (QAction* item = shell->deviceEntry(static_cast<MainWindowShell::DeviceEntry>(entry)))
        item->setChecked(false);
    // Whichever page was shown before: a managed device's view never stays under the next one.
    for (const int connection : {kUsbConnection, kRemoteConnection}) familyPages.hideViews(connection);
  } catch (const std::exception& error) {
    ErrorToFile(error, "HideTabsPics");
  }
}

void Form1::ShowModelPage(int pageType) {
  HideTabsPics();
  selectedRecord().pageType = static_cast<uint8_t>(pageType);
  const FamilyPageOps* page = familyPages.find(pageType);
  if (QWidget* set = page && page->pageSet ? page->pageSet() : nullptr) {
    set->show();
    set->raise();
  }
  shell->toolStrip1()->show();
  if (IndicationManagement* start = startPage()) start->HeaderVisible(true);
  for (const char* item : {"loadConfigToolStripMenuItem", "saveConfigToolStripMenuItem"})
    shell->action(QString::fromLatin1(item))->setEnabled(true);
  if (const auto entry = deviceEntryOf(pageType))
    if (QAction* item = shell->deviceEntry(*entry)) item->setChecked(true);
  CommandMeniu(pageType);
  // Page sets are built after the texts are first loaded: they take the language when shown.
  applyWidgetTexts(shell->pageSetArea());
  ShowHelpForm(0);
  ShowDiagnosticWindow();  // only the shown connection's window keeps its tab
  showLiveValues(SelectedDevicePage);
}

bool Form1::takesUsbRead(int deviceType) {
  if (selectedRecord().pageType == 0) {
    SelectedDevicePage = kUsbConnection;
    return true;
  }
  return SelectedDevicePage == kUsbConnection && selectedRecord().pageType == deviceType;
}

void Form1::placePageSet(QWidget* set) {
  set->hide();
  shell->pageSetArea()->layout()->addWidget(set);
}

// ---- the window lock of a device operation

void Form1::DevicePageStatus(bool Status) {
  try {
    isMovraActive = Status ? 1 : 0;
    shell->menuStrip1()->setEnabled(Status);
    shell->toolStrip1()->setEnabled(Status);
    for (QWidget* set : familyPages.pageSets()) set->setEnabled(Status);
    // The cursor is the window's own, not a stack: however many locks came first, one release
    // gives the default cursor back.
    if (Status) {
      unsetCursor();
      familyPages.resumeGrids();
      return;
    }
    const int shownPage = selectedRecord().pageType;
    if (shownPage != 0) setCursor(Qt::WaitCursor);
    familyPages.suspendGrids(shownPage);
  } catch (const std::exception& error) {
    ErrorToFile(error, "DevicePageStatus");
  }
}

// ---- unsaved changes

void Form1::timer11_Tick() {
  QToolButton* writeButton = shell->writeSettingsButton();
  // Only an image read from the device shown, or a file loaded for it, may be written.
  writeButton->setEnabled(selectedRecord().pageLoaded != 0);
  if (selectedRecord().linkState != LinkIdentified) {
    ValueChangeAuto = kQuiet;
    writeButton->setChecked(false);
    return;
  }
  switch (ValueChangeAuto) {
    case kEdited:
      writeButton->setChecked(!writeButton->isChecked());  // blinks at 1 Hz
      return;
    case kJustLoaded:
      writeButton->setChecked(false);
      ValueChangeAuto = kSecondHalf;
      return;
    default:
      writeButton->setChecked(false);
      ValueChangeAuto = kQuiet;
      return;
  }
}
