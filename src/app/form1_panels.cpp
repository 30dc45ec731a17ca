// The window's side of the alarm panels and the wireless devices: the panels' host, their page
// set and the forwards the other concerns call by their names.
#include <QAction>
#include <QTimer>

#include "app/form1.h"
#include "core/names.h"
#include "families/panels/name_checks.h"
#include "families/panels/panel_pages.h"
#include "link/serial_port.h"
#include "ui/shell/form2.h"
#include "ui/shell/main_window_shell.h"

namespace {
// The lists run from slot 1 up to and including this number, after a leading "None" entry, so they
// hold 17 entries.
constexpr int kVoiceChoices = 16;
// The panels' main settings convert device names in the Cyrillic window.
constexpr int32_t kCyrillicTextWindow = 1040;
// The first Norvel layout that offers the diagnostic tool.
constexpr int32_t kNorvelDiagnosticLayout = 8;

// The panels' models in the window's page table: their page, decoder and encoder, all on the
// panel page set. The Lumsey keeps no image in the connection record.
void addPanelPages(Form1& window) {
  // The page set is looked up through the window when the table asks for it, not copied here, so
  // the entries follow whatever panelPages points to at that moment.
  const auto panelSet = [&window]() -> QWidget* { return window.panelPages; };
  // The table keeps plain callbacks on the window, so the window must outlive it. The encoder's
  // int32_t result is dropped here; a caller that needs it has to call ConfigToDataBufNorvel
  // itself.
  window.familyPages.add(AlarmPanels::kNorvel,
                         {.build = [&window] { window.norvel_page(); },
                          .decode = [&window](int32_t layout) { window.norvel_VarOut(layout); },
                          .encode = [&window](int32_t layout, int connection) {
                            window.ConfigToDataBufNorvel(layout, connection);
                          },
                          .fullReading = true,
                          .peripheralInfo = true,
                          .pageSet = panelSet});
  window.familyPages.add(AlarmPanels::kMavrel,
                         {.build = [&window] { window.mavrel_page(); },
                          .decode = [&window](int32_t layout) { window.mavrel_VarOut(layout); },
                          .encode = [&window](int32_t layout, int connection) {
                            window.ConfigToDataBufMavrel(layout, connection);
                          },
                          .fullReading = true,
                          .peripheralInfo = true,
                          .pageSet = panelSet});
  // With no encode callback there is nothing here to turn a Lumsey image back into a buffer. Its
  // write goes through the ownWriter that preparePanels sets in transferFamilies.
  window.familyPages.add(LumseyPanel::kLumseyType,
                         {.build = [&window] { window.lumsey_page(); },
                          .decode = [&window](int32_t layout) { window.lumsey_VarOut(layout); },
                          .pageSet = panelSet});
}
}  // namespace

// Adapter between the panel objects and the window. One instance serves AlarmPanels, LumseyPanel
// and PanelPageCommands, and it holds a plain reference to the window, so it must not be used
// after the window is gone.
class Form1::PanelSide final : public PanelHost, public LumseyHost {
 public:
  explicit PanelSide(Form1& window) : window_(window) {}

  void showPanelPage(int deviceType) override {
    // Nothing is drawn when the window does not accept a USB read for this type. The decoding then
    // uses the selected record, so the layout comes from the connection on screen.
    if (window_.takesUsbRead(deviceType)) decode(deviceType, window_.selectedRecord());
  }
  void panelImageRefreshed(int deviceType) override {
    // A refreshed image is drawn only while the USB connection is selected and its record still
    // has this page type. If a Mavrel image is refreshed while the record says Norvel, the call
    // ends here and the Norvel page keeps its values.
    if (window_.SelectedDevicePage != kUsbConnection || window_.selectedRecord().pageType != deviceType)
      return;
    decode(deviceType, window_.selectedRecord());
  }
  void decode(int deviceType, const ConnectionRecord& record) {
    // There are two outcomes: kMavrel, and anything else, which is decoded as a Norvel. A Lumsey
    // type passed here would land on the Norvel page; it has showLumseyPage instead.
    if (deviceType == AlarmPanels::kMavrel) window_.mavrel_VarOut(record.layoutIndex);
    else window_.norvel_VarOut(record.layoutIndex);
  }
  void main_write_settings() override { window_.main_write_settings(); }
  bool runDeferredAfterIdentification() override { return window_.runDeferredAfterIdentification(); }
  void RenewRevision(int connection) override { window_.RenewRevision(connection); }
  void PrepareFullAudioList(int connection) override { window_.PrepareFullAudioList(connection); }
  void ShowAudioWindow(int connection, int deviceType) override { window_.ShowAudioWindow(connection, deviceType); }
  void PrepareForUpdating(int connection, int deviceType) override {
    window_.PrepareForUpdating(connection, deviceType);
  }
  void CheckWAVinFlash() override { window_.CheckWAVinFlash(); }
  void showLumseyPage() override {
    // The page comes up first, then lumsey_VarOut fills it from the layout index of the selected
    // record.
    window_.lumsey_page();
    window_.lumsey_VarOut(window_.selectedRecord().layoutIndex);
  }
  QString text(const char* name, const char* english) const override {
    return window_.linkWindow.text(name, QString::fromUtf8(english));
  }

 private:
  Form1& window_;
};

void Form1::preparePanels() {
  // A second call does nothing, which keeps the timer connection and the registrations single. The
  // first call dereferences familyEngine, familyLink, familyRegistry, followUps, buf99 and the two
  // image records, so they must exist. So must driveFamilies, which preparePirAndControllers
  // creates: that method has to run before this one.
  if (alarmPanels) return;
  // Created ahead of the three objects below, since each of them is handed *panelSide in its
  // constructor.
  panelSide = std::make_shared<PanelSide>(*this);
  const PanelTimers timers{IniTimer, AutoRequestTimer, FlAdditionalMod};
  alarmPanels = std::make_unique<AlarmPanels>(*familyEngine, timers, *panelSide, *ConfigMavrel, *ConfigNorvel);
  // The check goes back to the window because it needs the window's name restriction, its texts
  // and its page set.
  alarmPanels->validation = [this] { return NorvelConfigValidation(); };
  lumseyPanel = std::make_unique<LumseyPanel>(*buf99, *driveFamilies, serialLink, *panelSide);
  panelCommands = std::make_unique<PanelPageCommands>(*familyLink, timers, *panelSide);
  familyRegistry->add(AlarmPanels::kMavrel, alarmPanels->mavrelTable());
  familyRegistry->add(AlarmPanels::kNorvel, alarmPanels->norvelTable());
  // Both types get the same three callbacks, since one AlarmPanels object drives the follow-ups of
  // the Mavrel and the Norvel alike.
  for (const int type : {AlarmPanels::kMavrel, AlarmPanels::kNorvel})
    followUps->add(type, {[this] { alarmPanels->followUpStep(); }, [this] { alarmPanels->finishFollowUps(true); },
                          [this] { return alarmPanels->followUpAwaitsLan(); }});

  TransferFamily lumsey;
  // The Lumsey has no settings check at this point: validation answers true, and the write goes to
  // lumsey_write_settings through ownWriter.
  lumsey.validate = [] { return true; };
  lumsey.ownWriter = [this] { lumsey_write_settings(); };
  transferFamilies.add(LumseyPanel::kLumseyType, lumsey);
  oldUsbPages.lumsey = [this] { lumsey_read_settings(); };
  // Connected once, thanks to the guard at the top. A second connection would run IniTimer_Tick
  // twice for one timeout.
  IniTimer.callOnTimeout(this, &Form1::IniTimer_Tick);
  // Builds the page set that the three VarOut methods dereference without a check, so it has to be
  // done before any image is decoded.
  mavrel_pradiniai_nustatymai();
  addPanelPages(*this);
}

// The panel page set, built once; the zone grids' voice lists offer every slot before any
// device is read.
void Form1::mavrel_pradiniai_nustatymai() {
  // Without this guard a second call would build another set and leave the first one's signals
  // connected to the same slots.
  if (panelPages) return;
  panelPages = new PanelPageSet;
  placePageSet(panelPages);
  addPanelLogPages();
  // "None" takes index 0, so an entry's index equals its slot number: index 3 reads "3" and index
  // 16 reads "16". Adding or moving an entry ahead of the numbers breaks that match.
  QStringList choices{linkWindow.text("none_str", QStringLiteral("None"))};
  for (int slot = 1; slot <= kVoiceChoices; ++slot) choices << QString::number(slot);
  panelPages->zoneGrids().setVoiceChoices(choices);
  // The page set knows nothing of the window; it emits signals and the window's old button
  // handlers do the work. The log and LAN handlers go on to panelCommands, which preparePanels has
  // already created by the time these connections are made.
  connect(panelPages, &PanelPageSet::saveAllNewAudio, this, &Form1::button260_Click);
  connect(panelPages, &PanelPageSet::readLog, this, &Form1::button103_Click);
  connect(panelPages, &PanelPageSet::clearLog, this, &Form1::button118_Click);
  connect(panelPages, &PanelPageSet::refreshLan, this, &Form1::button6_Click);
  connect(panelPages, &PanelPageSet::lumseyOptions, this, [this] {
    // The serial port choices are fetched anew for every opening. The dialog deletes itself on
    // closing, so no pointer to it is kept, and show() returns at once without waiting for an
    // answer.
    auto* dialog = new Form2(systemSerialPortChoices(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
  });
}

// This forward and those below it use alarmPanels or panelCommands without a null check, so
// preparePanels must have run before a reply, a tick or a button press reaches them.
void Form1::HidDataParserMavrel(const char* text) { alarmPanels->HidDataParserMavrel(text); }
bool Form1::VersionParserNorvel(const char* reply, int connection) {
  return alarmPanels->VersionParserNorvel(reply, connection);
}
bool Form1::VersionParserMavrel(const char* reply, int connection) {
  return alarmPanels->VersionParserMavrel(reply, connection);
}
int32_t Form1::ConfigToDataBufNorvel(int32_t layoutIndex, int connection) {
  return alarmPanels->ConfigToDataBufNorvel(layoutIndex, connection);
}
int32_t Form1::ConfigToDataBufMavrel(int32_t layoutIndex, int connection) {
  return alarmPanels->ConfigToDataBufMavrel(layoutIndex, connection);
}
void Form1::IniTimer_Tick() { alarmPanels->IniTimer_Tick(); }
void Form1::button103_Click() { panelCommands->button103_Click(); }
void Form1::button118_Click() { panelCommands->button118_Click(); }
void Form1::button6_Click() { panelCommands->button6_Click(); }

// ---- the pages

namespace {
// Shows one panel's pages of the set for the selected connection.
void showPanelPages(Form1& window, PanelPageSet::Panel panel, int pageType) {
  // The set is switched to the right panel before ShowModelPage brings the model's page forward.
  // The phone format is handled last, when the page type is settled.
  window.panelPages->showPanel(panel);
  window.ShowModelPage(pageType);
  window.ManageTelFormatForDevice();
}
}  // namespace

void Form1::norvel_page() { showPanelPages(*this, PanelPageSet::Panel::Norvel, AlarmPanels::kNorvel); }
void Form1::mavrel_page() { showPanelPages(*this, PanelPageSet::Panel::Mavrel, AlarmPanels::kMavrel); }
void Form1::lumsey_page() { showPanelPages(*this, PanelPageSet::Panel::Lumsey, LumseyPanel::kLumseyType); }

void Form1::norvel_VarOut(int32_t layoutIndex) {
  // Set before the decoding below, because the decoder converts the device's names and needs the
  // text window in place by then.
  selectedRecord().textWindowBase = kCyrillicTextWindow;
  alarmPanels->norvel_VarOut(layoutIndex, SelectedDevicePage);
  // The image's own admin code is not known: the password the device last took stands for it
  // (the one the login starts with, the default, when the device asked none).
  if (SelectedDevicePage == kUsbConnection) {
    // The last password counts only if isDevicePassword accepts it and it has 4 or 6 characters. A
    // five-character one therefore falls through to DefaultConfigPassword, and if that is empty,
    // to the built-in configuration4 default.
    const QString code = isDevicePassword(FirstPassHID) && (FirstPassHID.size() == 4 || FirstPassHID.size() == 6)
                             ? FirstPassHID
                             : !movra.DefaultConfigPassword.isEmpty() ? movra.DefaultConfigPassword
                                                                      : DefaultPasswords{}.configuration4;
    // The temporary byte array lives until the end of this statement, so the pointer is valid for
    // the copy but must not be kept. The summary below receives the record with this code already
    // in it.
    copyToField(selectedRecord().adminCode, code.toLatin1().constData());
  }
  panelPages->summary(PanelPageSet::Panel::Norvel)
      .showImage(QStringLiteral("Norvel"), selectedRecord(), alarmPanels->image(AlarmPanels::kNorvel));
  // Layout 14 is the limit for both the recording note and the flag given to the audio window: 13
  // gets neither, 14 gets both. Keep the two comparisons in step.
  panelPages->setIntroRecordNoteVisible(layoutIndex >= 14);
  LoadedConfigToAudioWindow(SelectedDevicePage, AlarmPanels::kNorvel, layoutIndex >= 14);
  // A panel from layout 8 offers diagnostics: an open window asks for the object list again.
  shell->DTmenuItem()->setVisible(layoutIndex >= kNorvelDiagnosticLayout);
  // Layout 7 hides the menu item and asks nothing; layout 8 shows it and refreshes. While a
  // configuration is being loaded the refresh is skipped, though the menu item still changes.
  if (!FlLoadingConfig && layoutIndex >= kNorvelDiagnosticLayout) RefreshDiagnostic();
}

// Shorter than the Norvel's: the admin code in the record is left as it is, and neither the audio
// window nor the diagnostics menu is touched.
void Form1::mavrel_VarOut(int32_t layoutIndex) {
  selectedRecord().textWindowBase = kCyrillicTextWindow;
  alarmPanels->mavrel_VarOut(layoutIndex, SelectedDevicePage);
  panelPages->summary(PanelPageSet::Panel::Mavrel)
      .showImage(QStringLiteral("Mavrel"), selectedRecord(), alarmPanels->image(AlarmPanels::kMavrel));
}

void Form1::lumsey_VarOut(int32_t layoutIndex) {
  // No connection is passed, unlike for the other two panels. The summary then takes the image
  // from lumseyPanel, so the decoding has to come first.
  lumseyPanel->lumsey_VarOut(layoutIndex);
  panelPages->summary(PanelPageSet::Panel::Lumsey)
      .showImage(QStringLiteral("Lumsey"), selectedRecord(), lumseyPanel->image());
}

// The page's serial choice is read at the moment of the call, here and in the write and clock
// calls below. Changing it between a read and a write sends the write by the other route.
void Form1::lumsey_read_settings() { lumseyPanel->lumsey_read_settings(panelPages->lumseyOverSerial()); }
void Form1::lumsey_write_settings() { lumseyPanel->lumsey_write_settings(panelPages->lumseyOverSerial()); }
void Form1::lumsey_set_clock(const QString& year, const QString& month, const QString& day,
                             const QString& hour, const QString& minute) {
  lumseyPanel->lumsey_set_clock(year, month, day, hour, minute, panelPages->lumseyOverSerial());
}

// The image is kept as read, so it exposes no zone or output names to check.
bool Form1::NorvelConfigValidation() {
  // The rules live for this one call; their callbacks capture the window. The last one ignores its
  // argument and brings the Norvel pages forward whichever value the check passes.
  const PanelNameRules rules{
      [this](const QString& name) { return CheckNameRestriction(name); },
      [this](const char* name, const char* english) { return panelSide->text(name, english); },
      [this](bool) { panelPages->showPanel(PanelPageSet::Panel::Norvel); }};
  // The leading :: picks the free function. Without it the name would resolve to this member,
  // which takes no arguments, and the call would not compile.
  return ::NorvelConfigValidation(selectedRecord().writeScope, {}, {}, rules);
}

// ---- wireless devices

void Form1::prepareWireless() {
  // keypadStatus doubles as the sign that the wireless side is ready, so a repeated call leaves
  // both the request object and the parser callback alone.
  if (keypadStatus) return;
  keypadStatus = std::make_unique<KeypadStatusRequest>(familyLink->commandsNow);
  // The record is looked up when a packet arrives, so one callback serves whichever connection the
  // packet came from.
  subParsers.ParseRFpacket = [this](const char* text, int connection) {
    ::ParseRFpacket(text, record(connection));
  };
}

// The keypad status is asked for the USB connection whatever page is selected, and prepareWireless
// must have created keypadStatus first.
void Form1::ubrin_tikrinimas() { keypadStatus->ubrin_tikrinimas(record(kUsbConnection)); }

void Form1::RenewDeviceInfoWindow(int connection) { ::RenewDeviceInfoWindow(controlsList, record(connection)); }

void Form1::showDeviceInfoWindow() {
  // The list entry decides whether a window is built, so a second request shows the same window
  // again. The new window is entered in the list before the refresh, which finds its windows
  // through that list.
  if (!controlsList.count(DeviceInfoKey)) {
    auto* window = new DeviceInfoWindow(this);
    // Closing only hides it: the window lives as long as the main window, which disposes it.
    controlsList[DeviceInfoKey] = window;
  }
  // Refreshed before it is shown, so the window opens with the data of the connection selected now
  // and not of the one it showed last.
  RenewDeviceInfoWindow(SelectedDevicePage);
  if (auto* window = qobject_cast<QWidget*>(controlsList[DeviceInfoKey])) window->show();
}
