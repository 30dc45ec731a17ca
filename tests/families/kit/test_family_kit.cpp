// The family kit: the hand-off of every reply to the shared parsers in the family's order, the
// engine's road (shared parsers, transfer replies, own keywords), the shared version lookup over
// the shipped tables and the read-only summary page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

#include <stdexcept>

#include "core/error_log.h"
#include "families/kit/family_engine.h"
#include "families/kit/shipped_tables_fixture.h"
#include "families/kit/family_registry.h"
#include "families/kit/follow_ups.h"
#include "families/kit/summary_page.h"
#include "families/kit/version_lookup.h"
#include "link/test_hid_support.h"
#include "link/test_transfer_fixture.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"

namespace {

// Every slot records its name and what it was given.
struct RecordingParsers {
  // The slots capture this, so the recorder has to stay where it was built: slots copied into
  // another object would still write to this one's calls.
  RecordingParsers() {
    auto slot = [this](const char* name) {
      return [this, name](const char* text, int connection) {
        calls << QStringLiteral("%1:%2:%3").arg(QLatin1String(name)).arg(connection).arg(QLatin1String(text));
      };
    };
    parsers.ParsePinRequests = slot("pin");
    parsers.ParseClockpacket = slot("clock");
    parsers.ParseTesselId = slot("tessel");
    parsers.ParseSivetSettings = slot("sivet");
    parsers.ParseNstPacket = slot("nst");
    parsers.ParseTemperatureInfo = slot("temperature");
    parsers.ParseRFpacket = slot("rf");
    parsers.ParsePolledReply = slot("polled");
    parsers.ParseLogDataPackets = [this](const char* text) {
      calls << QStringLiteral("files:%1").arg(QLatin1String(text));
    };
    parsers.AudioParser = [this](int type, int connection, const char* from) {
      calls << QStringLiteral("voice:%1:%2:%3").arg(type).arg(connection).arg(QLatin1String(from));
    };
  }
  QStringList names() const {
    QStringList result;
    for (const QString& call : calls) result << call.section(QLatin1Char(':'), 0, 0);
    return result;
  }
  SharedReplyParsers parsers;
  QStringList calls;
};

// The temperature slot is filled too, so its absence from the list shows that the panels' order
// leaves it out. No voice entry can appear either, since "UPT 5" has none of the voice words.
TEST(FamilyKitHandOff, PanelsHandEveryReplyToTheSharedParsersInTheirOrder) {
  RecordingParsers recording;
  handOffReply(recording.parsers, HandOffs::kPanels, "UPT 5", kUsbConnection, 14);
  EXPECT_EQ(recording.names(),
            (QStringList{"pin", "clock", "tessel", "sivet", "nst", "rf", "files", "polled"}));
  EXPECT_EQ(recording.calls.first(), QStringLiteral("pin:0:UPT 5"));
}

// What counts is the order in which the words are tried, not their place in the reply: datawr
// comes before frd and frd before fre, so in "x fre:1 frd:2 datawr:3" the last word wins. The
// window is given the text from the found word to the end of the reply.
TEST(FamilyKitHandOff, VoiceWordsAreTriedInOrderAndOnlyTheFirstFoundCounts) {
  struct Case {
    const char* reply;
    const char* passed;  // nullptr: the voice window gets nothing
  };
  const Case cases[] = {
      {"x fre:1 frd:2 datawr:3", "datawr:3"},
      {"x fre:1 frd:2", "frd:2"},
      {"fre:9", "fre:9"},
      {"UPT 40", nullptr},
  };
  for (const Case& c : cases) {
    RecordingParsers recording;
    handOffReply(recording.parsers, {SubParser::Voice}, c.reply, kUsbConnection, 7);
    if (!c.passed) {
      EXPECT_TRUE(recording.calls.isEmpty()) << c.reply;
      continue;
    }
    EXPECT_EQ(recording.calls, QStringList{QStringLiteral("voice:7:0:%1").arg(QLatin1String(c.passed))})
        << c.reply;
  }
}

// The replaced clock slot throws instead of recording, which is why "clock" is missing from the
// names while the parsers after it still appear. The program folder fixture is needed to read the
// error back from today's log.
TEST_F(ProgramFolderTest, AThrowingSharedParserIsLoggedAndTheOthersStillGetTheReply) {
  RecordingParsers recording;
  recording.parsers.ParseClockpacket = [](const char*, int) { throw std::runtime_error("clock broke"); };
  SharedReplyParsers empty;
  handOffReply(empty, HandOffs::kPanels, "anything", kUsbConnection, 14);  // no slot: nothing
  handOffReply(recording.parsers, HandOffs::kPanels, "clock:1", kUsbConnection, 14);
  EXPECT_EQ(recording.names(), (QStringList{"pin", "tessel", "sivet", "nst", "rf", "files", "polled"}));
  EXPECT_TRUE(todaysErrorLog().contains("clock broke"));
}

// ---- the engine

class FamilyEngineTest : public ::testing::Test {
 protected:
  FamilyEngineTest() {
    rig.usb().deviceType = 14;
    table.name = "test";
    table.handOff = {SubParser::Pin};
    table.transfer = rig.keepingFamily(Dump::kPanels, LoginFamily::Panels);
    // Order matters: "UP" is also found in "UPT 31", so "UPT " has to stand before it or the
    // general entry would take that reply. The third part of an entry is an optional finer test on
    // the whole reply. Here it wants exactly three colons: "cfgpsw:error:1:2" passes,
    // "cfgpsw:error:0:4:2" has four and does not.
    table.keywords = {
        {"UPT ", [this](const FamilyReply& r) { acted << "upt:" + r.fromKeyword(); }, {}},
        {"cfgpsw:error", [this](const FamilyReply&) { acted << "locked"; },
         [](const QByteArray& reply) { return reply.count(':') == 3; }},
        {"UP", [this](const FamilyReply&) { acted << "up"; }, {}},
    };
  }
  // Members are built in this order, and link's initialiser reads rig and recording while engine's
  // reads link, so they have to stay declared in this sequence.
  TransferRig rig;
  RecordingParsers recording;
  FamilyLink link{*rig.block, [this]() -> DeviceCommands& { return rig.commands; }, rig.transfer, rig.login, recording.parsers, {}};
  FamilyEngine engine{link};
  FamilyTable table;
  QList<QByteArray> acted;
};

// The hand-off list holds the pin parser alone, so three replies make three recorded calls. "x UPT
// 31" contains both "UPT " and "UP" yet adds one entry: the first matching keyword ends the
// search. fromKeyword() drops what precedes the word.
TEST_F(FamilyEngineTest, OwnKeywordsActInTheTablesOrderAfterTheSharedParsers) {
  engine.parse(table, "x UPT 31");
  engine.parse(table, "UP");
  engine.parse(table, "nothing of ours");
  EXPECT_EQ(acted, (QList<QByteArray>{"upt:UPT 31", "up"}));
  EXPECT_EQ(recording.calls.size(), 3);  // the shared parsers saw every reply
}

// The dump request has to be accepted first, so that "Max index=300" answers a running transfer.
// The refusal with four colons contains the family's own "cfgpsw:error" as well, and the empty
// list shows that the login took it before the keywords were tried.
TEST_F(FamilyEngineTest, TransferRepliesAreTheTransfersAndReachNoKeyword) {
  ASSERT_TRUE(rig.transfer.requestDump(3000));
  engine.parse(table, "Max index=300");
  engine.parse(table, "cfgpsw:error:0:4:2");  // three fields: the login's refusal
  EXPECT_TRUE(acted.isEmpty());
  EXPECT_EQ(rig.usb().dumpLength, 300);
  // Two fields are not the login's: the family's finer test takes them.
  engine.parse(table, "cfgpsw:error:1:2");
  EXPECT_EQ(acted, QList<QByteArray>{"locked"});
}

// Both device types share one table, and find() returns that table's address, so the table has to
// outlive the registry and stay in place. install() passes its transfer description on to the
// families list; a type that was not added, such as 6, gives null.
TEST_F(FamilyEngineTest, TheRegistryAnnouncesEachFamilyToTheTransfer) {
  FamilyRegistry registry(engine);
  registry.add(14, table);
  registry.add(7, table);
  TransferFamilies families;
  registry.install(families);
  ASSERT_NE(families.find(7), nullptr);
  EXPECT_EQ(families.find(14)->dump.lineTimeoutMs, 3000);
  EXPECT_EQ(families.find(6), nullptr);
  EXPECT_EQ(registry.find(7), &table);
}

// ---- timer10: the reply watchdog and the follow-up chains

class FollowUpTest : public FamilyEngineTest {
 protected:
  // The step counter that chains changes in place: 0 means that no chain runs, another value is
  // the step the next tick takes.
  int FlAdditionalMod = 0;
  int FlAddingTempSensor = 0;
  bool IsAutoCheckFwRequered = true;
  int disposed = 0;
  QList<int> stepped;
  QStringList firmwareChecks;  // "device firmware automatic" of each check started
  // The host functions stand in for the window. The text function returns its second argument, the
  // English text, so the expected messages do not depend on a loaded translation.
  FollowUpChains chains{link, FlAdditionalMod, FlAddingTempSensor, IsAutoCheckFwRequered,
                        FollowUpChains::Host{[] { return kUsbConnection; }, [this] { ++disposed; },
                                             [](const char*, const char* english) { return QString::fromUtf8(english); },
                                             [this](const QString& device, const QString& firmware, bool automatic) {
                                               firmwareChecks << device + ' ' + firmware + ' ' + QString::number(automatic);
                                               return true;
                                             }}};
  RecordingPrompts shown;
};

// Device type 14 comes from the base fixture. With the counter at 0 the tick is read as a missed
// answer: status code 19, timer stopped, message shown. With it at 3 the same call runs the
// registered step and adds no message.
TEST_F(FollowUpTest, ATickWithoutAChainIsTheWatchdogAndWithOneIsTheFamilysStep) {
  chains.add(14, {[this] { stepped << FlAdditionalMod; }, [] {}});
  rig.state.FlagReadOrWrite = HidAction::ReadLog;
  rig.timer10.start(10000);
  chains.timer10_Tick();
  EXPECT_EQ(rig.usb().statusCode, 19);
  EXPECT_FALSE(rig.timer10.isActive());
  EXPECT_EQ(disposed, 1);
  EXPECT_EQ(shown.texts.value(0), "Failed to read/write data to device: Device is not responding.");
  EXPECT_EQ(shown.captions.value(0), "Error");

  FlAdditionalMod = 3;
  chains.timer10_Tick();
  EXPECT_EQ(stepped, QList<int>{3});
  rig.usb().deviceType = 8;  // a family without a chain: its chain ends there
  rig.timer10.start(500);
  chains.timer10_Tick();
  EXPECT_EQ(stepped.size(), 1);
  EXPECT_EQ(FlAdditionalMod, 0);
  EXPECT_FALSE(rig.timer10.isActive());
  EXPECT_EQ(shown.texts.size(), 1);  // and no "not responding" for it
}

// Both counters are set, and the sensor's comes first: the tick reports the failed sensor instead
// of taking chain step 2. It then starts a full read, seen in the reading mode, the "getdatadump"
// request and timer3 at 2000 ms.
TEST_F(FollowUpTest, ATemperatureSensorThatWasNotAddedRereadsTheSensors) {
  FlAddingTempSensor = 4;
  FlAdditionalMod = 2;
  chains.timer10_Tick();
  EXPECT_EQ(FlAddingTempSensor, 0);
  EXPECT_EQ(shown.texts.value(0), "Failed to add new temperature sensor.");
  EXPECT_EQ(rig.usb().readingMode, ReadingFull);
  EXPECT_EQ(rig.state.FlagReadOrWrite, HidAction::Read);
  EXPECT_EQ(rig.commands.sent.last(), QByteArray("getdatadump\r"));
  EXPECT_EQ(rig.timer3.interval(), 2000);
}

// The PIR units' chain after a read, tick by tick, with the Sorvi's automatic firmware check.
struct PirChainCase {
  const char* name;
  int deviceType;
  // For a Sorvi this decides, together with featureLevel, whether the check starts: in the cases
  // below layout 7 passes at level 0, layout 5 passes at level 2 but not at 0, and layouts 4 and 6
  // do not pass.
  int layoutIndex;
  int featureLevel;
  bool checkDue;
  bool checked;        // the automatic check was started
  bool dueAfterwards;  // IsAutoCheckFwRequered after the chain
};

// FollowUpTest already brings in ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class PirChainTest : public FollowUpTest, public ::testing::WithParamInterface<PirChainCase> {};

// No add() is needed: FollowUpChains runs these steps for the PIR device types by itself. Step 1
// asks the wireless state, moves the counter to 2 and arms the timer again for the chain. Step 2
// asks the revision, sets the counter to 0, stops the timer and decides on the check.
TEST_P(PirChainTest, AsksTheWirelessStateThenTheRevisionAndChecksASorvisFirmwareOnce) {
  const PirChainCase& c = GetParam();
  rig.usb().deviceType = c.deviceType;
  rig.usb().layoutIndex = c.layoutIndex;
  rig.usb().featureLevel = c.featureLevel;
  copyToField(rig.usb().firmwareText, "SORVI V2.07");
  IsAutoCheckFwRequered = c.checkDue;
  FlAdditionalMod = 1;
  rig.timer10.arm(ReplyWatchTimer::Waiter::Chain, 500);

  chains.timer10_Tick();
  EXPECT_EQ(rig.commands.sent, QList<QByteArray>{"rfmasterstatus\r"});
  EXPECT_EQ(FlAdditionalMod, 2);
  EXPECT_EQ(rig.timer10.waiter(), ReplyWatchTimer::Waiter::Chain);
  EXPECT_TRUE(firmwareChecks.isEmpty());

  chains.timer10_Tick();
  EXPECT_EQ(rig.commands.sent.value(1), "devrevision:0\r");
  EXPECT_EQ(FlAdditionalMod, 0);
  EXPECT_TRUE(rig.timer10.idle());
  // The expected entry is the device name "SORVI", then the firmware text "SORVI V2.07", then 1
  // for an automatic check.
  EXPECT_EQ(firmwareChecks, c.checked ? QStringList{"SORVI SORVI V2.07 1"} : QStringList{});
  // A Sorvi spends the flag whether or not a check was started; a Tavel or Ulmar leaves it as it
  // was.
  EXPECT_EQ(IsAutoCheckFwRequered, c.dueAfterwards);
  EXPECT_TRUE(shown.texts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Units, PirChainTest,
    ::testing::Values(PirChainCase{"Tavel", 6, 9, 1, true, false, true},
                      PirChainCase{"Ulmar", 16, 9, 1, true, false, true},
                      PirChainCase{"SorviLayout4", 19, 4, 1, true, false, false},
                      PirChainCase{"SorviLayout5WithoutFeature", 19, 5, 0, true, false, false},
                      PirChainCase{"SorviLayout5WithFeature", 19, 5, 2, true, true, false},
                      PirChainCase{"SorviLayout6", 19, 6, 2, true, false, false},
                      PirChainCase{"SorviLayout7", 19, 7, 0, true, true, false},
                      PirChainCase{"SorviAlreadyChecked", 19, 7, 0, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With the link down the send fails. The chain then gives up its counter but leaves the timer
// running, so the following tick finds 0 and acts as the watchdog with status code 19. Stopping
// the timer as well would leave the failure unreported.
TEST_F(FollowUpTest, APirStepThatCannotBeSentLeavesTheWatchdogAndAStrayStepEndsTheChain) {
  rig.usb().deviceType = 19;
  rig.usb().layoutIndex = 7;
  rig.commands.connected = false;
  FlAdditionalMod = 1;
  rig.timer10.arm(ReplyWatchTimer::Waiter::Chain, 500);
  chains.timer10_Tick();
  EXPECT_EQ(FlAdditionalMod, 0);  // the next tick is the watchdog's: the device did not answer
  EXPECT_TRUE(rig.timer10.isActive());
  chains.timer10_Tick();
  EXPECT_EQ(rig.usb().statusCode, 19);
  EXPECT_TRUE(rig.timer10.idle());

  // The PIR chain has no step 5, so the tick just ends the chain. The message count stays at the
  // one the watchdog showed above.
  FlAdditionalMod = 5;
  rig.timer10.arm(ReplyWatchTimer::Waiter::Chain, 500);
  chains.timer10_Tick();
  EXPECT_EQ(FlAdditionalMod, 0);
  EXPECT_TRUE(rig.timer10.idle());
  EXPECT_EQ(shown.texts.size(), 1);
}

// The third callback tells whether the family's chain is waiting for the LAN module. lanAwaited()
// needs both a running chain and a yes from it; finish() runs the family's second callback only
// while the counter is not 0.
TEST_F(FollowUpTest, OnlyAChainThatWaitsForTheLanModuleIsFinishedByIt) {
  int finished = 0;
  bool waitsForLan = false;
  chains.add(14, {[] {}, [&finished] { ++finished; }, [&waitsForLan] { return waitsForLan; }});
  rig.usb().deviceType = 14;
  EXPECT_FALSE(chains.lanAwaited());  // no chain runs
  FlAdditionalMod = 3;
  EXPECT_FALSE(chains.lanAwaited());
  waitsForLan = true;
  EXPECT_TRUE(chains.lanAwaited());
  chains.finish();
  EXPECT_EQ(finished, 1);
  FlAdditionalMod = 0;
  chains.finish();
  EXPECT_EQ(finished, 1);
}

// timer10's one owner: a stop for someone who is not waiting leaves the watch running.
struct WatchCase {
  const char* name;
  ReplyWatchTimer::Waiter armed;  // None: not started
  ReplyWatchTimer::Waiter stoppedFor;
  bool stops;
};

class ReplyWatchTest : public ::testing::TestWithParam<WatchCase> {};

// A refused stop has to leave the watch whole, with the same waiter and the same 3000 ms. An idle
// timer answers true whoever asks, since there is nothing left to stop.
TEST_P(ReplyWatchTest, StopsOnlyForItsWaiterOrWhenIdle) {
  const WatchCase& c = GetParam();
  ReplyWatchTimer timer10;
  if (c.armed != ReplyWatchTimer::Waiter::None) timer10.arm(c.armed, 3000);
  EXPECT_EQ(timer10.stop(c.stoppedFor), c.stops);
  EXPECT_EQ(timer10.idle(), c.stops);
  EXPECT_EQ(timer10.waiter(), c.stops ? ReplyWatchTimer::Waiter::None : c.armed);
  if (!c.stops) {
    EXPECT_EQ(timer10.interval(), 3000);
  }
}

using Waiter = ReplyWatchTimer::Waiter;
INSTANTIATE_TEST_SUITE_P(
    Waiters, ReplyWatchTest,
    ::testing::Values(WatchCase{"IdleStopsForAnyone", Waiter::None, Waiter::Command, true},
                      WatchCase{"ChainForItself", Waiter::Chain, Waiter::Chain, true},
                      WatchCase{"ChainNotForAPinAnswer", Waiter::Chain, Waiter::Command, false},
                      WatchCase{"ChainNotForALoginAnswer", Waiter::Chain, Waiter::Operation, false},
                      WatchCase{"LogReadNotForAServiceModeState", Waiter::Operation, Waiter::ServiceMode, false},
                      WatchCase{"LanStepForItsAnswer", Waiter::Lan, Waiter::Lan, true},
                      WatchCase{"ClockNotForTheLan", Waiter::Clock, Waiter::Lan, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the version lookup over the shipped tables

using VersionLookupTest = ShippedTablesTest;

TEST_F(VersionLookupTest, VersionTextsFindTheirRowInTheShippedTables) {
  struct Case {
    const char* table;
    const char* reply;
    int row;  // -1: no row matches
  };
  // The text before " V" is not compared: "AUDIO" and "VORN" both match the Mavrel table, and "
  // V2.1.0" has no name. The third number plays no part either: "V1.15.3" finds row 15 by its
  // 1.15, and "V7.00" matches without one.
  const Case cases[] = {
      {"Vertions_Norvel", "NORVEL V1.00.0\r\n", 0},
      {"Vertions_Norvel", "NORVEL V1.15.3\r\n", 15},
      {"Vertions_Norvel", "NORVEL V1.16.0\r\n", -1},     // past the last row
      {"Vertions_Norvel", "NORVEL V2.05.0\r\n", -1},     // another major
      {"Vertions_Norvel", "NORVEL V1.-1.0\r\n", -1},     // unsigned parsing refuses a sign
      {"Vertions_Norvel", "NORVEL 1.05.0\r\n", -1},      // no " V"
      {"Vertions_Mavrel", "AUDIO V7.18.2\r\n", 18},
      {"Vertions_Mavrel", "VORN V7.00\r\n", 0},
      {"Vertions_Brelt", " V2.1.0\r\n", 0},              // lower bound of "2.1 to 2.6"
      {"Vertions_Brelt", " V2.6.0\r\n", 0},              // upper bound, included
      {"Vertions_Brelt", " V2.7.0\r\n", 1},
      {"Vertions_Brelt", " V2.0.0\r\n", -1},
      {"Vertions_Brelt", " V3.9.1\r\n", 2},
  };
  for (const Case& c : cases) {
    // The block is cleared for every case so that versionKnown from an earlier match cannot pass
    // for a new one. 77 is a row no case expects, so a failed lookup must leave it standing.
    clearStateBlock(block);
    usb().layoutIndex = 77;
    const bool matched = lookUpFamilyVersion({QString::fromLatin1(c.table), {}}, c.reply,
                                             kUsbConnection, usb(), {});
    EXPECT_EQ(matched, c.row >= 0) << c.reply;
    EXPECT_EQ(usb().layoutIndex, c.row >= 0 ? c.row : 77) << c.reply;
    EXPECT_EQ(usb().versionKnown, c.row >= 0 ? 1 : 0) << c.reply;
  }
}

// Row 3 is widened to cover 1.02 to 1.08. V1.02 also fits row 2, which comes earlier and wins;
// V1.07 fits the wide row 3 before its own later row is reached.
TEST_F(VersionLookupTest, TheFirstOfOverlappingRowsWins) {
  QByteArray tables = readFile("Resources/versions.dat");
  tables.replace("Ver 1.03 only | 3 | 3 | 1 | 8288\n", "Ver 1.02 to 1.08 | 2 | 8 | 1 | 8288\n");
  writeFile("Resources/versions.dat", tables);
  ASSERT_TRUE(VersionTables::load());
  EXPECT_TRUE(lookUpFamilyVersion({"Vertions_Norvel", {}}, "NORVEL V1.02.0", kUsbConnection, usb(), {}));
  EXPECT_EQ(usb().layoutIndex, 2);  // "1.02 only" comes first
  EXPECT_TRUE(lookUpFamilyVersion({"Vertions_Norvel", {}}, "NORVEL V1.07.0", kUsbConnection, usb(), {}));
  EXPECT_EQ(usb().layoutIndex, 3);  // before "1.07 only"
}

// The begin callback fires whether or not a row matches: of the two USB entries, one comes from
// the failed lookup of V9.99 and one from the match. The remote lookup matches too, yet adds none.
TEST_F(VersionLookupTest, TheLookupBeginsForTheUsbConnectionOnlyAndKeepsTheFirmwareText) {
  QList<int> begun;
  auto begin = [&](int connection) { begun << connection; };
  usb().featureLevel = 9;
  usb().variantFlag = 5;
  // The family's own step, run after a row matched. It gets the whole reply, so it can use the
  // name before " V" that the row search ignores.
  const VersionRules rules{"Vertions_Norvel", [](ConnectionRecord& record, const char* reply) {
                             record.variantFlag = std::strstr(reply, "QUARN") ? 1 : 0;
                           }};
  // The firmware text is stored even though no row matches. It begins after " V" and is cut to 19
  // characters, so "9.99.0-a-very-long-build-text" loses "build-text" and the line end.
  EXPECT_FALSE(lookUpFamilyVersion(rules, "NORVEL V9.99.0-a-very-long-build-text\r\n",
                                   kUsbConnection, usb(), begin));
  EXPECT_EQ(QByteArray(usb().firmwareText), QByteArray("9.99.0-a-very-long-"));  // 19 characters
  EXPECT_EQ(usb().variantFlag, 5);  // no row: nothing of the family's changes
  EXPECT_TRUE(lookUpFamilyVersion(rules, "QUARN V1.09.4\r\n", kUsbConnection, usb(), begin));
  EXPECT_EQ(usb().variantFlag, 1);
  EXPECT_EQ(usb().featureLevel, 0);
  ConnectionRecord& remote = block.connections[kRemoteConnection];
  EXPECT_TRUE(lookUpFamilyVersion(rules, "NORVEL V1.01.0", kRemoteConnection, remote, begin));
  EXPECT_EQ(begun, (QList<int>{kUsbConnection, kUsbConnection}));
}

// ---- the summary page

TEST(SummaryPageTest, ShowsTheImageReadOnlyWithItsModelFirmwareLayoutAndSize) {
  buffer block;
  clearStateBlock(block);
  copyToField(block.connections[0].firmwareText, "1.05.0");
  RawImageRecord image;
  // Eighteen bytes fill one line of 16 and leave two for a second, whose offset is 00010 because
  // offsets are in hex.
  const uint8_t bytes[18] = {0x00, 0x01, 0xAB, 0xFF, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x22, 0x33};
  image.assign(bytes, 18, 5);
  SummaryPage page(QStringLiteral("norvelSummaryPage"));
  page.showImage(QStringLiteral("Norvel"), block.connections[0], image);
  EXPECT_EQ(page.modelText(), QStringLiteral("Norvel"));
  EXPECT_EQ(page.firmwareText(), QStringLiteral("1.05.0"));
  EXPECT_EQ(page.layoutText(), QStringLiteral("5"));
  EXPECT_EQ(page.sizeText(), QStringLiteral("18 bytes"));
  EXPECT_EQ(page.hexText(),
            QStringLiteral("00000: 00 01 AB FF 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n00010: 22 33"));
  EXPECT_TRUE(page.findChild<QPlainTextEdit*>(QStringLiteral("summaryHex"))->isReadOnly());
  image.size = -4;  // a record never filled shows nothing
  page.showImage(QStringLiteral("Norvel"), block.connections[0], image);
  EXPECT_TRUE(page.hexText().isEmpty());
}

TEST(SummaryPageTest, TheHexViewListsEveryByteUnderItsOffset) {
  QByteArray bytes(int(kImageSize), '\0');
  // 37 is odd, so the 256 bytes of a block take 256 different values, and at / 256 shifts each
  // block by one: offset 0 holds 00 and offset 256 holds 01. A line taken from the neighbouring
  // block would therefore show.
  for (int at = 0; at < bytes.size(); ++at) bytes[at] = char((at * 37 + at / 256) & 0xFF);
  for (const int size : {1, 15, 16, 17, 4096, int(kImageSize)}) {
    QStringList lines;
    for (int start = 0; start < size; start += 16) {
      QString line = QString::asprintf("%05X:", start);
      // The cast to uint8_t keeps a byte such as FF from being widened to a negative int, which
      // would print as FFFFFFFF where char is signed.
      for (int at = start; at < std::min(size, start + 16); ++at) line += QString::asprintf(" %02X", uint8_t(bytes[at]));
      lines << line;
    }
    EXPECT_EQ(hexView(reinterpret_cast<const uint8_t*>(bytes.constData()), size), lines.join(QLatin1Char('\n')))
        << size;
  }
}

// What the installer sees is the page's own widgets once the window has run, whatever was
// shown or cleared before that.
enum class PageStep { ShowWhole, ShowQuarter, ShowUnfilled, Clear, Run };
struct ShownCase {
  const char* what;
  std::vector<PageStep> steps;
  int shownSize;  // bytes of the image the view lists; -1: the page is empty
};

class SummaryPageShown : public ::testing::TestWithParam<ShownCase> {};

// The widgets are read directly, so every sequence ends in Run: a refill that the page puts off is
// done by then.
TEST_P(SummaryPageShown, ItsWidgetsShowTheLastImageGivenOnceTheWindowHasRun) {
  buffer block;
  clearStateBlock(block);
  copyToField(block.connections[0].firmwareText, "1.05.0");
  RawImageRecord image;
  std::vector<uint8_t> bytes(kImageSize);
  for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = uint8_t(at * 13 + 5);
  SummaryPage page(QStringLiteral("norvelSummaryPage"));
  for (const PageStep step : GetParam().steps) {
    switch (step) {
      case PageStep::ShowWhole:
      case PageStep::ShowQuarter:
      case PageStep::ShowUnfilled:
        // ShowUnfilled comes through here as well: the record gets a quarter of the image first
        // and then size 0, so it has been given bytes and a layout but lists nothing.
        image.assign(bytes.data(), step == PageStep::ShowWhole ? int32_t(kImageSize) : int32_t(kImageSize) / 4, 5);
        if (step == PageStep::ShowUnfilled) image.size = 0;
        page.showImage(QStringLiteral("Norvel"), block.connections[0], image);
        break;
      case PageStep::Clear: page.clear(); break;
      case PageStep::Run: QCoreApplication::processEvents(); break;
    }
  }
  const int size = GetParam().shownSize;
  const auto* hex = page.findChild<QPlainTextEdit*>(QStringLiteral("summaryHex"));
  const auto* model = page.findChild<QLabel*>(QStringLiteral("summaryModel"));
  const auto* sizeLabel = page.findChild<QLabel*>(QStringLiteral("summarySize"));
  // For -1 hexView() has to give an empty text, as a cleared page shows. Size 0 lists no bytes
  // either, but there the model and "0 bytes" stay on the page, which sets an unfilled record
  // apart from a cleared page.
  EXPECT_EQ(hex->toPlainText(), hexView(bytes.data(), size));
  EXPECT_EQ(model->text(), size < 0 ? QString() : QStringLiteral("Norvel"));
  EXPECT_EQ(sizeLabel->text(), size < 0 ? QString() : QStringLiteral("%1 bytes").arg(size));
}

using enum PageStep;
// The sequences cover the points where a put-off refill could go wrong: an older image still
// waiting when a newer one comes, a clear overtaken by a waiting image, and the same image again
// after a clear, which a page comparing it with the last one shown could skip.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SummaryPageShown,
    ::testing::Values(ShownCase{"an image", {ShowWhole, Run}, int(kImageSize)},
                      ShownCase{"a second image before the window ran", {ShowWhole, ShowQuarter, Run}, int(kImageSize) / 4},
                      ShownCase{"a second image after it ran", {ShowWhole, Run, ShowQuarter, Run}, int(kImageSize) / 4},
                      ShownCase{"a clear before the window ran", {ShowWhole, Clear, Run}, -1},
                      ShownCase{"a clear after it ran", {ShowWhole, Run, Clear, Run}, -1},
                      ShownCase{"the same image after a clear", {ShowWhole, Run, Clear, ShowWhole, Run}, int(kImageSize)},
                      ShownCase{"the same image after a run clear", {ShowWhole, Run, Clear, Run, ShowWhole, Run},
                                int(kImageSize)},
                      ShownCase{"an unfilled record after an image", {ShowWhole, Run, ShowUnfilled, Run}, 0}));

}  // namespace
