// The controllers' version rules over the shipped version tables: the layout found and the
// user-database switches it sets; the older families' checks.
#include <gtest/gtest.h>

#include "families/controllers/controller_versions.h"
#include "families/kit/older_version_check.h"
#include "support/program_folder_fixture.h"

namespace {

// Feeds version replies to the parsers and checks the layout found, the user-database switches set
// and the number of lookups started. The tables must be loaded before a parser runs, which SetUp
// does. All parser calls of a test write to the same connection record, so what one reply leaves
// there is still present for the next, and the fallback test builds on that. The record size test
// needs neither tables nor record.
class ControllerVersionTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
  }
  void TearDown() override {
    ProgramFolderTest::TearDown();
    VersionTables::load();
  }
  ConnectionRecord record{};
  int lookups = 0;
  std::function<void(int)> begin = [this](int) { ++lookups; };
};

struct DunviCase {
  const char* reply;
  int layout;
  int userDatabase;
};

TEST_F(ControllerVersionTest, TheDunviVersionSetsTheUserDatabaseModeByLayoutAndBuild) {
  // Within layout 4 the build decides: 2.04.1 gives mode 0, 2.04.2 and above give 1, and a missing
  // build counts as below 2. Layout 6 gives 2, layout 7 goes back to 0, and 8 and 10 give 1. The
  // last reply shows that the model name may be absent.
  const DunviCase cases[] = {
      {"DUNVI V2.00.5\r\n", 0, 0},   {"DUNVI V2.03.9\r\n", 3, 0},   {"DUNVI V2.04.1\r\n", 4, 0},
      {"DUNVI V2.04.2\r\n", 4, 1},   {"DUNVI V2.04.25\r\n", 4, 1},  {"DUNVI V2.04.123\r\n", 4, 1},
      {"DUNVI V2.04\r\n", 4, 0},     {"DUNVI V2.05.9\r\n", 5, 0},   {"DUNVI V2.06.0\r\n", 6, 2},
      {"DUNVI V2.07.4\r\n", 7, 0},   {"DUNVI V2.08.0\r\n", 8, 1},   {"DUNVI V2.10.0\r\n", 10, 1},
      {" V2.06.1\r\n", 6, 2},
  };
  for (const DunviCase& c : cases) {
    UserDatabaseSwitches switches;
    // No case expects 7, so the parser has to write the mode even when the result is 0.
    switches.UDatabaseEnabled = 7;
    EXPECT_EQ(VersionParserDunvi(c.reply, kUsbConnection, record, begin, switches), c.layout) << c.reply;
    EXPECT_EQ(record.layoutIndex, c.layout) << c.reply;
    EXPECT_EQ(switches.UDatabaseEnabled, c.userDatabase) << c.reply;
  }
  // One lookup per reply, neither skipped nor repeated.
  EXPECT_EQ(lookups, int(std::size(cases)));
}

TEST_F(ControllerVersionTest, AnUnknownDunviVersionFallsBackToTheOlderListAndKeepsTheLayout) {
  UserDatabaseSwitches switches;
  // A known version first puts 8 and 1 in place, so the next reply shows which of them is kept and
  // which is cleared.
  ASSERT_EQ(VersionParserDunvi("DUNVI V2.08.0\r\n", kUsbConnection, record, begin, switches), 8);
  ASSERT_EQ(switches.UDatabaseEnabled, 1);
  EXPECT_EQ(VersionParserDunvi("DUNVI V9.01.0\r\n", kUsbConnection, record, begin, switches), -1);
  EXPECT_EQ(switches.UDatabaseEnabled, 0);
  // The record still holds the old layout, so only the returned -1 tells a caller that the version
  // was not found; the firmware text is the new one.
  EXPECT_EQ(record.layoutIndex, 8);
  EXPECT_STREQ(record.firmwareText, "9.01.0");
}

struct FeskalCase {
  const char* reply;
  int layout;
  bool validFrom;
};

TEST_F(ControllerVersionTest, TheFeskalVersionTurnsTheValidFromColumnsOnAndTheDatabaseWindowOff) {
  // The switch turns on at build 1 of 1.04 and stays on for 1.05.0. KESTL replies follow the same
  // rule, and 3.05.0 matches no row, which gives -1 with the columns off.
  const FeskalCase cases[] = {
      {"FESKAL V1.00.9\r\n", 0, false}, {"FESKAL V1.03.9\r\n", 3, false},
      {"FESKAL V1.04.0\r\n", 4, false}, {"FESKAL V1.04.1\r\n", 4, true},
      {"FESKAL V1.04.10\r\n", 4, true}, {"FESKAL V1.04\r\n", 4, false},
      {"FESKAL V1.05.0\r\n", 5, true},  {"KESTL V1.05.0\r\n", 5, true},
      {"FESKAL V3.05.0\r\n", -1, false},
  };
  for (const FeskalCase& c : cases) {
    // Both switches start at the opposite of the expected result, so a parser that left either
    // alone would fail.
    UserDatabaseSwitches switches{1, !c.validFrom};
    EXPECT_EQ(VersionParserFeskal(c.reply, kUsbConnection, record, begin, switches), c.layout) << c.reply;
    EXPECT_EQ(switches.UDatabaseEnabled, 0) << c.reply;
    EXPECT_EQ(switches.UdatabaseModified, c.validFrom) << c.reply;
  }
}

TEST(ControllerRecordSizeTest, TheUserRecordSizeFollowsTheFamilyLayoutAndValidFromColumns) {
  // Type 13 takes 52 bytes a record, or 56 with the valid-from columns, four more. Type 10 takes
  // 16 at layout 1 and 52 at layout 2.
  EXPECT_EQ(userRecordSize(4, 0, {}), 16);
  EXPECT_EQ(userRecordSize(10, 1, {}), 16);
  EXPECT_EQ(userRecordSize(10, 2, {1, false}), 52);
  EXPECT_EQ(userRecordSize(13, 3, {0, false}), 52);
  EXPECT_EQ(userRecordSize(13, 4, {0, true}), 56);
}

struct OlderCase {
  const char* text;
  int brelt;  // the matched row counted from 1, 0 for none
};

TEST_F(ControllerVersionTest, TheOlderChecksReadTheNumbersAfterTheFirstCapitalV) {
  // The minor part is compared as a number, so 3.10 lies beyond 3.9 and matches nothing. A capital
  // V must be followed directly by digits, which rules out "Ver 2.1", and a number too large to
  // hold counts as no match.
  const OlderCase cases[] = {
      {"V2.1", 1},          {"V2.6\r\n", 1},   {"BRELT V2.7", 2},  {"V2.9.4", 2},
      {"V3.0", 3},          {"V3.9", 3},       {"V3.10", 0},       {"V2.0", 0},
      {"V1.5", 0},          {"ver 2.1", 0},    {"Ver 2.1", 0},     {"", 0},
      {"V2", 0},            {"V99999999999999.3", 0},
  };
  for (const OlderCase& c : cases) {
    // Both fields are set before each call, because the check has to clear them even when no row
    // matches.
    record.passwordRequired = 1;
    record.pendingStartAction = 2;
    EXPECT_EQ(brelt_checkVertionInternal(c.text, record), c.brelt) << c.text;
    EXPECT_EQ(record.passwordRequired, 0) << c.text;
    EXPECT_EQ(record.pendingStartAction, 0) << c.text;
  }
  EXPECT_EQ(gaveth_checkVertionInternal("V1.03", record), 4);
  EXPECT_EQ(gaveth_checkVertionInternal("V1.04", record), 0);
  EXPECT_EQ(quist_checkVertionInternal("V4.0", record), 3);
  EXPECT_EQ(quist_checkVertionInternal("V4.3", record), 0);
  EXPECT_EQ(lumsey_checkVertionInternal("V1.09", record), 10);
  // A null text gives -1, distinct from the 0 for a text that matches no row.
  EXPECT_EQ(checkVertionInternal(nullptr, VersionTables::rows("Vertions"), record), -1);
}

}  // namespace
