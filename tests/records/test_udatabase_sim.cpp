// The user database window against the simulated device through the real link: the read, the
// add, the change, the deletes, the conflict and its answers, and every way a write can end.
#include <gtest/gtest.h>

#include "records/udatabase_sim_rig.h"
#include "sample_user.h"

namespace {

using sim::records::UserFields;

// Upper case matters, because the tests compare this text with the commands exactly as sent.
QString hexOf(const UserFields& fields) { return QString::fromLatin1(userBytes(fields).toHex().toUpper()); }
// The same range as the record's own CRC, the first 48 of 52 bytes. The result is the number a
// "dwrite:" command quotes for the slot's old content.
int crcOf(const UserFields& fields) {
  return sim::records::crc8(sim::records::userRecord52(fields, false), 48);
}

// Three users of fifty slots, at slots 0, 1 and 5.
sim::Options threeOfFifty() {
  sim::Options options;
  options.userSlots = 50;
  // Slots 2 to 4 are free, so an add has a gap to find, and row and slot numbers differ from the
  // third row on: slot 5 is in row 2.
  options.userRecords = {{0, userBytes(sampleUserFields("37060000001"))},
                         {1, userBytes(simUser("37060000002", "Ona"))},
                         {5, userBytes(simUser("37060000006", "Petras"))}};
  return options;
}

class UserDatabaseSimTest : public DatabaseSimTest {};

TEST_F(UserDatabaseSimTest, AReadOfThreeRecordsOfFiftySlotsShowsThemInOrder) {
  attachDunvi(threeOfFifty());
  readDatabase();
  EXPECT_EQ(window->maxRecords(), 50);
  EXPECT_TRUE(window->connected());
  // Progress counts the records in use, not the 50 slots.
  EXPECT_EQ(rig.usb().progressTotal, 3);
  const UserGridModel& grid = window->grid();
  ASSERT_EQ(grid.rowCount(), 3);
  const char* slotTexts[] = {"0", "1", "5"};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(grid.text(row, UserGrid::RecordIndex), slotTexts[row]);
    EXPECT_EQ(grid.text(row, UserGrid::No), QString::number(row + 1));
  }
  // Every cell of the full sample: name, output "BOTH", schedulers 1 and 3, the date, counters.
  EXPECT_EQ(grid.text(0, UserGrid::TelNumber), "37060000001");
  EXPECT_EQ(grid.text(0, UserGrid::UserName), "Jonas");
  EXPECT_EQ(grid.text(0, UserGrid::RelayNr), "BOTH");
  EXPECT_TRUE(grid.checked(0, UserGrid::scheduler(1)));
  EXPECT_FALSE(grid.checked(0, UserGrid::scheduler(2)));
  EXPECT_TRUE(grid.checked(0, UserGrid::scheduler(3)));
  // The full time is 22:13:20 UTC; the grid has no column for the seconds.
  const QStringList date = {"2023", "11", "14", "22", "13"};  // 1,700,000,000 s
  for (int i = 0; i < 5; ++i) EXPECT_EQ(grid.text(0, UserGrid::DeleteTimeYear + i), date[i]);
  EXPECT_EQ(grid.text(0, UserGrid::RingCounter), "25");
  EXPECT_EQ(grid.text(0, UserGrid::RingCounterStatus), "7");
  EXPECT_EQ(grid.text(2, UserGrid::UserName), "Petras");
  EXPECT_EQ(grid.text(2, UserGrid::RingCounter), "");
  EXPECT_EQ(controls.label, "Device Database: CONNECTED");
  // Compared by address: the page must show the window's own grid, not a copy of it.
  EXPECT_EQ(controls.shown, &window->grid());
}

TEST_F(UserDatabaseSimTest, AnAddWritesTheNextFreeSlotQuotingTheFreeSlotsCrc) {
  attachDunvi(threeOfFifty());
  readDatabase();
  dialogs.newEntry = {true, QStringLiteral("+37061111111"), QStringLiteral("Naujas")};
  // Cleared after the read, so that the ending awaited below is the one of the add.
  clearStatus();
  window->UDatabaseAddNewRecord();
  ASSERT_TRUE(endsWith(28)) << replies();
  EXPECT_EQ(sent("writeparam:"), QStringList{"writeparam:1,8517"});
  UserFields added = simUser("37061111111", "Naujas");  // the "+" dropped without the dual format
  // The command is slot, CRC of what the slot is believed to hold, then the new record in hex. The
  // quoted 8 belongs to a free slot; the add that moves on to slot 3 quotes it again.
  EXPECT_EQ(sent("dwrite:"), QStringList{"dwrite:2:8:" + hexOf(added)});
  // The dialog is handed the numbers already in the database, in row order.
  EXPECT_EQ(dialogs.numbersOffered, QStringList({"37060000001", "37060000002", "37060000006"}));
  EXPECT_FALSE(window->records().back()->IsPending());
  // Reading again shows that the device took the record; the grid alone could show it without a
  // write having arrived.
  readDatabase();
  EXPECT_EQ(cell(2, UserGrid::UserName), "Naujas");
  EXPECT_EQ(window->grid().rowCount(), 4);
}

// The quoted CRC is that of "Ona", the content last read, and not of the new name. This lets the
// device notice that the slot was changed by somebody else in the meantime, which the conflict
// tests below rely on.
TEST_F(UserDatabaseSimTest, AChangeQuotesTheCrcOfTheRecordAsRead) {
  attachDunvi(threeOfFifty());
  readDatabase();
  window->grid().setText(rowOfSlot(1), UserGrid::UserName, QStringLiteral("Ona Kita"));
  clearStatus();
  saveToDevice();
  ASSERT_TRUE(endsWith(28)) << replies();
  EXPECT_EQ(sent("writeparam:"), QStringList{"writeparam:156,8517"});  // three rows of 52 bytes
  const UserFields before = simUser("37060000002", "Ona");
  EXPECT_EQ(sent("dwrite:"),
            QStringList{QStringLiteral("dwrite:1:%1:").arg(crcOf(before)) + hexOf(simUser("37060000002", "Ona Kita"))});
  readDatabase();
  EXPECT_EQ(cell(1, UserGrid::UserName), "Ona Kita");
}

// A delete is an ordinary write of an empty record, so it also quotes the CRC of the user being
// removed. The row goes without a new read, and rowOfSlot then answers -1 for the slot.
TEST_F(UserDatabaseSimTest, ADeleteOfSlotFiveWritesTheEmptyRecordAndDropsOnlyItsRow) {
  attachDunvi(threeOfFifty());
  readDatabase();
  window->grid().setChecked(rowOfSlot(5), UserGrid::RemoveOrNot, true);
  clearStatus();
  window->UDatabaseDeleteRecord();
  ASSERT_TRUE(endsWith(28)) << replies();
  EXPECT_EQ(sent("dwrite:"), QStringList{QStringLiteral("dwrite:5:%1:").arg(crcOf(simUser("37060000006", "Petras"))) +
                                         hexOf(UserFields{})});
  ASSERT_EQ(window->grid().rowCount(), 2);
  EXPECT_EQ(rowOfSlot(5), -1);
  EXPECT_EQ(window->grid().text(1, UserGrid::No), "2");
  readDatabase();
  EXPECT_EQ(window->grid().rowCount(), 2);
}

// The grid and the record list are emptied at once. The second read is what proves that the device
// was cleared as well, since it would bring the users back otherwise.
TEST_F(UserDatabaseSimTest, ADeleteAllClearsTheDeviceAndTheGrid) {
  attachDunvi(threeOfFifty());
  readDatabase();
  clearStatus();
  window->DeleteAllRecords();
  ASSERT_TRUE(endsWith(28)) << replies();
  EXPECT_EQ(sent("writeparam:"), QStringList{"writeparam:0,8517"});
  EXPECT_EQ(window->grid().rowCount(), 0);
  EXPECT_TRUE(window->records().empty());
  readDatabase();
  EXPECT_EQ(window->grid().rowCount(), 0);
  EXPECT_TRUE(messages().contains("Database is empty."));
}

// The first write quotes the CRC from the read and is turned down, so it counts in both cases.
// Overwriting sends a second one, making 2, while keeping the device's record sends nothing more,
// leaving 1.
struct ConflictCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores, so no spaces here.
  const char* name;
  int answer;                // the conflict dialog's button
  const char* nameOnDevice;  // slot 1 after the save
  const char* nameShown;
  int writes;
};

class UserDatabaseConflictTest : public DatabaseSimTest, public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(UserDatabaseConflictTest, ASlotChangedByAnotherUserIsResolvedAsTheDialogSays) {
  const ConflictCase& c = GetParam();
  sim::Options options = threeOfFifty();
  options.scenario = QString::fromLatin1(sim::kUserDbChanged);
  // Once only: the slot changes under the first write, and the overwrite that follows must find it
  // as the dialog described it.
  options.scenarioTimes = 1;
  options.otherUserSlot = 1;
  attachDunvi(options);
  readDatabase();
  window->grid().setText(rowOfSlot(1), UserGrid::UserName, QStringLiteral("Mine"));
  dialogs.conflictAnswer = c.answer;
  clearStatus();
  saveToDevice();
  ASSERT_TRUE(endsWith(28)) << replies();
  ASSERT_EQ(dialogs.conflicts.size(), 1);
  EXPECT_EQ(dialogs.conflicts[0].slotIndex, 1);
  EXPECT_EQ(dialogs.conflicts[0].deviceRecord.name, "Other user");
  EXPECT_EQ(dialogs.conflicts[0].toolRecord.name, "Mine");
  // The same text the record's own test expects for kDatabaseAdding.
  EXPECT_EQ(dialogs.conflicts[0].firstButtonText, 11);
  const QStringList writes = sent("dwrite:");
  // An assertion rather than an expectation, because writes[1] is read below when two are due.
  ASSERT_EQ(writes.size(), c.writes);
  UserFields other = simUser("37069999999", "Other user");
  if (c.writes == 2) {  // the overwrite goes first, quoting the fresh CRC of what the device holds
    EXPECT_EQ(writes[1], QStringLiteral("dwrite:1:%1:").arg(crcOf(other)) + hexOf(simUser("37060000002", "Mine")));
  }
  // Checked before the next read, so this is what the window put into the grid by itself; after
  // the read the cell shows what the device really holds.
  EXPECT_EQ(cell(1, UserGrid::UserName), c.nameShown);
  readDatabase();
  EXPECT_EQ(cell(1, UserGrid::UserName), c.nameOnDevice);
}

INSTANTIATE_TEST_SUITE_P(Answers, UserDatabaseConflictTest,
                         ::testing::Values(ConflictCase{"Overwrite", 1, "Mine", "Mine", 2},
                                           ConflictCase{"KeepTheDevicesRecord", 2, "Other user", "Other user", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// An add has no claim on a particular slot, so a taken one leads to no dialog. The write to slot 2
// is turned down, the other user's record found there is shown in the grid, and the new record
// goes to slot 3, which is free and therefore quotes 8 again.
TEST_F(UserDatabaseSimTest, AnAddMeetingATakenSlotAddsItsRecordAtTheNextFreeSlot) {
  sim::Options options = threeOfFifty();
  options.scenario = QString::fromLatin1(sim::kUserDbChanged);
  options.scenarioTimes = 1;
  options.otherUserSlot = 2;  // the slot the add will pick
  attachDunvi(options);
  readDatabase();
  dialogs.newEntry = {true, QStringLiteral("37061111111"), QStringLiteral("Naujas")};
  clearStatus();
  window->UDatabaseAddNewRecord();
  ASSERT_TRUE(endsWith(28)) << replies();
  const QStringList writes = sent("dwrite:");
  ASSERT_EQ(writes.size(), 2);
  EXPECT_TRUE(writes[0].startsWith("dwrite:2:8:"));
  EXPECT_EQ(writes[1], "dwrite:3:8:" + hexOf(simUser("37061111111", "Naujas")));
  EXPECT_TRUE(dialogs.conflicts.isEmpty());
  EXPECT_EQ(cell(2, UserGrid::UserName), "Other user");
  EXPECT_EQ(cell(3, UserGrid::UserName), "Naujas");
  // This includes slot 2, whose planned change was given up: left pending, it could be written
  // over the other user by a later save.
  for (const auto& record : window->records()) EXPECT_FALSE(record->IsPending()) << record->Index();
}

// These records hold values the grid cannot show as they are, such as a scheduler beyond the
// eighth or the number "#", which appears as a blank. A save that took the cells at face value
// would see differences nobody made and write them to the device.
TEST_F(UserDatabaseSimTest, SaveRightAfterAReadOfOddRecordsWritesNothing) {
  UserFields odd = simUser("37060000002", "Odd");
  odd.relay = 7;
  odd.ringCounter = 0;
  UserFields above = simUser("37060000003", "Above");
  above.ringCounter = 3;
  above.ringCounterStatus = 9;
  above.schedulers = 1u << 8;  // scheduler bit 9: no column shows it
  sim::Options options;
  options.userSlots = 10;
  options.userRecords = {{0, userBytes(simUser("#", ""))}, {1, userBytes(odd)}, {2, userBytes(above)}};
  attachDunvi(options);
  readDatabase();
  ASSERT_EQ(window->grid().rowCount(), 3);
  EXPECT_EQ(cell(0, UserGrid::TelNumber), " ");
  prompts.texts.clear();
  saveToDevice();
  ASSERT_TRUE(waitFor([&] { return messages().contains("There are no modifications"); })) << replies();
  EXPECT_TRUE(sent("dwrite:").isEmpty());
  // A save with nothing to send must also give the page back to the user.
  EXPECT_TRUE(pageEnabled);
}

// Status 28 is no proof of success: the busy and error replies end with it too, and the message
// tells them apart. Only silence ends with 6.
struct EndingCase {
  const char* name;
  const char* scenario;
  int status;
  const char* message;  // empty: none
  int writes;           // "dwrite:" commands the device got
};

class UserDatabaseEndingTest : public DatabaseSimTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(UserDatabaseEndingTest, EachReplyToAWriteEndsItWithItsStatusAndMessage) {
  const EndingCase& c = GetParam();
  sim::Options options = threeOfFifty();
  options.scenario = QString::fromLatin1(c.scenario);
  options.scenarioTimes = 1;
  attachDunvi(options);
  readDatabase();
  window->grid().setText(rowOfSlot(1), UserGrid::UserName, QStringLiteral("Changed"));
  prompts.texts.clear();
  clearStatus();
  saveToDevice();
  // QByteArray compares the text; two char pointers would be compared by address.
  if (QByteArray(c.scenario) == sim::kUserDbSilent) {
    // Two waits come before the tick: the command must have reached the device, and the pause must
    // be over. Only then is the window waiting for an answer, which the assertion on its state
    // confirms. Calling the tick by hand saves the test the real waiting time.
    ASSERT_TRUE(waitFor([&] { return sent("dwrite:").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return server->replies().size() > 0 && !window->pauseRunning(); }));
    // The watchdog is armed for no more than 25 s; its tick is the silence running out.
    ASSERT_EQ(window->state(), UDatabaseManagement::dbWriting);
    window->Request_timer_Tick();
  }
  ASSERT_TRUE(endsWith(c.status)) << rig.usb().statusCode << " " << replies();
  if (*c.message) EXPECT_TRUE(messages().contains(QString::fromLatin1(c.message))) << messages().join('|').toStdString();
  else EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Whatever the reply, no command may stay queued, or a later operation would start with a
  // leftover.
  EXPECT_TRUE(window->queue().isEmpty());
  // Only the repeated write enable makes the window send its record again, hence 2 there. After
  // busy, an error or silence it does not retry.
  EXPECT_EQ(sent("dwrite:").size(), c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UserDatabaseEndingTest,
    ::testing::Values(
        EndingCase{"Acknowledged", "", 28, "", 1},
        EndingCase{"AcknowledgedWithoutSlot", sim::kUserDbOkBare, 28, "", 1},
        EndingCase{"Busy", sim::kUserDbBusy, 28, "Someone is already configuring database. Please try again later.", 1},
        EndingCase{"WriteEnableAgain", sim::kUserDbPass, 28, "", 2},
        EndingCase{"ErrorWithoutReason", sim::kUserDbErrorBare, 28,
                   "Critical Error while trying to update database on device. Please restart device and try again.", 1},
        EndingCase{"ErrorIndex", sim::kUserDbErrorIdx, 28, "Max records limit has been reached.", 1},
        EndingCase{"PiecesOfAnotherSlotFirst", sim::kUserDbOtherSlot, 28, "", 1},
        EndingCase{"Silence", sim::kUserDbSilent, 6,
                   "Device Database is not responding. Please try again or check connection.", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDatabaseSimTest, ARecordLengthOfZeroRefusesTheReadAndKeepsWhatIsShown) {
  sim::Options options = threeOfFifty();
  options.scenario = QString::fromLatin1(sim::kUserDbLengthZero);
  // One refused read only. The next one gets proper answers and shows all three users, so the
  // refusal leaves nothing behind that blocks a retry.
  options.scenarioTimes = 1;
  attachDunvi(options);
  readDatabase(20);
  EXPECT_EQ(window->grid().rowCount(), 0);
  EXPECT_FALSE(window->connected());
  readDatabase();
  EXPECT_EQ(window->grid().rowCount(), 3);
}

// Such a reply does not say which write it answers, so it is credited to the oldest command in the
// queue. Two changed rows make a mix-up visible. The number of times is not set to one here, as
// both replies have to lack their slot.
TEST_F(UserDatabaseSimTest, AnAcknowledgementWithoutItsSlotConfirmsTheCommandAtTheHead) {
  sim::Options options = threeOfFifty();
  options.scenario = QString::fromLatin1(sim::kUserDbOkBare);
  attachDunvi(options);
  readDatabase();
  window->grid().setText(rowOfSlot(0), UserGrid::UserName, QStringLiteral("First"));
  window->grid().setText(rowOfSlot(5), UserGrid::UserName, QStringLiteral("Last"));
  clearStatus();
  saveToDevice();
  ASSERT_TRUE(endsWith(28)) << replies();
  ASSERT_EQ(sent("dwrite:").size(), 2);
  // The list is indexed by position, not by slot: entry 2 is the record of slot 5.
  EXPECT_EQ(UserName(window->records()[0]->DeviceCopy()), "First");
  EXPECT_EQ(UserName(window->records()[2]->DeviceCopy()), "Last");
  // Confirmed: a second save finds nothing to write.
  prompts.texts.clear();
  saveToDevice();
  ASSERT_TRUE(waitFor([&] { return messages().contains("There are no modifications"); }));
  // Still the two writes of the first save.
  EXPECT_EQ(sent("dwrite:").size(), 2);
}

}  // namespace
