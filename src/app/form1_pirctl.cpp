// The window's side of the PIR units and the controllers: it holds their families, answers what
// they ask of the window and forwards the operations the rest of the tool calls by name.
#include "app/form1.h"

#include "core/program_folder.h"
#include "families/controllers/drive_controllers.h"
#include "families/pir/quist_drive.h"
#include "ui/shell/form4.h"

namespace {
// The PIR units', the controllers' and the drive devices' models in the window's page table, all
// on the unit page set. The drive devices are decoded when their drive is read; their pages show
// the image their unit keeps.
void addUnitPages(Form1& window) {
  // Resolved when the table asks, so an entry holds no copy of the unitPages pointer.
  const auto set = [&window]() -> QWidget* { return window.unitPages; };
  // One row of the tables below. The page builder is a pointer to a Form1 method, while decode and
  // encode are functions already bound to their family, so the loops can register unlike models in
  // the same way.
  struct Model {
    int deviceType;
    void (Form1::*build)();
    std::function<void(int32_t)> decode;
    std::function<void(int32_t, int)> encode;
  };
  // The callbacks below hold references to these two families. Both must exist before this
  // function runs and must stay in place as long as the page table is used.
  PirFamily& pir = *window.pirFamily;
  ControllerFamily& controllers = *window.controllerFamily;
  // Makes a decoder for one controller. The device type is copied into the returned function,
  // which outlives this call, while the family is held by reference.
  const auto controllerDecode = [&controllers](int deviceType) {
    return [&controllers, deviceType](int32_t layout) { controllers.decode(deviceType, layout); };
  };
  // Each row must pair a type with its own decoder and encoder, and nothing checks that at run
  // time. The Ulmar row is right although its encoder is called ConfigToDataBufRasko.
  const Model pirUnits[] = {
      {DeviceTavel, &Form1::tavel_page, [&pir](int32_t l) { pir.GetConfig_Tavel(l); },
       [&pir](int32_t l, int c) { pir.ConfigToDataBufTavel(l, c); }},
      {DeviceUlmar, &Form1::ulmar_page, [&pir](int32_t l) { pir.GetConfig_Ulmar(l); },
       [&pir](int32_t l, int c) { pir.ConfigToDataBufRasko(l, c); }},
      {DeviceSorvi, &Form1::sorvi_page, [&pir](int32_t l) { pir.GetConfig_sorvi(l); },
       [&pir](int32_t l, int c) { pir.ConfigToDataBufSorvi(l, c); }}};
  // The builder pointer is copied into the callback because the row belongs to a local array that
  // is gone once this function returns. Capturing unit by reference would leave a dangling
  // reference.
  for (const Model& unit : pirUnits)
    window.familyPages.add(unit.deviceType, {.build = [&window, build = unit.build] { (window.*build)(); },
                                             .decode = unit.decode,
                                             .encode = unit.encode,
                                             .wizardPage = true,
                                             .fullReading = true,
                                             .pageSet = set});
  // The four controllers share one decode entry point that takes the device type, but each has its
  // own encoder. The Feskal's page builder goes by the name hulmet_page.
  const Model controllerUnits[] = {
      {DeviceJeltra, &Form1::jeltra_page, controllerDecode(DeviceJeltra),
       [&controllers](int32_t l, int c) { controllers.ConfigToDataBufJeltra(l, c); }},
      {DeviceDunvi, &Form1::dunvi_page, controllerDecode(DeviceDunvi),
       [&controllers](int32_t l, int c) { controllers.ConfigToDataBufDunvi(l, c); }},
      {DeviceKembro, &Form1::kembro_page, controllerDecode(DeviceKembro),
       [&controllers](int32_t l, int c) { controllers.ConfigToDataBufKembro(l, c); }},
      {DeviceFeskal, &Form1::hulmet_page, controllerDecode(DeviceFeskal),
       [&controllers](int32_t l, int c) { controllers.ConfigToDataBufFeskal(l, c); }}};
  // Registered like the PIR units, except that wizardPage and fullReading are left at their
  // defaults.
  for (const Model& unit : controllerUnits)
    window.familyPages.add(unit.deviceType, {.build = [&window, build = unit.build] { (window.*build)(); },
                                             .decode = unit.decode,
                                             .encode = unit.encode,
                                             .pageSet = set});
  // Plain pointers to units the window owns. The units must be created before this function runs,
  // and replacing one later would leave its table entry pointing at the old object.
  const std::pair<int, DriveUnit*> driveUnits[] = {{DeviceQuist, window.quistUnit.get()},
                                                  {DeviceGaveth, window.gavethUnit.get()},
                                                  {DeviceBrelt, window.breltUnit.get()}};
  for (const auto& driveUnit : driveUnits) {
    const int deviceType = driveUnit.first;
    DriveUnit* unit = driveUnit.second;
    // The last branch takes whatever is neither Quist nor Gaveth. A fourth device added to the
    // array above would get the Brelt page until it has a branch of its own here.
    void (Form1::*build)() = deviceType == DeviceQuist    ? &Form1::quist_page
                             : deviceType == DeviceGaveth ? &Form1::gaveth_page
                                                          : &Form1::brelt_page;
    // The layout argument is ignored, since the unit shows its own image for the selected record.
    // There is no encoder: these devices are written through the ownWriter set in
    // preparePirAndControllers.
    window.familyPages.add(deviceType, {.build = [&window, build] { (window.*build)(); },
                                        .decode = [&window, unit](int32_t) { unit->showImage(window.selectedRecord()); },
                                        .pageSet = set});
  }
}

const QString kConfigurationTab = QStringLiteral("Configuration");
}  // namespace

// One object stands behind five interfaces. The PIR family, the controller family, the users page
// and the user number list all receive this same instance and see only the interface they ask for.
// A method that two interfaces declare alike is answered by one override, so a change to it
// reaches both callers.
class Form1::PirControllerSide final : public PirHost,
                                       public ControllerHost,
                                       public PasswordPrompt,
                                       public UserListActions,
                                       public UserNumberListHost {
 public:
  explicit PirControllerSide(Form1& window) : window_(window) {}

  int SelectedDevicePage() const override { return window_.SelectedDevicePage; }
  void ManageTelFormatForDevice() override { window_.ManageTelFormatForDevice(); }
  void startFollowUpChain(int step, int intervalMs) override {
    // The step is stored before the timer is armed, so the timeout finds the right one. The Chain
    // waiter keeps this wait apart from the Command wait, which the PIN side stops on the same
    // timer.
    window_.FlAdditionalMod = step;
    window_.timer10.arm(ReplyWatchTimer::Waiter::Chain, intervalMs);
  }
  void enableAutoRequest() override { window_.AutoRequestTimer.start(); }
  void expectRestart() override { window_.bootModeOn = 1; }
  void ShowAudioWindow(int connection, int deviceType) override { window_.ShowAudioWindow(connection, deviceType); }
  void startVoiceSlotScan(int deviceType) override {
    // The scan is prepared for the USB connection whatever page is selected, and the preparation
    // comes before the flash check that starts from it.
    window_.PrepareForUpdating(kUsbConnection, deviceType);
    window_.CheckWAVinFlash();
  }
  void PrepareUDatabase(int connection, int pageType) override { window_.PrepareUDatabase(connection, pageType); }
  void WriteSettingsToRemote() override { window_.WriteSettingsToRemote(); }
  void DevicePageStatus(bool enabled) override { window_.linkWindow.DevicePageStatus(enabled); }
  void RemoteReadLog() override { window_.RemoteReadLog(); }
  void RemoteClearLog(int mode, int server) override { window_.RemoteClearLog(mode, server); }

  // The Form4 clock prompt, modal to the window without blocking the link.
  void askClock(const ClockRequest& request, std::function<void(const ClockAnswer&)> answer) override {
    // The fields below must be filled before open(), since they carry the mode, the texts and the
    // icon the dialog is to show. No pointer is kept, because the dialog deletes itself after
    // closing.
    auto* dialog = new Form4(&window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->RodomasPranesimas = Form4::ClockMode;
    dialog->LangoPav = request.title;
    dialog->InfoMsg = request.firstLine;
    dialog->InfoMsgNext = request.secondLine;
    dialog->Button1_Str = request.confirmText;
    dialog->Button2_Str = request.closeText;
    dialog->IconPlace = ProgramFolder::file(QStringLiteral("Resources/Pictures/warning_icon.png"));
    // The finished signal comes however the dialog ends, so the answer is called on a refusal as
    // well, and the receiver has to look at ContinueOrClose before it uses the time. Reading the
    // fields here works because Qt defers the deletion to the event loop.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int) {
      answer(ClockAnswer{dialog->ContinueOrClose, dialog->TimeYear, dialog->TimeMonth, dialog->TimeDay,
                         dialog->TimeHour, dialog->TimeMinute});
    });
    // open() returns at once, so askClock is over before the user has answered. What depends on
    // the answer belongs in the callback, and whatever that callback captures must live until
    // then.
    dialog->open();
  }

  // The older user-number list takes the Users page's buttons (the window forwards them).
  void brelt_read_telnum() override { window_.brelt_read_telnum(); }
  void brelt_save_tofile() override { window_.brelt_save_tofile(); }
  void HID_Userdata() override { window_.HID_Userdata(); }
  void HID_DataPASS() override { window_.HID_DataPASS(); }
  void brelt_add_new_tel() override { window_.brelt_add_new_tel(); }
  void brelt_remove_number() override { window_.brelt_remove_number(); }
  void brelt_delete_all_numbers() override { window_.brelt_delete_all_numbers(); }
  void button106_Click() override { window_.button106_Click(); }
  void button107_Click() override { window_.button107_Click(); }
  void RemoteReadDatabase() override { window_.RemoteReadDatabase(); }
  void LoadUDatabase(const QString& path) override { window_.LoadUDatabase(path); }
  // "Save To Device" with the window in use: the window is writing, then the write enable.
  void UDatabaseSaveRecordsToDevice() override {
    window_.UDatabaseSaveRecordsToDevice();
    window_.HID_DataPASS();
  }
  bool userDatabaseWindowInUse() const override { return window_.UDatabaseEnabled != 0; }
  void userDatabaseConnectionStatus(int pageType, int connection, bool connected) override {
    // The two numbers change places here: this method takes the page type first, the lookup takes
    // the connection first. Both are plain ints, so the compiler would not notice a mix-up. If no
    // window is found for the pair, the status is dropped.
    if (UDatabaseManagement* database = window_.userDatabaseWindow(connection, pageType))
      database->ConnectionStatus(connected);
  }

  // The prompt of the moment: a test may have put its own in.
  void askPassword(const PasswordRequest& request, Answer answer) override {
    // The prompt is looked up for each request, so replacing it takes effect at once. With no
    // prompt set the request ends here and the answer is not called.
    if (window_.passwordPrompt) window_.passwordPrompt->askPassword(request, std::move(answer));
  }

 private:
  Form1& window_;
};

void Form1::preparePirAndControllers() {
  // The objects, pages and table entries inside this block are made once. The registrations after
  // it run on every call, so a repeated call enters the same families and writers again without
  // rebuilding them or losing an image already read.
  if (!pirControllerSide) {
    pirControllerSide = std::make_shared<PirControllerSide>(*this);
    // Only the Quist record is created here. The other nine in the list below are dereferenced at
    // once and must exist before this method is called.
    ConfigQuist = std::make_unique<RawImageRecord>();
    // Nothing is read yet: no family may write back what its record happens to hold.
    for (RawImageRecord* image : {ConfigTavel.get(), ConfigUlmar.get(), ConfigSorvi.get(), ConfigJeltra.get(),
                                  ConfigDunvi.get(), ConfigKembro.get(), ConfigFeskal.get(),
                                  ConfigGaveth.get(), ConfigBrelt.get(), ConfigQuist.get()}) {
      // Size 0 with layout -1 marks a record as unread. Being inside the guard, this reset cannot
      // wipe an image that was read between two calls.
      image->size = 0;
      image->layoutIndex = -1;
    }
    // Must come before the three drive units, which are built on it. preparePanels also
    // dereferences it for the Lumsey panel.
    driveFamilies = std::make_unique<DriveFamilyAccess>(usbDrive, *buf99);
    quistUnit = std::make_unique<DriveUnit>(*driveFamilies, quistDrive(), *ConfigQuist, QStringLiteral("Quist"));
    gavethUnit = std::make_unique<DriveUnit>(*driveFamilies, gavethDrive(), *ConfigGaveth, QStringLiteral("Gaveth"));
    breltUnit = std::make_unique<DriveUnit>(*driveFamilies, breltDrive(), *ConfigBrelt, QStringLiteral("Brelt"));
    pirFamily = std::make_unique<PirFamily>(*familyLink, *pirControllerSide,
                                            PirFamily::Records{*ConfigTavel, *ConfigUlmar, *ConfigSorvi});
    // The window's side is passed twice because the controllers need it in two roles, as their
    // host and as their password prompt.
    controllerFamily = std::make_unique<ControllerFamily>(
        *familyLink, *pirControllerSide, *pirControllerSide,
        ControllerFamily::Records{*ConfigJeltra, *ConfigDunvi, *ConfigKembro, *ConfigFeskal},
        userDatabaseSwitches);
    // Created before userNumberList, which works on this page. The window is its Qt parent and so
    // deletes it.
    controllerUsersPage = new UsersPage(*buf99, [this] { return SelectedDevicePage; }, userDatabaseSwitches,
                                        *pirControllerSide, this);
    // Hidden until a model's tabs take it in. A child widget left visible would appear on the main
    // window itself as soon as that window is shown.
    controllerUsersPage->hide();
    userNumberList = std::make_unique<UserNumberList>(*familyLink, usbDrive, *controllerUsersPage,
                                                      userDatabaseSwitches, *pirControllerSide);
    // The general preparation goes ahead of the request for one particular database window below.
    prepareUserDatabase();
    // The Brelt on the USB drive has its user database window from the start.
    PrepareUDatabase(kUsbConnection, DeviceBrelt);
    controllerAudioPage = new AudioFilesPage([this] { button260_Click(); }, this);
    controllerAudioPage->hide();
    unitPages = new UnitPageSet;
    placePageSet(unitPages);
    // Comes last in the block because it dereferences both families and takes the raw pointers of
    // the three drive units, which have to exist by now.
    addUnitPages(*this);
  }
  pirFamily->addTo(*familyRegistry);
  controllerFamily->addTo(*familyRegistry);
  // The drive devices are written by their own road; the transfer hands the write over.
  auto driveWriter = [](std::function<bool()> write) {
    TransferFamily family{};  // value-initialised: the drive devices have no dump rules
    // The bool the write returns is dropped here, so the transfer does not learn from this
    // callback whether the drive write succeeded. Code that needs the result calls the
    // write_settings method directly.
    family.ownWriter = [write] { write(); };
    return family;
  };
  transferFamilies.add(DeviceQuist, driveWriter([this] { return quist_write_settings(); }));
  transferFamilies.add(DeviceGaveth, driveWriter([this] { return gaveth_write_settings(); }));
  transferFamilies.add(DeviceBrelt, driveWriter([this] { return MASSBrelt_write_settings(); }));
  // For these three devices the page is put up first and the drive read after it, so the read
  // finds its unit's page already in place. The read's bool result is not used.
  oldUsbPages.quist = [this] { quist_page(); quist_read_settings(); };
  oldUsbPages.gaveth = [this] { gaveth_page(); gaveth_read_settings(); };
  oldUsbPages.brelt = [this] { brelt_page(); MASSBrelt_read_settings(); };
}

// ---- the older USB-drive devices

void Form1::showUnitPages(int deviceType, std::vector<UnitPageSet::Tab> tabs) {
  // The list is taken by value, so it can be extended here without touching the caller's. The tabs
  // end up in the order configuration and its companions, contact ID, live: a Brelt starts with
  // Configuration and Users, and the rest follow.
  appendContactIdTabs(deviceType, tabs);
  // unitLiveTabs may be null, in which case the model simply gets no live tabs.
  if (unitLiveTabs)
    for (const UnitPageSet::Tab& live : unitLiveTabs->tabsFor(deviceType)) tabs.push_back(live);
  // The set gets its finished list in one go, and only then does ShowModelPage bring the model
  // forward, so tabs added after this point would not appear.
  unitPages->showTabs(tabs);
  ShowModelPage(deviceType);
}

void Form1::quist_page() {
  // The tab holds a pointer to a page the unit owns, so quistUnit must outlive its stay in the
  // page set. The tabs go up before showPage fills in the selected record.
  showUnitPages(DeviceQuist, {{&quistUnit->page(), kConfigurationTab}});
  quistUnit->showPage(selectedRecord());
  ManageTelFormatForDevice();
}
// Reading needs no page type or connection: the unit was built with its own drive description and
// its own image record.
bool Form1::quist_read_settings() { return quistUnit->readSettings(); }
bool Form1::quist_write_settings() { return quistUnit->writeSettings(); }
bool Form1::quist_set_clock(const QString& year, const QString& month, const QString& day,
                            const QString& hour, const QString& minute) {
  return quistUnit->setClock(year, month, day, hour, minute);
}

void Form1::gaveth_page() {
  showUnitPages(DeviceGaveth, {{&gavethUnit->page(), kConfigurationTab}});
  gavethUnit->showPage(selectedRecord());
  ManageTelFormatForDevice();
}
bool Form1::gaveth_read_settings() { return gavethUnit->readSettings(); }
bool Form1::gaveth_write_settings() { return gavethUnit->writeSettings(); }
bool Form1::gaveth_set_clock(const QString& year, const QString& month, const QString& day,
                             const QString& hour, const QString& minute) {
  return gavethUnit->setClock(year, month, day, hour, minute);
}

void Form1::brelt_page() {
  showUnitPages(DeviceBrelt, {{&breltUnit->page(), kConfigurationTab},
                              {controllerUsersPage, QStringLiteral("Users")}});
  breltUnit->showPage(selectedRecord());
  // The record size depends on the layout, so it is worked out again whenever the page is shown,
  // and before the user list comes up. Opening the page for a record with another layout thus
  // replaces the old size.
  DuombazesIrasoDydis = userRecordSize(DeviceBrelt, selectedRecord().layoutIndex, userDatabaseSwitches);
  showUserNumberList();
  ManageTelFormatForDevice();
}
bool Form1::MASSBrelt_read_settings() { return breltUnit->readSettings(); }
// The drive route for the Brelt. HIDBrelt_WriteSettings further down goes to the controller family
// instead, so the two are not interchangeable.
bool Form1::MASSBrelt_write_settings() { return breltUnit->writeSettings(); }
bool Form1::brelt_set_clock(const QString& year, const QString& month, const QString& day,
                            const QString& hour, const QString& minute) {
  return breltUnit->setClock(year, month, day, hour, minute);
}

// ---- the HID units

void Form1::tavel_page() {
  // The tabs go up first and the family's own tavel_page finishes the job. The Ulmar and the Sorvi
  // below keep the same order.
  showUnitPages(DeviceTavel, {{&pirFamily->page(DeviceTavel), kConfigurationTab}});
  pirFamily->tavel_page();
}
void Form1::ulmar_page() {
  showUnitPages(DeviceUlmar, {{&pirFamily->page(DeviceUlmar), kConfigurationTab}});
  pirFamily->ulmar_page();
}
void Form1::sorvi_page() {
  showUnitPages(DeviceSorvi, {{&pirFamily->page(DeviceSorvi), kConfigurationTab}});
  pirFamily->sorvi_page();
}

// Jeltra and Kembro show their voice slots beside the configuration, Dunvi and Feskal their users.
void Form1::jeltra_page() {
  // The audio page is a single widget shared with the Kembro, so what it shows belongs to the
  // model whose page was opened last.
  showUnitPages(DeviceJeltra, {{&controllerFamily->page(DeviceJeltra), kConfigurationTab},
                               {controllerAudioPage, QStringLiteral("Audio Files")}});
  controllerFamily->jeltra_page();
}
void Form1::dunvi_page() {
  // The users page is one widget shared by the Dunvi, the Feskal and the Brelt. That is why each
  // of their page methods ends by calling showUserNumberList: without it the list of the previous
  // model could stay in view.
  showUnitPages(DeviceDunvi, {{&controllerFamily->page(DeviceDunvi), kConfigurationTab},
                              {controllerUsersPage, QStringLiteral("Users")}});
  controllerFamily->dunvi_page();
  showUserNumberList();
}
void Form1::kembro_page() {
  showUnitPages(DeviceKembro, {{&controllerFamily->page(DeviceKembro), kConfigurationTab},
                               {controllerAudioPage, QStringLiteral("Audio Files")}});
  controllerFamily->kembro_page();
}
// Builds the Feskal's page, in spite of its name; the page table reaches it through the
// DeviceFeskal row.
void Form1::hulmet_page() {
  showUnitPages(DeviceFeskal, {{&controllerFamily->page(DeviceFeskal), kConfigurationTab},
                               {controllerUsersPage, QStringLiteral("Users")}});
  controllerFamily->hulmet_page();
  showUserNumberList();
}
// Answered by the PIR family and not by quistUnit, which handles the Quist's reading, writing and
// clock.
bool Form1::QuistConfigValidation() { return pirFamily->QuistConfigValidation(); }
bool Form1::JeltraConfigValidation() { return controllerFamily->JeltraConfigValidation(); }
bool Form1::FeskalConfigValidation() { return controllerFamily->FeskalConfigValidation(); }
// Goes to the controller family, while the Brelt's settings on the USB drive are written by
// breltUnit through MASSBrelt_write_settings.
void Form1::HIDBrelt_WriteSettings() { controllerFamily->HIDBrelt_WriteSettings(); }
void Form1::GetLogHID110() { controllerFamily->GetLogHID110(); }
void Form1::ClearLogHID110() { controllerFamily->ClearLogHID110(); }
bool Form1::askSorviWriteStatus() { return pirFamily->askSorviWriteStatus(); }

int Form1::VersionParserDunvi(const char* reply, int connection) {
  // The :: reaches the free parser; the member of the same name would hide it. The parser gets the
  // record of the connection that replied, which need not be the selected one, along with the
  // shared lookup callback and the user database switches.
  return ::VersionParserDunvi(reply, connection, record(connection), familyLink->beginVersionLookup,
                              userDatabaseSwitches);
}
int Form1::VersionParserFeskal(const char* reply, int connection) {
  // Same arrangement as for the Dunvi. The int result is passed on untouched, so its meaning is
  // set by the free parser alone.
  return ::VersionParserFeskal(reply, connection, record(connection), familyLink->beginVersionLookup,
                               userDatabaseSwitches);
}
