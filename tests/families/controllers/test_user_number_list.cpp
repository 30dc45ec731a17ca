// The Users page's older user-number list on the window: written over USB HID to the simulated
// Dunvi, and kept in list files.
#include <gtest/gtest.h>

#include <QDate>
#include <QFileInfo>
#include <QTableView>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/error_log.h"
#include "link/identification.h"

#include "records/older_user_list.h"
#include "records/sample_list_user.h"
#include "support/window_sim_fixture.h"

namespace {

UserListRow user(const QString& number) { return sampleListRow(number); }
// The 52 bytes that the simulator's own record builder makes from the same sample fields, used as
// the expected value for what the window sends.
QByteArray userRecord(const std::string& number) {
  return asByteArray(sim::records::userRecord52(sampleListFields(number), true));
}

// The window's older list and its table.
class UserListWindowTest : public WindowSimTest {
 protected:
  UserNumberList& list() { return *window->userNumberList; }
  // Replaces the whole table: the old rows are cleared first, then each row is appended and its
  // cells set at the index that appendRow returns. An empty argument leaves an empty list.
  void fill(const UserListTable& all) {
    list().Table1().clear();
    for (const UserListRow& row : all) SetUserListRow(list().Table1(), list().Table1().appendRow(), row);
  }
  UserListTable rows() {
    UserListTable all;
    for (int row = 0; row < list().Table1().rowCount(); ++row) all.push_back(UserListRowAt(list().Table1(), row));
    return all;
  }
};

// Tests of the write to the device run in a fixed order: attachDunvi, fill, HID_DataPASS to start
// the write, then deviceAgrees before looking at records.
class UserNumberListTest : public UserListWindowTest {
 protected:
  // A Dunvi of layout 2 (52-byte records, no user database window) that asks for 8517.
  void attachDunvi(const char* scenario = "") {
    sim::Options options;
    options.model = "Dunvi";
    options.layoutIndex = 2;
    options.versionTables = path("Resources/versions.dat");
    options.imageSize = 2500;
    options.password = "8517";
    options.userListRecordSize = 52;
    options.scenario = scenario;
    // The window needs the password before the device is attached, because the simulated Dunvi
    // asks for it while connecting. It has to match options.password.
    window->FirstPassHID = "8517";
    attach(options);
    // Status 4 marks the end of the connection's first read, and the page is opened only after it.
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << server->commands().join('|').toStdString();
    window->dunvi_page();
    ASSERT_EQ(window->UDatabaseEnabled, 0);
    ASSERT_EQ(window->DuombazesIrasoDydis, 52);
  }
  bool pageReleased() const { return window->linkWindow.devicePageEnabled; }
  // Keeps only the commands of the list write and cuts each after its second field, so
  // "dwrite:3,52,<hex>" becomes "dwrite:3,52". Tests can then compare the order and offsets
  // without the record bytes.
  QStringList listCommands() const {
    QStringList commands;
    for (const QString& command : server->commands())
      if (command.startsWith("writeparam:") || command.startsWith("dwrite:")) commands << command.section(',', 0, 1);
    return commands;
  }
  // The device's agreement to the write hands over to the records.
  void deviceAgrees() {
    // The running pause timer is the sign that the device has accepted the write and that the
    // first record is waiting for its tick.
    ASSERT_TRUE(waitFor([&] { return list().WriteUserDataTimer.isActive(); }))
        << server->replies().join('|').toStdString();
  }
};

TEST_F(UserNumberListTest, ThreeExtendedRecordsAreWrittenWholeAndPaced) {
  attachDunvi();
  fill({user("37060012345"), user("37060012346"), user("37060012347")});
  window->HID_DataPASS();
  deviceAgrees();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 28; })) << server->commands().join('|').toStdString();
  EXPECT_TRUE(window->timer10.idle());
  // Three records of 52 bytes make the 156 announced in writeparam. Each dwrite then carries the
  // number of records and its byte offset: 0, 52 and 104.
  EXPECT_EQ(listCommands(), QStringList({"writeparam:156,8517", "dwrite:3,0", "dwrite:3,52", "dwrite:3,104"}));
  const QString first = server->commands().filter("dwrite:3,0,").value(0);
  // Everything after the second comma is the record itself, sent as upper-case hex.
  EXPECT_EQ(first.section(',', 2).toLatin1(), userRecord("37060012345").toHex().toUpper());
  const sim::UserListSnapshot stored = server->userList();
  EXPECT_EQ(stored.file, userRecord("37060012345") + userRecord("37060012346") + userRecord("37060012347"));
  ASSERT_EQ(stored.recordTimesMs.size(), 3);
  // The tool waits 75 ms before each record (the next test counts its ticks); on a loaded
  // machine the device may read two records somewhat closer than they were sent.
  for (int i = 1; i < 3; ++i) EXPECT_GE(stored.recordTimesMs[i] - stored.recordTimesMs[i - 1], 40);
}

TEST_F(UserNumberListTest, EachRecordWaitsForItsOwnTickOf75Milliseconds) {
  attachDunvi();
  fill({user("37060012345"), user("37060012346")});
  QTimer& pause = list().WriteUserDataTimer;
  // The real interval is checked here, before the test replaces it with an hour.
  EXPECT_EQ(pause.interval(), 75);
  EXPECT_TRUE(pause.isSingleShot());
  // The test ends every pause itself. A pause that cannot run out on its own keeps a slow machine
  // from sending a record while the test still looks at the one before.
  pause.setInterval(std::chrono::hours(1));
  window->HID_DataPASS();
  deviceAgrees();
  // The announcement for two records, 2 x 52 = 104 bytes, is the last list command until the first
  // tick.
  QString previous = "writeparam:104,8517";
  // Each record is paired with whether the pause must run again after its tick. The first record
  // starts the pause for the second, and the last one starts none.
  const std::vector<std::pair<QString, bool>> records = {{"dwrite:2,0", true}, {"dwrite:2,52", false}};
  for (const auto& [expected, pausedAfter] : records) {
    // This is twice the usual pause, so a record sent without waiting for its tick would have
    // arrived by now.
    settle(150);
    EXPECT_EQ(listCommands().last(), previous);  // nothing goes before the tick
    pause.stop();  // the pause runs out
    list().WriteUserDataTimer_Tick();
    // The timer was stopped by hand before the tick, so if it is active now, the tick itself
    // started it.
    EXPECT_EQ(pause.isActive(), pausedAfter) << expected.toStdString();  // only a next record waits
    if (!pausedAfter) {
      // The last record is watched from the tick that queues it, before the device can answer.
      EXPECT_EQ(window->timer10.waiter(), ReplyWatchTimer::Waiter::Operation);
      EXPECT_EQ(window->timer10.interval(), 25000);
    }
    ASSERT_TRUE(waitFor([&] { return listCommands().last() == expected; })) << listCommands().join('|').toStdString();
    previous = expected;
  }
}

TEST_F(UserNumberListTest, ARowThatIsNoRealDateSendsNothingAndNamesTheRow) {
  attachDunvi();
  UserListRow wrong = user("37060012346");
  // Every cell is a number in its usual form, but 31 February does not exist, so only a check of
  // the whole date can catch it. The bad row is the second one, and the valid first row must not
  // be sent either.
  wrong.validUntil = {"2024", "02", "31", "10", "00"};
  fill({user("37060012345"), wrong});
  window->HID_DataPASS();
  // There is no event to wait for when nothing is sent, so the test gives a wrong command time to
  // arrive.
  settle(300);
  EXPECT_TRUE(listCommands().isEmpty());
  ASSERT_FALSE(prompts.texts.isEmpty());
  EXPECT_TRUE(prompts.texts.last().contains("row 2")) << prompts.texts.last().toStdString();
  EXPECT_TRUE(pageReleased());
  // The refused row keeps its cells.
  EXPECT_EQ(UserListRowAt(list().Table1(), 1), wrong);
}

TEST_F(UserNumberListTest, ACablePulledMidWriteAbortsTheUploadAndReleasesThePage) {
  attachDunvi("pull-mid-write");
  UserListTable rows;
  // Six rows, 37060012340 to 37060012345, leave records still to be sent when the scenario pulls
  // the cable.
  for (int i = 0; i < 6; ++i) rows.push_back(user(QStringLiteral("3706001234%1").arg(i)));
  fill(rows);
  window->HID_DataPASS();
  deviceAgrees();
  ASSERT_TRUE(waitFor([&] { return prompts.texts.contains("Database upload is aborted: usb connection failed."); }))
      << prompts.texts.join('|').toStdString();
  // The page may be released a little after the message is shown, so it gets a wait of its own.
  EXPECT_TRUE(waitFor([&] { return pageReleased(); }));
  // A timer left running would go on to send the next record to a device that is gone.
  EXPECT_FALSE(list().WriteUserDataTimer.isActive());
}

// "Load from device" over HID: the device's file comes back into the rows, the valid-until
// times logged as the device keeps them.
struct HidReadCase {
  const char* name;
  int layoutIndex;
  // Used twice: it sets up the simulated device, and it is the record size that the window must
  // arrive at.
  int recordSize;
  // The raw bytes of the list as the simulated device stores them.
  QByteArray file;
  UserListRow row;     // the first row's cells
  const char* logged;  // the "number_delete_time:" line, or nullptr for none
};

class UserListHidRead : public UserListWindowTest, public ::testing::WithParamInterface<HidReadCase> {};

TEST_P(UserListHidRead, TheRowHoldsTheRecordAndItsTimeIsLogged) {
  const HidReadCase& c = GetParam();
  sim::Options options;
  options.model = "Dunvi";
  options.layoutIndex = c.layoutIndex;
  options.versionTables = path("Resources/versions.dat");
  options.imageSize = 2500;
  options.password = "8517";
  options.userListRecordSize = c.recordSize;
  options.userList = c.file;
  options.userListCapacity = 40;
  window->FirstPassHID = "8517";
  attach(options);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }));
  window->dunvi_page();
  // The window must use the same record size as the device, 52 for layout 2 and 16 for layout 1.
  // With another size the file would be split into rows at the wrong places.
  ASSERT_EQ(window->DuombazesIrasoDydis, c.recordSize);
  // Status is cleared so that the 23 awaited below can only come from this load.
  usb().statusCode = 0;
  window->button37_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 23; })) << server->replies().join('|').toStdString();
  ASSERT_EQ(rows().size(), 1u);
  UserListRow expected = c.row;
  // Rows loaded from the device come back unmarked, whatever the sample row carries.
  expected.removeMarked = false;
  EXPECT_EQ(rows()[0], expected);
  EXPECT_EQ(list().MaxRecordsForDatabase, 40);  // the capacity the file information gives
  const QByteArray log = readFile("Log Files/Errors/" + QFileInfo(ErrorLog::fileNameFor(QDate::currentDate())).fileName());
  // A null logged means that the line must be absent: a record without an expiry time may not log
  // one.
  if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
  else EXPECT_FALSE(log.contains("number_delete_time:")) << log.toStdString();
}

// The expected row for a record without expiry: all five valid-until cells are empty.
UserListRow withoutTimes(UserListRow row) {
  row.validUntil = {};
  return row;
}
// A validUntil of -1 is how these records say that the user never expires.
sim::records::UserFields neverExpiring() {
  sim::records::UserFields fields = sampleListFields();
  fields.validUntil = -1;
  return fields;
}
// The expected row for a 16-byte record, which holds the number and nothing else.
UserListRow numberOnly(const QString& number) {
  UserListRow row;
  row.number = number;
  return row;
}

// The last case fills its record to the limit: 15 digits and a closing zero make 16 bytes. The
// explicit length keeps that zero in the array.
INSTANTIATE_TEST_SUITE_P(
    Records, UserListHidRead,
    ::testing::Values(HidReadCase{"AWholeUser", 2, 52, asByteArray(sim::records::userRecord52(sampleListFields(), true)),
                                  sampleListRow(), "number_delete_time:0:1773585000"},
                      HidReadCase{"NoExpiryLeavesItsCellsEmpty", 2, 52,
                                  asByteArray(sim::records::userRecord52(neverExpiring(), true)),
                                  withoutTimes(sampleListRow()), nullptr},
                      HidReadCase{"FifteenDigitsComeBackWhole", 1, 16, QByteArray("370600123456789\0", 16),
                                  numberOnly("370600123456789"), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserNumberListTest, AnEmptyListIsClearedOnlyWhenTheUserAgrees) {
  attachDunvi();
  fill({});
  prompts.confirmAnswer = false;
  window->HID_DataPASS();
  // After a refusal no command is expected, so the test waits a fixed time before checking that
  // none came.
  settle(200);
  EXPECT_TRUE(listCommands().isEmpty());
  EXPECT_TRUE(pageReleased());
  prompts.confirmAnswer = true;
  window->HID_DataPASS();
  ASSERT_TRUE(waitFor([&] { return server->replies().contains("writeparam:delete"); }));
  // The list covers both calls, so this one entry also shows that the declined call sent nothing.
  // Clearing is a write of length 0 with no dwrite after it.
  EXPECT_EQ(listCommands(), QStringList({"writeparam:0,8517"}));
  EXPECT_TRUE(prompts.texts.contains("The database in the device will be cleared. Proceed? "));
}

}  // namespace

// ---- list files

class UserListFileTest : public UserListWindowTest {
 protected:
  // The Users page of a controller shown with the given record form, linked or not.
  void showController(int pageType, int layoutIndex, int recordSize, bool validFrom, bool linked) {
    // Set before the page is opened, unlike the other values, which are put in place after the
    // page call and before showUserNumberList. The list is thus shown with the form that the test
    // asks for.
    window->UdatabaseModified = validFrom;
    if (pageType == DeviceFeskal) window->hulmet_page();
    else if (pageType == DeviceDunvi) window->dunvi_page();
    else window->brelt_page();
    ConnectionRecord& shown = usb();
    shown.pageType = uint8_t(pageType);
    shown.layoutIndex = layoutIndex;
    shown.linkState = linked ? LinkIdentified : LinkNone;
    window->DuombazesIrasoDydis = recordSize;
    window->showUserNumberList();
    // Both file choosers answer with the same path, so an export followed by an import works on
    // one file and no dialog opens.
    list().openFileName = list().saveFileName = [this](const QString&) { return file; };
  }
  QString file = path("users.csv");
};

// The three record forms: 16 bytes for the number alone, 52 for the extended row, and 56 when
// valid-from is added.
struct RoundTripCase {
  const char* name;
  int recordSize;
  bool validFrom;
};

class ListFileRoundTrip : public UserListFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ListFileRoundTrip, ExportThenImportGivesTheSameRows) {
  const RoundTripCase& c = GetParam();
  showController(DeviceFeskal, 4, c.recordSize, c.validFrom, false);
  UserListTable all;
  if (c.recordSize == 16) {
    // The blank number must survive as a row of its own, and the last number has the full 15
    // digits that a 16-byte record can hold.
    for (const char* number : {"37060012345", " ", "123456789012345"}) {
      UserListRow row;
      row.number = number;
      all.push_back(row);
    }
  } else {
    all = {user("37060012345"), user("37060012346")};
    // The second row takes the less usual cells: both relays, no ring counter and no expiry.
    // Valid-from is filled only in the 56-byte form, because the other forms have no place for it
    // and the comparison would fail.
    all[1].relay = "BOTH";
    all[1].ringCounter.clear();
    all[1].ringCounterStatus.clear();
    all[1].validUntil = {};
    if (c.validFrom) all[0].validFrom = {"2025", "01", "02", "08", "05"};
  }
  fill(all);
  list().button107_Click();
  EXPECT_EQ(usb().statusCode, 29);
  // The table is emptied between export and import, so the rows compared below can only come from
  // the file.
  list().Table1().clear();
  list().button106_Click();
  EXPECT_EQ(usb().statusCode, 30);
  EXPECT_EQ(rows(), all);
  EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, ListFileRoundTrip,
                         ::testing::Values(RoundTripCase{"Simple", 16, false}, RoundTripCase{"Extended", 52, false},
                                           RoundTripCase{"ExtendedWithValidFrom", 56, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds an extended list file: a header of 18 columns, then rows of 18 fields whose numbers end
// in the row index, from 37060012340 on. extraLine goes in unchanged at the end, so a test can add
// lines that are wrong.
QByteArray extendedFile(int rows, const QByteArray& extraLine = {}) {
  QByteArray text = "User Name;Tel Number;Relay No.;Sch.1;Sch.2;Sch.3;Sch.4;Sch.5;Sch.6;Sch.7;Sch.8;"
                    "Y;M;D;H;Min;Ring Counter;Ring Counter Status\r\n";
  for (int i = 0; i < rows; ++i) text += "Ona;3706001234" + QByteArray::number(i) + ";1;1;0;0;0;0;0;0;0;;;;;;;\r\n";
  return text + extraLine;
}

TEST_F(UserListFileTest, ALineOfTwentyFieldsIsSkippedAndLogged) {
  showController(DeviceFeskal, 4, 52, false, false);
  // The added line has 20 fields where the header has 18. It is the second record when the header
  // is not counted, which gives "no.2 [20]" in the log.
  writeFile("users.csv", extendedFile(1, "Ona;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1\r\n"));
  list().button106_Click();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].number, "37060012340");
  const QByteArray log = readFile("Log Files/Errors/" + QFileInfo(ErrorLog::fileNameFor(QDate::currentDate())).fileName());
  EXPECT_TRUE(log.contains("Loading database from file: corrupted record no.2 [20]")) << log.toStdString();
}

TEST_F(UserListFileTest, LinesThatCouldNeverBeWrittenAreNamedTogetherAndTheRestLoaded) {
  showController(DeviceFeskal, 4, 52, false, false);
  // The three bad lines follow one good one, so they are numbered 2 to 4 without the header. The
  // last has a real day and month but the year 24, which is refused as a date too.
  writeFile("users.csv", extendedFile(1, "Ona;37060000002;1;0;0;0;0;0;0;0;0;2024;02;30;10;05;;\r\n"
                                         "Ona;3706a;1;0;0;0;0;0;0;0;0;;;;;;;\r\n"
                                         "Ona;37060000004;1;0;0;0;0;0;0;0;0;24;02;10;10;05;;\r\n"));
  list().button106_Click();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].number, "37060012340");
  // All the refused lines share a single prompt, so a file with many bad lines does not show one
  // message after another.
  EXPECT_EQ(prompts.texts, QStringList{"These lines of the file were not loaded:\n"
                                       "2: a valid-until time that is not a real date\n"
                                       "3: a telephone number that is not digits or is too long\n"
                                       "4: a valid-until time that is not a real date"});
}

// Which linked device takes which list.
struct RefusalCase {
  const char* name;
  int pageType;
  int layoutIndex;
  // True for a file with only the number column, false for the extended form.
  bool simpleFile;
  bool refused;
};

class ListFileRefusal : public UserListFileTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ListFileRefusal, TheLinkedDeviceDecides) {
  const RefusalCase& c = GetParam();
  // The device is shown as linked, because it is the linked device that decides which lists are
  // taken. Feskal gets the 52-byte form and the others the 16-byte one.
  showController(c.pageType, c.layoutIndex, c.pageType == DeviceFeskal ? 52 : 16, false, true);
  writeFile("users.csv", c.simpleFile ? QByteArray("Tel Number\r\n37060012345\r\n") : extendedFile(1));
  // Starting from an empty table, the row count alone tells the outcome: 0 when the file was
  // refused, 1 when it was loaded.
  fill({});
  list().button106_Click();
  EXPECT_EQ(prompts.texts, c.refused ? QStringList{"Can not upload database for current device version."}
                                     : QStringList{});
  EXPECT_EQ(rows().size(), c.refused ? 0u : 1u);
}

// A device takes the file that matches its own record form: the extended list goes to Feskal
// layout 4, the simple one to the Brelt. Each is refused the other way round, and a Dunvi of
// layout 1 also refuses the extended list.
INSTANTIATE_TEST_SUITE_P(
    Devices, ListFileRefusal,
    ::testing::Values(RefusalCase{"SimpleOnANewController", DeviceFeskal, 4, true, true},
                      RefusalCase{"ExtendedOnABrelt", DeviceBrelt, 0, false, true},
                      RefusalCase{"ExtendedOnAFirstDunvi", DeviceDunvi, 1, false, true},
                      RefusalCase{"SimpleOnABrelt", DeviceBrelt, 0, true, false},
                      RefusalCase{"ExtendedOnANewController", DeviceFeskal, 4, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserListFileTest, AFileOfMoreRowsThanTheCapacityStopsAtIt) {
  showController(DeviceFeskal, 4, 52, false, true);
  // Set after showController, so nothing done while the page is shown can replace it. Of the three
  // rows in the file the first two stay, and the limit is reported once.
  list().MaxRecordsForDatabase = 2;
  writeFile("users.csv", extendedFile(3));
  list().button106_Click();
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(prompts.texts, QStringList{"Max records limit has been reached. [2]"});
}

// ---- local edits

TEST_F(UserListFileTest, ANewControllersRowStartsWithItsDefaultsUpToTheCapacity) {
  showController(DeviceFeskal, 4, 52, false, true);
  list().MaxRecordsForDatabase = 2;
  // Three calls against a capacity of 2: the third adds no row and only shows the message.
  window->brelt_add_new_tel();
  window->brelt_add_new_tel();
  window->brelt_add_new_tel();
  ASSERT_EQ(rows().size(), 2u);
  // The number column counts from 1, so the row at index 1 shows "2".
  EXPECT_EQ(list().Table1().text(1, UserGrid::No), "2");
  EXPECT_EQ(rows()[1].relay, "1");
  EXPECT_EQ(rows()[1].deleteTime, "0");
  EXPECT_EQ(rows()[1].ringCounter, "0");
  EXPECT_EQ(prompts.texts, QStringList{"Max records limit has been reached."});
}

TEST_F(UserListFileTest, MarkedRowsGoAndTheRestAreNumberedAgain) {
  showController(DeviceBrelt, 0, 16, false, true);
  UserListTable all{user("1"), user("2"), user("3")};
  // The two marked rows are neighbours. A removal that moved on one index after each deletion
  // would step over the second and leave "2" in the list.
  all[0].removeMarked = all[1].removeMarked = true;
  fill(all);
  window->brelt_remove_number();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].number, "3");
  EXPECT_EQ(list().Table1().text(0, UserGrid::No), "1");
  window->brelt_delete_all_numbers();
  EXPECT_TRUE(rows().empty());
  // On an empty list both calls only report it. The exact list of two prompts also shows that the
  // earlier removals asked and reported nothing.
  window->brelt_delete_all_numbers();
  window->brelt_remove_number();
  EXPECT_EQ(prompts.texts, QStringList({"Database is empty already.", "Database is empty already."}));
}
