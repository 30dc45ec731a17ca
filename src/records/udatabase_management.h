#pragma once

// The user database of one connection and device type: the device's user records, their grid
// model, the write queue and the text protocol spoken over USB (and, in udatabase_remote.cpp, the
// packets of the remote link). The window is never shown itself: it drives the Users page's
// controls through UDatabaseControls, asks through UDatabaseDialogs and Prompts, and reaches the
// device through UDatabaseHost.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "records/udatabase_record.h"
#include "records/user_grid_model.h"
#include "records/user_row.h"
#include "remote/remote_windows.h"

struct ConnectionRecord;

// What the window needs of the main window.
class UDatabaseHost {
 public:
  virtual ~UDatabaseHost() = default;
  // Queues a command for the USB device; false when the link did not take it.
  virtual bool WriteToHid(const QByteArray& command) = 0;
  // The main window's command watchdog (timer10), armed while a write enable is awaited.
  virtual void startCommandWatchdog(int ms) = 0;
  virtual void DevicePageStatus(bool enabled) = 0;
  virtual QString FirstPassHID() const = 0;
  // The remote link's write packet and delete-all; false when not sent.
  virtual bool RemoteWriteDatabase(const QByteArray& packet) = 0;
  virtual bool RemoteDeleteDatabase() = 0;
};

// The Users page's controls, as the window drives them.
class UDatabaseControls {
 public:
  enum Button { SaveToDevice, AddNew, RemoveSelected, RemoveAll, LoadFile, SaveToFile, Find };
  static constexpr int kButtons = 7;
  virtual ~UDatabaseControls() = default;
  virtual void setButtonEnabled(Button button, bool enabled) = 0;
  virtual void showHint(bool shown) = 0;  // the label and picture that ask for a first load
  // The connection-state label, in a colour named as Qt names colours ("green", "brown"...).
  virtual void showConnectionLabel(const QString& text, const QString& colour) = 0;
  virtual void hideConnectionLabel() = 0;
  virtual void showGrid(UserGridModel* model) = 0;
};

// The add dialog and the import choice; the conflict dialog is the record's.
class UDatabaseDialogs : public UserRecordConflictDialog {
 public:
  struct NewEntry {
    bool proceed = false;
    QString number;
    QString name;
  };
  virtual NewEntry RequestDBentryInfo(const QStringList& telnumList) = 0;
  enum Choice { Cancelled = 0, Overwrite = 1, AddAsNew = 2 };
  virtual int DatabaseLoadFromFile(const QString& recFromFile, const QString& recInCt) = 0;
};

class UDatabaseManagement : public QObject, public RemoteDatabaseWindow {
  Q_OBJECT

 public:
  enum State { dbIdle = 0, dbReading = 2, dbDeleting = 3, dbWriting = 4, dbWritingFile = 5 };
  static constexpr int kReplyTimeoutMs = 25000;
  static constexpr int kWriteEnableTimeoutMs = 10000;
  static constexpr int kConflictPauseMs = 300;
  static constexpr int kGridFillPauseMs = 5;
  static constexpr int kGridRowsPerPause = 25;

  UDatabaseManagement(UDatabaseHost& host, UDatabaseControls& controls, UDatabaseDialogs& dialogs,
                      ConnectionRecord& record, int deviceType, int connectionId);
  ~UDatabaseManagement() override;

  int DeviceTipas() const { return deviceType; }
  int ConnectionId() const { return connectionId; }
  void PhoneFormatDualEnabled(bool enabled) { dualPhoneFormat = enabled; }
  void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  int state() const { return DBstatus; }
  bool connected() const { return DatabaseMode == 1; }
  int maxRecords() const { return MaxRecordsCount; }
  const UserGridModel& grid() const { return dtable; }
  UserGridModel& grid() { return dtable; }
  const std::vector<std::unique_ptr<UDatabaseRecord>>& records() const { return RecordsArray; }
  const QList<QByteArray>& queue() const { return OutgoingMsgList; }

  // ---- what the page's buttons start
  // "Add": the write enable, then the add dialog.
  void UDatabaseAddNewRecord();
  // "Remove Selected": the write enable, then the checked rows are deleted.
  void UDatabaseDeleteRecord();
  // "Save To Device": the state is writing, then the write enable; its "ok" saves the changes.
  void UDatabaseSaveRecordsToDevice();
  bool HID_DataPASS();
  void ReadingDeviceDB();  // the page sent "ropen:"
  bool IsMaxRecordsReached() const;

  // ---- the protocol
  // One user-database reply over USB and the pause to keep after an acknowledged write.
  void ParseMsg(const QByteArray& data, int delay);
  void AddNewRecord(int mode, const sRecordUserInfo_v2& record);
  void DeleteRecord();
  void DeleteAllRecords();
  void SaveModifications();
  void OverwriteDeviceRecord(int position);
  // The timers' ticks: the reply watchdog, and the end of a pause.
  void Request_timer_Tick();
  void Pause_timer_Tick();
  bool pauseRunning() const { return Pause_timer.isActive(); }
  // The main window's command watchdog ran out while this window awaited its write enable.
  void WriteEnableUnanswered();

  // ---- the grid
  void ConnectionStatus(bool status);
  void DatabaseCleared();
  void UploadRecordToDataTable(int index);
  void RemoveRecordFromDataTable(int index);
  void RewriteDataTableNo();
  // A grid row back into a record; the refusal says why it cannot be written.
  UserRowRecord ReadDataTableLine(int row);

  // ---- list files (udatabase_files.cpp)
  // Imports a user list file: its entries merged by overwriting the records in list order or
  // added as new records; connected, the merged records are then written.
  void LoadFromFile(const QString& filename);
  // An entry is a record of exactly 18 fields whose number is not empty.
  static bool IsValidFileEntry(const QStringList& fields);
  UserRowRecord ParseFileEntrie(const QStringList& fields) const;
  void OverwriteDatabase(const sRecordUserInfo_v2& record, int position);
  void AddNewToDatabase(const sRecordUserInfo_v2& record);
  void SaveFileEntriesToDevice();

  // ---- the remote link (udatabase_remote.cpp)
  void RemoteDatabaseInfo(bool hasPackets, int recordLength, int maxRecords) override;
  void RemoteDatabaseBusy() override;
  void RemoteDatabaseData(bool isComplete, const QByteArray& entries) override;
  void RemoteDatabaseDeleteState(bool ok) override;
  void RemoteDatabaseWriteState(bool ok) override;
  void PrepareTCPWritePackets();
  void TCPWritingRecords();
  const QList<int>& inFlight() const { return tcpIndexs; }

 private:
  bool overUsb() const { return connectionId == 0; }
  UDatabaseRecord* recordOf(int index);
  int positionOf(int index) const;
  UDatabaseRecord& appendRecord(int index);
  int freeIndex() const;
  // Clears what an operation the user starts may not inherit.
  void startAfresh();
  bool sendWriteEnable(int count, int stateOnFailure);
  QByteArray writeCommand(int index, uint8_t crc, const sRecordUserInfo_v2& record) const;
  void sendNext();
  bool sendFirstQueued();
  void endOperation(int status);
  void endWithMessage(int textIndex, int status);
  void afterPause(int ms, std::function<void()> step);
  void cancelPause();
  void handleReply(const QByteArray& data, int delay);
  void handleHeldReplies();
  void fileInformation(const QByteArray& data);
  void readPiece(const QByteArray& data);
  void writeAcknowledged(const QByteArray& data, int delay);
  void writeRefused(const QByteArray& data);
  void currentContent(const QByteArray& data);
  void busy();
  void writeEnableAccepted();
  void fillGrid(std::function<void()> then);
  void fillGridFrom(std::size_t position, std::function<void()> then);
  bool rowMatchesDeviceCopy(int row, const UDatabaseRecord& record) const;
  UserRowTexts rowTexts(int row) const;
  void removeRecordAndRow(int index);
  void showPendingLabel();
  bool passwordIsDigits();
  QString passwordOrEmpty() const;
  void confirmSlot(UDatabaseRecord& record);
  void addFromFile(const sRecordUserInfo_v2& record);

  UDatabaseHost& host_;
  UDatabaseControls& controls_;
  UDatabaseDialogs& dialogs_;
  ConnectionRecord& connection_;

  int deviceType;
  int connectionId;
  int MaxRecordsCount = 0;
  int RecordsCount = 0;
  int RecordsLength = 0;
  int pendingRecords = 0;
  std::vector<std::unique_ptr<UDatabaseRecord>> RecordsArray;
  QList<QByteArray> OutgoingMsgList;  // USB: command texts
  QList<int> outgoingIndexes;         // remote: slot indices
  bool dualPhoneFormat = false;
  UserGridModel dtable;
  QTimer Request_timer;
  QTimer Pause_timer;
  std::function<void()> pausedStep_;
  int DBstatus = dbIdle;
  bool IsAddOnActive = false;
  int DatabaseMode = 0;
  QList<int> tcpIndexs;
  QList<int> crcRefusedSlots_;  // slots refused for their CRC in this operation
  bool visible_ = false;
  bool handling_ = false;  // a reply is being handled (a dialog may be open under it)
  struct HeldReply {
    QByteArray data;
    int delay;
  };
  QList<HeldReply> held_;  // replies that came during a pause or a dialog, handled after it
};
