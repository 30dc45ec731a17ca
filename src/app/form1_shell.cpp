// The main window's frame: its commands, the start page, the help command, the display mode and
// the text tables.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

#include "app/form1.h"
#include "audio_ui/audio_window.h"
#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "diagnostics_ui/diagnostic_center.h"
#include "families/panels/panel_pages.h"
#include "link/login.h"
#include "link/identification.h"
#include "link/status_table.h"
#include "remote/remote_manager.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/menu_items.h"
#include "ui/shell/status_button.h"
#include "ui/shell/widget_texts.h"
#include "wizard/quick_start_guide.h"

namespace {
// How long timer3 waits, 3 seconds, for the new identification that CommandWRITE_Click asks for
// when the configuration lock has timed out.
constexpr int kReidentifyTimeoutMs = 3000;
// Half a second for the answer to the short command sent before a write; timer2 counts it for
// Norvel and requestBusyTimer for Sorvi.
constexpr int kPreWriteTimeoutMs = 500;
// An inclusive lower bound: a Norvel with layout index 9 or higher first gets the key command,
// while one with index 8 goes straight to main_write_settings.
constexpr int kNorvelKeyLayout = 9;
// The same kind of bound for Sorvi: from layout index 5 on, the status is asked for before the
// write.
constexpr int kSorviStatusLayout = 5;


// Chooses the path in CommandREAD_Click. The types listed go through ReadSettingsFromDevice; the
// others fall to that method's second switch, so a new type has to be entered in one of the two
// places or its read ends in the "not connected" message.
bool readOverHid(int pageType) {
  switch (pageType) {
    case DeviceTavel: case DeviceMavrel: case DeviceWendo: case DeviceJeltra: case DeviceDunvi:
    case DeviceKembro: case DeviceFeskal: case DeviceNorvel: case DeviceZelko: case DeviceUlmar:
    case DeviceSorvi:
      return true;
    default:
      return false;
  }
}

const QString kPasswordDigitsText =
    QStringLiteral("A password may hold digits only. Please enter the password again.");

void showInformation(const QString& text) {
  prompts().showMessage(text, Texts::information_str(), Prompts::Icon::Information);
}
}  // namespace

// Must run once for a window. Qt cannot recognise two lambda connections as the same, so a second
// run would make each click carry out its command twice.
void Form1::connectShellCommands() {
  const auto onClick = [this](QToolButton* button, void (Form1::*command)()) {
    connect(button, &QToolButton::clicked, this, [this, command] { (this->*command)(); });
  };
  const auto onAction = [this](const QString& name, void (Form1::*command)()) {
    // A name the shell does not know is passed over here, so such an entry simply stays without a
    // command.
    if (QAction* item = shell->action(name))
      connect(item, &QAction::triggered, this, [this, command] { (this->*command)(); });
  };
  onClick(shell->readSettingsButton(), &Form1::CommandREAD_Click);
  onClick(shell->writeSettingsButton(), &Form1::CommandWRITE_Click);
  onClick(shell->disconnectButton(), &Form1::CommandDISCON_Click);
  onClick(shell->usbSplitButton(), &Form1::CommandLOG_Click);
  onClick(shell->backToControlCenterButton(), &Form1::select_page);
  onAction(QStringLiteral("setDateTimeToolStripMenuItem"), &Form1::CommandCLOCK_Click);
  onAction(QStringLiteral("disconnectToolStripMenuItem"), &Form1::CommandDISCON_Click);
  onAction(QStringLiteral("deviceActivityToolStripMenuItem"), &Form1::CommandLOG_Click);
  onAction(QStringLiteral("getEventsLogToolStripMenuItem"), &Form1::CommandLOGREAD_Click);
  onAction(QStringLiteral("clearEventsLogToolStripMenuItem"), &Form1::CommandLOGDELETE_Click);
  onAction(QStringLiteral("backToControlCenterToolStripMenuItem"), &Form1::select_page);
  onAction(QStringLiteral("deviceInfoToolStripMenuItem"), &Form1::showDeviceInfoWindow);
  // The SMS window of the managed devices is not part of this tool: the entry says so.
  connect(shell->action(QStringLiteral("smsToolStripMenuItem")), &QAction::triggered, this,
          [] { showInformation(Texts::smsNotAvailable_str()); });
  onAction(QStringLiteral("DTmenuItem"), &Form1::DTmenuItem_Click);
  onAction(QStringLiteral("adminPanelToolStripMenuItem"), &Form1::OpenAdminPanel);
  connect(shell->action(QStringLiteral("exitToolStripMenuItem")), &QAction::triggered, this,
          &QWidget::close);
  // Two menu entries lead to the same command. The page and its type are read at the click and not
  // captured here, so the save follows whichever device page is selected at that moment.
  for (const char* entry : {"saveConfigToolStripMenuItem", "saveToFileToolStripMenuItem"})
    connect(shell->action(QString::fromLatin1(entry)), &QAction::triggered, this,
            [this] { saveConfigToFile(SelectedDevicePage, selectedRecord().pageType); });
  for (const char* entry : {"loadConfigToolStripMenuItem", "loadFromFileToolStripMenuItem"})
    connect(shell->action(QString::fromLatin1(entry)), &QAction::triggered, this,
            [this] { loadConfigFromFile(); });
  // The View menu's start entries bring up their page of the start page set.
  const std::pair<const char*, const char*> startEntries[] = {
      {"startPageToolStripMenuItem", "tabPage1"}, {"setupToolStripMenuItem", "tabPage2"},
      {"updateToolStripMenuItem", "tabPage3"}, {"helpAndSupportViewToolStripMenuItem", "tabPage4"},
      {"helpAndSupportToolStripMenuItem", "tabPage4"}};
  for (const auto& [entry, page] : startEntries) {
    // Made inside the loop and captured by value, so each connection keeps its own page name after
    // the loop has ended.
    const QString pageName = QString::fromLatin1(page);
    connect(shell->action(QString::fromLatin1(entry)), &QAction::triggered, this,
            [this, pageName] { showStartPageTab(pageName); });
  }
  connect(shell->openHelpButton(), &QPushButton::clicked, this, [this] { ShowHelpForm(1); });
  const auto showGuide = [this] {
    if (QuickStartGuide* guide = quickStartGuide()) guide->set_Visible(true);
  };
  connect(shell->quickStartbutton(), &QToolButton::clicked, this, showGuide);
  connect(shell->action(QStringLiteral("launchQuickStartToolStripMenuItem")), &QAction::triggered,
          this, showGuide);
  connect(shell->checkUpdatesButton(), &QPushButton::clicked, this, [this] {
    // Cleared before the call, so a check started with this button runs with AutoCheck at 0.
    AutoCheck = 0;
    RunUpdateCheck();
  });
  connect(shell->action(QStringLiteral("checkFirmwareToolStripMenuItem")), &QAction::triggered,
          this, [this] {
            // The record is looked up at the click, so the firmware texts are those of the device
            // connected then, not of the one present when the window was set up.
            const ConnectionRecord& usb = record(kUsbConnection);
            RunFwUpdateManager(QString::fromLatin1(usb.firmwareText),
                               QString::fromLatin1(usb.firmwareSuffix), false);
          });
  // The help key goes straight to openRegistered, whereas the help button goes through
  // ShowHelpForm, which chooses the file by page and language.
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  connect(f1, &QShortcut::activated, this, [this] { helpOpener.openRegistered(); });

  // The position in this list is the number stored as setup.ActiveLanguage, so the order of the
  // entries carries meaning.
  const QList<QAction*> languages = shell->languageEntries();
  for (int language = 0; language < languages.size(); ++language)
    connect(languages[language], &QAction::triggered, this,
            [this, language] { LanguageMenu_Click(language); });

  using Page = void (Form1::*)();
  // The order must match the DeviceEntry enumeration, because the loop below uses one index for
  // both. Extra pages would not compile, but a page too few would leave a null pointer at the end
  // of the table, and a click on that entry would call it.
  static constexpr Page kPages[MainWindowShell::DeviceEntryCount] = {
      &Form1::quist_page, &Form1::tavel_page, &Form1::ulmar_page, &Form1::sorvi_page,
      &Form1::lumsey_page, &Form1::mavrel_page, &Form1::norvel_page, &Form1::gaveth_page,
      &Form1::jeltra_page, &Form1::kembro_page, &Form1::brelt_page, &Form1::dunvi_page,
      &Form1::hulmet_page, &Form1::vesk_page, &Form1::wendo_page, &Form1::zelko_page,
      &Form1::pelko_page, &Form1::caskor_page};
  for (int entry = 0; entry < MainWindowShell::DeviceEntryCount; ++entry) {
    const Page page = kPages[entry];
    connect(shell->deviceEntry(static_cast<MainWindowShell::DeviceEntry>(entry)),
            &QAction::triggered, this, [this, page] { (this->*page)(); });
  }

  // Mode 0 is standard and 1 is advanced; SkyriuAtvaizdavimas treats any value but 0 as advanced.
  connect(shell->standardModeEntry(), &QAction::triggered, this, [this] { setDisplayMode(0); });
  connect(shell->advancedModeEntry(), &QAction::triggered, this, [this] { setDisplayMode(1); });
  // The combo lists "Advanced Mode" first, then "Standard Mode".
  connect(shell->displayComboBox(), &QComboBox::activated, this,
          [this](int index) { setDisplayMode(index == 0 ? 1 : 0); });
}

void Form1::applyShellLook() {
  shell->menuStrip1()->setStyleSheet(
      QStringLiteral("QMenuBar { background: transparent; } QMenuBar::item { color: black; }"));
  // Both labels start in the red that showUsbStatusLabel uses for a missing connection.
  for (QLabel* state : {shell->usbStateLabel(), shell->remoteStateLabel()})
    state->setStyleSheet(QStringLiteral("color: red;"));
  shell->headerStrip()->setFixedHeight(75);
  shell->toolStripButton5()->setFixedSize(kStatusButtonWidthAlone, kStatusButtonHeight);
  // The status button only shows the status: it takes no clicks.
  shell->toolStripButton5()->setAttribute(Qt::WA_TransparentForMouseEvents);
  shell->toolStripProgressBar2()->hide();
}

void Form1::showStartPageTab(const QString& objectName) {
  QTabWidget* pages = shell->tabControl1();
  // Finding the page is not enough. A page taken out with removeTab is not deleted by Qt and can
  // still be found as a child, so indexOf tells whether it is still among the tabs.
  if (QWidget* page = pages->findChild<QWidget*>(objectName); page && pages->indexOf(page) >= 0)
    pages->setCurrentWidget(page);
  shell->action(QStringLiteral("startPageToolStripMenuItem"))
      ->setChecked(objectName == QLatin1String("tabPage1"));
}

void Form1::removeStartPageTab(const QString& objectName) {
  QTabWidget* pages = shell->tabControl1();
  for (int index = 0; index < pages->count(); ++index)
    if (pages->widget(index)->objectName() == objectName) pages->removeTab(index);
}

// Null when there is no start page or when the object stored under the key is of another type.
// Callers have to test the result, as the page is created separately.
IndicationManagement* Form1::startPage() const {
  const auto found = controlsList.find(StartPageKey);
  return found == controlsList.end() ? nullptr : qobject_cast<IndicationManagement*>(found->second);
}

// Can be called again without harm: an existing page is returned as it is. A new one is entered in
// controlsList, where startPage and the other users look it up.
IndicationManagement* Form1::createStartPage() {
  if (IndicationManagement* existing = startPage()) return existing;
  auto* page = new IndicationManagement;
  page->setBackGroundReference(shell->startPageArea());
  page->setHeaderReference(shell->headerPanel());
  page->HeaderVisible(false);  // the header line belongs to the model pages
  controlsList[StartPageKey] = page;
  return page;
}

// ---- commands

void Form1::CommandREAD_Click() {
  // ValueChanged only moves this state from 0 to 1, so clearing it lets the next edit count as a
  // new change.
  ValueChangeAuto = 0;
  ConnectionRecord& shown = selectedRecord();
  if (readOverHid(shown.pageType)) {
    // Over USB the device must be there; the remote read says itself when there is no link.
    if (SelectedDevicePage == kUsbConnection && !hidCommands().CheckHidConnection()) return;
    // Set before the request goes out, so the record already holds the mode when the answers come
    // in.
    shown.readingMode = ReadingFull;
    ReadSettingsFromDevice(SelectedDevicePage);
    return;
  }
  // The USB-drive and serial devices are read by their own readers, which tell what fails; a
  // managed device's object tells that its settings are not the tool's to read.
  switch (shown.pageType) {
    case DeviceQuist: quist_read_settings(); return;
    case DeviceLumsey: lumsey_read_settings(); return;
    case DeviceGaveth: gaveth_read_settings(); return;
    case DeviceBrelt: MASSBrelt_read_settings(); return;
    case DeviceVesk: vesk_read_settings(); return;
    case DevicePelko:
    case DeviceCaskor:
      // Only an identified Pelko or Caskor is read. In any other link state the case falls through
      // to the message an unlisted type gets.
      if (shown.linkState == LinkIdentified) {
        managed_read_settings();
        return;
      }
      [[fallthrough]];
    default: showInformation(Texts::CoNotSetMsg_str());
  }
}

// Runs the step that CommandWRITE_Click put aside until the device was identified again, and
// returns whether there was one. The exchange empties the member before the call, so the step
// cannot run twice, and if it puts a new step aside, that one is not wiped afterwards.
bool Form1::runDeferredAfterIdentification() {
  if (!LastFuctionExecuted) return false;
  timer3.stop();  // the identification it waited for has come
  std::exchange(LastFuctionExecuted, nullptr)();
  return true;
}

// Takes one of four routes once the configuration is found to fit the device. An expired
// configuration lock, a Norvel or a Sorvi with a high enough layout index each send a short
// command first and return; everything else is written at once by main_write_settings. The three
// detours apply to USB only, so the remote connection goes straight to the write.
void Form1::CommandWRITE_Click() {
  writeDelay = 18;
  ConnectionRecord& shown = selectedRecord();
  shown.writeScope = 0;
  if (!shownConfigurationFitsDevice()) return;
  const bool usb = SelectedDevicePage == kUsbConnection;
  if (usb && shown.configLockTimedOut) {
    // The panel's configuration lock timed out: identify it again, the write follows.
    LastFuctionExecuted = [this] { main_write_settings(); };
    // The write was put aside before this command is sent, so even a quick answer finds it. timer3
    // runs only if the command went out, and runDeferredAfterIdentification stops it.
    if (hidCommands().WriteToHid(QByteArrayLiteral("getvertion\r")))
      timer3.start(kReidentifyTimeoutMs);
    return;
  }
  if (usb && shown.deviceType == DeviceNorvel && shown.layoutIndex >= kNorvelKeyLayout) {
    if (!hidCommands().CheckHidConnection()) return;
    // The passwords go into the command line: anything but digits would change the command.
    if (!isDevicePassword(FirstPassHID) ||
        (norvelKeyPairOption() && !isDevicePassword(SecondPassHID))) {
      prompts().showMessage(kPasswordDigitsText, QStringLiteral("Error"), Prompts::Icon::Error);
      return;
    }
    // With the key pair option the passwords are joined by a semicolon, as in iButton:1111;2222.
    // Without it only the first is sent, as in iButton:1111. A carriage return ends the command
    // either way.
    const QByteArray command =
        norvelKeyPairOption()
            ? "iButton:" + FirstPassHID.toLatin1() + ';' + SecondPassHID.toLatin1() + '\r'
            : "iButton:" + FirstPassHID.toLatin1() + '\r';
    if (hidCommands().WriteToHid(command)) {
      // Set only after the send succeeded, so a failed send leaves neither a pending state nor a
      // running timer behind.
      FlagReadOrWrite = 17;
      timer2.start(kPreWriteTimeoutMs);
    }
    return;
  }
  if (usb && shown.deviceType == DeviceSorvi && shown.layoutIndex >= kSorviStatusLayout) {
    if (!hidCommands().CheckHidConnection()) return;
    // Works like the Norvel step, but with its own flag value and with requestBusyTimer in place
    // of timer2.
    if (hidCommands().WriteToHid(QByteArrayLiteral("getptstatus\r"))) {
      FlagReadOrWrite = 23;
      requestBusyTimer.start(kPreWriteTimeoutMs);
    }
    return;
  }
  main_write_settings();
}

void Form1::CommandCLOCK_Click() {
  const ConnectionRecord& shown = selectedRecord();
  // The clock window opens only for an identified device, so a link that is merely starting or
  // already lost gets the message instead.
  if (shown.linkState != LinkIdentified) {
    showInformation(Texts::CoNotSetMsg_str());
    return;
  }
  if (shown.deviceType == DevicePelko) {
    // A Pelko's management would tell whether its clock can be set; its protocol is not known,
    // so its modem never counts as ready.
    showInformation(
        QStringLiteral("Unable to set device data and time until GSM Modem is not ready."));
    return;
  }
  openClockSettings();
}

// For USB only the record changes: the link counts as lost and the status is cleared to nothing to
// report. For the remote connection the manager ends the session, and without a manager nothing
// happens.
void Form1::CommandDISCON_Click() {
  if (SelectedDevicePage == kUsbConnection) {
    ConnectionRecord& usb = record(kUsbConnection);
    usb.linkState = LinkLost;
    usb.setStatus(StatusCode::NothingToReport);
    return;
  }
  if (RemoteManager* manager = remoteManager()) manager->Disconnect();
}

void Form1::CommandLOG_Click() {
  if (SelectedDevicePage == kUsbConnection)
    OpenManagerWindow();
  else  // the remote connection has no activity window of its own in this tool
    showInformation(Texts::remoteActivityNotAvailable_str());
}

void Form1::DTmenuItem_Click() {
  // A Caskor runs the diagnostic of its own management object, so the flag and the request below
  // are not used for it. If managedDevices has not been created, the click does nothing.
  if (selectedRecord().pageType == DeviceCaskor) {
    if (managedDevices) managedDevices->management(SelectedDevicePage, DeviceCaskor).StartDiagnostic();
    return;
  }
  // Raised before the request, so it is already in place when the tree arrives.
  FlOpenDiagWindow = 1;
  RequestDiagnosticAssocTree();
}

// The selected page's type gives the index of a help table, and the table together with the active
// language gives the file. When no file is chosen, the opener is still called, with an empty path.
// Event matters only as zero or not zero.
void Form1::ShowHelpForm(int Event) {
  const settings::HelpTable& table =
      movra.Help[static_cast<std::size_t>(shell::helpTableForPage(selectedRecord().pageType))];
  const QString stored = shell::chooseHelpFile(table.on, table.path, setup.ActiveLanguage);
  helpOpener.show(stored.isEmpty() ? QString() : ProgramFolder::file(stored), Event != 0);
}

// Passes the stored display mode on to the frame. It reads setup, so a new mode has to be stored
// before the call.
void Form1::SkyriuAtvaizdavimas() { shell->showAdvancedPages(setup.DisplayMode != 0); }

// The mode is stored first because both calls below read it from setup. It is not written to disk
// here; SavingSetupToFile does that.
void Form1::setDisplayMode(int mode) {
  setup.DisplayMode = mode;
  ShowMovraSettings();
  SkyriuAtvaizdavimas();
}

// Marks the shown settings as changed, but only from state 0 and only for an identified device.
// Other states are left alone, and typing into fields without a device does not count as a change.
void Form1::ValueChanged() {
  if (selectedRecord().linkState == LinkIdentified && ValueChangeAuto == 0) ValueChangeAuto = 1;
}

// These four differ only in the kind of widget that reports the edit; ValueChanged applies the
// same rule to them all.
void Form1::TextValue_Changed() { ValueChanged(); }
void Form1::CheckValue_Changed() { ValueChanged(); }
void Form1::CellValue_Changed() { ValueChanged(); }
void Form1::Account_Changed() { ValueChanged(); }

bool Form1::norvelKeyPairOption() const {
  // Stand-in: read from the Norvel record's options once the Norvel family exists.
  return false;
}

// ActiveLanguage is stored first, because loadTextTable and the settings presentation both take
// the language from setup.
void Form1::LanguageMenu_Click(int language) {
  setup.ActiveLanguage = language;
  ShowMovraSettings();
  UpdateText();
  // Once more, so that the captions the settings put on the window are in the new language too.
  ShowMovraSettings();
}

// ---- menus by page

void Form1::showMenusForPage(int code) {
  QMenu* options = findChild<QMenu*>(QStringLiteral("optionsToolStripMenuItem"));
  // Page code 0 has no Options menu. The block below is skipped for it too, so the quick start
  // button and the size of the status button stay as they were.
  options->menuAction()->setVisible(code != 0);
  if (code != 0) {
    shell->toolStripProgressBar2()->hide();
    const bool quickStart = shell::showsQuickStart(code);
    shell->quickStartbutton()->setVisible(quickStart);
    shell->toolStripSeparator8()->setVisible(quickStart);
    // The status button gives up exactly the room the quick start button takes. If that one is 60
    // wide, the status button becomes 60 narrower than when it stands alone.
    const int narrower = quickStart ? shell->quickStartWidth() : 0;
    setStatusButtonSize(shell->toolStripButton5(), kStatusButtonWidthAlone - narrower, kStatusButtonHeight);
  }
  const auto setShown = [this](const char* name, bool shown) {
    if (QAction* item = shell->action(QString::fromLatin1(name))) item->setVisible(shown);
  };
  // For a code without an entry of its own, these items keep the visibility they had, while the
  // device items further down are set on every call.
  if (const auto page = shell::pageItemsFor(code)) {
    for (const char* name : {"startPageToolStripMenuItem", "setupToolStripMenuItem",
                             "updateToolStripMenuItem"})
      setShown(name, page->startPages);
    // Needs both page code 0 and help switched on in the settings, whereas the other items here
    // follow the page table alone.
    setShown("helpAndSupportViewToolStripMenuItem", code == 0 && movra.HelpOn);
    setShown("backToControlCenterToolStripMenuItem", page->backToControlCenter);
    shell->backToControlCenterButton()->setVisible(page->backToControlCenter);
    setShown("deviceInfoToolStripMenuItem", page->deviceInfo);
    setShown("deviceActivityToolStripMenuItem", page->deviceActivity);
    setShown("launchQuickStartToolStripMenuItem", page->quickStart);
    setShown("DTmenuItem", page->diagnosticTool);
  }
  // The layout index comes from the selected record and not from the code, so the right connection
  // must be selected before this method is called.
  const shell::DeviceItems device = shell::deviceItemsFor(code, selectedRecord().layoutIndex);
  setShown("loadFromFileToolStripMenuItem", device.files);
  setShown("saveToFileToolStripMenuItem", device.files);
  setShown("setDateTimeToolStripMenuItem", device.dateTime);
  // Reading and clearing the events log share one flag, so the two entries appear and disappear
  // together.
  setShown("getEventsLogToolStripMenuItem", device.eventsLog);
  setShown("clearEventsLogToolStripMenuItem", device.eventsLog);
  setShown("checkFirmwareToolStripMenuItem", device.firmwareCheck);
  setShown("smsToolStripMenuItem", device.sms);
  if (code == DeviceZelko) shell->toolStripProgressBar2()->hide();
  // Disconnecting is offered only while the remote page is selected and its device is identified.
  // A USB link, even an identified one, leaves both the menu entry and the button disabled.
  const bool remoteLinked = SelectedDevicePage == kRemoteConnection &&
                            record(kRemoteConnection).linkState == LinkIdentified;
  shell->action(QStringLiteral("disconnectToolStripMenuItem"))->setEnabled(remoteLinked);
  shell->disconnectButton()->setEnabled(remoteLinked);
}

// ---- text tables

void Form1::showUsbStatusLabel(bool connected, const QString& text) {
  // Changed to capitals here, so callers pass the text as it stands in the table.
  shell->usbStateLabel()->setText(text.toUpper());
  shell->usbStateLabel()->setStyleSheet(connected ? QStringLiteral("color: green;")
                                                  : QStringLiteral("color: red;"));
}

// Moves the device's name window only when its type and language call for the Latin one. In the
// other case the base is left as it is and not set back.
void Form1::UpdateLanguageList(int connection, const QString& deviceLanguage) {
  ConnectionRecord& device = record(connection);
  if (!Texts::usesLatinNameWindow(device.deviceType, deviceLanguage)) return;
  device.textWindowBase = Texts::kLatinNameWindow;
  // The panels' summary pages show no names, so nothing on them changes with the window.
}

// Copies words out of the loaded main table, so TextFromFile_main loads that table first.
// settingsTexts holds copies too: until they are refilled here, ShowMovraSettings goes on showing
// the captions of the earlier language.
void Form1::applyShellTexts() {
  setWindowTitle(setup.IsTranslationMovraEdition
                     ? QStringLiteral("Tunewright (translation edition)")
                     : QStringLiteral("Tunewright"));
  settingsTexts.advancedMode = Texts::advancedMode_str();
  settingsTexts.standardMode = Texts::standardMode_str();
  settingsTexts.displayLabel = Texts::Display_str();
  settingsTexts.released = Texts::released_str();
  settingsTexts.notReleased = Texts::notReleased_str();
  if (IndicationManagement* page = startPage()) page->UpdateText();
  applyWidgetTexts(this);
  // The voice pages are not the window's children while hidden; grid captions are no widgets.
  for (const auto& pages : AudioPages) pages->UpdateText();
  if (panelPages) panelPages->zoneGrids().UpdateText();
  const QString notConnected = Texts::notConnected_str().toUpper();
  // While a USB device is connected, the label keeps the text it was given through
  // showUsbStatusLabel.
  if (!linkWindow.usbLabelConnected) shell->usbStateLabel()->setText(notConnected);
  shell->remoteStateLabel()->setText(notConnected);
}

// Reads the language at the moment of the call, so tables loaded earlier have to be loaded again
// after the language changes.
void Form1::loadTextTable(TextTable table) { Texts::loadTable(table, setup.ActiveLanguage); }

void Form1::TextFromFile_main() {
  // The table must be in place before the texts are applied, or the widgets would get the words of
  // the table loaded before.
  loadTextTable(TextTable::Main);
  applyShellTexts();
}
void Form1::TextFromFile_messages() {
  loadTextTable(TextTable::Messages);
  // The HID manager and the diagnostic windows are told to renew their texts, and this has to
  // follow the load.
  RenewHIDManagerText();
  for (const auto& window : DiagnosticList) window->UpdateText();
  // The HID link looks its words up in the loaded table whenever it uses one, so it needs no
  // copy; the remote manager's messages are its own and are in no table.
}
// This and the functions below only load a table. No widget is refreshed here, so pages already on
// screen have to be updated separately.
void Form1::TextFromFile_qs_quist() { loadTextTable(TextTable::QsQuist); }
void Form1::TextFromFile_quist() { loadTextTable(TextTable::Quist); }
void Form1::TextFromFile_mavrel() { loadTextTable(TextTable::Mavrel); }
void Form1::TextFromFile_jeltra() { loadTextTable(TextTable::Jeltra); }
void Form1::TextFromFile_dunvi() { loadTextTable(TextTable::Dunvi); }
void Form1::TextFromFile_wendo() { loadTextTable(TextTable::Wendo); }
void Form1::TextFromFile_pelko() { loadTextTable(TextTable::Pelko); }
void Form1::TextFromFile_caskor() { loadTextTable(TextTable::Caskor); }
