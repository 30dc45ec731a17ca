// The user database window's three dialogs: what the add dialog takes and refuses, what the
// import choice and the conflict show and answer.
#include <gtest/gtest.h>

#include "records/user_record.h"
#include "records_ui/database_dialogs.h"
#include "support/recording_prompts.h"

namespace {

// Each entry goes through button1_Click() of a new dialog whose grid already holds 37060000001. A
// refusal shows one message and leaves action at 0; an accepted entry shows none and sets action
// to 1 with the number and name filled in.
TEST(DatabaseDialogs, TheAddDialogTakesDigitsOnlyOfAtLeastFourNotYetInTheGrid) {
  struct Case {
    const char* typed;
    const char* refusal;  // the message shown, or nullptr when the entry is taken
    const char* left;     // what the number box shows afterwards
  };
  // A leading plus is dropped before the number is judged: "+3706" is taken as the four digits
  // 3706, and "+37060000001" meets the number in the grid. A badly formed entry stays in the box
  // to be corrected, while a duplicate is cleared from it.
  const Case cases[] = {
      {"", "It is necessarry to enter Telephone number", ""},
      {"12", "Wrong Telephone number format.", "12"},
      {"+3706", nullptr, "3706"},
      {"37 06", "Wrong Telephone number format.", "37 06"},
      {"-3706", "Wrong Telephone number format.", "-3706"},
      {"37a06", "Wrong Telephone number format.", "37a06"},
      {"+37060000001", "Specified Telephone number is already in use.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Made anew for each case, so the recorded texts belong to that case alone.
    RecordingPrompts prompts;
    RequestDBentryInfo dialog({QStringLiteral("37060000001")});
    dialog.setEntry(QStringLiteral("Jonas"), QString::fromLatin1(c.typed));
    dialog.button1_Click();
    EXPECT_EQ(dialog.shownNumber(), c.left);
    if (c.refusal) {
      EXPECT_EQ(prompts.texts, QStringList{c.refusal});
      EXPECT_EQ(dialog.action, 0);
    } else {
      EXPECT_TRUE(prompts.texts.isEmpty());
      EXPECT_EQ(dialog.action, 1);
      EXPECT_EQ(dialog.TelNumber, c.left);
      EXPECT_EQ(dialog.UserName, "Jonas");
    }
  }
  RequestDBentryInfo cancelled({});
  // A valid entry, so the 0 below comes from the cancel button and not from a refusal.
  cancelled.setEntry(QStringLiteral("Jonas"), QStringLiteral("3706"));
  cancelled.button2_Click();
  EXPECT_EQ(cancelled.action, 0);
}

TEST(DatabaseDialogs, TheImportChoiceShowsBothCountsAndAnswersByItsButton) {
  DatabaseLoadFromFile overwrite(QStringLiteral("Records in File: 3"), QStringLiteral("Database Records: 5"));
  EXPECT_EQ(overwrite.shownLines(), QStringList({"Loading Database Records from File:", "Records in File: 3",
                                                 "Database Records: 5"}));
  EXPECT_EQ(overwrite.Answer, 0);  // closed without an answer
  overwrite.button1_Click();
  EXPECT_EQ(overwrite.Answer, 1);
  // The lines are left empty because this dialog is used just for the second button's answer.
  DatabaseLoadFromFile addAsNew({}, {});
  addAsNew.button2_Click();
  EXPECT_EQ(addAsNew.Answer, 2);
}

TEST(DatabaseDialogs, TheConflictShowsTheSlotFromOneBothRecordsAndItsButtons) {
  UserRecordConflict conflict;
  // Counted from zero; the prompt below shows it as record 5.
  conflict.slotIndex = 4;
  // Numbers of texts, not positions: 11 and 12 give the two button captions checked below.
  conflict.firstButtonText = 11;
  conflict.secondButtonText = 12;
  sRecordUserInfo_v2 device = EmptyUserRecord();
  SetUserNumber(device, QStringLiteral("37060000001"));
  SetUserName(device, QStringLiteral("Jonas"));
  device.relayNr = 3;
  // Bits 0 and 2 are set and schedulers are numbered from 1, hence "1;3;".
  device.schedulerMask = 0b101;
  // Seconds since 1970, which is 2023-11-14 22:13:20 UTC. The line shows it to the minute, with a
  // space after it.
  device.deleteTime = 1700000000;
  device.ringCounter = 25;
  device.ringCounterStatus = 7;
  conflict.deviceRecord = DescribeUserRecord(device, QStringLiteral("BOTH"));
  // Given the same "BOTH" as the device's record, yet its output line reads 1, so the text is used
  // for the record whose relayNr is 3 and not for the empty one.
  conflict.toolRecord = DescribeUserRecord(EmptyUserRecord(), QStringLiteral("BOTH"));
  database_crc_msg dialog(conflict);
  EXPECT_EQ(dialog.prompt(), "[Device Database Record: 5] The specified record has already been modified by other "
                             "person. Please choose appropriate action:");
  EXPECT_EQ(dialog.deviceLines(),
            QStringList({"User Name: Jonas", "Tel. Number: 37060000001", "Schedulers No.: 1;3;",
                         "Valid Until: 2023/11/14 22:13 ", "Ring Counter: 25", "Ring Counter Status: 7",
                         "Output No.: BOTH"}));
  EXPECT_EQ(dialog.toolLines(),
            QStringList({"User Name: ", "Tel. Number: ", "Schedulers No.: ", "Valid Until: N/A", "Ring Counter: N/A",
                         "Ring Counter Status: ", "Output No.: 1"}));
  EXPECT_EQ(dialog.buttonTexts(), QStringList({"Overwrite Device record", "Overwrite Tunewright record"}));
  EXPECT_EQ(dialog.answer, 2);  // closing keeps the device's record
  dialog.button1_Click();
  EXPECT_EQ(dialog.answer, 1);
}

}  // namespace
