/*
 * Fills, edits and writes back the list of user numbers that the page's grid shows from table_. A
 * HID read only sends the request here; the received bytes come back through
 * GenerateDatabaseTable. A HID write has three stages that must run in order: HID_DataPASS builds
 * the records and asks the device, HID_WriteUserData starts the upload, and each timer tick sends
 * one record. The stages share pendingList_, pendingRows_ and nextOffset_. The Brelt skips them
 * and goes through brelt_, while a remote page is handed to the host.
 */
#include "families/controllers/user_number_list.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QThread>

#include <cstring>
#include <exception>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/controllers/controller_pages.h"
#include "families/kit/older_version_check.h"
#include "link/identification.h"
#include "link/login.h"
#include "texts/texts.h"

namespace {

constexpr int kReadUserListAction = 13;  // the pending USB action of a list or database read
constexpr int kPasswordDigits = 10;      // what the devices' command buffers take
constexpr int kSimpleNumberWidth = 150;
constexpr int kExtendedNumberWidth = 90;

// The columns the extended layout shows and the simple one hides.
constexpr int kExtendedColumns[] = {
    UserGrid::UserName,        UserGrid::RelayNr,         UserGrid::RingCounter,     UserGrid::RingCounterStatus,
    UserGrid::scheduler(1),    UserGrid::scheduler(2),    UserGrid::scheduler(3),    UserGrid::scheduler(4),
    UserGrid::scheduler(5),    UserGrid::scheduler(6),    UserGrid::scheduler(7),    UserGrid::scheduler(8),
    UserGrid::DeleteTimeYear,  UserGrid::DeleteTimeMonth, UserGrid::DeleteTimeDay,   UserGrid::DeleteTimeHour,
    UserGrid::DeleteTimeMinute};

// Runs one of the page's handlers: an error is logged and shown, and the tool carries on.
template <typename Work>
void guarded(const char* where, Work work) {
  // A return inside the work leaves only the work, and code after the call to guarded still runs.
  // Nothing is rolled back on an error, and an exception not derived from std::exception passes
  // through.
  try {
    work();
  } catch (const std::exception& error) {
    ErrorToFile(error, where);
    prompts().showMessage(QString::fromUtf8(error.what()), Texts::information_str(), Prompts::Icon::Information);
  }
}

// The time fields sit in neighbouring columns, so field i goes to firstColumn + i. The column
// order in UserGrid must match the order of the cells in ListTimeCells.
void timeCellsTo(UserGridModel& table, int row, int firstColumn, const ListTimeCells& cells) {
  for (int i = 0; i < UserGrid::kTimeFields; ++i) table.setText(row, firstColumn + i, cells[std::size_t(i)]);
}

ListTimeCells timeCellsOf(const UserGridModel& table, int row, int firstColumn) {
  ListTimeCells cells;
  for (int i = 0; i < UserGrid::kTimeFields; ++i) cells[std::size_t(i)] = table.text(row, firstColumn + i);
  return cells;
}

}  // namespace


// The counterpart of SetUserListRow: a column added to one must be added to the other, or its
// value is lost when a list passes through the table. The No column is left out because it follows
// from the row's position.
UserListRow UserListRowAt(const UserGridModel& table, int row) {
  UserListRow cells;
  cells.number = table.text(row, UserGrid::TelNumber);
  cells.removeMarked = table.checked(row, UserGrid::RemoveOrNot);
  cells.userName = table.text(row, UserGrid::UserName);
  cells.relay = table.text(row, UserGrid::RelayNr);
  cells.deleteTime = table.text(row, UserGrid::DeleteTime);
  cells.ringCounter = table.text(row, UserGrid::RingCounter);
  cells.ringCounterStatus = table.text(row, UserGrid::RingCounterStatus);
  // The grid counts schedulers from 1 and the array from 0, so scheduler(1) lands in
  // schedulers[0].
  for (int k = 1; k <= UserGrid::kSchedulers; ++k)
    cells.schedulers[std::size_t(k - 1)] = table.checked(row, UserGrid::scheduler(k));
  cells.validUntil = timeCellsOf(table, row, UserGrid::DeleteTimeYear);
  cells.validFrom = timeCellsOf(table, row, UserGrid::StartTimeYear);
  return cells;
}

void SetUserListRow(UserGridModel& table, int row, const UserListRow& cells) {
  // Row 0 shows "1". The number is stored as text, so taking rows out later calls for renumber().
  table.setText(row, UserGrid::No, QString::number(row + 1));
  table.setText(row, UserGrid::TelNumber, cells.number);
  table.setChecked(row, UserGrid::RemoveOrNot, cells.removeMarked);
  table.setText(row, UserGrid::UserName, cells.userName);
  table.setText(row, UserGrid::RelayNr, cells.relay);
  table.setText(row, UserGrid::DeleteTime, cells.deleteTime);
  table.setText(row, UserGrid::RingCounter, cells.ringCounter);
  table.setText(row, UserGrid::RingCounterStatus, cells.ringCounterStatus);
  for (int k = 1; k <= UserGrid::kSchedulers; ++k)
    table.setChecked(row, UserGrid::scheduler(k), cells.schedulers[std::size_t(k - 1)]);
  timeCellsTo(table, row, UserGrid::DeleteTimeYear, cells.validUntil);
  timeCellsTo(table, row, UserGrid::StartTimeYear, cells.validFrom);
}

UserNumberList::UserNumberList(FamilyLink& link, UsbDriveLink& drive, UsersPage& page,
                               const UserDatabaseSwitches& switches, UserNumberListHost& host)
    : link_(link), page_(page), switches_(switches), host_(host),
      brelt_(drive, link.block, brelt_checkVertionInternal) {
  openFileName = [](const QString& filter) {
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), filter);
  };
  saveFileName = [](const QString& filter) {
    return QFileDialog::getSaveFileName(nullptr, QString(), QString(), filter);
  };
  // A precise timer never fires early: the device needs the whole pause before each record.
  WriteUserDataTimer.setTimerType(Qt::PreciseTimer);
  // Single shot, because each tick starts the timer again itself after its send. The pause is thus
  // counted from the end of a send, and a slow send cannot make ticks pile up.
  WriteUserDataTimer.setSingleShot(true);
  WriteUserDataTimer.setInterval(kRecordPauseMs);
  // The timer is a member, so the connection ends with this object and the captured pointer cannot
  // outlive it.
  QObject::connect(&WriteUserDataTimer, &QTimer::timeout, [this] { WriteUserDataTimer_Tick(); });
}

// Looked up anew on each call, so it follows the selected page. It need not be the same record as
// usb(), which is what the upload reports its status to.
ConnectionRecord& UserNumberList::shown() { return link_.block.connections[host_.SelectedDevicePage()]; }

// Built from the switches on each call. The upload takes its record size from here at every tick,
// so the switches must keep their values from HID_DataPASS until the last record is sent.
UserListForm UserNumberList::form() const {
  return {switches_.DuombazesIrasoDydis, switches_.UdatabaseModified};
}

// A Feskal, or a Dunvi past its first two versions: the records carry the whole user.
bool UserNumberList::newController() {
  const ConnectionRecord& record = shown();
  // layoutIndex counts from 0: a Dunvi at 1 still gives false, at 2 it gives true.
  return record.pageType == DeviceFeskal || (record.pageType == DeviceDunvi && record.layoutIndex > 1);
}

bool UserNumberList::linked() { return shown().linkState == LinkIdentified; }

bool UserNumberList::extendedShown() const {
  // One column answers for the whole layout, since PrepareDatabaseTable hides or shows all of
  // kExtendedColumns together.
  return !page_.dataGridView1()->isColumnHidden(UserGrid::scheduler(1));
}
bool UserNumberList::validFromShown() const {
  // The start time columns are not in kExtendedColumns, so PrepareDatabaseTable leaves them alone
  // and they need a test of their own.
  return !page_.dataGridView1()->isColumnHidden(UserGrid::StartTimeYear);
}

UserListTable UserNumberList::rowsOf(const UserGridModel& table) {
  UserListTable list;
  for (int row = 0; row < table.rowCount(); ++row) list.push_back(UserListRowAt(table, row));
  return list;
}

const UserGridModel& UserNumberList::shownTable() const {
  // The cast gives null when the grid has no model or one of another type; the list's own table
  // then stands in.
  const auto* shown = qobject_cast<const UserGridModel*>(page_.dataGridView1()->model());
  return shown ? *shown : table_;
}

void UserNumberList::showRows(const UserListTable& rows) {
  // The old rows go first, so the list replaces the table and is never added to it. An empty list
  // leaves an empty table.
  table_.clear();
  for (const UserListRow& cells : rows) SetUserListRow(table_, table_.appendRow(), cells);
}

void UserNumberList::enablePageButtons(bool enabled) {
  for (QPushButton* button : page_.databaseButtons()) button->setEnabled(enabled);
}

// The table holds a list: the page offers its buttons and no longer asks for a first load.
void UserNumberList::listLoaded() {
  Redraw_DatagridView1();
  enablePageButtons(true);
  page_.InfoPic_pic()->hide();
  page_.InfoMsg_str()->hide();
}

// ---- the Brelt's drive

void UserNumberList::brelt_read_telnum() {
  guarded("brelt_read_telnum", [&] {
    host_.DevicePageStatus(false);
    UserListTable list;
    // The drive is read into a local list, so a failed read leaves the table's rows as they were
    // and only turns off saving to the device.
    if (!brelt_.brelt_read_telnum(list)) {
      page_.saveToDeviceButton()->setEnabled(false);
      return;
    }
    showRows(list);
    listLoaded();
  });
}

void UserNumberList::USERdataTable() {
  guarded("USERdataTable", [&] {
    UserListTable list;
    // Unlike brelt_read_telnum, a failure here changes neither the table nor the buttons.
    if (!brelt_.USERdataTable(list)) return;
    showRows(list);
    listLoaded();
  });
}

void UserNumberList::brelt_save_tofile() {
  guarded("brelt_save_tofile", [&] {
    usb().setStatus(StatusCode::Writing);
    host_.DevicePageStatus(false);
    // rows() takes table_, the list's own table, even while the grid shows another model.
    brelt_.brelt_save_tofile(rows());
  });
}

// ---- USB HID

// The configuration password last used goes only as digits into a command.
std::optional<QByteArray> UserNumberList::commandPassword() {
  const QString& password = link_.login.FirstPassHID;
  // The password becomes one field of a command whose fields end at a comma or a carriage return,
  // so other characters could change the command. Ten digits pass, eleven are refused. The message
  // is shown here, so callers only have to give up and enable the page again.
  if (!isDevicePassword(password) || password.size() > kPasswordDigits) {
    prompts().showMessage(Texts::passwordTenDigits_str(), QStringLiteral("Warning"),
                          Prompts::Icon::Warning);
    return std::nullopt;
  }
  return password.toLatin1();
}

void UserNumberList::HID_Userdata() {
  guarded("HID_Userdata", [&] {
    if (host_.SelectedDevicePage() == kRemoteConnection) {
      host_.RemoteReadDatabase();
      return;
    }
    host_.DevicePageStatus(false);
    const std::optional<QByteArray> password = commandPassword();
    // The password is tested first, so nothing is sent when it is refused.
    if (!password || !link_.send("ropen:" + *password + ",telnum.dbm\r")) {
      host_.DevicePageStatus(true);
      return;
    }
    // Set only after the send succeeded, so a failed send leaves no pending read behind. The timer
    // then watches for a reply for 10 seconds.
    link_.state().FlagReadOrWrite = kReadUserListAction;
    link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, kReadWatchMs);
  });
}

void UserNumberList::GenerateDatabaseTable(const QByteArray& recordsData) {
  guarded("GenerateDatabaseTable", [&] {
    // The span only views the bytes of recordsData, which must stay unchanged until the rows are
    // built.
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(recordsData.constData()),
                                 std::size_t(recordsData.size()));
    // The leading :: picks the free function that decodes the records; without it the name would
    // mean this method.
    showRows(::GenerateDatabaseTable(bytes, form(), Texts::both_str()));
    listLoaded();
  });
}

// An empty list counts as loaded: the buttons are enabled and the request for a first load goes
// away, so numbers can be added at once.
void UserNumberList::databaseFileEmpty() {
  table_.clear();
  listLoaded();
}

void UserNumberList::HID_DataPASS() {
  guarded("HID_DataPASS", [&] {
    if (host_.SelectedDevicePage() == kRemoteConnection) {
      host_.remoteSaveDatabase();
      return;
    }
    host_.DevicePageStatus(false);
    // Dropped before any check, so that after a refusal or a failed send no earlier list is left
    // for HID_WriteUserData to send.
    pendingList_.clear();
    pendingRows_ = table_.rowCount();
    if (pendingRows_ == 0 && !prompts().confirm(Texts::DataClearProceed(), Texts::information_str())) {
      host_.DevicePageStatus(true);
      return;
    }
    // Every record is built before the device is asked: a list is written whole or not at all.
    const ListBuildResult list = BuildListRecords(rows(), form(), Texts::both_str(), host_.plusPrefixShown());
    if (!list.ok()) {
      prompts().showMessage(RefusedRowText(list), QStringLiteral("Warning"), Prompts::Icon::Warning);
      host_.DevicePageStatus(true);
      return;
    }
    // The byte limit protects the copy into userDataArea in HID_WriteUserData. The row limit
    // counts only when the capacity is known: with a capacity of 200, 200 rows pass and 201 are
    // refused, while a capacity of 0 skips the test.
    if (std::size_t(list.bytes.size()) > kUserDataSize ||
        (MaxRecordsForDatabase > 0 && pendingRows_ > MaxRecordsForDatabase)) {
      prompts().showMessage(Texts::database(1), Texts::information_str(), Prompts::Icon::Information);
      host_.DevicePageStatus(true);
      return;
    }
    const std::optional<QByteArray> password = commandPassword();
    if (!password || !link_.send("writeparam:" + QByteArray::number(list.bytes.size()) + ',' + *password + '\r')) {
      host_.DevicePageStatus(true);
      page_.saveToDeviceButton()->setEnabled(false);
      return;
    }
    // Kept only once the request has gone out; a filled pendingList_ is what tells
    // HID_WriteUserData that a write was asked for.
    pendingList_ = list.bytes;
    link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, kWritePermissionWatchMs);
  });
}

void UserNumberList::HID_WriteUserData() {
  guarded("HID_WriteUserData", [&] {
    // The selected page or the link may have changed since the request, so both are tested again
    // before the upload starts.
    if (host_.SelectedDevicePage() != kUsbConnection || usb().linkState != LinkIdentified) return;
    if (pendingList_.isEmpty()) {
      ErrorToFile(QStringLiteral("Users list: the device agreed to a write that was not asked for"));
      return;
    }
    // The size fits because HID_DataPASS refused anything over kUserDataSize.
    std::memcpy(link_.block.userDataArea, pendingList_.constData(), std::size_t(pendingList_.size()));
    usb().setStatus(StatusCode::Writing);
    usb().setProgress(int32_t(pendingList_.size()), 0);
    host_.DevicePageStatus(false);
    // An aborted upload leaves its offset behind, so each upload has to start again from 0.
    nextOffset_ = 0;
    // The first record waits for the pause too, counted from the device's agreement.
    WriteUserDataTimer.start();
  });
}

void UserNumberList::abortUpload() {
  // The timer and the list are dropped before the message, so no further record can go out while
  // it is open.
  WriteUserDataTimer.stop();
  pendingList_.clear();
  prompts().showMessage(Texts::userListUploadAborted_str(), QStringLiteral("Error"), Prompts::Icon::Error);
  usb().setStatus(StatusCode::WriteFailed);
  host_.DevicePageStatus(true);
}

// Sends one record and plans the next. With 16-byte records and a list of 48 bytes, the ticks send
// offsets 0, 16 and 32; the offset then is 48, no whole record is left, and the wait for the
// device's last reply begins.
void UserNumberList::WriteUserDataTimer_Tick() {
  guarded("HID_WriteUserData", [&] {
    const int recordSize = form().recordSize;
    // Also makes a tick harmless once the list has been cleared.
    if (pendingList_.isEmpty() || nextOffset_ + recordSize > pendingList_.size()) return;
    // As hex the record doubles in length, 16 bytes giving 32 characters, but none of its bytes
    // can be taken for the comma or carriage return of the command.
    const QByteArray hex = pendingList_.mid(nextOffset_, recordSize).toHex().toUpper();
    const QByteArray command = "dwrite:" + QByteArray::number(pendingRows_) + ',' +
                               QByteArray::number(nextOffset_) + ',' + hex + '\r';
    if (!link_.send(command)) {
      abortUpload();
      return;
    }
    usb().setProgress(int32_t(pendingList_.size()), nextOffset_);
    nextOffset_ += recordSize;
    if (nextOffset_ + recordSize <= pendingList_.size()) {
      WriteUserDataTimer.start();
      return;
    }
    // Cleared after the last record, so another agreement from the device cannot send the same
    // list twice.
    pendingList_.clear();
    link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, kLastRecordWatchMs);
  });
}

// ---- local edits

bool UserNumberList::capacityReached(int rows) {
  // Takes the count before a row is added: with a capacity of 100, a table of 99 rows may grow and
  // one of 100 may not. Without an identified device or a known capacity there is no limit.
  return MaxRecordsForDatabase > 0 && linked() && rows >= MaxRecordsForDatabase;
}

void UserNumberList::brelt_add_new_tel() {
  guarded("brelt_add_new_tel", [&] {
    // The limit stops only the newer controllers; for the others the row is added whatever the
    // count.
    if (capacityReached(table_.rowCount()) && newController()) {
      prompts().showMessage(Texts::database(1), Texts::information_str(), Prompts::Icon::Information);
      return;
    }
    UserListRow cells;
    // Records of the newer controllers carry these fields, so a new row starts with values in
    // them; for the others the cells stay empty.
    if (newController()) {
      cells.relay = QStringLiteral("1");
      cells.deleteTime = QStringLiteral("0");
      cells.ringCounter = QStringLiteral("0");
    }
    SetUserListRow(table_, table_.appendRow(), cells);
  });
}

void UserNumberList::brelt_remove_number() {
  guarded("brelt_remove_number", [&] {
    if (table_.rowCount() == 0) {
      prompts().showMessage(Texts::databaseEmptyAlready_str(), Texts::information_str(), Prompts::Icon::Information);
      return;
    }
    // Goes from the last row up, because a removal moves the later rows. With rows 1 and 2 marked,
    // removing 2 first leaves 1 in place; counting upwards would skip the second of them.
    for (int row = table_.rowCount() - 1; row >= 0; --row)
      if (table_.checked(row, UserGrid::RemoveOrNot)) table_.removeRow(row);
    table_.renumber();
  });
}

void UserNumberList::brelt_delete_all_numbers() {
  guarded("brelt_delete_all_numbers", [&] {
    if (table_.rowCount() == 0) {
      prompts().showMessage(Texts::databaseEmptyAlready_str(), Texts::information_str(), Prompts::Icon::Information);
      return;
    }
    // Empties only the table; the device keeps its list until a write.
    table_.clear();
  });
}

// ---- the grid

void UserNumberList::PrepareDatabaseTable(bool Status) {
  QTableView* grid = page_.dataGridView1();
  // Hiding a column keeps its cells, so UserListRowAt still reads their values in the simple
  // layout.
  for (const int column : kExtendedColumns) grid->setColumnHidden(column, !Status);
  page_.setSearchChoices(Status);
  if (Status) {
    table_.setHeaderText(UserGrid::UserName, Texts::UserName_str());
    table_.setInputLimit(UserGrid::UserName, kListNameLength);
    table_.setHeaderText(UserGrid::TelNumber, Texts::TelNumber_str());
    table_.setInputLimit(UserGrid::TelNumber, kExtendedNumberDigits);
    grid->setColumnWidth(UserGrid::TelNumber, kExtendedNumberWidth);
  } else {
    // The number's input limit changes with the layout, as each has its own digit count for a
    // number.
    table_.setInputLimit(UserGrid::TelNumber, kNumberRecordDigits);
    grid->setColumnWidth(UserGrid::TelNumber, kSimpleNumberWidth);
  }
}

void UserNumberList::Redraw_DatagridView1() {
  QTableView* grid = page_.dataGridView1();
  if (!grid) return;
  // Qt widgets may be touched only on their own thread. The call is passed there and waits for it,
  // so the caller must hold no lock that thread needs. The test also prevents a blocking call to
  // the same thread, which would deadlock.
  if (QThread::currentThread() != grid->thread()) {
    QMetaObject::invokeMethod(grid, [this] { Redraw_DatagridView1(); }, Qt::BlockingQueuedConnection);
    return;
  }
  guarded("Redraw_DatagridView1", [&] {
    // Widening the first column by a pixel and back makes the grid paint itself anew.
    const int width = grid->columnWidth(UserGrid::No);
    grid->setColumnWidth(UserGrid::No, width + 1);
    grid->setColumnWidth(UserGrid::No, width);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  });
}
