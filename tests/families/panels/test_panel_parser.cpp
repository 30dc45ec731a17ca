// The panel parser reply by reply: what each keyword stores, which timer it starts or stops and
// which command it sends, over a recording link.
#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <optional>

#include "families/panels/panel_family.h"
#include "link/test_transfer_fixture.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"

namespace {

// Feeds reply lines to the alarm panel parser and checks the status, timers, kept images and
// commands that result, with no window or device involved. Replies enter through parse(), and
// dump() turns a whole image into the numbered hex lines of a read. The recording host and the
// rig's command log collect what the parser asks for, so each test sets up state, feeds input and
// compares what was collected. The tables take single replies, the end of a read and the follow-up
// chain, while the remaining tests cover write-back, the start-up wait and the revision texts.
class RecordingPanelHost final : public PanelHost {
 public:
  void RenewRevision(int connection) override { renewed << connection; }
  void CheckWAVinFlash() override { ++voiceChecks; }
  QList<int> renewed;
  int voiceChecks = 0;
  void showPanelPage(int deviceType) override { shown << deviceType; }
  void panelImageRefreshed(int deviceType) override { refreshed << deviceType; }
  void main_write_settings() override { ++writes; }
  // Hands the flag out once and clears it, so one setting by a test stands for a single deferred
  // write however often the parser asks.
  bool runDeferredAfterIdentification() override { return std::exchange(deferred, false); }
  QList<int> shown, refreshed;
  int writes = 0;
  bool deferred = false;
};

// The members are public because the lambdas in the case tables are not members of the fixture,
// yet they set its state and inspect it through a PanelParserTest reference.
class PanelParserTest : public ProgramFolderTest {
 public:
  // The order matters: the base prepares the program folder, the resources go into it, and then
  // the version tables are loaded. Without the tables a version line such as "NORVEL V1.05.0"
  // could not be resolved to layout 5. Tests start as an identified Norvel and change deviceType
  // when they need the Mavrel.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    rig.usb().deviceType = AlarmPanels::kNorvel;
    rig.usb().linkState = LinkIdentified;
    // Assigning a const char* to a QByteArray copies the text, so a test can still compare it
    // after the parser's own buffer has gone or been reused.
    parsers.ParseServiceModeState = [this](const char* text, int) { serviceMode = text; };
  }

  void parse(const char* text) { panels.HidDataParserMavrel(text); }
  // Brings the parser to the start-up wait, as an identified panel's version line does.
  void awaitUpTime() {
    // The line has to match the device type, since a panel ignores the other one's version line
    // and the wait would then not begin.
    parse(rig.usb().deviceType == AlarmPanels::kMavrel ? "VORN V7.10.0\r\n" : "NORVEL V1.05.0\r\n");
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is
    // recorded and the test carries on.
    ASSERT_TRUE(panels.awaitingUpTime());
    // The version line has just sent "uptime". Dropping it here means that whatever a test finds
    // in the log afterwards was caused by its own replies or ticks.
    rig.commands.sent.clear();
  }
  // A whole dump of `size` bytes as the panel sends it, after the read was asked.
  void dump(int size, bool ask = true) {
    // Pass false when the test has already requested the dump itself, for example because it cuts
    // the link between the request and the first line.
    if (ask) {
      ASSERT_TRUE(rig.transfer.requestDump(AlarmPanels::kReadTimeoutMs));
    }
    // The filler is four bytes short to leave room for the trailer 22 33 55 AA, so the image comes
    // to exactly `size` bytes: for 300, 296 bytes of 0x11 and then the trailer. A size under 4
    // would make the filler length negative.
    QByteArray image(size - 4, '\x11');
    image += QByteArray::fromHex("223355AA");
    const QByteArray hex = image.toHex().toUpper();
    // The size is announced before the first data line. The temporary QByteArray lives until the
    // end of the full expression, so the pointer from constData() stays valid throughout the call.
    parse(QByteArray("Max index=" + QByteArray::number(size) + "\r\n").constData());
    // Each line carries 36 hex digits, which is 18 bytes. An image of 300 bytes gives 600 digits
    // and so 17 lines, numbered 0 to 16, the last holding the remaining 24 digits.
    for (qsizetype at = 0, line = 0; at < hex.size(); at += 36, ++line) {
      // The last line has its own keyword, "hiden:", which ends the dump. Comparing with >= also
      // picks the last line when the digits divide evenly by 36; with > such a dump would never be
      // ended.
      const QByteArray word = at + 36 >= hex.size() ? "hiden:" : "hidcf:";
      parse(QByteArray(word + QByteArray::number(line) + ':' + hex.mid(at, 36) + "\r\n").constData());
    }
  }
  // Gives an empty array when nothing was sent, which compares equal to the "" that the case table
  // uses for no command.
  QByteArray lastSent() const { return rig.commands.sent.isEmpty() ? QByteArray() : rig.commands.sent.last(); }
  // Looks at statusChanged first, because statusCode alone may still hold a value from an earlier
  // step. nullopt therefore means that nothing was stored since the flag was last cleared.
  std::optional<int> status() const {
    return rig.block->connections[0].statusChanged ? std::optional<int>(rig.block->connections[0].statusCode)
                                                   : std::nullopt;
  }

  // Members are constructed in the order they are declared. The link is built from the rig and the
  // parsers, the engine from the link, and the panels from the engine, timers, host and images, so
  // moving one of them above what it is built from would hand over an object that does not exist
  // yet.
  TransferRig rig;
  SharedReplyParsers parsers;
  FamilyLink link{*rig.block, [this]() -> DeviceCommands& { return rig.commands; }, rig.transfer,
                  rig.login, parsers, [this](int) { ++lookupsBegun; }};
  FamilyEngine engine{link};
  QTimer IniTimer, AutoRequestTimer;
  int FlAdditionalMod = 0;
  RecordingPanelHost host;
  RawImageRecord mavrelImage, norvelImage;
  AlarmPanels panels{engine, PanelTimers{IniTimer, AutoRequestTimer, FlAdditionalMod}, host,
                     mavrelImage, norvelImage};
  RecordingPrompts messages;
  QByteArray serviceMode;
  int lookupsBegun = 0;
};

// One reply of the table: the state before it, the reply, and what follows.
struct KeywordCase {
  // Becomes part of the GoogleTest name, so it must be unique within the table and consist of
  // letters and digits.
  const char* name;
  // May be left empty with {}, as may `after`. Calling an empty std::function throws, which is why
  // the test checks both before using them.
  std::function<void(PanelParserTest&)> before;
  const char* reply;
  std::optional<int> status;  // nullopt: no status stored
  const char* sent;           // the command sent, "" for none
  std::function<void(PanelParserTest&)> after;  // the timers and fields it touches
};

class PanelKeywordTest : public PanelParserTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(PanelKeywordTest, StoresItsStatusMovesItsTimersAndSendsItsCommand) {
  const KeywordCase& c = GetParam();
  if (c.before) c.before(*this);
  // The preparation may itself have stored a status or sent a command, as awaitUpTime() does with
  // its version line. Clearing both after it, not before, leaves only the effects of the one reply
  // under test.
  rig.usb().statusChanged = 0;
  rig.commands.sent.clear();
  parse(c.reply);
  EXPECT_EQ(status(), c.status);
  EXPECT_EQ(lastSent(), QByteArray(c.sent));
  if (c.after) c.after(*this);
}

const auto noTimerRunning = [](PanelParserTest& t) {
  EXPECT_FALSE(t.IniTimer.isActive());
  EXPECT_FALSE(t.rig.timer3.isActive());
};

INSTANTIATE_TEST_SUITE_P(
    Replies, PanelKeywordTest,
    ::testing::Values(
        KeywordCase{"VersionLineAsksTheUpTime",
                    [](PanelParserTest& t) { t.rig.usb().configLockTimedOut = 1; },
                    "NORVEL V1.05.0\r\n", std::nullopt, "uptime\r",
                    [](PanelParserTest& t) {
                      EXPECT_EQ(t.rig.usb().layoutIndex, 5);
                      EXPECT_EQ(t.rig.usb().configLockTimedOut, 0);
                      EXPECT_EQ(t.lookupsBegun, 1);
                    }},
        KeywordCase{"UnknownFirmwareIsNotSupported", {}, "NORVEL V1.99.0\r\n", 19, "",
                    [](PanelParserTest& t) {
                      EXPECT_EQ(t.messages.texts.size(), 1);
                      EXPECT_FALSE(t.panels.awaitingUpTime());
                    }},
        KeywordCase{"VersionLineDuringAWriteOnlyConfirms",
                    [](PanelParserTest& t) { t.rig.state.FlagReadOrWrite = HidAction::Write; },
                    "QUARN V1.09.0\r\n", std::nullopt, "",
                    [](PanelParserTest& t) { EXPECT_EQ(t.rig.usb().variantFlag, 1); }},
        KeywordCase{"VersionLineRunsTheDeferredWriteInsteadOfARead",
                    [](PanelParserTest& t) { t.host.deferred = true; }, "NORVEL V1.05.0\r\n",
                    std::nullopt, "", [](PanelParserTest& t) { EXPECT_FALSE(t.panels.awaitingUpTime()); }},
        KeywordCase{"UpTimeOfTwentyKeepsWaiting", [](PanelParserTest& t) { t.awaitUpTime(); },
                    "UPT 20\r\n", std::nullopt, "",
                    [](PanelParserTest& t) { EXPECT_TRUE(t.IniTimer.isActive()); }},
        KeywordCase{"UpTimeWhileAPageIsShownReportsInitializing",
                    [](PanelParserTest& t) {
                      t.awaitUpTime();
                      // The shown page is what sets this case apart from the one above: both up
                      // times are too low to start the read, but only here is a status stored.
                      t.rig.usb().pageType = 14;
                    },
                    "UPT 3\r\n", 63, "", [](PanelParserTest& t) { EXPECT_TRUE(t.IniTimer.isActive()); }},
        KeywordCase{"UpTimeOverTwentyStartsTheRead",
                    [](PanelParserTest& t) {
                      t.awaitUpTime();
                      // Started by hand so that the check below proves the reply stopped it. The
                      // limit lies between this case and the earlier one: 20 keeps waiting, 21
                      // begins the read.
                      t.IniTimer.start();
                    },
                    "UPT 21\r\n", 3, "getdatadump\r",
                    [](PanelParserTest& t) {
                      EXPECT_FALSE(t.IniTimer.isActive());
                      EXPECT_TRUE(t.rig.timer3.isActive());
                      EXPECT_EQ(t.rig.timer3.interval(), 3000);
                      EXPECT_EQ(t.rig.usb().readingMode, ReadingFull);
                    }},
        KeywordCase{"UpTimeNobodyAskedForIsIgnored", {}, "UPT 400\r\n", std::nullopt, "", noTimerRunning},
        KeywordCase{"UpTimeThatIsNoNumberIsDropped", [](PanelParserTest& t) { t.awaitUpTime(); },
                    "UPT 2x\r\n", std::nullopt, "",
                    [](PanelParserTest& t) {
                      // If the leading digit of "2x" were accepted as 2, the wait would go on and
                      // IniTimer would be running, so an idle timer shows the whole reply was
                      // dropped.
                      noTimerRunning(t);
                      EXPECT_TRUE(t.panels.awaitingUpTime());
                    }},
        KeywordCase{"ConfigLockTimeoutIsRemembered", {}, "configLockTimeout\r\n", std::nullopt, "",
                    [](PanelParserTest& t) { EXPECT_EQ(t.rig.usb().configLockTimedOut, 1); }},
        KeywordCase{"ArmedPartitionsLockTheDevice",
                    [](PanelParserTest& t) {
                      t.rig.state.FlagReadOrWrite = HidAction::Read;
                      t.rig.timer3.start(2000);
                    },
                    "cfgpsw:error:1:2\r\n", 59, "",
                    [](PanelParserTest& t) {
                      EXPECT_FALSE(t.rig.timer3.isActive());
                      EXPECT_EQ(t.rig.state.FlagReadOrWrite, HidAction::Idle);
                    }},
        KeywordCase{"PreWriteKeyAcceptedWrites",
                    [](PanelParserTest& t) {
                      t.rig.state.FlagReadOrWrite = HidAction::PreWriteKey;
                      t.rig.timer2.start(500);
                    },
                    "iButton:ok\r\n", std::nullopt, "",
                    [](PanelParserTest& t) {
                      EXPECT_EQ(t.host.writes, 1);
                      EXPECT_FALSE(t.rig.timer2.isActive());
                    }},
        KeywordCase{"PreWriteKeyRefusedEndsTheWrite",
                    [](PanelParserTest& t) { t.rig.state.FlagReadOrWrite = HidAction::PreWriteKey; },
                    "iButton:error\r\n", 5, "", [](PanelParserTest& t) { EXPECT_EQ(t.host.writes, 0); }},
        KeywordCase{"KeyReplyWithoutAPendingWriteIsIgnored", {}, "iButton:ok\r\n", std::nullopt, "",
                    [](PanelParserTest& t) { EXPECT_EQ(t.host.writes, 0); }},
        KeywordCase{"IButtonKeyAddedAsksTheReread", {}, "ibuttonadd:ok\r\n", 61, "", {}},
        KeywordCase{"ServiceModeGoesToItsParserAfterTheWatchdogStops",
                    [](PanelParserTest& t) {
                      t.rig.state.FlagReadOrWrite = 15;
                      t.rig.timer10.start(3000);
                    },
                    "x servicemode:1\r\n", std::nullopt, "",
                    [](PanelParserTest& t) {
                      EXPECT_FALSE(t.rig.timer10.isActive());
                      // The text handed on starts at the keyword: the leading "x " is gone, while
                      // the line ending is kept.
                      EXPECT_EQ(t.serviceMode, QByteArray("servicemode:1\r\n"));
                    }},
        KeywordCase{"LanguagesAreKept", {}, "getlanguage:0,1,5\r\n", std::nullopt, "",
                    [](PanelParserTest& t) { EXPECT_EQ(QByteArray(t.rig.usb().languageList), "0,1,5"); }},
        KeywordCase{"RefusedWriteIsOver",
                    [](PanelParserTest& t) {
                      t.rig.state.FlagReadOrWrite = HidAction::Write;
                      t.rig.timer2.start(5000);
                    },
                    "write:error\r\n", 5, "", [](PanelParserTest& t) { EXPECT_FALSE(t.rig.timer2.isActive()); }},
        KeywordCase{"AcknowledgedWriteEndsWithWriteOk",
                    [](PanelParserTest& t) {
                      t.rig.usb().writeScope = 3;
                      t.rig.state.FlagReadOrWrite = HidAction::Write;
                      t.rig.timer2.start(5000);
                    },
                    "Raruvo Vuvozizir\r\n", 2, "",
                    [](PanelParserTest& t) {
                      EXPECT_FALSE(t.rig.timer2.isActive());
                      EXPECT_EQ(t.rig.usb().writeScope, 3);  // the status display's to follow up
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the end of a read, by the read's purpose

struct DecodedCase {
  int32_t readingMode;
  // Also chooses the branch of the test: a value of 0 or more expects a refreshed page and a
  // finished read, -1 expects a newly built page and a running chain.
  int status;  // -1: the follow-up chain reports it later
  int32_t modeAfter;
};

class PanelDecodedTest : public PanelParserTest, public ::testing::WithParamInterface<DecodedCase> {};

TEST_P(PanelDecodedTest, TheReadsPurposeDecidesWhatFollows) {
  rig.usb().readingMode = GetParam().readingMode;
  rig.usb().layoutIndex = 5;
  dump(300);
  EXPECT_EQ(norvelImage.size, 300);
  EXPECT_EQ(norvelImage.layoutIndex, 5);
  EXPECT_EQ(rig.usb().readingMode, GetParam().modeAfter);
  if (GetParam().status >= 0) {
    EXPECT_EQ(rig.usb().statusCode, GetParam().status);
    EXPECT_EQ(host.refreshed, QList<int>{14});
    EXPECT_TRUE(host.shown.isEmpty());
    EXPECT_FALSE(AutoRequestTimer.isActive());
    return;
  }
  // A full read: the page is built, the languages asked and the chain started at 200 ms.
  EXPECT_EQ(host.shown, QList<int>{14});
  EXPECT_EQ(rig.usb().pageLoaded, 1);
  EXPECT_EQ(lastSent(), QByteArray("getlanguage\r"));
  EXPECT_EQ(FlAdditionalMod, 1);
  EXPECT_TRUE(rig.timer10.isActive());
  EXPECT_EQ(rig.timer10.interval(), 200);
  EXPECT_TRUE(AutoRequestTimer.isActive());
  EXPECT_EQ(rig.usb().statusCode, 3);  // the read is still running until the chain ends
}

INSTANTIATE_TEST_SUITE_P(Purposes, PanelDecodedTest,
                         ::testing::Values(DecodedCase{ReadingFull, -1, ReadingFull},
                                           DecodedCase{ReadingWirelessAdded, 11, ReadingWirelessAdded},
                                           DecodedCase{ReadingWirelessRemoved, 12, ReadingWirelessRemoved},
                                           DecodedCase{ReadingRadar, 69, ReadingNone},
                                           DecodedCase{ReadingIButtonAdded, 62, ReadingIButtonAdded},
                                           DecodedCase{ReadingTemperatureSensors, 4, ReadingNone}));

TEST_F(PanelParserTest, AFullReadWhoseFollowUpCannotBeSentEndsAtOnce) {
  rig.usb().readingMode = ReadingFull;
  // Requested here while the link is still up, since dump() is told not to ask. The failure then
  // falls on the follow-up command and not on the read itself.
  ASSERT_TRUE(rig.transfer.requestDump(AlarmPanels::kReadTimeoutMs));
  rig.commands.connected = false;  // the lines are in, the cable goes before the follow-up
  dump(300, false);
  EXPECT_EQ(host.shown, QList<int>{14});
  EXPECT_EQ(rig.usb().statusCode, 4);
  EXPECT_EQ(FlAdditionalMod, 0);
  EXPECT_FALSE(rig.timer10.isActive());
}

TEST_F(PanelParserTest, TheUnchangedImageIsWrittenBackAsReadAndNothingBeforeARead) {
  EXPECT_EQ(panels.ConfigToDataBufNorvel(5, kUsbConnection), 0);  // nothing read yet
  rig.usb().layoutIndex = 5;
  rig.usb().readingMode = ReadingWirelessAdded;
  dump(300);
  std::memset(rig.block->readImage, 0xEE, 64);  // other code scribbles on the read area
  ASSERT_EQ(panels.ConfigToDataBufNorvel(5, kUsbConnection), 300);
  // The filler value and not the 0xEE just written over the read area, so the bytes to write come
  // from the parser's kept image.
  EXPECT_EQ(rig.block->writeImage[0], 0x11);
  EXPECT_EQ(0, std::memcmp(rig.block->writeImage + 296, "\x22\x33\x55\xAA", 4));
  EXPECT_EQ(0, std::memcmp(rig.usb().configImage, rig.block->writeImage, 300));
  EXPECT_EQ(panels.ConfigToDataBufNorvel(6, kUsbConnection), 0);  // another layout: nothing
  EXPECT_EQ(panels.ConfigToDataBufMavrel(5, kUsbConnection), 0);  // the Mavrel kept nothing
}

TEST_F(PanelParserTest, EachPanelTakesOnlyItsOwnVersionLine) {
  rig.usb().deviceType = AlarmPanels::kMavrel;
  parse("NORVEL V1.05.0\r\n");
  EXPECT_TRUE(rig.commands.sent.isEmpty());
  parse("AUDIO V7.12.0\r\n");
  EXPECT_EQ(rig.usb().layoutIndex, 12);
  EXPECT_EQ(rig.usb().audioVariant, 1);
  EXPECT_EQ(lastSent(), QByteArray("uptime\r"));
}

TEST_F(PanelParserTest, TheStartUpWaitAsksAgainEachTickAndStopsWithoutTheLink) {
  awaitUpTime();
  parse("UPT 4\r\n");
  ASSERT_TRUE(IniTimer.isActive());
  panels.IniTimer_Tick();
  // awaitUpTime() emptied the log and an up time that keeps waiting sends nothing, so this command
  // comes from the tick.
  EXPECT_EQ(lastSent(), QByteArray("uptime\r"));
  rig.commands.connected = false;
  panels.IniTimer_Tick();
  EXPECT_FALSE(IniTimer.isActive());
}

// ---- the follow-up chain after a full read

struct ChainCase {
  const char* name;
  int deviceType;
  int layoutIndex;
  int variantFlag;
  QList<QByteArray> sent;  // every command of the chain, in order
  int voiceChecks;
};

class PanelChainTest : public PanelParserTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PanelChainTest, RunsItsStepsThenReportsTheRead) {
  const ChainCase& c = GetParam();
  rig.usb().deviceType = uint8_t(c.deviceType);
  rig.usb().layoutIndex = c.layoutIndex;
  rig.usb().variantFlag = c.variantFlag;
  FlAdditionalMod = 1;
  rig.timer10.start(AlarmPanels::kFollowUpMs);
  // The chain is finished when FlAdditionalMod returns to 0. The limit of ten ticks makes a chain
  // that never finishes fail the checks below instead of hanging the test; the longest case sends
  // five commands.
  for (int tick = 0; tick < 10 && FlAdditionalMod != 0; ++tick) panels.followUpStep();
  EXPECT_EQ(rig.commands.sent, c.sent);
  EXPECT_EQ(host.voiceChecks, c.voiceChecks);
  EXPECT_EQ(rig.usb().statusCode, 4);
  EXPECT_EQ(host.renewed, QList<int>{0});
  EXPECT_FALSE(rig.timer10.isActive());
  // No revision reply is parsed in this test, so these texts are put there by the chain itself,
  // for peripherals that gave no answer.
  EXPECT_EQ(QByteArray(rig.usb().expanderRevision[1]), QByteArray("0.0"));
  EXPECT_EQ(QByteArray(rig.usb().rfModuleRevision), QByteArray("0"));
}

const QList<QByteArray> kRevisions{"devrevision:3\r", "devrevision:0\r", "devrevision:1\r", "devrevision:2\r"};

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelChainTest,
    ::testing::Values(ChainCase{"OldNorvel", 14, 5, 0, kRevisions, 0},
                      ChainCase{"NorvelWithLan", 14, 9, 0, kRevisions + QList<QByteArray>{"getsivetstatus\r"}, 1},
                      ChainCase{"QuarnWithoutLan", 14, 9, 1, kRevisions, 1},
                      ChainCase{"NorvelLayout7WithVoice", 14, 7, 0, kRevisions, 1},
                      ChainCase{"QuarnLayout7WithoutVoice", 14, 7, 1, kRevisions, 0},
                      // The voice memory check is the Norvel's alone.
                      ChainCase{"MavrelLayout7", 7, 7, 0, kRevisions, 0},
                      ChainCase{"MavrelLayout9", 7, 9, 0, kRevisions, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelParserTest, AStepThatCannotBeSentIsTakenAgainAndAStrayStepEndsTheChain) {
  FlAdditionalMod = 2;
  rig.commands.connected = false;
  panels.followUpStep();
  EXPECT_EQ(FlAdditionalMod, 2);
  // No step has this number, so the chain ends even though the link is still down: the read is
  // reported and timer10 stopped, but no revision is renewed.
  FlAdditionalMod = 9;
  rig.timer10.start(200);
  panels.followUpStep();
  EXPECT_EQ(rig.usb().statusCode, 4);
  EXPECT_TRUE(host.renewed.isEmpty());
  EXPECT_FALSE(rig.timer10.isActive());
}

// The number after the keyword picks the peripheral kind: 0 the RF module, 1 the taskel texts, 3
// the expander texts. Commas separate the entries, so "2.0,0.0,1.2,0.0" puts "1.2" at index 2, and
// the single text for 3 leaves expander index 1 empty.
TEST_F(PanelParserTest, RevisionRepliesFillThePeripheralTexts) {
  parse("devrevision:0:3.1\r\n");
  parse("devrevision:1:2.0,0.0,1.2,0.0\r\n");
  parse("devrevision:3:1.1\r\n");
  parse("devrevision:2\r\n");  // no texts: dropped
  EXPECT_EQ(QByteArray(rig.usb().rfModuleRevision), QByteArray("3.1"));
  EXPECT_EQ(QByteArray(rig.usb().taskelRevision[2]), QByteArray("1.2"));
  EXPECT_EQ(QByteArray(rig.usb().expanderRevision[0]), QByteArray("1.1"));
  EXPECT_EQ(QByteArray(rig.usb().expanderRevision[1]), QByteArray(""));
  parse("devrevision:1:0123456789ABCDEF,x\r\n");  // longer than its field: cut, never past it
  // Sixteen characters were sent for the first entry and nine are kept.
  EXPECT_EQ(QByteArray(rig.usb().taskelRevision[0]), QByteArray("012345678"));
}

}  // namespace
