#include "records/udatabase_management.h"

#include <algorithm>
#include <exception>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/state_block.h"
#include "core/status_codes.h"
#include "link/login.h"
#include "texts/texts.h"

namespace {

constexpr int kPieceBytes = 16;
constexpr uint8_t kFreeSlotCrc = 8;  // the CRC-8 of the empty record's bytes 0..47
constexpr int kMaxRecordLength = 100;

using Icon = Prompts::Icon;

QString caption(Icon icon) {
  switch (icon) {
    case Icon::Error: return QStringLiteral("Error");
    case Icon::Warning: return QStringLiteral("Warning");
    default: return Texts::information_str();
  }
}
void tell(const QString& text, Icon icon) { prompts().showMessage(text, caption(icon), icon); }
void tellDatabase(int textIndex, Icon icon) { tell(Texts::database(textIndex), icon); }

// A decimal number of a reply's field, line end and blanks aside.
std::optional<int> numberOf(const QByteArray& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// "<key>:<index>:<offset>:<hex>" of a piece.
struct Piece {
  int index = -1;
  int offset = -1;
  QString hex;
};
std::optional<Piece> pieceOf(const QByteArray& data) {
  const QList<QByteArray> fields = data.trimmed().split(':');
  if (fields.size() < 4) return std::nullopt;
  const std::optional<int> index = numberOf(fields[1]);
  const std::optional<int> offset = numberOf(fields[2]);
  if (!index || !offset || *index < 0 || *offset < 0) return std::nullopt;
  return Piece{*index, *offset, QString::fromLatin1(fields[3])};
}

// The slot a "dwrite:<index>:..." command writes, or -1.
int slotOfCommand(const QByteArray& command) {
  const QList<QByteArray> fields = command.split(':');
  return fields.size() > 1 ? numberOf(fields[1]).value_or(-1) : -1;
}

bool isWritingState(int state) {
  return state == UDatabaseManagement::dbDeleting || state == UDatabaseManagement::dbWriting ||
         state == UDatabaseManagement::dbWritingFile;
}

bool startsWith(const QByteArray& data, const char* literal) { return data.startsWith(QByteArray(literal)); }

}  // namespace

UDatabaseManagement::UDatabaseManagement(UDatabaseHost& host, UDatabaseControls& controls,
                                         UDatabaseDialogs& dialogs, ConnectionRecord& record, int deviceType,
                                         int connectionId)
    : host_(host), controls_(controls), dialogs_(dialogs), connection_(record), deviceType(deviceType),
      connectionId(connectionId) {
  Request_timer.setSingleShot(true);
  Request_timer.setInterval(kReplyTimeoutMs);
  connect(&Request_timer, &QTimer::timeout, this, &UDatabaseManagement::Request_timer_Tick);
  Pause_timer.setSingleShot(true);
  connect(&Pause_timer, &QTimer::timeout, this, &UDatabaseManagement::Pause_timer_Tick);
  dtable.setHeaderText(UserGrid::UserName, Texts::UserName_str());
  dtable.setHeaderText(UserGrid::TelNumber, Texts::TelNumber_str());
  dtable.setInputLimit(UserGrid::UserName, 15);
  dtable.setInputLimit(UserGrid::TelNumber, 14);
}

UDatabaseManagement::~UDatabaseManagement() = default;

// ---- records and the queue

UDatabaseRecord* UDatabaseManagement::recordOf(int index) {
  const int position = positionOf(index);
  return position < 0 ? nullptr : RecordsArray[position].get();
}

int UDatabaseManagement::positionOf(int index) const {
  for (std::size_t i = 0; i < RecordsArray.size(); ++i)
    if (RecordsArray[i]->Index() == index) return int(i);
  return -1;
}

UDatabaseRecord& UDatabaseManagement::appendRecord(int index) {
  RecordsArray.push_back(std::make_unique<UDatabaseRecord>(index, &dialogs_));
  return *RecordsArray.back();
}

int UDatabaseManagement::freeIndex() const {
  int index = 0;
  while (positionOf(index) >= 0) ++index;
  return index;
}

void UDatabaseManagement::startAfresh() {
  cancelPause();
  OutgoingMsgList.clear();
  outgoingIndexes.clear();
  tcpIndexs.clear();
  crcRefusedSlots_.clear();
  IsAddOnActive = false;
  DBstatus = dbIdle;
}

bool UDatabaseManagement::passwordIsDigits() {
  if (isDevicePassword(host_.FirstPassHID())) return true;
  tell(Texts::passwordDigitsOnly_str(), Icon::Warning);
  return false;
}

QString UDatabaseManagement::passwordOrEmpty() const { return host_.FirstPassHID(); }

// "writeparam:<count>,<password>\r"; false when it was not sent, the window then back in
// `stateOnFailure`'s hands.
bool UDatabaseManagement::sendWriteEnable(int count, int stateOnFailure) {
  if (!passwordIsDigits()) {
    DBstatus = stateOnFailure;
    IsAddOnActive = false;
    return false;
  }
  const QByteArray command = "writeparam:" + QByteArray::number(count) + ',' + passwordOrEmpty().toLatin1() + '\r';
  if (host_.WriteToHid(command)) return true;
  DBstatus = stateOnFailure;
  IsAddOnActive = false;
  ConnectionStatus(false);
  return false;
}

QByteArray UDatabaseManagement::writeCommand(int index, uint8_t crc, const sRecordUserInfo_v2& record) const {
  const UserRecordBytes image = UserRecordImage(record, CheckByte::Zero);
  QByteArray bytes(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
  if (RecordsLength > bytes.size()) bytes.append(QByteArray(RecordsLength - bytes.size(), '\0'));
  return "dwrite:" + QByteArray::number(index) + ':' + QByteArray::number(crc) + ':' + bytes.toHex().toUpper() + '\r';
}

// Sends the command at the head of the queue; a link that does not take it ends the operation.
bool UDatabaseManagement::sendFirstQueued() {
  if (host_.WriteToHid(OutgoingMsgList.first())) {
    Request_timer.start();
    return true;
  }
  return false;
}

void UDatabaseManagement::sendNext() {
  if (OutgoingMsgList.isEmpty()) {
    endOperation(StatusCode::DatabaseWritten);
    return;
  }
  if (sendFirstQueued()) {
    connection_.progressDone = connection_.progressTotal - int(OutgoingMsgList.size());
    connection_.progressChanged = 1;
    connection_.statusChanged = 1;
    return;
  }
  ConnectionStatus(false);
  OutgoingMsgList.clear();
  endOperation(StatusCode::NoResponse);  // the link is gone
}

void UDatabaseManagement::endOperation(int status) {
  Request_timer.stop();
  IsAddOnActive = false;
  DBstatus = dbIdle;
  connection_.setStatus(status);
}

void UDatabaseManagement::endWithMessage(int textIndex, int status) {
  OutgoingMsgList.clear();
  endOperation(status);
  tellDatabase(textIndex, Icon::Error);
}

// ---- pauses: a continuation no reply overtakes

void UDatabaseManagement::afterPause(int ms, std::function<void()> step) {
  pausedStep_ = std::move(step);
  Pause_timer.start(ms);
}

void UDatabaseManagement::cancelPause() {
  Pause_timer.stop();
  pausedStep_ = nullptr;
  held_.clear();
}

void UDatabaseManagement::Pause_timer_Tick() {
  Pause_timer.stop();
  std::function<void()> step = std::move(pausedStep_);
  pausedStep_ = nullptr;
  handling_ = true;
  if (step) step();
  handling_ = false;
  handleHeldReplies();
}

// What came during a pause or a dialog is handled now, in order, unless another pause began.
void UDatabaseManagement::handleHeldReplies() {
  while (!held_.isEmpty() && !Pause_timer.isActive()) {
    const HeldReply reply = held_.takeFirst();
    handling_ = true;
    handleReply(reply.data, reply.delay);
    handling_ = false;
  }
}

// ---- replies

void UDatabaseManagement::ParseMsg(const QByteArray& data, int delay) {
  if (handling_ || Pause_timer.isActive()) {
    held_.append({data, delay});
    return;
  }
  held_.append({data, delay});
  handleHeldReplies();
}

void UDatabaseManagement::handleReply(const QByteArray& data, int delay) {
  try {
    if (startsWith(data, "FILEInfo->")) fileInformation(data);
    else if (startsWith(data, "rfn:")) { if (DBstatus == dbReading) readPiece(data); }
    else if (startsWith(data, "rfc:")) { if (isWritingState(DBstatus)) currentContent(data); }
    else if (startsWith(data, "writeparam:de")) {
      if (DBstatus == dbDeleting) {
        endOperation(StatusCode::DatabaseWritten);
        DatabaseCleared();
      }
    } else if (startsWith(data, "dwrite:ok")) { if (isWritingState(DBstatus)) writeAcknowledged(data, delay); }
    else if (startsWith(data, "dwrite:busy")) busy();
    else if (startsWith(data, "ropen:bus")) endWithMessage(36, StatusCode::DatabaseWritten);
    else if (startsWith(data, "dwrite:error")) { if (isWritingState(DBstatus)) writeRefused(data); }
    else if (startsWith(data, "dwrite:pass")) {
      if (sendWriteEnable(1, dbIdle)) Request_timer.start();
    } else if (startsWith(data, "writeparam:ok")) writeEnableAccepted();
  } catch (const std::exception& e) {
    ErrorToFile(QStringLiteral("UDatabaseManagement: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

void UDatabaseManagement::fileInformation(const QByteArray& data) {
  const QByteArray text = data.trimmed();
  const qsizetype size = text.indexOf("->rfilesize:");
  const qsizetype used = text.indexOf(",used:");
  const qsizetype length = text.indexOf(",recsize:");
  std::optional<int> bytes, records, recordLength;
  if (size >= 0 && used > size && length > used) {
    bytes = numberOf(text.mid(size + 12, used - size - 12));
    records = numberOf(text.mid(used + 6, length - used - 6));
    recordLength = numberOf(text.mid(length + 9));
  }
  // An announced length the records cannot have refuses the read, and nothing shown is emptied.
  if (!bytes || !records || !recordLength || *bytes < 0 || *records < 0 || *recordLength <= 0 ||
      *recordLength > kMaxRecordLength) {
    ErrorToFile(QStringLiteral("User database information refused: %1").arg(QString::fromLatin1(text.left(64))));
    endOperation(StatusCode::ReadFailed);
    return;
  }
  Request_timer.stop();
  RecordsCount = *records;
  RecordsLength = *recordLength;
  MaxRecordsCount = *bytes / *recordLength;
  dtable.clear();
  RecordsArray.clear();
  pendingRecords = RecordsCount;
  DBstatus = dbIdle;
  if (RecordsCount == 0) {
    connection_.setStatus(StatusCode::DatabaseRead);
    tell(Texts::DataEmpty(), Icon::Information);
    ConnectionStatus(true);
    return;
  }
  connection_.setProgress(RecordsCount, 0);
  connection_.setStatus(StatusCode::ReadingDatabase);
  DBstatus = dbReading;
  Request_timer.start();
}

void UDatabaseManagement::readPiece(const QByteArray& data) {
  const std::optional<Piece> piece = pieceOf(data);
  if (!piece) {
    ErrorToFile(QStringLiteral("User database piece refused: %1").arg(QString::fromLatin1(data.trimmed().left(64))));
    return;
  }
  Request_timer.stop();
  UDatabaseRecord* record = recordOf(piece->index);
  if (!record) record = &appendRecord(piece->index);
  record->ParseIncomingMsg(piece->hex, piece->offset, RecordsLength, kRecordPlainRead, DBstatus, IsAddOnActive);
  if (piece->offset + kPieceBytes < RecordsLength) {
    Request_timer.start();
    return;
  }
  --pendingRecords;
  connection_.setProgress(RecordsCount, RecordsCount - pendingRecords);
  if (pendingRecords > 0) {
    Request_timer.start();
    return;
  }
  // The read is over: nothing more is awaited, and the rows follow once the device has paused.
  DBstatus = dbIdle;
  afterPause(kGridFillPauseMs, [this] {
    fillGrid([this] {
      connection_.setStatus(StatusCode::DatabaseRead);
      ConnectionStatus(true);
    });
  });
}

// Every record into the grid in list order, pausing 1 ms after the 1st, 26th, 51st... record.
void UDatabaseManagement::fillGrid(std::function<void()> then) { fillGridFrom(0, std::move(then)); }

void UDatabaseManagement::fillGridFrom(std::size_t position, std::function<void()> then) {
  for (; position < RecordsArray.size(); ++position) {
    UploadRecordToDataTable(RecordsArray[position]->Index());
    if (position % kGridRowsPerPause == 0 && position + 1 < RecordsArray.size()) {
      afterPause(1, [this, position, then = std::move(then)]() mutable { fillGridFrom(position + 1, std::move(then)); });
      return;
    }
  }
  then();
}

void UDatabaseManagement::confirmSlot(UDatabaseRecord& record) {
  const int index = record.Index();
  switch (DBstatus) {
    case dbWriting: record.ConfirmPendingChanges(); break;
    case dbDeleting: removeRecordAndRow(index); break;
    case dbWritingFile: {
      record.ConfirmPendingChanges();
      const QString number = UserNumber(record.GetPendingConfig());
      if (number.isEmpty() || number == QLatin1String("#")) removeRecordAndRow(index);
      else UploadRecordToDataTable(index);
      break;
    }
    default: break;
  }
}

void UDatabaseManagement::writeAcknowledged(const QByteArray& data, int delay) {
  Request_timer.stop();
  const QList<QByteArray> fields = data.trimmed().split(':');
  // Without an index the acknowledgement is the one of the command at the head of the queue.
  int index = fields.size() >= 3 ? numberOf(fields[2]).value_or(-1) : -1;
  if (fields.size() < 3 && !OutgoingMsgList.isEmpty()) index = slotOfCommand(OutgoingMsgList.first());
  if (!OutgoingMsgList.isEmpty()) OutgoingMsgList.removeFirst();
  IsAddOnActive = false;
  if (UDatabaseRecord* record = recordOf(index)) confirmSlot(*record);
  afterPause(delay, [this] { sendNext(); });
}

void UDatabaseManagement::writeRefused(const QByteArray& data) {
  Request_timer.stop();
  const int slot = OutgoingMsgList.isEmpty() ? -1 : slotOfCommand(OutgoingMsgList.first());
  if (!OutgoingMsgList.isEmpty()) OutgoingMsgList.removeFirst();
  const QList<QByteArray> fields = data.trimmed().split(':');
  const QByteArray reason = fields.size() >= 3 ? fields[2] : QByteArray();
  if (reason.startsWith("crc") && !crcRefusedSlots_.contains(slot)) {
    crcRefusedSlots_ << slot;
    Request_timer.start();  // the slot's current content comes as "rfc:" pieces
  } else if (reason.startsWith("idx")) {
    endWithMessage(1, StatusCode::DatabaseWritten);
  } else {
    // No reason, an unknown one, or a slot refused for its CRC a second time.
    endWithMessage(37, StatusCode::DatabaseWritten);
  }
}

void UDatabaseManagement::currentContent(const QByteArray& data) {
  Request_timer.stop();
  const std::optional<Piece> piece = pieceOf(data);
  UDatabaseRecord* record = piece ? recordOf(piece->index) : nullptr;
  if (!record) {
    Request_timer.start();
    return;
  }
  const int result = record->ParseIncomingMsg(piece->hex, piece->offset, RecordsLength, kRecordCheckBeforeWrite,
                                              DBstatus, IsAddOnActive);
  const int index = record->Index();
  switch (result) {
    case RecordOverwrite:
      IsAddOnActive = false;
      OverwriteDeviceRecord(positionOf(index));
      break;
    case RecordKeepDevice:
      IsAddOnActive = false;
      record->LoadConfig(record->DeviceCopy(), 1);
      UploadRecordToDataTable(index);
      break;
    case RecordSlotTaken: {
      IsAddOnActive = true;
      // The slot is another user's: it keeps the device's record, and ours goes to a free slot.
      const sRecordUserInfo_v2 ours = record->GetPendingConfig();
      record->LoadConfig(record->DeviceCopy(), 1);
      record->SetPending(false);
      UploadRecordToDataTable(index);
      afterPause(kConflictPauseMs, [this, ours] { AddNewRecord(1, ours); });
      return;
    }
    default:
      Request_timer.start();
      return;
  }
  if (piece->offset + kPieceBytes >= RecordsLength) afterPause(kConflictPauseMs, [this] { sendNext(); });
  else Request_timer.start();
}

void UDatabaseManagement::OverwriteDeviceRecord(int position) {
  if (position < 0 || position >= int(RecordsArray.size())) return;
  const UDatabaseRecord& record = *RecordsArray[position];
  OutgoingMsgList.prepend(writeCommand(record.Index(), record.Crc(), record.GetPendingConfig()));
}

void UDatabaseManagement::busy() {
  endWithMessage(36, StatusCode::DatabaseWritten);
  for (std::size_t i = RecordsArray.size(); i-- > 0;)
    if (RecordsArray[i]->IsPending()) removeRecordAndRow(RecordsArray[i]->Index());
  RewriteDataTableNo();
}

void UDatabaseManagement::writeEnableAccepted() {
  Request_timer.stop();
  switch (DBstatus) {
    case dbWriting:
      if (IsAddOnActive) AddNewRecord(0, EmptyUserRecord());
      else SaveModifications();
      break;
    case dbWritingFile: SaveFileEntriesToDevice(); break;
    case dbDeleting: DeleteRecord(); break;
    default: break;
  }
}

void UDatabaseManagement::Request_timer_Tick() {
  Request_timer.stop();
  cancelPause();
  OutgoingMsgList.clear();
  outgoingIndexes.clear();
  tcpIndexs.clear();
  IsAddOnActive = false;
  DBstatus = dbIdle;
  tellDatabase(10, Icon::Warning);
  showPendingLabel();
  connection_.setStatus(StatusCode::NoResponse);
}

void UDatabaseManagement::WriteEnableUnanswered() {
  // Only a write enable is watched by the main window's watchdog; the window's own covers the rest.
  if (DBstatus == dbIdle || Request_timer.isActive() || Pause_timer.isActive()) return;
  startAfresh();
  host_.DevicePageStatus(true);
}

void UDatabaseManagement::showPendingLabel() {
  controls_.showConnectionLabel(Texts::database(9) + QStringLiteral(": ") + Texts::Pending_str().toUpper(),
                                QStringLiteral("royalblue"));
}

// ---- what the page starts

bool UDatabaseManagement::IsMaxRecordsReached() const { return int(RecordsArray.size()) > MaxRecordsCount; }

void UDatabaseManagement::ReadingDeviceDB() { Request_timer.start(); }

void UDatabaseManagement::UDatabaseAddNewRecord() {
  startAfresh();
  if (IsMaxRecordsReached()) {
    tellDatabase(0, Icon::Warning);
    return;
  }
  // A record added unseen would never be written and would vanish with the next read.
  if (!connected()) {
    tellDatabase(5, Icon::Information);
    return;
  }
  DBstatus = dbWriting;
  IsAddOnActive = true;
  if (!overUsb()) {
    TCPWritingRecords();
    return;
  }
  if (sendWriteEnable(1, dbIdle)) host_.startCommandWatchdog(kWriteEnableTimeoutMs);
}

void UDatabaseManagement::UDatabaseDeleteRecord() {
  startAfresh();
  if (!connected()) {
    DeleteRecord();
    return;
  }
  DBstatus = dbDeleting;
  if (!overUsb()) {
    DeleteRecord();
    return;
  }
  if (sendWriteEnable(1, dbIdle)) host_.startCommandWatchdog(kWriteEnableTimeoutMs);
}

void UDatabaseManagement::UDatabaseSaveRecordsToDevice() {
  startAfresh();
  DBstatus = dbWriting;
}

bool UDatabaseManagement::HID_DataPASS() {
  if (!overUsb()) {
    DBstatus = dbWriting;
    SaveModifications();
    return true;
  }
  host_.DevicePageStatus(false);
  const int rows = dtable.rowCount();
  if (!sendWriteEnable(rows * std::max(RecordsLength, int(kUserRecordSize)), dbIdle)) {
    host_.DevicePageStatus(true);
    return false;
  }
  host_.startCommandWatchdog(kWriteEnableTimeoutMs);
  return true;
}

// ---- the operations

void UDatabaseManagement::AddNewRecord(int mode, const sRecordUserInfo_v2& given) {
  host_.DevicePageStatus(false);
  OutgoingMsgList.clear();
  outgoingIndexes.clear();
  IsAddOnActive = false;
  DBstatus = dbIdle;
  const int index = freeIndex();
  sRecordUserInfo_v2 record = given;
  if (mode == 0) {
    record.relayNr = 1;
    record.deleteTime = kUserTimeNone;
    record.ringCounter = kUserCounterNotSet;
    record.ringCounterStatus = kUserCounterNotSet;
    QStringList numbers;
    for (int row = 0; row < dtable.rowCount(); ++row) numbers << dtable.text(row, UserGrid::TelNumber);
    if (int(RecordsArray.size()) < MaxRecordsCount) {
      const UDatabaseDialogs::NewEntry entry = dialogs_.RequestDBentryInfo(numbers);
      if (entry.proceed) {
        QString number = entry.number;
        if (!dualPhoneFormat && number.startsWith(u'+')) number.remove(0, 1);
        SetUserNumber(record, number.left(14));
        SetUserName(record, entry.name.left(15));
        mode = 1;
      }
    } else {
      tellDatabase(1, Icon::Error);
    }
  }
  if (mode == 1) {
    UDatabaseRecord& added = appendRecord(index);
    added.LoadConfig(record, 0);
    added.LoadConfig(record, 1);
    added.SetPending(true);
    added.SetCrc(kFreeSlotCrc);
    UploadRecordToDataTable(index);
    if (connected() && overUsb()) {
      OutgoingMsgList << writeCommand(index, kFreeSlotCrc, record);
      if (sendFirstQueued()) {
        DBstatus = dbWriting;
        connection_.setProgress(1, 0);
        connection_.setStatus(StatusCode::Writing);
        IsAddOnActive = true;
      } else {
        OutgoingMsgList.clear();
        ConnectionStatus(false);
        host_.DevicePageStatus(true);
      }
    } else if (connected()) {
      DBstatus = dbWriting;
      IsAddOnActive = true;
      outgoingIndexes << index;
      connection_.progressTotal = int(outgoingIndexes.size());
      PrepareTCPWritePackets();
    } else {
      host_.DevicePageStatus(true);
    }
  } else {
    host_.DevicePageStatus(true);
  }
}

void UDatabaseManagement::DeleteRecord() {
  OutgoingMsgList.clear();
  outgoingIndexes.clear();
  IsAddOnActive = false;
  DBstatus = dbIdle;
  bool anyChecked = false;
  QList<int> localOnly;
  for (int row = 0; row < dtable.rowCount(); ++row) {
    if (!dtable.checked(row, UserGrid::RemoveOrNot)) continue;
    anyChecked = true;
    const int index = dtable.recordIndexOf(row);
    UDatabaseRecord* record = index < 0 ? nullptr : recordOf(index);
    if (!connected()) {
      localOnly << index;
    } else if (record) {
      record->LoadConfig(EmptyUserRecord(), 1);
      if (overUsb()) OutgoingMsgList << writeCommand(index, record->Crc(), EmptyUserRecord());
      else outgoingIndexes << index;
    }
  }
  if (!anyChecked) {
    tellDatabase(8, Icon::Information);
    return;
  }
  if (connected() && overUsb() && !OutgoingMsgList.isEmpty()) {
    if (sendFirstQueued()) {
      DBstatus = dbDeleting;
      connection_.setProgress(int(OutgoingMsgList.size()), 0);
      connection_.setStatus(StatusCode::Writing);
      host_.DevicePageStatus(false);
    } else {
      ConnectionStatus(false);
      OutgoingMsgList.clear();
      if (prompts().confirm(Texts::database(7), Texts::information_str())) DeleteRecord();
    }
  } else if (connected() && !overUsb() && !outgoingIndexes.isEmpty()) {
    host_.DevicePageStatus(false);
    DBstatus = dbDeleting;
    connection_.progressTotal = int(outgoingIndexes.size());
    PrepareTCPWritePackets();
  }
  for (const int index : localOnly)
    if (index >= 0) removeRecordAndRow(index);
  if (!localOnly.isEmpty()) RewriteDataTableNo();
}

void UDatabaseManagement::DeleteAllRecords() {
  startAfresh();
  if (!prompts().confirm(Texts::database(6), Texts::information_str())) return;
  if (connected() && overUsb()) {
    if (!passwordIsDigits()) return;
    if (host_.WriteToHid("writeparam:0," + passwordOrEmpty().toLatin1() + '\r')) {
      Request_timer.start();
      DBstatus = dbDeleting;
      host_.DevicePageStatus(false);
    } else {
      ConnectionStatus(false);
    }
  } else if (connected()) {
    if (host_.RemoteDeleteDatabase()) DBstatus = dbDeleting;
  } else {
    DatabaseCleared();
  }
}

void UDatabaseManagement::SaveModifications() {
  startAfresh();
  for (int row = 0; row < dtable.rowCount(); ++row) {
    const int index = dtable.recordIndexOf(row);
    UDatabaseRecord* record = index < 0 ? nullptr : recordOf(index);
    if (!record) {
      ErrorToFile(QStringLiteral("SaveModifications: Wrong Index(%1)").arg(index));
      continue;
    }
    // A row is written only when its cells differ from what its device copy shows.
    if (rowMatchesDeviceCopy(row, *record)) continue;
    const UserRowRecord read = ReadDataTableLine(row);
    if (read.refusal != UserRowRefusal::None) {
      OutgoingMsgList.clear();
      outgoingIndexes.clear();
      tell(Texts::UserRowRefused_str()
               .arg(row + 1)
               .arg(read.refusal == UserRowRefusal::Date ? Texts::WrongUserDate_str() : Texts::WrongUserNumber_str()),
           Icon::Warning);
      host_.DevicePageStatus(true);
      return;
    }
    record->LoadConfig(read.record, 1);
    if (record->IsPendingTheSame()) continue;
    if (overUsb()) OutgoingMsgList << writeCommand(index, record->Crc(), read.record);
    else outgoingIndexes << index;
  }
  if (overUsb() && !OutgoingMsgList.isEmpty()) {
    if (sendFirstQueued()) {
      DBstatus = dbWriting;
      connection_.setProgress(int(OutgoingMsgList.size()), 0);
      connection_.setStatus(StatusCode::Writing);
      host_.DevicePageStatus(false);
    } else {
      ConnectionStatus(false);
      tellDatabase(5, Icon::Information);
      OutgoingMsgList.clear();
      host_.DevicePageStatus(true);
    }
  } else if (!overUsb() && !outgoingIndexes.isEmpty()) {
    DBstatus = dbWriting;
    host_.DevicePageStatus(false);
    connection_.progressTotal = int(outgoingIndexes.size());
    PrepareTCPWritePackets();
  } else {
    tellDatabase(4, Icon::Information);
    host_.DevicePageStatus(true);
  }
}

// ---- the grid

UserRowTexts UDatabaseManagement::rowTexts(int row) const {
  UserRowTexts texts;
  texts.number = dtable.text(row, UserGrid::TelNumber);
  texts.name = dtable.text(row, UserGrid::UserName);
  texts.relay = dtable.text(row, UserGrid::RelayNr);
  for (int k = 1; k <= UserGrid::kSchedulers; ++k) texts.schedulers[k - 1] = dtable.checked(row, UserGrid::scheduler(k));
  for (int i = 0; i < UserGrid::kTimeFields; ++i) texts.validUntil[i] = dtable.text(row, UserGrid::DeleteTimeYear + i);
  texts.ringCounter = dtable.text(row, UserGrid::RingCounter);
  texts.ringCounterStatus = dtable.text(row, UserGrid::RingCounterStatus);
  return texts;
}

bool UDatabaseManagement::rowMatchesDeviceCopy(int row, const UDatabaseRecord& record) const {
  const UserRowTexts shown = rowTexts(row);
  const UserRowTexts device = UserRowOfRecord(record.DeviceCopy(), Texts::both_str());
  return shown.number == device.number && shown.name == device.name && shown.relay == device.relay &&
         shown.schedulers == device.schedulers && shown.validUntil == device.validUntil &&
         shown.ringCounter == device.ringCounter && shown.ringCounterStatus == device.ringCounterStatus;
}

UserRowRecord UDatabaseManagement::ReadDataTableLine(int row) {
  UserRowRecord read = UserRecordOfRow(rowTexts(row), dualPhoneFormat, Texts::both_str());
  if (read.refusal == UserRowRefusal::Date)  // the cells stay for the user to mend
    ErrorToFile(QStringLiteral("ReadDataTableLine: row %1 has no real valid-until date").arg(row + 1));
  return read;
}

void UDatabaseManagement::UploadRecordToDataTable(int index) {
  const UDatabaseRecord* record = recordOf(index);
  if (!record) return;
  int row = dtable.rowOfRecordIndex(index);
  if (row < 0) row = dtable.appendRow();
  const UserRowTexts texts = UserRowOfRecord(record->DeviceCopy(), Texts::both_str());
  dtable.setText(row, UserGrid::No, QString::number(row + 1));
  dtable.setText(row, UserGrid::RecordIndex, QString::number(index));
  dtable.setText(row, UserGrid::TelNumber, texts.number);
  dtable.setText(row, UserGrid::UserName, texts.name);
  dtable.setText(row, UserGrid::RelayNr, texts.relay);
  for (int k = 1; k <= UserGrid::kSchedulers; ++k) dtable.setChecked(row, UserGrid::scheduler(k), texts.schedulers[k - 1]);
  for (int i = 0; i < UserGrid::kTimeFields; ++i) dtable.setText(row, UserGrid::DeleteTimeYear + i, texts.validUntil[i]);
  dtable.setText(row, UserGrid::RingCounter, texts.ringCounter);
  dtable.setText(row, UserGrid::RingCounterStatus, texts.ringCounterStatus);
}

void UDatabaseManagement::RemoveRecordFromDataTable(int index) {
  dtable.removeRow(dtable.rowOfRecordIndex(index));
  const int position = positionOf(index);
  if (position >= 0) RecordsArray.erase(RecordsArray.begin() + position);
}

void UDatabaseManagement::removeRecordAndRow(int index) {
  RemoveRecordFromDataTable(index);
  RewriteDataTableNo();
}

void UDatabaseManagement::RewriteDataTableNo() { dtable.renumber(); }

void UDatabaseManagement::DatabaseCleared() {
  dtable.clear();
  RecordsArray.clear();
}

void UDatabaseManagement::ConnectionStatus(bool status) {
  DatabaseMode = status ? 1 : 0;
  const QString word = status ? Texts::Connected_str() : Texts::DisConnectStatus_str();
  controls_.showConnectionLabel(Texts::database(9) + QStringLiteral(": ") + word.toUpper(),
                                status ? QStringLiteral("green") : QStringLiteral("brown"));
  if (status) {
    for (int button = 0; button < UDatabaseControls::kButtons; ++button)
      controls_.setButtonEnabled(UDatabaseControls::Button(button), true);
    controls_.showHint(false);
  } else {
    controls_.setButtonEnabled(UDatabaseControls::SaveToDevice, false);
  }
}

void UDatabaseManagement::setVisible(bool visible) {
  visible_ = visible;
  if (!visible) {
    controls_.hideConnectionLabel();
    return;
  }
  // The window's own rows, edits and all: no other window's rows are ever shown here.
  controls_.showGrid(&dtable);
  const bool usable = connected() || dtable.rowCount() > 0;
  for (int button = 0; button < UDatabaseControls::kButtons; ++button) {
    const auto which = UDatabaseControls::Button(button);
    controls_.setButtonEnabled(which, usable && (which != UDatabaseControls::SaveToDevice || connected()));
  }
  controls_.showHint(!usable);
}
