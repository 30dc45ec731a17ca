// The window's side of the device logs: the device file replies, the "Get Events Log" and
// "Clear Events Log" commands, and the one log reader under key 1.
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "app/form1.h"
#include "families/kit/event_log_tab.h"
#include "families/panels/image_files_page.h"
#include "families/panels/panel_pages.h"
#include "core/error_log.h"
#include "link/identification.h"
#include "records/device_files.h"
#include "records/log_management.h"
#include "texts/texts.h"

namespace {

// The save dialog and the system's default program.
class DialogLogSaving final : public LogSaving {
 public:
  explicit DialogLogSaving(QWidget* parent) : parent_(parent) {}
  // The folder is ignored: the dialog starts from the proposed name alone. A cancelled dialog
  // gives an empty string.
  QString askFileName(const QString& folder, const QString& proposed, const QString& filter) override {
    (void)folder;
    return QFileDialog::getSaveFileName(parent_, QString(), proposed, filter);
  }
  // An empty result means the file was opened; otherwise the result is the message to show.
  QString openWithDefaultProgram(const QString& path) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? QString()
                                                                 : QStringLiteral("Cannot open %1").arg(path);
  }
  QString text(const char* name, const char* english) const override { return windowText(name, english); }

  // Looks the text up by its name first and translates the English wording only when that gives
  // nothing. It is static so that LogSide and the Contact ID grids use the same lookup without a
  // saving object.
  static QString windowText(const char* name, const char* english) {
    const QString translated = Texts::named(QString::fromLatin1(name));
    return translated.isEmpty() ? Texts::translate(QString::fromUtf8(english)) : translated;
  }

 private:
  QWidget* parent_;
};

}  // namespace

// Gives DeviceFiles its access to the window. Apart from the log reader and the image list, the
// methods mostly pass straight through. It holds only a reference, so the window must outlive it.
class Form1::LogSide final : public DeviceFilesHost {
 public:
  explicit LogSide(Form1& window) : window_(window) {}

  QString text(const char* name, const char* english) const override {
    return DialogLogSaving::windowText(name, english);
  }
  void DevicePageStatus(bool enabled) override { window_.DevicePageStatus(enabled); }
  int SelectedDevicePage() const override { return window_.SelectedDevicePage; }
  QString softwareInfo() const override { return window_.windowTitle(); }
  QString getDeviceString() const override { return window_.getDeviceString(); }
  QString getDeviceVersiontring() const override { return window_.getDeviceVersiontring(); }

  // The previous reader is disposed of first, so key 1 never holds two. The returned reference
  // must not be kept across a later createLogReader or disposeLogReader, as both remove the entry
  // it came from.
  LogManagement& createLogReader(const QString& softwareInfo, const QString& deviceInfo) override {
    disposeLogReader();
    auto* reader = new LogManagement(softwareInfo, deviceInfo, window_.logSaving());
    reader->set_ModelName(getDeviceString());
    window_.controlsList[LogReaderKey] = reader;
    return *reader;
  }
  // Gives null both when key 1 has no entry and when the entry is some other kind of object, so
  // callers have one case to test.
  LogManagement* logReader() override {
    const auto found = window_.controlsList.find(LogReaderKey);
    return found == window_.controlsList.end() ? nullptr : qobject_cast<LogManagement*>(found->second);
  }
  void disposeLogReader() override { window_.disposeControl(LogReaderKey); }

  void resetImageList() override {
    // The image page is made in addPanelLogPages. Until then, list changes are dropped here and in
    // the two methods below.
    if (window_.imageFilesPage) window_.imageFilesPage->resetList();
  }
  void addImageEntry(const QString& entry) override {
    if (window_.imageFilesPage) window_.imageFilesPage->addEntry(entry);
  }
  void removeImageEntry(const QString& entry) override {
    if (window_.imageFilesPage) window_.imageFilesPage->removeEntry(entry);
  }

  int UDatabaseEnabled() const override { return window_.UDatabaseEnabled; }
  void UDatabaseMsgReceived(const QByteArray& data, int delay) override { window_.UDatabaseMsgReceived(data, delay); }
  // The user list calls here and in resetUserListPage need userNumberList to exist already.
  void setUserListCapacity(int records) override { window_.userNumberList->MaxRecordsForDatabase = records; }
  void HID_WriteUserData() override { window_.HID_WriteUserData(); }
  void GenerateDatabaseTable(const QByteArray& recordsData) override { window_.GenerateDatabaseTable(recordsData); }
  void resetUserListPage() override { window_.userNumberList->databaseFileEmpty(); }
  void GetLogHID110() override { window_.GetLogHID110(); }
  void ClearLogHID110() override { window_.ClearLogHID110(); }
  bool RemoteReadLog() override { return window_.RemoteReadLog(); }
  bool RemoteClearLog(int modeId, int serverId) override { return window_.RemoteClearLog(modeId, serverId); }
  bool RemoteReadCIDlog(int serverId) override { return window_.RemoteReadCIDlog(serverId); }
  void FillCIDdataTable(int serverId) override { window_.FillCIDdataTable(serverId); }
  void FillCIDdataTableNorvel(int serverId) override { window_.FillCIDdataTableNorvel(serverId); }
  void FillCIDdataTableJeltra(int serverId) override { window_.FillCIDdataTableJeltra(serverId); }
  void deferAfterBusyCheck(int action) override { window_.transfer->deferAction(action, 300, true); }

 private:
  Form1& window_;
};

// The log reader as the remote link's results reach it; the other windows are found further on.
class Form1::LogRemoteWindows final : public RemoteWindows, public RemoteLogReader {
 public:
  // Wraps the windows object that was in use before: voice and database requests go on to it,
  // while log requests are answered here. Both references must stay valid for as long as this
  // object is used.
  LogRemoteWindows(Form1& window, RemoteWindows& others) : window_(window), others_(others) {}

  RemoteVoiceWindow* audioWindow(int connectionId, int deviceType, bool show) override {
    return others_.audioWindow(connectionId, deviceType, show);
  }
  RemoteDatabaseWindow* databaseWindow(int connectionId, int deviceTipas) override {
    return others_.databaseWindow(connectionId, deviceTipas);
  }
  // Hands out this object, not the LogManagement itself. A reader is created only when asked for
  // and none exists; its device text is empty because setup fills it in later. The pointer
  // outlives a disposed reader, since the other methods look the reader up again on each call.
  RemoteLogReader* logReader(bool create) override {
    if (create && !reader()) window_.logSide->createLogReader(window_.windowTitle(), QString());
    return reader() ? this : nullptr;
  }
  void disposeLogReader() override { window_.logSide->disposeLogReader(); }

  void setup(const RemoteLogSetup& setup) override {
    LogManagement* log = reader();
    if (!log) return;
    // The model comes from the remote record, not the selected one, because the USB page may be on
    // screen while a remote log arrives.
    const QString model = modelName(window_.record(kRemoteConnection));
    log->set_SoftInfo(window_.windowTitle());
    // Model and firmware are joined by one space: model "A" with firmware "1.2" gives "A 1.2".
    log->set_DevInfo(model + QLatin1Char(' ') + setup.firmwareText);
    log->set_ModelName(model);
    // A size or packet the file cannot hold makes no buffer: the first packet then fails the read.
    if (!acceptableDeviceFileSize(setup.fileSize) || setup.packetSize <= 0 || !log->set_FileSize(setup.fileSize)) {
      ErrorToFile(QStringLiteral("Remote log of %1 bytes in packets of %2 refused")
                      .arg(setup.fileSize)
                      .arg(setup.packetSize));
      // With the reader gone, TCPUploadData finds none and returns false, which is how the refusal
      // reaches the sender of the packets.
      disposeLogReader();
      return;
    }
    log->set_RecordSize(setup.recordSize);
    log->set_PacketSize(setup.packetSize);
  }
  void PrepareLogStruct() override {
    if (LogManagement* log = reader()) log->PrepareLogStruct();
  }
  bool TCPUploadData(bool isComplete, int packetId, const QByteArray& records) override {
    LogManagement* log = reader();
    if (!log) return false;
    // The result is kept in a variable because the reader may be gone by the return. A packet that
    // is taken but not the last leaves the reader in place for the next one; the last packet or a
    // refused one ends it, and a further packet then gets false.
    const bool taken = log->TCPUploadData(isComplete, packetId, records);
    if (isComplete || !taken) disposeLogReader();
    return taken;
  }

 private:
  LogManagement* reader() { return window_.logSide->logReader(); }

  Form1& window_;
  RemoteWindows& others_;
};

void Form1::prepareDeviceLogs() {
  // The check matters beyond saving work: a second run would wrap logRemoteWindows around itself,
  // as remoteWindows already points to it by then.
  if (deviceFiles) return;
  // The order counts. logSide must exist before DeviceFiles takes a reference to it, and the
  // remoteWindows in use so far must be handed to the wrapper before the pointer is turned to the
  // wrapper.
  logSide = std::make_shared<LogSide>(*this);
  logRemoteWindows = std::make_shared<LogRemoteWindows>(*this, *remoteWindows);
  remoteWindows = logRemoteWindows.get();
  deviceFiles = std::make_unique<DeviceFiles>(
      DeviceFilesLink{*buf99, transferState, timer10,
                      [this](const QByteArray& command) { return hidCommands().WriteToHid(command) == 1; }},
      *logSide);
  subParsers.ParseLogDataPackets = [this](const char* packet) { ParseLogDataPackets(packet); };
  prepareContactIdGrids();
}

// Creates the Contact ID grids and wires their buttons. It must run before appendContactIdTabs,
// addPanelLogPages and the fill methods, which use contactIdGrids without a check.
void Form1::prepareContactIdGrids() {
  contactIdGrids = std::make_unique<ContactIdGrids>(
      this, ContactIdGrids::Host{[this]() -> const ConnectionRecord& { return selectedRecord(); },
                                 [](const char* name, const char* english) {
                                   return DialogLogSaving::windowText(name, english);
                                 },
                                 [this]() -> LogSaving& { return logSaving(); }});
  using Page = ContactIdGrids::Page;
  // The server index is captured by value, so the tabs made in passes 0, 1 and 2 each keep their
  // own number after the loop ends.
  for (int server = 0; server < 3; ++server) {
    EventLogTab& pir = contactIdGrids->tab(Page::Pir, server);
    connect(&pir, &EventLogTab::refreshClicked, this, [this, server] { button245_Click(server); });
    connect(&pir, &EventLogTab::clearClicked, this, [this, server] { button52_Click(server); });
    connect(&pir, &EventLogTab::saveClicked, this, [this, server] { button57_Click(server); });
    EventLogTab& panel = contactIdGrids->tab(Page::Panel, server);
    connect(&panel, &EventLogTab::refreshClicked, this, [this, server] { button29_Click(server); });
    connect(&panel, &EventLogTab::clearClicked, this, [this, server] { button58_Click(server); });
    connect(&panel, &EventLogTab::saveClicked, this, [this, server] { button56_Click(server); });
  }
  // The controller page is wired for server 0 only and shares its slots with the panel tabs.
  // button56_Click has to work out which of the two pages is meant.
  EventLogTab& controller = contactIdGrids->tab(Page::Controller, 0);
  connect(&controller, &EventLogTab::refreshClicked, this, [this] { button29_Click(0); });
  connect(&controller, &EventLogTab::clearClicked, this, [this] { button58_Click(0); });
  connect(&controller, &EventLogTab::saveClicked, this, [this] { button56_Click(0); });
}

void Form1::appendContactIdTabs(int deviceType, std::vector<UnitPageSet::Tab>& tabs) {
  using Page = ContactIdGrids::Page;
  const bool pir = deviceType == DeviceTavel || deviceType == DeviceUlmar || deviceType == DeviceSorvi;
  // Types outside both groups get no tabs, and the list is left as it was. Norvel and Mavrel are
  // among them: their tabs are added by addPanelLogPages.
  if (!pir && deviceType != DeviceJeltra && deviceType != DeviceKembro) return;
  const Page page = pir ? Page::Pir : Page::Controller;
  // Tavel, for example, gets one Pir tab for each server the grids report for that page, in server
  // order.
  for (int server = 0; server < contactIdGrids->serverCount(page); ++server)
    tabs.push_back({&contactIdGrids->tab(page, server), contactIdGrids->title(page, server)});
}

// Adds the three server logs and then the image files page, for Norvel and Mavrel only. panelPages
// and contactIdGrids must exist by now, and deviceFiles by the time a button is clicked.
void Form1::addPanelLogPages() {
  using Page = ContactIdGrids::Page;
  const std::vector<PanelPageSet::Panel> panels{PanelPageSet::Panel::Norvel, PanelPageSet::Panel::Mavrel};
  for (int server = 0; server < 3; ++server)
    panelPages->addPage(&contactIdGrids->tab(Page::Panel, server), contactIdGrids->title(Page::Panel, server), panels);
  imageFilesPage = new ImageFilesPage;
  panelPages->addPage(imageFilesPage, Texts::translate(QStringLiteral("Image Files")), panels);
  connect(imageFilesPage, &ImageFilesPage::refreshClicked, this, [this] { deviceFiles->ListExtFlash(); });
  // The entry is read at the click, so the command goes to the file selected at that moment.
  connect(imageFilesPage, &ImageFilesPage::readClicked, this,
          [this] { deviceFiles->RfileFlash(imageFilesPage->selectedEntry()); });
  connect(imageFilesPage, &ImageFilesPage::removeClicked, this,
          [this] { deviceFiles->DfileFlash(imageFilesPage->selectedEntry()); });
}

LogSaving& Form1::logSaving() {
  // Created on first use and then kept, so the log readers and the grids share one object and may
  // hold a reference to it.
  if (!logSaving_) logSaving_ = std::make_unique<DialogLogSaving>(this);
  return *logSaving_;
}

// These three need prepareDeviceLogs to have run, as deviceFiles is used without a check.
void Form1::ParseLogDataPackets(const char* packet) { deviceFiles->ParseLogDataPackets(packet); }
void Form1::CommandLOGREAD_Click() { deviceFiles->CommandLOGREAD_Click(); }
void Form1::CommandLOGDELETE_Click() { deviceFiles->CommandLOGDELETE_Click(); }

void Form1::FillCIDdataTable(int serverId) { contactIdGrids->fill(ContactIdGrids::Page::Pir, serverId); }
void Form1::FillCIDdataTableNorvel(int serverId) { contactIdGrids->fill(ContactIdGrids::Page::Panel, serverId); }
void Form1::FillCIDdataTableJeltra(int serverId) {
  contactIdGrids->fill(ContactIdGrids::Page::Controller, serverId);
}

// Picks the grid by device type: Ulmar fills the Pir page, Mavrel the Panel page and Kembro the
// Controller page. Other types fill nothing. The grouping must agree with appendContactIdTabs and
// addPanelLogPages, or events would land on a page the model does not show.
void Form1::fillContactIdGridOf(int deviceType, int serverId) {
  switch (deviceType) {
    case DeviceTavel: case DeviceUlmar: case DeviceSorvi: FillCIDdataTable(serverId); break;
    case DeviceMavrel: case DeviceNorvel: FillCIDdataTableNorvel(serverId); break;
    case DeviceJeltra: case DeviceKembro: FillCIDdataTableJeltra(serverId); break;
    default: break;
  }
}

void Form1::button245_Click(int server) { deviceFiles->button245_Click(server); }
void Form1::button52_Click(int server) { deviceFiles->button52_Click(server); }
// Saving works from the grids alone, whereas refreshing and clearing go through deviceFiles.
void Form1::button57_Click(int server) { contactIdGrids->saveToFile(ContactIdGrids::Page::Pir, server); }
void Form1::button29_Click(int server) { deviceFiles->button29_Click(server); }
void Form1::button58_Click(int server) { deviceFiles->button58_Click(server); }
void Form1::button56_Click(int server) {
  // The button does not say which page it was on, so the page type shown decides: Jeltra and
  // Kembro save the Controller grid, any other type the Panel grid.
  const int page = selectedRecord().pageType;
  const bool controller = page == DeviceJeltra || page == DeviceKembro;
  contactIdGrids->saveToFile(controller ? ContactIdGrids::Page::Controller : ContactIdGrids::Page::Panel, server);
}
