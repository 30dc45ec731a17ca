// The user database window's import of a user list file, its entry check and parser, the two ways
// of merging, and the write of the merged records.
#include "records/udatabase_management.h"

#include <QFileInfo>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/state_block.h"
#include "core/status_codes.h"
#include "records/user_list_csv.h"
#include "texts/texts.h"

namespace {
constexpr int kEntryFields = 18;
constexpr int kHeaderCharacters = 16;
constexpr int kUnknownCapacity = 2000;
constexpr uint8_t kFreeSlotCrc = 8;
constexpr int kDunviPages = 10;

void tellDatabase(int textIndex, Prompts::Icon icon, const QString& caption) {
  prompts().showMessage(Texts::database(textIndex), caption, icon);
}
}  // namespace

bool UDatabaseManagement::IsValidFileEntry(const QStringList& fields) {
  return fields.size() == kEntryFields && !fields[1].isEmpty();
}

UserRowRecord UDatabaseManagement::ParseFileEntrie(const QStringList& fields) const {
  UserRowTexts texts;
  texts.name = fields.value(0);
  texts.number = fields.value(1);
  texts.relay = deviceType == kDunviPages ? QStringLiteral("1") : fields.value(2);
  for (int k = 0; k < UserGrid::kSchedulers; ++k) texts.schedulers[k] = fields.value(3 + k) == QLatin1String("1");
  for (int i = 0; i < UserGrid::kTimeFields; ++i) texts.validUntil[i] = fields.value(11 + i);
  texts.ringCounter = fields.value(16);
  texts.ringCounterStatus = fields.value(17);
  return UserRecordOfRow(texts, dualPhoneFormat, Texts::both_str());
}

void UDatabaseManagement::LoadFromFile(const QString& filename) {
  try {
    if (!QFileInfo::exists(filename)) return;
    QString error;
    const std::optional<QList<UserListCsv::Record>> lines = UserListCsv::readFile(filename, error);
    if (!lines) {
      prompts().showMessage(error, QStringLiteral("Warning"), Prompts::Icon::Warning);
      return;
    }
    if (lines->isEmpty() || lines->first().text.size() < kHeaderCharacters) {
      prompts().showMessage(Texts::CanNotUploadDatabase_str(), QStringLiteral("Error"), Prompts::Icon::Error);
      return;
    }
    // Entries whose date or number cannot be written are named together once the rest is in.
    QList<sRecordUserInfo_v2> entries;
    QStringList refused;
    for (qsizetype line = 1; line < lines->size(); ++line) {
      const QStringList& fields = (*lines)[line].fields;
      if (!IsValidFileEntry(fields)) continue;
      const UserRowRecord entry = ParseFileEntrie(fields);
      if (entry.refusal == UserRowRefusal::None) entries << entry.record;
      else
        refused << QStringLiteral("%1: %2").arg(line).arg(entry.refusal == UserRowRefusal::Date
                                                               ? Texts::WrongUserDate_str()
                                                               : Texts::WrongUserNumber_str());
    }
    if (MaxRecordsCount > 0 && entries.size() > MaxRecordsCount) entries.resize(MaxRecordsCount);
    if (entries.isEmpty()) {
      tellDatabase(3, Prompts::Icon::Warning, QStringLiteral("Warning"));
    } else {
      int choice = UDatabaseDialogs::AddAsNew;
      if (dtable.rowCount() > 0)
        choice = dialogs_.DatabaseLoadFromFile(Texts::database(23) + QStringLiteral(": ") + QString::number(entries.size()),
                                               Texts::database(24) + QStringLiteral(": ") + QString::number(dtable.rowCount()));
      if (choice == UDatabaseDialogs::AddAsNew && MaxRecordsCount > 0 && int(RecordsArray.size()) >= MaxRecordsCount) {
        tellDatabase(1, Prompts::Icon::Error, QStringLiteral("Error"));
        return;
      }
      if (choice == UDatabaseDialogs::Cancelled) {
        tellDatabase(2, Prompts::Icon::Warning, QStringLiteral("Warning"));
        return;
      }
      if (choice == UDatabaseDialogs::Overwrite) {
        for (std::size_t position = RecordsArray.size(); position-- > std::size_t(entries.size());) {
          UDatabaseRecord& surplus = *RecordsArray[position];
          if (connected()) surplus.LoadConfig(EmptyUserRecord(), 1);
          else removeRecordAndRow(surplus.Index());
        }
        for (qsizetype i = 0; i < entries.size(); ++i) OverwriteDatabase(entries[i], int(i));
      } else {
        for (int row = 0; row < dtable.rowCount(); ++row) {
          UDatabaseRecord* record = recordOf(dtable.recordIndexOf(row));
          const UserRowRecord read = ReadDataTableLine(row);
          if (record && read.refusal == UserRowRefusal::None) record->LoadConfig(read.record, 1);
        }
        const int limit = MaxRecordsCount > 0 ? MaxRecordsCount : kUnknownCapacity;
        for (const sRecordUserInfo_v2& entry : entries) {
          if (int(RecordsArray.size()) >= limit) break;
          bool inGrid = false;
          for (int row = 0; row < dtable.rowCount() && !inGrid; ++row)
            inGrid = dtable.text(row, UserGrid::TelNumber) == UserNumber(entry);
          if (!inGrid) AddNewToDatabase(entry);
        }
      }
    }
    if (!refused.isEmpty())
      prompts().showMessage(Texts::UserLinesRefused_str() + QLatin1Char('\n') + refused.join(QLatin1Char('\n')),
                            QStringLiteral("Warning"), Prompts::Icon::Warning);
    if (entries.isEmpty() || !connected()) return;
    // The merged records go to the device: over USB once it allows the write.
    startAfresh();
    DBstatus = dbWritingFile;
    if (!overUsb()) SaveFileEntriesToDevice();
    else if (sendWriteEnable(1, dbIdle)) host_.startCommandWatchdog(kWriteEnableTimeoutMs);
  } catch (const std::exception& e) {
    ErrorToFile(QStringLiteral("LoadFromFile: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

void UDatabaseManagement::OverwriteDatabase(const sRecordUserInfo_v2& record, int position) {
  if (position >= int(RecordsArray.size())) {
    addFromFile(record);
    return;
  }
  UDatabaseRecord& target = *RecordsArray[position];
  if (connected()) {
    target.LoadConfig(record, 1);
  } else {
    target.LoadConfig(record, 0);
    UploadRecordToDataTable(target.Index());
  }
}

void UDatabaseManagement::AddNewToDatabase(const sRecordUserInfo_v2& record) { addFromFile(record); }

// A new record at the smallest free slot: to be written when connected, else shown as it is.
void UDatabaseManagement::addFromFile(const sRecordUserInfo_v2& record) {
  UDatabaseRecord& added = appendRecord(freeIndex());
  added.LoadConfig(record, 1);
  added.LoadConfig(connected() ? EmptyUserRecord() : record, 0);
  added.SetCrc(kFreeSlotCrc);
  added.SetPending(true);
  UploadRecordToDataTable(added.Index());
}

void UDatabaseManagement::SaveFileEntriesToDevice() {
  OutgoingMsgList.clear();
  outgoingIndexes.clear();
  IsAddOnActive = false;
  DBstatus = dbIdle;
  host_.DevicePageStatus(false);
  if (!connected()) {
    host_.DevicePageStatus(true);
    return;
  }
  for (const auto& record : RecordsArray) {
    if (record->IsPendingTheSame()) continue;
    if (overUsb()) OutgoingMsgList << writeCommand(record->Index(), record->Crc(), record->GetPendingConfig());
    else outgoingIndexes << record->Index();
  }
  if (overUsb() && !OutgoingMsgList.isEmpty()) {
    if (sendFirstQueued()) {
      DBstatus = dbWritingFile;
      IsAddOnActive = true;
      connection_.setProgress(int(OutgoingMsgList.size()), 0);
      connection_.setStatus(StatusCode::Writing);
    } else {
      ConnectionStatus(false);
      host_.DevicePageStatus(true);
      tellDatabase(5, Prompts::Icon::Information, Texts::information_str());
      OutgoingMsgList.clear();
    }
  } else if (!overUsb() && !outgoingIndexes.isEmpty()) {
    DBstatus = dbWritingFile;
    connection_.progressTotal = int(outgoingIndexes.size());
    PrepareTCPWritePackets();
  } else {
    tellDatabase(4, Prompts::Icon::Information, Texts::information_str());
    host_.DevicePageStatus(true);
  }
}
