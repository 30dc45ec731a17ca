// Identification of the device from its replies, and the version tables it is looked up in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/state_block.h"
#include "link/identification.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"
#include "test_hid_support.h"

namespace {

// SetUp writes 99 into the fields under test, so a field the identification left alone can be told
// from one it set to 0 or 1.
constexpr int32_t kUntouched = 99;

// One reply without its line end, and what the record must hold afterwards. When type is
// kUntouched the test stops before the table lookup, so versionIndex is not compared in those
// rows.
struct IdentificationCase {
  const char* reply;
  Identification outcome;
  int type;         // kUntouched: not identified
  int variant;      // kUntouched: not set
  int readingMode;  // kUntouched: not set
  int versionIndex; // row of the family's shipped table; -1 none
};

// Gives each case a program folder with the default resources, the version tables loaded from it
// and a fresh record. The tables have to be loaded before the test body, which takes its rows from
// them.
class IdentificationTest : public ProgramFolderTest,
                           public ::testing::WithParamInterface<IdentificationCase> {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    record_ = std::make_unique<ConnectionRecord>();
    // Zeroing comes first, since the marker values below would be wiped by a later memset.
    std::memset(record_.get(), 0, sizeof(ConnectionRecord));
    record_->deviceType = kUntouched;
    record_->variantFlag = kUntouched;
    record_->readingMode = kUntouched;
    record_->layoutIndex = -1;
  }
  std::unique_ptr<ConnectionRecord> record_;
};

// Runs the two stages in order: the reply sets the type and its flags, then the type picks the
// table in which the version is looked up. The second stage fills layoutIndex and versionKnown.
TEST_P(IdentificationTest, TheReplyGivesTypeLinkStateVariantAndVersionIndex) {
  const IdentificationCase& c = GetParam();
  // The table lists bare replies; the line end is added here so that the parser gets a whole line.
  const QByteArray reply = QByteArray(c.reply) + "\r\n";
  EXPECT_EQ(SwitchToDeviceByVertionString(reply.constData(), *record_), c.outcome);
  EXPECT_EQ(record_->deviceType, c.type);
  EXPECT_EQ(record_->linkState, c.type == kUntouched ? LinkNone : LinkIdentified);
  EXPECT_EQ(record_->variantFlag, c.variant);
  EXPECT_EQ(record_->readingMode, c.readingMode);
  // Without a type there is no family table to look in, so the remaining checks apply to
  // identified devices only.
  if (c.type == kUntouched) return;
  const QString table = VersionTables::tableForDevice(record_->deviceType, reply.constData());
  EXPECT_EQ(lookUpVersion(*record_, VersionTables::rows(table), reply.constData()), c.versionIndex);
  EXPECT_EQ(record_->layoutIndex, c.versionIndex);
  // versionKnown has to agree with the index: a type can be recognised while its version has no
  // row, and then the flag stays 0.
  EXPECT_EQ(record_->versionKnown, c.versionIndex >= 0 ? 1 : 0);
}

using I = Identification;
constexpr int U = kUntouched;
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentificationTest,
    ::testing::Values(
        IdentificationCase{"JELTRA V1.03.0", I::Continue, 9, U, U, 3},
        IdentificationCase{"KEMBRO V1.02.0", I::Continue, 12, U, U, 2},
        IdentificationCase{"WENDO V2.04.0", I::Continue, 8, U, U, 4},
        IdentificationCase{"ZELKO V3.07.0", I::Continue, 15, U, U, 7},
        IdentificationCase{"RONDEL V1.03.0", I::Continue, 9, U, U, 3},
        IdentificationCase{"DUNVI V2.03.1", I::Continue, 10, U, U, 3},
        IdentificationCase{" V2.03.1", I::Continue, 10, U, U, 3},
        IdentificationCase{"FESKAL V1.04.1", I::Continue, 13, U, U, 4},
        IdentificationCase{"KESTL V1.04.1", I::Continue, 13, U, U, 4},
        IdentificationCase{"NORVEL V1.05.0", I::Continue, 14, 0, 1, 5},
        IdentificationCase{"QUARN V1.05.0", I::Continue, 14, 1, 1, 5},
        IdentificationCase{"AUDIO V7.10.0", I::Continue, 7, 0, 1, 10},
        IdentificationCase{"RASKO V1.02.0", I::Continue, 16, U, 1, 2},
        IdentificationCase{"SORVI V1.07.0", I::Continue, 19, U, 1, 7},
        IdentificationCase{"PYXET V1.04.0", I::Continue, 16, U, 1, 4},
        IdentificationCase{"PELKO V1.02.0", I::Continue, 17, U, 1, 2},
        IdentificationCase{"PELKO STARTED", I::AskAgain, U, U, U, -1},
        IdentificationCase{"CASKOR V1.01.0", I::Continue, 18, U, 1, 1},
        IdentificationCase{"CASKOR V7.03.0 VORN ", I::Continue, 7, 0, 1, 3},
        IdentificationCase{"VORN V7.10.0", I::Continue, 7, 0, 1, 10},
        IdentificationCase{"VORN V17.02.0", I::Continue, 7, 0, 1, -1},
        IdentificationCase{"VORN V6.01.0", I::Continue, U, U, U, -1},
        IdentificationCase{"VORN Vx.01.0", I::Drop, U, U, U, -1},
        IdentificationCase{"ZU V5.06.0", I::Continue, 6, U, 1, 6},
        IdentificationCase{"ZU V4.01.0", I::Continue, 6, U, 1, -1},
        IdentificationCase{"ZU V15.01.0", I::Continue, 6, U, 1, -1},
        IdentificationCase{"NORVEL V9.01.0", I::Continue, 14, 0, 1, -1},
        IdentificationCase{"KEMBRO NORVEL V1.01.0", I::Continue, 12, U, U, 1},
        IdentificationCase{"uptime 3600", I::Continue, U, U, U, -1},
        IdentificationCase{"V1.05.0", I::Continue, U, U, U, -1}));

// Dropping the reply is not silent: the log has to contain the text received, so that the odd
// version can be found later.
TEST_F(ProgramFolderTest, AnUnreadableVersionAfterASharedModelWordIsLogged) {
  ConnectionRecord record{};
  EXPECT_EQ(SwitchToDeviceByVertionString("ZU Vbeta\r\n", record), Identification::Drop);
  EXPECT_TRUE(todaysErrorLog().contains("ZU Vbeta"));
}

// Each row is a label, the lowest and highest minor number, and the major number. 2.6 fits both of
// the first two rows and must give 0, so row order matters. 2.7 lies past the range, and 1.3 has a
// minor number inside the first row's range but the wrong major.
TEST(VersionRowTest, TheFirstRowHoldingTheVersionWinsWithBothEndsOfItsRangeIncluded) {
  const std::vector<Ver> rows = {{"Ver from 2.1 to 2.6", 1, 6, 2}, {"Ver 2.06 only", 6, 6, 2}, {"", 0, 9, 3}};
  EXPECT_EQ(matchVersionRow(rows, {2, 1, {}}), 0);
  EXPECT_EQ(matchVersionRow(rows, {2, 6, {}}), 0);
  EXPECT_EQ(matchVersionRow(rows, {2, 7, {}}), -1);
  EXPECT_EQ(matchVersionRow(rows, {3, 9, {}}), 2);
  EXPECT_EQ(matchVersionRow(rows, {1, 3, {}}), -1);
}

// The stored text starts after the V and keeps 19 characters, here up to the hyphen after "long".
// With no rows to match, the call returns -1 but leaves the earlier layoutIndex of 4 in place, so
// callers must look at versionKnown or the result.
TEST(VersionRowTest, TheStoredVersionTextIsCutTo19CharactersAlsoWhenNoRowMatches) {
  ConnectionRecord record{};
  record.layoutIndex = 4;
  EXPECT_EQ(lookUpVersion(record, {}, "NORVEL V1.05.0-a-very-long-build-name\r\n"), -1);
  EXPECT_STREQ(record.firmwareText, "1.05.0-a-very-long-");
  EXPECT_EQ(record.layoutIndex, 4);
  EXPECT_EQ(record.versionKnown, 0);
}

// Looks up the lower end of every row and expects that row's own index. An earlier row covering
// the same version would win instead, so this fails when a new row is placed behind one that
// already includes its start.
TEST_F(ProgramFolderTest, TheShippedTablesHaveTheirExactRowCountsAndEveryRowIsReachable) {
  installDefaultResources();
  ASSERT_TRUE(VersionTables::load());
  for (const VersionTables::TableInfo& info : VersionTables::all()) {
    const std::vector<Ver> rows = VersionTables::rows(info.name);
    ASSERT_EQ(static_cast<int>(rows.size()), info.rows) << info.name;
    for (int index = 0; index < info.rows; ++index) {
      const FirmwareVersion version{static_cast<uint32_t>(rows[index].major),
                                    static_cast<uint32_t>(rows[index].minorFrom), {}};
      EXPECT_EQ(matchVersionRow(rows, version), index) << info.name << " row " << index;
    }
  }
  EXPECT_EQ(VersionTables::rows("Vertions_Brelt").front().label, "Ver from 2.1 to 2.6");
}

// A fault in one table must not spoil the others. The added line gives Kembro one row more than
// its 4, and the x in Norvel's line is no number; both tables come back empty and load() reports
// failure, while Jeltra keeps its 6 rows.
TEST_F(ProgramFolderTest, ATableWithTheWrongRowCountOrABadRowIsRefusedAndLogged) {
  installDefaultResources();
  QByteArray tables = readFile("Resources/versions.dat");
  tables.replace("[Vertions_Kembro]\n", "[Vertions_Kembro]\nVer 1.09 only | 9 | 9 | 1\n");
  tables.replace("[Vertions_Norvel]\n", "[Vertions_Norvel]\nVer 1.x | x | 1 | 1\n");
  writeFile("Resources/versions.dat", tables);
  EXPECT_FALSE(VersionTables::load());
  EXPECT_TRUE(VersionTables::rows("Vertions_Kembro").empty());
  EXPECT_TRUE(VersionTables::rows("Vertions_Norvel").empty());
  EXPECT_EQ(VersionTables::rows("Vertions_Jeltra").size(), 6u);
  EXPECT_TRUE(todaysErrorLog().contains("Vertions_Kembro must have 4 rows"));
}

}  // namespace

namespace {

// Position 0 has both revisions and shows Ubrin. Position 1 has "0.0" for Ubrin, which counts as
// none, so Taskel 1.5 is shown. Position 2 has only "0.0.1", which also counts as none, and
// position 3 is empty from the zeroed record.
TEST(KeypadRevisionTest, APositionShowsItsUbrinKeypadElseItsTaskelKeypadElseDashes) {
  ConnectionRecord record{};
  copyToField(record.taskelRevision[0], "1.2");
  copyToField(record.ubrinRevision[0], "3.4");
  copyToField(record.taskelRevision[1], "1.5");
  copyToField(record.ubrinRevision[1], "0.0");
  copyToField(record.taskelRevision[2], "0.0.1");
  const std::array<QString, 4> texts = keypadRevisionTexts(record, "Taskel", "Ubrin");
  EXPECT_EQ(texts, (std::array<QString, 4>{"Ubrin  v3.4", "Taskel  v1.5", "--", "--"}));
}

}  // namespace
