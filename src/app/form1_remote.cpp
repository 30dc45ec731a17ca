// The main window's side of the remote connection: the handlers of the remote parser's and
// manager's events, the starters of the remote requests and the sinks that hand the remote
// results to their windows.
#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "diagnostics/diagnostic_message.h"
#include "link/version_tables.h"
#include "remote/peripheral_info.h"
#include "remote/remote_manager.h"
#include "remote/remote_parser.h"
#include "remote/remote_requests.h"
#include "remote/owner_thread.h"
#include "texts/texts.h"
#include "ui/shell/main_window_shell.h"

namespace {
// Device type numbers as they stand in ConnectionRecord::deviceType. They pick the log record
// length, the variant flag, the clearing command and the request for a log.
constexpr int kNorvel = 14, kSorvi = 19, kDunvi = 10, kFeskal = 13;
// Highest type UpdateRemoteDeviceID accepts: 0 to 19 pass, while 20 is logged and leaves the
// record as it was.
constexpr int kMaxDeviceType = 19;
constexpr int kAudioListLimit = 1024;
// Bytes per system log record: 80 for types 10 and 13, 64 for the other types. Packet lengths are
// cut to whole multiples of the chosen size.
constexpr int kLongLogRecord = 80, kLogRecord = 64;
// Taken from the record's own array, so the size check, the clearing and the copying of a log
// follow the declaration if it changes.
constexpr int kCidLogSize = sizeof(ConnectionRecord::cidLogs[0]);

const QString kPendingText = QStringLiteral("Can not proceed: waiting reply for pending request.");

// Stores a value another thread may read: the status display takes the changed flag first.
void storeShared(int32_t& field, int32_t value, std::memory_order order) {
  // While an atomic_ref to a field exists, every access to that field must go through one, so a
  // reader on another thread has to use atomic_ref as well.
  std::atomic_ref<int32_t>(field).store(value, order);
}

// Builds the "address:size" head of the audio requests in decimal: address 256 and size 1000 give
// "256:1000".
QByteArray addressed(int address, qsizetype size) {
  return QByteArray::number(address) + ':' + QByteArray::number(size);
}
}  // namespace

// ---- the objects

RemoteManager* Form1::remoteManager() const {
  // A missing key and an object of another class both end as null, so callers have to check the
  // result before using it.
  const auto found = controlsList.find(RemoteManagerKey);
  return found == controlsList.end() ? nullptr : qobject_cast<RemoteManager*>(found->second);
}

void Form1::wireRemoteParser(RemoteParser& parser) {
  // The callbacks assigned here hold this window's pointer and, unlike the connections below, are
  // not dropped by Qt when the window is destroyed. The parser must not call them after that.
  parser.GetParentWindow = [this] { return GetFormInstance(); };
  // The frame is viewed as unsigned bytes without copying, so the span is valid only as long as
  // the caller's frame is.
  parser.IsDiagnosticRequest = [](QByteArrayView frame) {
    return IsDiagnosticRequest(std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(frame.data()), static_cast<size_t>(frame.size())));
  };
  // The handlers run themselves on the window's thread, so they are called where the event is.
  const auto direct = Qt::DirectConnection;
  connect(&parser, &RemoteParser::ProceedDeviceID, this, &Form1::UpdateRemoteDeviceID, direct);
  connect(&parser, &RemoteParser::ProvideDeviceVersion, this, &Form1::UpdateRemoteDeviceVersion,
          direct);
  connect(&parser, &RemoteParser::SetIndications, this, &Form1::SetRemoteIndicationBars, direct);
  connect(&parser, &RemoteParser::ReadSettings, this, &Form1::ReadSettingsFromRemote, direct);
  connect(&parser, &RemoteParser::SettingsReaded, this, &Form1::UploadRemoteDeviceData, direct);
  connect(&parser, &RemoteParser::UpdateLanguages, this, &Form1::UploadRemoteDeviceLanguages,
          direct);
  connect(&parser, &RemoteParser::UpdatePeripheralsInfo, this,
          &Form1::UploadRemoteDevicePeripherals, direct);
  connect(&parser, &RemoteParser::ReadCIDlog, this, &Form1::RemoteReadCIDlog, direct);
  connect(&parser, &RemoteParser::CIDLogReaded, this, &Form1::UploadRemoteDeviceCIDlog, direct);
  connect(&parser, &RemoteParser::ProvideInfoToLogManagement, this,
          &Form1::UploadRemoteInfoToLogManagement, direct);
  connect(&parser, &RemoteParser::ProvideDataToLogManagement, this,
          &Form1::UploadRemoteDataToLogManagement, direct);
  connect(&parser, &RemoteParser::UpdateAudioList, this, &Form1::UploadRemoteDeviceAudioList,
          direct);
  connect(&parser, &RemoteParser::ProvideAudioData, this, &Form1::UploadRemoteAudioData, direct);
  connect(&parser, &RemoteParser::ProvideAudioWriteState, this,
          &Form1::UploadRemoteAudioWriteState, direct);
  connect(&parser, &RemoteParser::ProvideDatabaseInfo, this, &Form1::UploadRemoteDatabaseInfo,
          direct);
  connect(&parser, &RemoteParser::SetDatabaseBusy, this, &Form1::SetRemoteDatabaseBusy, direct);
  connect(&parser, &RemoteParser::ProvideDatabaseData, this, &Form1::UploadRemoteDatabaseData,
          direct);
  connect(&parser, &RemoteParser::ProvideDatabaseDeleteStatus, this,
          &Form1::SetRemoteDatabaseDeleteState, direct);
  connect(&parser, &RemoteParser::ProvideDatabaseWriteStatus, this,
          &Form1::SetRemoteDatabaseWriteState, direct);

  connect(&parser, &RemoteParser::ProvideDiagnosticPacket, this, &Form1::ParseDiagnosticMsg, direct);
  // The monitor hands a line from another thread to the window's own and waits for it.
  connect(&parser, &RemoteParser::EventToPrint, this, &Form1::ShowMsgInLogWindow, direct);
  // Stand-in: the handlers of the wireless pages take these events as they are built (named
  // after each).
  const auto none = [](auto&&...) {};
  connect(&parser, &RemoteParser::UpdateRFmaster, this, none);      // UploadRemoteDeviceRFmaster
  connect(&parser, &RemoteParser::UpdateUbrinStatus, this, none);   // UploadRemoteDeviceUbrinStatus
  connect(&parser, &RemoteParser::UpdateTaskelStatus, this, none);  // UploadRemoteDeviceTaskelStatus
  connect(&parser, &RemoteParser::UpdateRFinfo, this, none);        // UploadRemoteDeviceNodeInfo
  connect(&parser, &RemoteParser::UpdateZStatus, this, none);       // UploadRemoteDeviceZstatus
  connect(&parser, &RemoteParser::GotTesselId, this, none);         // UploadRemoteDeviceTesselId
  connectRemoteSharedReplies(parser);
  // The handler gets a bare pointer into the reply, which is valid while this call runs. The
  // direct connection keeps the reply alive for that time.
  connect(&parser, &RemoteParser::ParseDevTime, this, [this](const QByteArray& reply, int connection) {
    ParseClockpacket(reply.constData(), connection);
  });
  connect(&parser, &RemoteParser::ParseBrodcast, this, none);            // ParseRFpacket
  connect(&parser, &RemoteParser::ParseTcpTempPacket, this, none);       // ParseTempSpacket
  parser.GetActiveRfid = [] { return 0; };                               // GetRemoteDeviceActiveRfid
}

// The manager asks its questions through callbacks that return a value at once and reports changes
// through signals. The callbacks read the connection records and the selected page, so they answer
// for the moment of the call.
void Form1::wireRemoteManager(RemoteManager& manager) {
  manager.GetParentWindow = [this] { return GetFormInstance(); };
  manager.CheckActivePage = [this](int connection) { return CheckActiveDevPage(connection); };
  manager.GetActiveDevType = [this](int connection) { return GetActiveDevice(connection); };
  connect(&manager, &RemoteManager::DeviceStateChanged, this, &Form1::UpdateRemoteDevState,
          Qt::DirectConnection);
  manager.CheckDisconnectionAckRequired = [this] { return WaitDisconnectAck(); };
  // Stand-in: the status strip and start page (UpdateRemoteState), the quick start guide's
  // return (HideTabsPics) and the wireless pages (GetRemoteDeviceActiveRfid) answer these as
  // they are built.
  connect(&manager, &RemoteManager::ConnectionStateUpdated, this, [](int) {});
  connect(&manager, &RemoteManager::PrepareBackForWizard, this, [] {});
  manager.GetActiveRfid = [] { return 0; };
}

// ---- the main window as the remote side asks it

int Form1::GetActiveDevice(int connection) {
  // Checked before record() is called, so an unknown connection number answers 0 instead of
  // reaching for a record.
  if (connection != kUsbConnection && connection != kRemoteConnection) return 0;
  return record(connection).deviceType;
}

QObject* Form1::GetFormInstance() { return this; }

// A page counts as active when its connection is selected and the page was built for the type now
// connected. If the page is for type 14 and the device reports 19, the answer is false although
// the connection matches.
bool Form1::CheckActiveDevPage(int connection) {
  if (connection != SelectedDevicePage) return false;
  const ConnectionRecord& shown = record(connection);
  return shown.deviceType == shown.pageType;
}

void Form1::CheckDevicePage(int connection) {
  if (CheckActiveDevPage(connection)) return;
  // The shown page goes back into its own record before another device takes the pages.
  if (selectedRecord().pageLoaded)
    SaveConfigAndPrepareForNew(SelectedDevicePage, selectedRecord().pageType);
  select_page();
  shell->setDeviceMenusEnabled(false);
}

// The pattern used by most handlers here: postToOwnerThread returns true when it has handed the
// call to the window's thread, and this run then ends. The lambda captures its arguments by value,
// because the caller's references may be gone when it runs.
void Form1::PrintRemoteMsg(const QString& text, bool advanced) {
  if (postToOwnerThread(this, [=, this] { PrintRemoteMsg(text, advanced); })) return;
  try {
    if (RemoteManager* manager = remoteManager()) manager->PrintMsg(text, advanced);
  } catch (const std::exception& error) {
    ErrorToFile(error, "PrintRemoteMsg");
  }
}

// ---- the handlers of the remote events

void Form1::SetRemoteIndicationBars(bool isNotification, int notifId, bool isProgress, int max,
                                    int value) {
  // Works on whichever thread calls it, since it touches nothing but shared fields through atomic
  // stores. Each half is written only when its flag is set, so a progress update leaves the status
  // code alone and the other way round.
  ConnectionRecord& remote = record(kRemoteConnection);
  if (isProgress) {
    storeShared(remote.progressTotal, max, std::memory_order_relaxed);
    storeShared(remote.progressDone, value, std::memory_order_relaxed);
    // Stored last and with release order: a reader that takes this flag with acquire order also
    // sees the total and the count written above. Setting it earlier could pair a new flag with
    // old numbers.
    storeShared(remote.progressChanged, 1, std::memory_order_release);
  }
  if (isNotification) {
    storeShared(remote.statusCode, notifId, std::memory_order_relaxed);
    storeShared(remote.statusChanged, 1, std::memory_order_release);
  }
}

void Form1::UpdateRemoteDeviceID(int deviceType, bool quarnVariant) {
  if (postToOwnerThread(this, [=, this] { UpdateRemoteDeviceID(deviceType, quarnVariant); }))
    return;
  // The range check comes first because the type is narrowed to uint8_t below, where an unchecked
  // value such as 256 would turn into 0.
  if (deviceType < 0 || deviceType > kMaxDeviceType) {
    ErrorToFile(QStringLiteral("UpdateRemoteDeviceID: unknown device type %1").arg(deviceType));
    return;
  }
  ConnectionRecord& remote = record(kRemoteConnection);
  remote.deviceType = static_cast<uint8_t>(deviceType);
  // The image held so far belongs to the earlier device. With this at 0, WriteSettingsToRemote
  // takes a size of 0 and refuses, until UploadRemoteDeviceData has stored a new image.
  remote.pageLoaded = 0;
  // The variant counts for kNorvel alone; for another type the flag is cleared, so nothing is left
  // over from the device before.
  remote.variantFlag = quarnVariant && deviceType == kNorvel ? 1 : 0;
}

void Form1::UpdateRemoteDeviceVersion(const QString& version) {
  if (postToOwnerThread(this, [=, this] { UpdateRemoteDeviceVersion(version); })) return;
  // The remote device's layout row comes from its family's version table, as over USB.
  ConnectionRecord& remote = record(kRemoteConnection);
  // Brings the version to one form for the table lookup: "v3.05 " is trimmed, loses its letter and
  // becomes " V3.05", and "3.05" ends the same way.
  QByteArray text = version.trimmed().toLatin1();
  if (text.startsWith('V') || text.startsWith('v')) text.remove(0, 1);
  const QByteArray reply = " V" + text;
  // The table is chosen by the record's deviceType, so UpdateRemoteDeviceID has to have run for
  // this device first. Otherwise the version is looked up in another family's table.
  lookUpVersion(remote, VersionTables::rows(VersionTables::tableForDevice(remote.deviceType, nullptr)),
                reply.constData());
}

void Form1::UpdateRemoteDevState(int state) {
  if (postToOwnerThread(this, [=, this] { UpdateRemoteDevState(state); })) return;
  // Every state except NotConnected and Lost counts as identified here. That is wider than
  // connectedRemote, which lets a request through in the Connected state alone.
  const bool connected = state != RemoteDeviceState::NotConnected && state != RemoteDeviceState::Lost;
  record(kRemoteConnection).linkState = connected ? LinkIdentified : LinkNone;
}

// Serves both connections: it parses the text already stored in the record and then renews the
// revision, so the raw reply must be in peripheralInfo before the call.
void Form1::UpdatePeripheralsData(int connection) {
  if (postToOwnerThread(this, [=, this] { UpdatePeripheralsData(connection); })) return;
  if (connection != kUsbConnection && connection != kRemoteConnection) return;
  parsePeripheralInfo(record(connection));
  RenewRevision(connection);
}

void Form1::UploadRemoteDevicePeripherals(const QByteArray& reply) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteDevicePeripherals(reply); })) return;
  copyToField(record(kRemoteConnection).peripheralInfo, reply.constData());
  UpdatePeripheralsData(kRemoteConnection);
}

void Form1::UploadRemoteDeviceLanguages(const QByteArray& reply) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteDeviceLanguages(reply); })) return;
  // The list keeps its leading ":", as the language choices read it.
  const qsizetype at = reply.indexOf("LANGUAGES");
  // Skips the nine letters of the keyword: "LANGUAGES:EN,DE" is stored as ":EN,DE". A reply
  // without the keyword is stored whole, apart from outer spaces.
  const QByteArray list = (at < 0 ? reply : reply.mid(at + 9)).trimmed();
  copyToField(record(kRemoteConnection).languageList, list.constData());
}

void Form1::UploadRemoteDeviceCIDlog(int serverId, const QByteArray& records) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteDeviceCIDlog(serverId, records); })) return;
  // Servers 1 to 3 have their own area; the older units' single log (server 0) is the first.
  const int area = std::max(serverId, 1) - 1;
  // A negative server has to be tested by itself, since std::max has already turned it into area
  // 0. The size test keeps the copy below inside one area.
  if (serverId < 0 || area > 2 || records.size() > kCidLogSize) {
    ErrorToFile(QStringLiteral("UploadRemoteDeviceCIDlog: log of server %1 with %2 bytes refused")
                    .arg(serverId)
                    .arg(records.size()));
    SetRemoteIndicationBars(true, StatusCode::ReadFailed, false, 0, 0);
    return;
  }
  uint8_t* log = record(kRemoteConnection).cidLogs[area];
  // The whole area is cleared first, so a log shorter than the last one does not leave old records
  // behind its end.
  std::memset(log, 0, kCidLogSize);
  std::memcpy(log, records.constData(), static_cast<size_t>(records.size()));
  fillContactIdGridOf(record(kRemoteConnection).deviceType, area);
  SetRemoteIndicationBars(true, StatusCode::EventLogRead, false, 0, 0);
}

void Form1::UploadRemoteDeviceData(const QByteArray& image) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteDeviceData(image); })) return;
  ConnectionRecord& remote = record(kRemoteConnection);
  // Guards the copy into configImage. An empty image is refused too, and in both cases the record
  // keeps its earlier image and length.
  if (image.isEmpty() || image.size() > static_cast<qsizetype>(kImageSize)) {
    ErrorToFile(QStringLiteral("UploadRemoteDeviceData: image of %1 bytes refused").arg(image.size()));
    SetRemoteIndicationBars(true, StatusCode::ReadFailed, false, 0, 0);
    return;
  }
  std::memcpy(remote.configImage, image.constData(), static_cast<size_t>(image.size()));
  // WriteSettingsToRemote later sends this many bytes. Anything in configImage beyond it may stem
  // from a longer, earlier image.
  remote.dumpLength = static_cast<int32_t>(image.size());
  if (RemoteVoiceWindow* voice = remoteVoiceWindow(false)) voice->PrepareForUpdating();
  // The configuration is the remote page's now; a remote page already shown shows it at once.
  remote.pageLoaded = 1;
  // The types must match, or the new image would be shown on a page built for another model.
  if (SelectedDevicePage == kRemoteConnection && remote.pageType == remote.deviceType)
    showDeviceTab(kRemoteConnection);
  SetRemoteIndicationBars(true, StatusCode::ReadFinished, false, 0, 0);
  // The peripherals are a follow-up to a read that has already succeeded, so a connection lost
  // meanwhile is passed over silently. The answer arrives in UploadRemoteDevicePeripherals.
  if (RemoteManager* manager = connectedRemote(RemoteRefusal::Silent)) {
    PrintRemoteMsg(QStringLiteral("Requesting peripheral devices info..."), false);
    sendRemote(*manager, RemoteRequest::Peripherals, {});
  }
}

// ---- the starters

RemoteManager* Form1::connectedRemote(RemoteRefusal refusal) {
  // The common gate of the starters: it returns the manager in the Connected state and null
  // otherwise. A missing manager is treated as not connected.
  RemoteManager* manager = remoteManager();
  const int state = manager ? manager->DeviceState() : RemoteDeviceState::NotConnected;
  if (state == RemoteDeviceState::Connected) return manager;
  if (refusal == RemoteRefusal::Silent) return nullptr;
  // ConnectionError gives one line in the log for every failing state, while Shown tells a missing
  // connection, which also gets a message box, from a request still pending, which is only
  // printed.
  if (refusal == RemoteRefusal::ConnectionError) {
    PrintRemoteMsg(QStringLiteral("Connection error."), false);
  } else if (state == RemoteDeviceState::NotConnected || state == RemoteDeviceState::Lost) {
    PrintRemoteMsg(Texts::GprsNotSet_str(), false);
    prompts().showMessage(Texts::GprsNotSet_str(), QStringLiteral("Error"), Prompts::Icon::Error);
  } else {
    PrintRemoteMsg(kPendingText, false);
  }
  return nullptr;
}

bool Form1::sendRemote(RemoteManager& manager, int requestId, const QByteArray& data) {
  // SendMessageToRemote is given just the request number, so the data must be set before it.
  // Requests without data pass an empty array to replace what the previous request left.
  manager.setRequestData(data);
  return manager.SendMessageToRemote(requestId);
}

// Starters call this after the send has succeeded, so a failed send does not leave the page
// locked. A status code of 0 keeps the shown status: lockRemotePage(0, false, 0) locks the page
// and changes no indication.
void Form1::lockRemotePage(int statusCode, bool isProgress, int max) {
  linkWindow.DevicePageStatus(false);
  SetRemoteIndicationBars(statusCode != 0, statusCode, isProgress, max, 0);
}

bool Form1::startRemoteWrite(RemoteManager& manager, int requestId, const QByteArray& data,
                             int statusCode, int size) {
  // The size is the payload's and sets the end of the progress bar; the data may be longer.
  // Writing 1000 bytes at address 256 sends 1009, with "256:1000:" in front, but progress runs to
  // 1000. A size of 0 fails without sending.
  if (size > 0 && sendRemote(manager, requestId, data)) {
    lockRemotePage(statusCode, true, size);
    return true;
  }
  PrintRemoteMsg(QStringLiteral("Failed to start writing."), false);
  SetRemoteIndicationBars(true, StatusCode::WriteFailed, false, 0, 0);
  return false;
}

bool Form1::ReadSettingsFromRemote(int readingMode) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  // Must come before the new read: it saves the page on show into its own record if that page
  // belongs to another device or type.
  CheckDevicePage(kRemoteConnection);
  record(kRemoteConnection).readingMode = readingMode;
  // The parser is made ready before the request goes out, so that it is prepared when the first
  // part of the reply comes in.
  manager->parser()->PrepareConfigRead();
  if (!sendRemote(*manager, RemoteRequest::ReadSettings, {})) return false;
  SetRemoteIndicationBars(true, StatusCode::Reading, false, 0, 0);
  return true;
}

bool Form1::WriteSettingsToRemote() {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  // The shown remote page goes back into the record's image first; a model that keeps nothing
  // on its page writes back what was read.
  encodeShownPage(kRemoteConnection);
  const ConnectionRecord& remote = record(kRemoteConnection);
  // Computed after the page was encoded. An unloaded record gives 0, which startRemoteWrite
  // reports as a failed write, and the clamp keeps a bad length from reading outside configImage.
  const int size = remote.pageLoaded ? std::clamp<int>(remote.dumpLength, 0, kImageSize) : 0;
  const QByteArray image(reinterpret_cast<const char*>(remote.configImage), size);
  return startRemoteWrite(*manager, RemoteRequest::WriteSettings, image, StatusCode::Writing, size);
}

bool Form1::RemoteGetAudio(int address, int size) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  // The parser learns the expected size before the request is sent, in the same order as for
  // reading the settings.
  manager->parser()->PrepareAudioRead(size);
  if (!sendRemote(*manager, RemoteRequest::AudioRead, addressed(address, size))) return false;
  lockRemotePage(StatusCode::ReadingAudio, true, size);
  return true;
}

bool Form1::RemoteWriteAudio(const QByteArray& data, int address) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  return startRemoteWrite(*manager, RemoteRequest::AudioWrite,
                          addressed(address, data.size()) + ':' + data, StatusCode::WritingAudio,
                          static_cast<int>(data.size()));
}

bool Form1::RemoteDeleteAudio(int address) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  // Deleting uses the form of a write with no data behind the last colon: address 256 sends
  // "256:2:". The same 2 is the end of the progress bar.
  if (!sendRemote(*manager, RemoteRequest::AudioDelete, addressed(address, 2) + ':')) return false;
  lockRemotePage(StatusCode::DeletingAudio, true, 2);
  return true;
}

bool Form1::RemoteCheckAudio() {
  RemoteManager* manager = connectedRemote(RemoteRefusal::ConnectionError);
  if (!manager) return false;
  PrintRemoteMsg(QStringLiteral("Requesting device audio list..."), false);
  if (!sendRemote(*manager, RemoteRequest::AudioList, {})) return false;
  SetRemoteIndicationBars(true, StatusCode::CheckingAudio, false, 0, 0);
  return true;
}

bool Form1::RemoteReadDatabase() {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  // The order of the two tests matters: a null manager ends the condition before it is
  // dereferenced.
  if (!manager || !sendRemote(*manager, RemoteRequest::DatabaseRead, {})) return false;
  lockRemotePage(StatusCode::ReadingDatabase, true, 0);
  return true;
}

bool Form1::RemoteWriteDatabase(int dataLen, const QByteArray& data) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  if (dataLen != data.size()) {
    // The device takes exactly the announced number of bytes; any other packet would be read
    // into the next one.
    ErrorToFile(QStringLiteral("RemoteWriteDatabase: %1 bytes announced as %2 refused")
                    .arg(data.size())
                    .arg(dataLen));
    return false;
  }
  // The length stands between the keyword and the raw bytes, so three bytes go out as
  // "WRITEDATABASE:3:" and the data. The page is not locked here, unlike in the other writes.
  return sendRemote(*manager, RemoteRequest::DatabaseWrite,
                    "WRITEDATABASE:" + QByteArray::number(dataLen) + ':' + data);
}

bool Form1::RemoteDeleteDatabase() {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager || !sendRemote(*manager, RemoteRequest::DatabaseDelete, "WRITEDATABASE:DELETE"))
    return false;
  lockRemotePage(0, true, 0);
  return true;
}

bool Form1::RemoteDiagnosticRequest(int requestId, const QByteArray& frame) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Silent);
  // Request numbers outside the diagnostic group are refused, so this entry cannot start a
  // settings or database request. Failures are told by the return value alone.
  if (!manager || !RemoteRequest::isDiagnostic(requestId)) return false;
  return sendRemote(*manager, requestId, frame);
}

bool Form1::RemoteReadLog() {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  const ConnectionRecord& remote = record(kRemoteConnection);
  // Type 19 from layout row 7 on is asked for its notification log; older rows and all other types
  // get the system log request.
  const int request = remote.deviceType == kSorvi && remote.layoutIndex >= 7
                          ? RemoteRequest::NotificationLog
                          : RemoteRequest::SystemLog;
  if (!sendRemote(*manager, request, {})) return false;
  lockRemotePage(0, false, 0);
  return true;
}

bool Form1::RemoteClearLog(int modeId, int serverId) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  const ConnectionRecord& remote = record(kRemoteConnection);
  // The default for mode 0 and for any mode other than 1 and 2.
  QByteArray command = "clearlog:system.log";
  if (modeId == 1) {
    command = "clearlog:events.log";
  } else if (modeId == 2) {
    const QByteArray server = QByteArray::number(serverId);
    // The spelling depends on model and layout row. For server 2, type 14 from row 11 gets
    // "clearevents:2", type 19 from row 7 gets "clearevents2", and the rest get "clearevents" with
    // no server.
    if (remote.deviceType == kNorvel && remote.layoutIndex >= 11)
      command = "clearevents:" + server;
    else if (remote.deviceType == kSorvi && remote.layoutIndex >= 7)
      command = "clearevents" + server;
    else
      command = "clearevents";
  }
  if (!sendRemote(*manager, RemoteRequest::ClearLog, command)) return false;
  lockRemotePage(StatusCode::ClearingLog, true, 0);
  return true;
}

bool Form1::RemoteReadCIDlog(int serverId) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  // A Sorvi from layout 3 keeps one Contact ID file per server; the others answer per server
  // from one request each.
  const ConnectionRecord& remote = record(kRemoteConnection);
  // Keeps the request number inside its group. For the file requests, servers 0 and 1 both take
  // the first file and server 3 lies two steps further; the other devices use CidLogFirst plus 0
  // to 3.
  const int server = std::clamp(serverId, 0, 3);
  const int request =
      remote.deviceType == kSorvi && remote.layoutIndex >= 3
          ? RemoteRequest::CidFileServer1 + RemoteRequest::CidFileStep * (std::max(server, 1) - 1)
          : RemoteRequest::CidLogFirst + server;
  return sendRemote(*manager, request, {});
}

bool Form1::RemoteSetClock(int year, int month, int day, int hour, int minute) {
  RemoteManager* manager = connectedRemote(RemoteRefusal::Shown);
  if (!manager) return false;
  // QDate rejects days that do not exist, such as 30 February. The time is tested by hand because
  // the text below would print any number it is given.
  if (!QDate(year, month, day).isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    ErrorToFile(QStringLiteral("RemoteSetClock: not a time, nothing sent"));
    return false;
  }
  // Fixed width with leading zeros: 5 March 2024, 9:07 becomes "2024.03.05 09:07". Seconds are not
  // sent.
  const QByteArray time = QString::asprintf("%04d.%02d.%02d %02d:%02d", year, month, day, hour,
                                            minute).toLatin1();
  if (!sendRemote(*manager, RemoteRequest::SetClock, time)) return false;
  SetRemoteIndicationBars(true, StatusCode::SettingClock, false, 0, 0);
  return true;
}

// ---- the sinks

RemoteDatabaseWindow* Form1::remoteDatabaseWindow() {
  // Chosen by the type of the page, while the voice window below goes by the connected device's
  // type. The two can differ after a new device has reported itself. The sinks drop their event
  // when this gives null.
  return remoteWindows->databaseWindow(kRemoteConnection, record(kRemoteConnection).pageType);
}

RemoteVoiceWindow* Form1::remoteVoiceWindow(bool show) {
  return remoteWindows->audioWindow(kRemoteConnection, record(kRemoteConnection).deviceType, show);
}

void Form1::UploadRemoteDatabaseInfo(bool hasPackets, int recordLength, int maxRecords) {
  if (postToOwnerThread(this, [=, this] {
        UploadRemoteDatabaseInfo(hasPackets, recordLength, maxRecords);
      }))
    return;
  if (RemoteDatabaseWindow* window = remoteDatabaseWindow())
    window->RemoteDatabaseInfo(hasPackets, recordLength, maxRecords);
}

void Form1::SetRemoteDatabaseBusy() {
  if (postToOwnerThread(this, [this] { SetRemoteDatabaseBusy(); })) return;
  if (RemoteDatabaseWindow* window = remoteDatabaseWindow()) window->RemoteDatabaseBusy();
}

void Form1::UploadRemoteDatabaseData(bool isComplete, const QByteArray& entries) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteDatabaseData(isComplete, entries); })) return;
  if (RemoteDatabaseWindow* window = remoteDatabaseWindow())
    window->RemoteDatabaseData(isComplete, entries);
}

void Form1::SetRemoteDatabaseDeleteState(bool ok) {
  if (postToOwnerThread(this, [=, this] { SetRemoteDatabaseDeleteState(ok); })) return;
  if (RemoteDatabaseWindow* window = remoteDatabaseWindow()) window->RemoteDatabaseDeleteState(ok);
}

void Form1::SetRemoteDatabaseWriteState(bool ok) {
  if (postToOwnerThread(this, [=, this] { SetRemoteDatabaseWriteState(ok); })) return;
  if (RemoteDatabaseWindow* window = remoteDatabaseWindow()) window->RemoteDatabaseWriteState(ok);
}

void Form1::UploadRemoteAudioData(bool isComplete, int offset, const QByteArray& data) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteAudioData(isComplete, offset, data); }))
    return;
  if (RemoteVoiceWindow* voice = remoteVoiceWindow(false))
    voice->RemoteUploadAudioData(isComplete, offset, data);
}

void Form1::UploadRemoteAudioWriteState(bool done) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteAudioWriteState(done); })) return;
  if (RemoteVoiceWindow* voice = remoteVoiceWindow(false)) voice->RemoteUpdateAudioWriteState(done);
}

void Form1::UploadRemoteDeviceAudioList(const QByteArray& headers) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteDeviceAudioList(headers); })) return;
  // An exception from the voice window is logged here instead of passing into the code that
  // delivered the event.
  try {
    if (RemoteVoiceWindow* voice = remoteVoiceWindow(true))
      voice->RemoteUpdateAudioList(headers.left(kAudioListLimit));
  } catch (const std::exception& error) {
    ErrorToFile(error, "UploadRemoteDeviceAudioList");
  }
}

void Form1::UploadRemoteInfoToLogManagement(int logSize, int maxPacketLen) {
  if (postToOwnerThread(this, [=, this] { UploadRemoteInfoToLogManagement(logSize, maxPacketLen); }))
    return;
  // A log size of 0 closes the reading: the reader is disposed of and the record size cleared,
  // after which UploadRemoteDataToLogManagement refuses further packets.
  if (logSize == 0) {
    remoteWindows->disposeLogReader();
    remoteLogRecordSize_ = 0;
    return;
  }
  const ConnectionRecord& remote = record(kRemoteConnection);
  const int recordSize =
      remote.deviceType == kDunvi || remote.deviceType == kFeskal ? kLongLogRecord : kLogRecord;
  RemoteLogReader* reader = remoteWindows->logReader(true);
  if (!reader) return;
  remoteLogRecordSize_ = recordSize;
  // The packet length is rounded down to whole records, so no record is split between packets: 500
  // bytes become 448 with 64-byte records and 480 with 80-byte ones. A negative length counts as
  // 0.
  reader->setup({remote.deviceType, QString::fromLatin1(remote.firmwareText), logSize, recordSize,
                 std::max(maxPacketLen, 0) / recordSize * recordSize});
}

void Form1::UploadRemoteDataToLogManagement(bool isComplete, int packetId, const QByteArray& data) {
  if (postToOwnerThread(this, [=, this] {
        UploadRemoteDataToLogManagement(isComplete, packetId, data);
      }))
    return;
  RemoteLogReader* reader = remoteWindows->logReader(false);
  bool taken = false;
  // Besides requiring a reader, this keeps the remainder below from dividing by zero when no log
  // has been announced.
  if (reader && remoteLogRecordSize_ > 0) {
    // Drops an incomplete record at the end: of 200 bytes with 64-byte records, 192 are passed on.
    const QByteArray records = data.left(data.size() - data.size() % remoteLogRecordSize_);
    // For type 19 this has to happen before the last packet is handed over, and not for the
    // packets before it.
    if (isComplete && record(kRemoteConnection).deviceType == kSorvi) reader->PrepareLogStruct();
    taken = reader->TCPUploadData(isComplete, packetId, records);
  }
  // One failure path for three cases: no reader, no record size, or a packet the reader turned
  // down.
  if (!taken) {
    SetRemoteIndicationBars(true, StatusCode::ReadFailed, false, 0, 0);
    PrintRemoteMsg(QStringLiteral("Failed to read Log File"), false);
    prompts().showMessage(QStringLiteral("Failed to read Log File"), QStringLiteral("Error"),
                          Prompts::Icon::Error);
    return;
  }
  // Packets in the middle of a log leave the status as it is; success is reported once the last
  // one has been taken.
  if (isComplete) SetRemoteIndicationBars(true, StatusCode::LogRead, false, 0, 0);
}
