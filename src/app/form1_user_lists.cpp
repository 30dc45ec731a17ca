// The window's side of the older user-number lists: the operations the Users page and the device
// file transfer call by name. While the user database window is in use the page's edits, reads
// and writes are its own, not the older list's.
#include "app/form1.h"

void Form1::brelt_read_telnum() { userNumberList->brelt_read_telnum(); }
void Form1::USERdataTable() { userNumberList->USERdataTable(); }
void Form1::brelt_save_tofile() { userNumberList->brelt_save_tofile(); }
void Form1::HID_Userdata() {
  if (UDatabaseEnabled != 0) readUserDatabase();
  else userNumberList->HID_Userdata();
}
void Form1::GenerateDatabaseTable(const QByteArray& recordsData) {
  userNumberList->GenerateDatabaseTable(recordsData);
}
void Form1::HID_DataPASS() {
  if (UDatabaseEnabled == 0) userNumberList->HID_DataPASS();
  else if (UDatabaseManagement* window = shownUserDatabase()) window->HID_DataPASS();
}
void Form1::HID_WriteUserData() {
  if (UDatabaseEnabled != 0) UDatabaseSaveRecordsToDevice();
  else userNumberList->HID_WriteUserData();
}
void Form1::PrepareDatabaseTable(bool Status) { userNumberList->PrepareDatabaseTable(Status); }
void Form1::Redraw_DatagridView1() { userNumberList->Redraw_DatagridView1(); }

void Form1::brelt_add_new_tel() {
  if (UDatabaseEnabled == 0) {
    userNumberList->brelt_add_new_tel();
    return;
  }
  tellUserDatabaseIfUnlinked();
  UDatabaseAddNewRecord();
}
void Form1::brelt_remove_number() {
  if (UDatabaseEnabled == 0) {
    userNumberList->brelt_remove_number();
    return;
  }
  if (userDatabaseIsEmpty()) return;
  tellUserDatabaseIfUnlinked();
  UDatabaseDeleteRecord();
}
void Form1::brelt_delete_all_numbers() {
  if (UDatabaseEnabled == 0) {
    userNumberList->brelt_delete_all_numbers();
    return;
  }
  if (userDatabaseIsEmpty()) return;
  tellUserDatabaseIfUnlinked();
  UDatabaseDeleteAllRecords();
}
// The files go through the list's dialogs and format; with the window in use an import is the
// window's and an export writes the rows its grid shows.
void Form1::button106_Click() { userNumberList->button106_Click(); }
void Form1::button107_Click() { userNumberList->button107_Click(); }

void Form1::showUserNumberList() {
  if (UDatabaseEnabled != 0) return;
  controllerUsersPage->showGrid(&userNumberList->Table1());
  PrepareDatabaseTable(DuombazesIrasoDydis > kNumberRecordSize);
}
