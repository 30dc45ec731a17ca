// The window's side of the older user-number lists: the operations the Users page and the device
// file transfer call by name. While the user database window is in use the page's edits and
// files are its own, not the older list's.
#include "app/form1.h"

void Form1::brelt_read_telnum() { userNumberList->brelt_read_telnum(); }
void Form1::USERdataTable() { userNumberList->USERdataTable(); }
void Form1::brelt_save_tofile() { userNumberList->brelt_save_tofile(); }
void Form1::HID_Userdata() { userNumberList->HID_Userdata(); }
void Form1::GenerateDatabaseTable(const QByteArray& recordsData) {
  userNumberList->GenerateDatabaseTable(recordsData);
}
void Form1::HID_DataPASS() { userNumberList->HID_DataPASS(); }
void Form1::HID_WriteUserData() { userNumberList->HID_WriteUserData(); }
void Form1::PrepareDatabaseTable(bool Status) { userNumberList->PrepareDatabaseTable(Status); }
void Form1::Redraw_DatagridView1() { userNumberList->Redraw_DatagridView1(); }

void Form1::brelt_add_new_tel() {
  if (UDatabaseEnabled == 0) userNumberList->brelt_add_new_tel();
}
void Form1::brelt_remove_number() {
  if (UDatabaseEnabled == 0) userNumberList->brelt_remove_number();
}
void Form1::brelt_delete_all_numbers() {
  if (UDatabaseEnabled == 0) userNumberList->brelt_delete_all_numbers();
}
void Form1::button106_Click() {
  if (UDatabaseEnabled == 0) userNumberList->button106_Click();
}
void Form1::button107_Click() {
  if (UDatabaseEnabled == 0) userNumberList->button107_Click();
}

void Form1::showUserNumberList() {
  if (UDatabaseEnabled != 0) return;
  controllerUsersPage->showGrid(&userNumberList->Table1());
  PrepareDatabaseTable(DuombazesIrasoDydis > kNumberRecordSize);
}
