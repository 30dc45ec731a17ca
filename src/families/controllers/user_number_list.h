#pragma once

// The Users page while the user database window is not in use: the older user-number list of
// the Brelt (over its USB drive) and of the Dunvi and Feskal (over USB HID), in the page's grid.

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "families/controllers/controller_versions.h"
#include "families/kit/family_engine.h"
#include "link/usb_drive.h"
#include "records/brelt_user_list.h"
#include "records/older_user_list.h"
#include "records/user_grid_model.h"

class UsersPage;

// What the list asks of the window.
class UserNumberListHost {
 public:
  virtual ~UserNumberListHost() = default;
  virtual int SelectedDevicePage() const { return kUsbConnection; }
  virtual void DevicePageStatus(bool enabled) { (void)enabled; }
  // The page shows the "+" prefix in front of the numbers (the number then is stored without it).
  virtual bool plusPrefixShown() const { return false; }
  // The remote link's list read and write.
  virtual void RemoteReadDatabase() {}
  virtual void remoteSaveDatabase() {}
  // The user database window in use takes a list file itself.
  virtual void LoadUDatabase(const QString& path) { (void)path; }
};

class UserNumberList {
 public:
  static constexpr int kReadWatchMs = 10000;
  static constexpr int kWritePermissionWatchMs = 10000;
  static constexpr int kLastRecordWatchMs = 25000;
  static constexpr int kRecordPauseMs = 75;

  UserNumberList(FamilyLink& link, UsbDriveLink& drive, UsersPage& page,
                 const UserDatabaseSwitches& switches, UserNumberListHost& host);

  // "Table1": the list as the grid shows it.
  UserGridModel& Table1() { return table_; }
  // The device's capacity in records from its file information; 0 when unknown.
  int MaxRecordsForDatabase = 0;

  // The Brelt's drive.
  void brelt_read_telnum();
  void USERdataTable();
  void brelt_save_tofile();

  // USB HID: the read hands the received file to GenerateDatabaseTable (an empty file, once its
  // message is shown, empties the table through databaseFileEmpty); the write sends "writeparam:" and, once the device agrees, the records.
  void HID_Userdata();
  void GenerateDatabaseTable(const QByteArray& recordsData);
  void databaseFileEmpty();
  void HID_DataPASS();
  void HID_WriteUserData();
  void WriteUserDataTimer_Tick();  // sends the next record 75 ms after the one before
  QTimer WriteUserDataTimer;

  // Local edits.
  void brelt_add_new_tel();
  void brelt_remove_number();
  void brelt_delete_all_numbers();

  // The simple (false) or the extended (true) layout of the grid.
  void PrepareDatabaseTable(bool Status);
  // Makes the grid repaint; may be called from any thread.
  void Redraw_DatagridView1();

  // "Load From File...", "Save To File..." (of the rows the grid shows), and their file dialogs (given a Qt filter; an empty
  // name when cancelled), which a test may answer.
  void button106_Click();
  void button107_Click();
  std::function<QString(const QString& filter)> openFileName, saveFileName;

 private:
  ConnectionRecord& shown();
  ConnectionRecord& usb() { return link_.usb(); }
  UserListForm form() const;
  bool newController();
  bool linked();
  bool extendedShown() const;
  bool validFromShown() const;
  UserListTable rows() const { return rowsOf(table_); }
  static UserListTable rowsOf(const UserGridModel& table);
  // The table the page's grid shows: the list's own, or the user database window's.
  const UserGridModel& shownTable() const;
  void showRows(const UserListTable& rows);
  void listLoaded();
  void enablePageButtons(bool enabled);
  std::optional<QByteArray> commandPassword();
  void abortUpload();
  void loadSimpleList(const QList<QStringList>& lines);
  void loadExtendedList(const QList<QStringList>& lines);
  bool capacityReached(int rows);
  bool stopAtCapacity(int rows);

  FamilyLink& link_;
  UsersPage& page_;
  const UserDatabaseSwitches& switches_;
  UserNumberListHost& host_;
  BreltUserList brelt_;
  UserGridModel table_;
  QByteArray pendingList_;  // the records the write sends, built before it started
  int pendingRows_ = 0;
  int nextOffset_ = 0;
};

// The table's rows and the list's rows, cell for cell.
UserListRow UserListRowAt(const UserGridModel& table, int row);
void SetUserListRow(UserGridModel& table, int row, const UserListRow& cells);
