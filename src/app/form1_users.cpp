// The window's side of the user database: one window per (connection, device type) in
// DatabaseRecordsList, each with its own rows; the Users page shows the window of the page shown,
// the USB replies reach the USB device's window and the remote results the remote one's.
#include <QLabel>
#include <QPushButton>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/prompts.h"
#include "link/identification.h"
#include "link/login.h"
#include "records/udatabase_management.h"
#include "records_ui/database_dialogs.h"
#include "texts/texts.h"

namespace {

// The Users page as one window drives it. A hidden window keeps its label and changes nothing
// shown, so one device's state never shows on another device's page.
class DatabasePageControls final : public UDatabaseControls {
 public:
  explicit DatabasePageControls(UsersPage& page) : page_(page) {}
  void attach(const UDatabaseManagement* window) { window_ = window; }

  void setButtonEnabled(Button button, bool enabled) override {
    if (shown()) page_.databaseButtons().at(button)->setEnabled(enabled);
  }
  void showHint(bool hintShown) override {
    if (!shown()) return;
    page_.InfoMsg_str()->setVisible(hintShown);
    page_.InfoPic_pic()->setVisible(hintShown);
  }
  void showConnectionLabel(const QString& text, const QString& colour) override {
    labelText_ = text;
    labelColour_ = colour;
    if (shown()) paintLabel();
  }
  void hideConnectionLabel() override { page_.ConnectionStatus_label()->hide(); }
  void showGrid(UserGridModel* model) override {
    page_.showGrid(model);
    if (labelText_.isEmpty()) page_.ConnectionStatus_label()->hide();
    else paintLabel();
  }

 private:
  bool shown() const { return window_ && window_->isVisible(); }
  void paintLabel() {
    QLabel* label = page_.ConnectionStatus_label();
    label->setText(labelText_);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(labelColour_));
    label->show();
  }

  UsersPage& page_;
  const UDatabaseManagement* window_ = nullptr;
  QString labelText_, labelColour_;
};

struct DatabaseWindow {
  std::unique_ptr<DatabasePageControls> controls;
  std::unique_ptr<UDatabaseManagement> window;
};

}  // namespace

// The window as the user database windows' host, the dialogs they ask, and the remote results'
// way to the remote window; the voice windows and the log reader are the others'.
class Form1::UsersSide final : public UDatabaseHost, public UDatabaseDialogs, public RemoteWindows {
 public:
  UsersSide(Form1& window, RemoteWindows& others) : window_(window), others_(others), dialogWindows_(&window) {}

  bool WriteToHid(const QByteArray& command) override { return window_.hidCommands().WriteToHid(command) == 1; }
  void startCommandWatchdog(int ms) override { window_.timer10.arm(ReplyWatchTimer::Waiter::Operation, ms); }
  void DevicePageStatus(bool enabled) override { window_.linkWindow.DevicePageStatus(enabled); }
  QString FirstPassHID() const override { return window_.FirstPassHID; }
  bool RemoteWriteDatabase(const QByteArray& packet) override {
    return window_.RemoteWriteDatabase(int(packet.size()), packet);
  }
  bool RemoteDeleteDatabase() override { return window_.RemoteDeleteDatabase(); }

  NewEntry RequestDBentryInfo(const QStringList& telnumList) override { return dialogs().RequestDBentryInfo(telnumList); }
  int DatabaseLoadFromFile(const QString& recFromFile, const QString& recInCt) override {
    return dialogs().DatabaseLoadFromFile(recFromFile, recInCt);
  }
  int ask(const UserRecordConflict& conflict) override { return dialogs().ask(conflict); }
  QString bothText() const override { return Texts::both_str(); }

  RemoteVoiceWindow* audioWindow(int connectionId, int deviceType, bool show) override {
    return others_.audioWindow(connectionId, deviceType, show);
  }
  RemoteDatabaseWindow* databaseWindow(int connectionId, int deviceTipas) override {
    return window_.userDatabaseWindow(connectionId, deviceTipas);
  }
  RemoteLogReader* logReader(bool create) override { return others_.logReader(create); }
  void disposeLogReader() override { others_.disposeLogReader(); }

  UDatabaseManagement* find(int connectionId, int deviceType) const {
    for (const DatabaseWindow& entry : DatabaseRecordsList)
      if (entry.window->ConnectionId() == connectionId && entry.window->DeviceTipas() == deviceType)
        return entry.window.get();
    return nullptr;
  }
  UDatabaseManagement& create(int connectionId, int deviceType) {
    DatabaseWindow entry;
    entry.controls = std::make_unique<DatabasePageControls>(*window_.controllerUsersPage);
    entry.window = std::make_unique<UDatabaseManagement>(*this, *entry.controls, *this, window_.record(connectionId),
                                                         deviceType, connectionId);
    entry.controls->attach(entry.window.get());
    DatabaseRecordsList.push_back(std::move(entry));
    return *DatabaseRecordsList.back().window;
  }
  // Every window is hidden before the one to show is shown.
  void showOnly(const UDatabaseManagement* shown) {
    for (DatabaseWindow& entry : DatabaseRecordsList)
      if (entry.window.get() != shown && entry.window->isVisible()) entry.window->setVisible(false);
  }
  template <typename Each>
  void forEach(Each each) {
    for (DatabaseWindow& entry : DatabaseRecordsList) each(*entry.window);
  }

 private:
  UDatabaseDialogs& dialogs() { return window_.databaseDialogs ? *window_.databaseDialogs : dialogWindows_; }

  Form1& window_;
  RemoteWindows& others_;
  DatabaseDialogWindows dialogWindows_;
  std::vector<DatabaseWindow> DatabaseRecordsList;
};

void Form1::prepareUserDatabase() {
  if (usersSide) return;
  usersSide = std::make_shared<UsersSide>(*this, *remoteWindows);
  remoteWindows = usersSide.get();
  followUps->onNoReply([this] {
    // A write enable the device never answered leaves no window waiting for it.
    usersSide->forEach([](UDatabaseManagement& window) { window.WriteEnableUnanswered(); });
  });
}

UDatabaseManagement* Form1::userDatabaseWindow(int connectionId, int deviceType) const {
  return usersSide ? usersSide->find(connectionId, deviceType) : nullptr;
}

UDatabaseManagement* Form1::shownUserDatabase() const {
  const ConnectionRecord& shown = buf99->connections[SelectedDevicePage];
  return userDatabaseWindow(SelectedDevicePage, shown.pageType);
}

void Form1::PrepareUDatabase(int connectionId, int deviceType) {
  try {
    UDatabaseManagement* window = userDatabaseWindow(connectionId, deviceType);
    if (!window) window = &usersSide->create(connectionId, deviceType);
    // A read of a device whose page is not the one shown leaves the shown page's window in place.
    if (connectionId != SelectedDevicePage) return;
    const bool inUse = UDatabaseEnabled != 0;
    usersSide->showOnly(inUse ? window : nullptr);
    if (inUse && !window->isVisible()) window->setVisible(true);
  } catch (const std::exception& error) {
    ErrorToFile(error, "PrepareUDatabase");
  }
}

// ---- what the Users page hands over while the window is in use

void Form1::UDatabaseAddNewRecord() {
  if (UDatabaseManagement* window = shownUserDatabase()) window->UDatabaseAddNewRecord();
}
void Form1::UDatabaseDeleteRecord() {
  if (UDatabaseManagement* window = shownUserDatabase()) window->UDatabaseDeleteRecord();
}
void Form1::UDatabaseDeleteAllRecords() {
  if (UDatabaseManagement* window = shownUserDatabase()) window->DeleteAllRecords();
}
void Form1::UDatabaseSaveRecordsToDevice() {
  if (UDatabaseManagement* window = shownUserDatabase()) window->UDatabaseSaveRecordsToDevice();
}
void Form1::LoadUDatabase(const QString& filename) {
  if (UDatabaseManagement* window = shownUserDatabase()) window->LoadFromFile(filename);
}

// The USB link's replies belong to the USB device's window, shown or not.
void Form1::UDatabaseMsgReceived(const QByteArray& data, int delay) {
  try {
    if (UDatabaseManagement* window = userDatabaseWindow(kUsbConnection, record(kUsbConnection).deviceType))
      window->ParseMsg(data, delay);
  } catch (const std::exception& error) {
    ErrorToFile(error, "UDatabaseMsgReceived");
  }
}

// "Add", "Remove Selected", "Remove All": a page whose device is not linked tells its window so
// first, and the window decides.
void Form1::tellUserDatabaseIfUnlinked() {
  UDatabaseManagement* window = shownUserDatabase();
  if (window && selectedRecord().linkState != LinkIdentified) window->ConnectionStatus(false);
}

bool Form1::userDatabaseIsEmpty() {
  UDatabaseManagement* window = shownUserDatabase();
  if (window && window->grid().rowCount() > 0) return false;
  prompts().showMessage(Texts::databaseEmptyAlready_str(), Texts::information_str(), Prompts::Icon::Information);
  return true;
}

// "Load From Device" with the window in use: over USB the file is opened and the window awaits it.
void Form1::readUserDatabase() {
  if (SelectedDevicePage == kRemoteConnection) {
    RemoteReadDatabase();
    return;
  }
  UDatabaseManagement* window = shownUserDatabase();
  if (!window) return;
  if (!isDevicePassword(FirstPassHID)) {
    prompts().showMessage(Texts::passwordDigitsOnly_str(),
                          QStringLiteral("Warning"), Prompts::Icon::Warning);
    return;
  }
  linkWindow.DevicePageStatus(false);
  if (hidCommands().WriteToHid("ropen:" + FirstPassHID.toLatin1() + ",telnum.dbm\r") != 1) {
    linkWindow.DevicePageStatus(true);
    return;
  }
  FlagReadOrWrite = HidAction::ReadUserData;
  window->ReadingDeviceDB();
}
