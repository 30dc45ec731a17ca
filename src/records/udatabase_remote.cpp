// The user database window over the remote link: slot entries in binary packets, one packet in
// flight at a time, and the five results the remote connection reports.
#include "records/udatabase_management.h"

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/state_block.h"
#include "core/status_codes.h"
#include "texts/texts.h"

namespace {
constexpr int kRemoteRecordLength = 52;
// With 54 bytes per entry, 512 / 54 gives at most nine whole entries, 486 bytes, in a packet.
constexpr int kPacketBytes = 512;
constexpr int kIndexBytes = 2;

void tellInformation(int textIndex) {
  prompts().showMessage(Texts::database(textIndex), Texts::information_str(), Prompts::Icon::Information);
}

// An entry: the slot, little-endian, then the pending copy with a counter status that is not set
// sent as the counter, and the CRC-8 of the bytes before the last.
QByteArray entryOf(int index, sRecordUserInfo_v2 record) {
  // The record is a by-value copy, so this substitution reaches the packet but leaves the slot's
  // pending copy as it was.
  if (record.ringCounterStatus == kUserCounterNotSet) record.ringCounterStatus = record.ringCounter;
  const UserRecordBytes image = UserRecordImage(record, CheckByte::Crc);
  QByteArray entry;
  // Low byte first, matching how RemoteDatabaseData reads it back: slot 300 goes out as 0x2C,
  // 0x01.
  entry.append(char(index & 0xFF)).append(char((index >> 8) & 0xFF));
  entry.append(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
  return entry;
}
}  // namespace

void UDatabaseManagement::RemoteDatabaseInfo(bool hasPackets, int recordLength, int maxRecords) {
  // Entries are read and written as 52-byte records; another length would run past them.
  if (recordLength != kRemoteRecordLength || maxRecords < 0) {
    ErrorToFile(QStringLiteral("Remote user database refused: record length %1, %2 records")
                    .arg(recordLength)
                    .arg(maxRecords));
    connection_.setStatus(StatusCode::ReadFailed);
    ConnectionStatus(false);
    return;
  }
  // RemoteDatabaseData needs this length to split its entries, so it has to be stored before the
  // first data arrives.
  RecordsLength = recordLength;
  MaxRecordsCount = maxRecords;
  // When packets follow, the status and the connected state are left to RemoteDatabaseData, which
  // sets them once the last piece is in.
  if (hasPackets) return;
  connection_.setStatus(StatusCode::DatabaseRead);
  prompts().showMessage(Texts::DataEmpty(), Texts::information_str(), Prompts::Icon::Information);
  ConnectionStatus(true);
}

void UDatabaseManagement::RemoteDatabaseData(bool isComplete, const QByteArray& entries) {
  if (RecordsLength > 0) {
    const int entryBytes = RecordsLength + kIndexBytes;
    // The stride is 54 bytes: the two-byte slot, then the record. The bound admits whole entries
    // only, so of 120 bytes two entries are read and the last 12 bytes are dropped.
    for (qsizetype at = 0; at + entryBytes <= entries.size(); at += entryBytes) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(entries.constData() + at);
      const int index = bytes[0] | (bytes[1] << 8);
      UDatabaseRecord* record = recordOf(index);
      // A slot seen before is updated in place, so a repeated entry replaces the earlier device
      // copy instead of adding a second record.
      if (!record) record = &appendRecord(index);
      record->LoadConfig(UserRecordFromBytes(std::span<const uint8_t>(bytes + kIndexBytes, kUserRecordSize)), 0);
    }
  }
  if (!isComplete) return;
  // The length is still zero if no description of the database was accepted; the entries were then
  // skipped above and the read counts as failed.
  if (RecordsLength <= 0) {
    connection_.setStatus(StatusCode::ReadFailed);
    ConnectionStatus(false);
    return;
  }
  // Success is reported from the continuation, so the window turns connected only after the grid
  // has its rows.
  fillGrid([this] {
    connection_.setStatus(StatusCode::DatabaseRead);
    ConnectionStatus(true);
  });
}

void UDatabaseManagement::RemoteDatabaseBusy() {
  tellInformation(36);
  ConnectionStatus(false);
  IsAddOnActive = false;
  DBstatus = dbIdle;
  connection_.setStatus(StatusCode::DatabaseWritten);
}

void UDatabaseManagement::RemoteDatabaseDeleteState(bool ok) {
  if (!ok) {
    tellInformation(35);
    connection_.setStatus(StatusCode::WriteFailed);
    DBstatus = dbIdle;
    return;
  }
  // A success that arrives in another state must not clear the database.
  if (DBstatus != dbDeleting) return;
  connection_.setStatus(StatusCode::DatabaseWritten);
  DatabaseCleared();
  DBstatus = dbIdle;
}

void UDatabaseManagement::RemoteDatabaseWriteState(bool ok) {
  if (!ok) {
    tellInformation(34);
    connection_.setStatus(StatusCode::WriteFailed);
    DBstatus = dbIdle;
    return;
  }
  if (DBstatus != dbDeleting && DBstatus != dbWriting && DBstatus != dbWritingFile) return;
  // The acknowledgement covers the whole packet, so each slot sent in it is confirmed; a slot
  // whose record is gone by now is passed over.
  for (const int index : tcpIndexs)
    if (UDatabaseRecord* record = recordOf(index)) confirmSlot(*record);
  tcpIndexs.clear();
  // The next packet leaves only after this one is acknowledged, and the state stays as it is until
  // the queue is empty.
  if (!outgoingIndexes.isEmpty()) {
    PrepareTCPWritePackets();
    return;
  }
  connection_.setStatus(StatusCode::DatabaseWritten);
  DBstatus = dbIdle;
}

void UDatabaseManagement::PrepareTCPWritePackets() {
  // Twenty queued slots go out as packets of nine, nine and two.
  const int count = std::min(int(outgoingIndexes.size()), kPacketBytes / (kRemoteRecordLength + kIndexBytes));
  QByteArray packet;
  for (int i = 0; i < count; ++i) {
    const int index = outgoingIndexes.takeFirst();
    const UDatabaseRecord* record = recordOf(index);
    if (!record) continue;  // removed meanwhile: nothing to write
    packet += entryOf(index, record->GetPendingConfig());
    // Remembered until the reply, because the result carries only success or failure and no slot
    // numbers.
    tcpIndexs << index;
  }
  if (host_.RemoteWriteDatabase(packet)) {
    // Slots in this packet have already left the queue: with a total of 20 and 11 still queued,
    // the position shown is 8.
    connection_.setProgress(connection_.progressTotal,
                            connection_.progressTotal - int(outgoingIndexes.size()) - 1);
    connection_.setStatus(StatusCode::Writing);
    host_.DevicePageStatus(false);
    return;
  }
  ConnectionStatus(false);
  host_.DevicePageStatus(true);
  DBstatus = dbIdle;
}

// Works only while connected and in the writing state; the add-on flag then decides between adding
// a new record and saving the changed ones.
void UDatabaseManagement::TCPWritingRecords() {
  if (!connected() || DBstatus != dbWriting) return;
  if (IsAddOnActive) AddNewRecord(0, EmptyUserRecord());
  else SaveModifications();
}
