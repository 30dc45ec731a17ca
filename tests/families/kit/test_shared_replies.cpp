// The shared reply parsers as the window runs them, over the real panel parser and its chain: the
// LAN module's steps, the watch each keeps, replies nobody asked for, and the remote link's replies.
#include <gtest/gtest.h>

#include <QTimer>

#include "families/kit/follow_ups.h"
#include "families/kit/shared_replies.h"
#include "families/panels/panel_commands.h"
#include "families/panels/panel_family.h"
#include "link/test_hid_support.h"
#include "link/test_transfer_fixture.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"

namespace {

using Waiter = ReplyWatchTimer::Waiter;

// Records the connection of each revision renewal, so a test can tell that a read ended with one
// renewal and for which link.
class CountingPanelHost final : public PanelHost {
 public:
  void RenewRevision(int connection) override { renewed << connection; }
  QList<int> renewed;
};

// Wires the real panel parser, the chains and the reply handlers to one rig. A reply goes through
// the panel parser to a slot and on to the handlers, which change the live values and may continue
// or end the chain. Panels, page commands, chains and handlers share the step counter
// FlAdditionalMod, which is how a LAN answer seen by the handlers moves the panels' chain on.
class SharedRepliesTest : public ProgramFolderTest {
 public:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    rig.usb().deviceType = DeviceNorvel;
    rig.usb().linkState = LinkIdentified;
    rig.usb().layoutIndex = 9;
    chains.add(DeviceNorvel, {[this] { panels.followUpStep(); }, [this] { panels.finishFollowUps(true); },
                              [this] { return panels.followUpAwaitsLan(); }});
    // The slots are filled after link was built with parsers and still take effect, so link refers
    // to this very object. Slots not set here stay empty; the polled one is added by the test that
    // needs it.
    parsers.ParseSivetSettings = [this](const char* t, int c) { handlers.ParseSivetSettings(t, c); };
    parsers.ParseTesselId = [this](const char* t, int c) { handlers.ParseTesselId(t, c); };
    parsers.ParseNstPacket = [this](const char* t, int c) { handlers.ParseNstPacket(t, c); };
    parsers.ParseServiceModeState = [this](const char* t, int c) { handlers.ParseServiceModeState(t, c); };
  }
  // Clears statusChanged first, so readReported() afterwards speaks for this reply and not for an
  // earlier one.
  void reply(const char* text) {
    rig.usb().statusChanged = 0;
    panels.HidDataParserMavrel(text);
  }
  // The chain after a full read, at the step that asks the LAN module.
  void chainAsksTheLanModule() {
    // The tick sends the status request, and the sent list is then cleared so that a test sees
    // just what follows the module's answer. A failed ASSERT here leaves this helper, not the test
    // that called it.
    FlAdditionalMod = AlarmPanels::kLanStatusStep;
    rig.timer10.arm(Waiter::Chain, AlarmPanels::kVoiceCheckMs);
    chains.timer10_Tick();
    ASSERT_EQ(rig.commands.sent.value(0), "getsivetstatus\r");
    rig.commands.sent.clear();
  }
  bool readReported() { return rig.usb().statusChanged && rig.usb().statusCode == 4; }
  const LiveValues& usbValues() const { return handlers.values(kUsbConnection); }

  TransferRig rig;
  SharedReplyParsers parsers;
  FamilyLink link{*rig.block, [this]() -> DeviceCommands& { return rig.commands; }, rig.transfer, rig.login,
                  parsers, [](int) {}};
  FamilyEngine engine{link};
  QTimer IniTimer, AutoRequestTimer;
  int FlAdditionalMod = 0;
  int FlAddingTempSensor = 0;
  bool autoCheckDue = true;
  CountingPanelHost host;
  RawImageRecord mavrelImage, norvelImage;
  AlarmPanels panels{engine, PanelTimers{IniTimer, AutoRequestTimer, FlAdditionalMod}, host, mavrelImage,
                     norvelImage};
  PanelPageCommands pageCommands{link, PanelTimers{IniTimer, AutoRequestTimer, FlAdditionalMod}, host};
  FollowUpChains chains{link, FlAdditionalMod, FlAddingTempSensor, autoCheckDue,
                        FollowUpChains::Host{[] { return kUsbConnection; }, [] {},
                                             [](const char*, const char* e) { return QString::fromUtf8(e); }, {}}};
  QList<bool> pageStates;
  SharedReplyHandlers handlers{link, chains, FlAdditionalMod,
                               SharedReplyHandlers::Host{[this](bool enabled) { pageStates << enabled; },
                                                         [](const char*, const char* e) { return QString::fromUtf8(e); },
                                                         {}, nullptr, {}}};
  RecordingPrompts shown;
};

// ---- the chain after a read

struct LanChainCase {
  const char* name;
  const char* status;  // the module's answer to the status request
  bool versionQueued;  // whether "getsivetver\r" can go out
  const char* then;    // what comes next: a reply, or "" for the chain's next tick
  QList<QByteArray> sent;
  bool reportedAtOnce;  // the read is reported as soon as the status or version came
};

class LanChainTest : public SharedRepliesTest, public ::testing::WithParamInterface<LanChainCase> {};

// After "connected" with a version request sent, the chain stays at step 7 until the version or
// the next tick comes; the other outcomes report at once. Whichever way it goes, the end is the
// same: status code 4, one renewal for connection 0, the counter at 0 and the timer idle, with no
// message for a silent module.
TEST_P(LanChainTest, EndsTheReadInStatusFourWithTheRevisionsWhateverTheModuleDoes) {
  const LanChainCase& c = GetParam();
  chainAsksTheLanModule();
  // Set after the status request has gone out: a link cut sooner would fail the helper's own check
  // of that request.
  rig.commands.connected = c.versionQueued;
  reply(c.status);
  if (!c.reportedAtOnce) {
    EXPECT_FALSE(readReported());
    EXPECT_EQ(FlAdditionalMod, 7);  // the chain stays on its last step
    EXPECT_EQ(rig.timer10.waiter(), Waiter::Chain);
    EXPECT_EQ(rig.timer10.interval(), SharedReplyHandlers::kLanStepMs);
    // An empty text stands for a module that does not answer. The tick is then the chain's own and
    // not the watchdog's, because the counter is still 7.
    if (*c.then) reply(c.then);
    else chains.timer10_Tick();
  }
  EXPECT_EQ(rig.commands.sent, c.sent);
  EXPECT_TRUE(readReported());
  EXPECT_EQ(host.renewed, QList<int>{0});
  EXPECT_EQ(FlAdditionalMod, 0);
  EXPECT_TRUE(rig.timer10.idle());
  EXPECT_TRUE(shown.texts.isEmpty());
}

// "CONNECTED" in capitals ends like "not connected", without a version request, so upper and lower
// case matter in the state. When the version request cannot be queued there is no answer to wait
// for, and the read is reported at once.
INSTANTIATE_TEST_SUITE_P(
    Answers, LanChainTest,
    ::testing::Values(LanChainCase{"VersionAnswered", "sivetstatus:connected\r\n", true, "getsivetver:3.2\r\n",
                                   {"getsivetver\r"}, false},
                      LanChainCase{"VersionNeverAnswered", "sivetstatus:connected\r\n", true, "", {"getsivetver\r"}, false},
                      LanChainCase{"VersionNotQueued", "sivetstatus:connected\r\n", false, "", {}, true},
                      LanChainCase{"NotConnected", "sivetstatus:not connected\r\n", true, "", {}, true},
                      LanChainCase{"UpperCaseStatus", "sivetstatus:CONNECTED\r\n", true, "", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedRepliesTest, TheChainShowsTheModulesStateAndVersion) {
  chainAsksTheLanModule();
  reply("sivetstatus:connected\r\n");
  EXPECT_TRUE(usbValues().lan.connected);
  EXPECT_TRUE(usbValues().viaLanServer);
  EXPECT_FALSE(usbValues().lan.versionShown);
  reply("getsivetver:3.2\r\n");
  EXPECT_TRUE(usbValues().lan.versionShown);
  EXPECT_EQ(usbValues().lan.version, "Sivetra-ALARM  v3.2");
}

// The replies are stored for the pages, but none of them may stop the timer, release the window or
// send a request, because the chain is waiting for the status answer. The tick at the end shows
// that it can still finish.
TEST_F(SharedRepliesTest, RepliesNobodyAwaitedMidChainLeaveTheChainToFinish) {
  chainAsksTheLanModule();
  reply("Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF\r\n");
  reply("servicemode:on\r\n");
  reply("sivetip:10.0.0.9\r\n");  // a refresh's answer while the chain waits: shown, nothing asked
  EXPECT_EQ(FlAdditionalMod, 7);
  EXPECT_EQ(rig.timer10.waiter(), Waiter::Chain);
  EXPECT_TRUE(rig.commands.sent.isEmpty());
  EXPECT_TRUE(pageStates.isEmpty());  // the window stays locked for the read
  EXPECT_EQ(usbValues().tesselId, "0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  EXPECT_EQ(usbValues().lan.ip, "10.0.0.9");
  chains.timer10_Tick();
  EXPECT_TRUE(readReported());
}

// ---- the LAN page's refresh

TEST_F(SharedRepliesTest, TheRefreshAsksEachValueInTurnUnderItsOwnWatch) {
  pageCommands.button6_Click();
  // Each pair is an answer and the request it must set off. The watch has to be the LAN's before
  // each answer, since a LAN value that arrives without it counts as unasked and sets off nothing.
  const std::pair<const char*, const char*> steps[] = {
      {"sivetstatus:connected\r\n", "getsivetdhcpstatus\r"},
      {"sivetdhcp:1\r\n", "getsivetip\r"},
      {"sivetip:192.168.0.20\r\n", "getsivetnetmask\r"},
      {"sivetnetmask:255.255.255.0\r\n", "getsivetgetaway\r"},
      {"sivetgetaway:192.168.0.1\r\n", "getsivetprimarydns\r"},
      {"sivetprimarydns:192.168.0.2\r\n", "getsivetsecondarydns\r"}};
  for (const auto& [answer, next] : steps) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(rig.timer10.waiter(), Waiter::Lan);
    reply(answer);
    EXPECT_EQ(rig.commands.sent.last(), next);
    EXPECT_FALSE(readReported());
  }
  // The last address ends the refresh: the read is reported and the watch ended, although the
  // version request has just gone out. The version's answer reports again, since reply() cleared
  // the flag in between.
  reply("sivetsecondarydns:8.8.4.4\r\n");
  EXPECT_EQ(rig.commands.sent.last(), "getsivetver\r");
  EXPECT_TRUE(readReported());
  EXPECT_TRUE(rig.timer10.idle());  // the version is not watched: the refresh reported already
  reply("getsivetver:3.2\r\n");
  EXPECT_TRUE(readReported());
  const LiveValues::Lan& lan = usbValues().lan;
  EXPECT_TRUE(lan.dhcp);
  EXPECT_EQ(QStringList({lan.ip, lan.netMask, lan.gateway, lan.primaryDns, lan.secondaryDns}),
            QStringList({"192.168.0.20", "255.255.255.0", "192.168.0.1", "192.168.0.2", "8.8.4.4"}));
  // Eight requests: the status asked by the button, the six in the table and the version.
  EXPECT_EQ(rig.commands.sent.size(), 8);
}

// A DHCP value that no refresh asked for is stored but leaves the log read's watch in place and
// asks for no next value. In the refresh itself "gone" counts as not connected, so the requests
// end after the first answer and the window is released.
TEST_F(SharedRepliesTest, ANotConnectedModuleEndsTheRefreshAndAStrayLanReplyAsksNothing) {
  rig.transfer.state().FlagReadOrWrite = HidAction::ReadLog;
  rig.timer10.arm(Waiter::Operation, 10000);
  reply("sivetdhcp:0\r\n");  // nobody refreshes: the log read's watch stays
  EXPECT_TRUE(rig.commands.sent.isEmpty());
  EXPECT_EQ(rig.timer10.waiter(), Waiter::Operation);
  EXPECT_FALSE(usbValues().lan.dhcp);
  rig.transfer.state().FlagReadOrWrite = HidAction::Idle;

  pageCommands.button6_Click();
  reply("sivetstatus:gone\r\n");
  EXPECT_FALSE(usbValues().lan.connected);
  EXPECT_FALSE(usbValues().viaLanServer);
  EXPECT_TRUE(readReported());
  EXPECT_EQ(pageStates, QList<bool>{true});
  EXPECT_TRUE(rig.timer10.idle());
}

// ---- other replies and the watches they leave alone

TEST_F(SharedRepliesTest, ATesselIdDuringAWatchedRequestLeavesTheWatchAndTheLock) {
  // While a log read is pending and its watch runs, the ID reply may show its message but not
  // release the window. Once the action is idle and the watch ended, the next ID releases it.
  rig.transfer.state().FlagReadOrWrite = HidAction::ReadLog;
  rig.timer10.arm(Waiter::Operation, 10000);
  reply("Tessel ID: 7F0A 91BE C35D 06A8 E2F7 4B1C 58D3 A96E\r\n");
  EXPECT_EQ(rig.timer10.waiter(), Waiter::Operation);
  EXPECT_TRUE(pageStates.isEmpty());
  EXPECT_EQ(shown.texts, QStringList{"Cloud Services ID is not generated yet. Please try again in 2 minutes."});
  EXPECT_TRUE(usbValues().tesselId.isEmpty());
  rig.transfer.state().FlagReadOrWrite = HidAction::Idle;
  rig.timer10.end();
  reply("Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF\r\n");
  EXPECT_EQ(pageStates, QList<bool>{true});  // nothing holds the window: released
}

// One line is logged for a run of bad replies: two junk IDs in a row give a count of 1. A good ID
// clears the status line and ends the run, so the junk after it is logged again and makes 2.
TEST_F(SharedRepliesTest, BadRepliesKeepWhatIsShownAndAreLoggedOnceARun) {
  reply("Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF\r\n");
  reply("Tessel ID: junk\r\n");
  reply("Tessel ID: more junk\r\n");
  EXPECT_EQ(usbValues().tesselId, "0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  EXPECT_EQ(usbValues().statusLine, "Device reply not understood.");
  EXPECT_EQ(todaysErrorLog().count("Device reply not understood (Tessel ID:)"), 1);
  reply("Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEE\r\n");
  EXPECT_TRUE(usbValues().statusLine.isEmpty());
  reply("Tessel ID: junk again\r\n");
  EXPECT_EQ(todaysErrorLog().count("Device reply not understood (Tessel ID:)"), 2);
}

struct SupervisionShownCase {
  const char* name;
  int deviceType;
  const char* reply;
  const char* shown;
  bool logged;
};
class SupervisionShownTest : public SharedRepliesTest, public ::testing::WithParamInterface<SupervisionShownCase> {};

// The reported number is divided by 1000 and the rest dropped: 1500 shows as "1" and 90000 as
// "90". "Err" is an answer the parser passes over without a log entry, while "x" is not a number
// and is logged.
TEST_P(SupervisionShownTest, TheLostTimeoutBoxShowsSecondsOnANorvelOrSorvi) {
  const SupervisionShownCase& c = GetParam();
  rig.usb().deviceType = uint8_t(c.deviceType);
  handlers.ParseNstPacket(c.reply, kUsbConnection);
  EXPECT_EQ(usbValues().lostTimeout, QString::fromLatin1(c.shown));
  EXPECT_EQ(todaysErrorLog().contains("ParseNstPacket -> "), c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SupervisionShownTest,
    ::testing::Values(SupervisionShownCase{"Norvel", 14, "usernst:1500\r\n", "1", false},
                      SupervisionShownCase{"Sorvi", 19, "usernst:90000\r\n", "90", false},
                      SupervisionShownCase{"MavrelUnchanged", 7, "usernst:1500\r\n", "", false},
                      SupervisionShownCase{"ErrUnchangedAndNotLogged", 14, "usernst:Err\r\n", "", false},
                      SupervisionShownCase{"NotANumberLogged", 14, "usernst:x\r\n", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ServiceModeCase {
  const char* name;
  bool enable;
  const char* state;
  bool serviceMode;
  QStringList messages;
};
class ServiceModeTest : public SharedRepliesTest, public ::testing::WithParamInterface<ServiceModeCase> {};

// The request locks the window, sends the command and arms a watch of its own. The state reply
// ends the watch, releases the window and stores the state in both the live values and the USB
// record.
TEST_P(ServiceModeTest, TheButtonWaitsForTheStateAndTellsARefusedEnable) {
  const ServiceModeCase& c = GetParam();
  ASSERT_TRUE(handlers.requestServiceMode(c.enable));
  EXPECT_EQ(rig.commands.sent.last(), c.enable ? "setservicemode:on\r" : "setservicemode:off\r");
  EXPECT_EQ(rig.timer10.waiter(), Waiter::ServiceMode);
  EXPECT_EQ(rig.timer10.interval(), SharedReplyHandlers::kServiceModeWatchMs);
  EXPECT_EQ(pageStates, QList<bool>{false});
  reply(c.state);
  EXPECT_EQ(usbValues().serviceMode, c.serviceMode);
  EXPECT_EQ(rig.usb().serviceMode, c.serviceMode ? 1 : 0);
  EXPECT_EQ(rig.transfer.state().FlagReadOrWrite, HidAction::Idle);
  EXPECT_TRUE(rig.timer10.idle());
  EXPECT_EQ(pageStates, (QList<bool>{false, true}));
  EXPECT_EQ(shown.texts, c.messages);
}

// "servicemode:off" has two meanings, told apart by what was asked: after an enable it is a
// refusal and brings the message, after a disable it is the success and brings none.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServiceModeTest,
    ::testing::Values(ServiceModeCase{"Enabled", true, "servicemode:on\r\n", true, {}},
                      ServiceModeCase{"EnableRefused", true, "servicemode:off\r\n", false, {"Can not enable Service Mode."}},
                      ServiceModeCase{"Disabled", false, "servicemode:off\r\n", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the polled values

TEST_F(SharedRepliesTest, PolledRepliesBuildTheRowsAndJunkOrSilenceKeepsThemAndSaysSo) {
  parsers.ParsePolledReply = [this](const char* t, int c) { handlers.ParsePolledReply(t, c); };
  EXPECT_FALSE(usbValues().wirelessZones);  // unknown until the device answered
  reply("zstatus:3:ok,alarm,tamper\r\n");
  EXPECT_EQ(usbValues().zoneStates, QStringList({"ok", "alarm", "tamper"}));
  reply("zstatus:2:alarm,ok\r\n");  // rows dropped to match the count, updated in place
  EXPECT_EQ(usbValues().zoneStates, QStringList({"alarm", "ok"}));
  EXPECT_EQ(usbValues().wirelessZones, 2);
  // The hex escape ends at the '#', which is not a hex digit, so the reply holds the byte 01 and
  // then "#junk#".
  reply("zstatus:\x01#junk#\r\n");
  EXPECT_EQ(usbValues().zoneStates, QStringList({"alarm", "ok"}));
  EXPECT_EQ(usbValues().statusLine, "Device reply not understood.");
  reply("gettemps:21,1000\r\n");
  EXPECT_EQ(usbValues().temperatures, QStringList({"21 oC", "N/A"}));
  reply("zstatus:0\r\n");
  EXPECT_EQ(usbValues().wirelessZones, 0);
  EXPECT_TRUE(usbValues().statusLine.isEmpty());

  // The line has to stay empty before each request and appear with the last of the
  // kUnansweredTicksTold requests, not sooner. The old temperatures stay beside it, and the next
  // understood reply clears it, even one for another value.
  for (int tick = 1; tick <= SharedReplyHandlers::kUnansweredTicksTold; ++tick) {
    EXPECT_TRUE(usbValues().statusLine.isEmpty()) << tick;
    handlers.pollingRequestSent();
  }
  EXPECT_EQ(usbValues().statusLine, "No answer from the device.");
  EXPECT_EQ(usbValues().temperatures, QStringList({"21 oC", "N/A"}));
  reply("gsmsignal:99\r\n");
  EXPECT_EQ(usbValues().gsmSignal, "N/A");
  EXPECT_TRUE(usbValues().statusLine.isEmpty());
}

// ---- the remote link's replies

TEST_F(SharedRepliesTest, RemoteRepliesChangeConnectionOnesValuesAndNothingOfTheUsbLink) {
  rig.block->connections[kRemoteConnection].deviceType = DeviceNorvel;
  pageCommands.button6_Click();
  rig.commands.sent.clear();
  // Each text is given to both parsers, so each also meets replies meant for the other and has to
  // pass over them. The remote status answer must set off no request: the sent list, cleared after
  // the USB refresh began, stays empty.
  for (const char* text : {"sivetstatus:connected\r\n", "sivetip:10.1.1.1\r\n", "Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF\r\n"}) {
    handlers.ParseSivetSettings(text, kRemoteConnection);
    handlers.ParseTesselId(text, kRemoteConnection);
  }
  handlers.ParseServiceModeState("servicemode:on\r\n", kRemoteConnection);
  const LiveValues& remote = handlers.values(kRemoteConnection);
  EXPECT_TRUE(remote.lan.connected);
  EXPECT_EQ(remote.lan.ip, "10.1.1.1");
  EXPECT_EQ(remote.tesselId, "0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  EXPECT_TRUE(remote.serviceMode);
  EXPECT_TRUE(usbValues().lan.ip.isEmpty());
  EXPECT_TRUE(rig.commands.sent.isEmpty());
  EXPECT_EQ(rig.timer10.waiter(), Waiter::Lan);  // the USB refresh still waits for its answer
  EXPECT_EQ(FlAdditionalMod, 0);
}

// ---- the remote link's pending service-mode states

struct RemoteServiceModeCase {
  const char* name;
  int pending;  // FlagReadOrWriteRemote before the reply
  const char* state;
  int peripheralsAsked;
  QStringList messages;
  QList<bool> pageStates;  // what the window was told
};

class RemoteServiceModeTest : public SharedRepliesTest, public ::testing::WithParamInterface<RemoteServiceModeCase> {
 protected:
  // Handed to the handlers by address, so a test sets the pending remote action here and sees the
  // reply set it back to 0.
  int remoteAction = 0;
  int peripheralsAsked = 0;
  SharedReplyHandlers remoteAware{
      link, chains, FlAdditionalMod,
      SharedReplyHandlers::Host{[this](bool enabled) { pageStates << enabled; },
                                [](const char*, const char* e) { return QString::fromUtf8(e); }, {}, &remoteAction,
                                [this] { ++peripheralsAsked; }}};
};

// A USB refresh is left waiting on purpose: a remote reply that stopped timer10 or sent a request
// would be noticed.
TEST_P(RemoteServiceModeTest, EndsTheRemoteActionAndLeavesTheUsbLinkAlone) {
  const RemoteServiceModeCase& c = GetParam();
  pageCommands.button6_Click();  // a USB refresh waits for its answer meanwhile
  rig.commands.sent.clear();
  remoteAction = c.pending;
  remoteAware.ParseServiceModeState(c.state, kRemoteConnection);
  EXPECT_EQ(remoteAction, 0);
  EXPECT_EQ(peripheralsAsked, c.peripheralsAsked);
  EXPECT_EQ(shown.texts, c.messages);
  EXPECT_EQ(pageStates, c.pageStates);
  EXPECT_EQ(rig.timer10.waiter(), Waiter::Lan);
  EXPECT_EQ(link.transfer.state().FlagReadOrWrite, HidAction::Idle);
  EXPECT_TRUE(rig.commands.sent.isEmpty());
}

// 14 is the wait at start-up, which goes on to the peripherals without touching the window. 15 is
// a pending enable and 16 a pending disable, and both release the window; "off" after 15 adds the
// refusal message. With 0 pending the window is told nothing.
INSTANTIATE_TEST_SUITE_P(
    States, RemoteServiceModeTest,
    ::testing::Values(RemoteServiceModeCase{"StartUpWaitAsksThePeripherals", 14, "servicemode:off\r\n", 1, {}, {}},
                      RemoteServiceModeCase{"EnableRefused", 15, "servicemode:off\r\n", 0,
                                            {"Can not enable Service Mode."}, {true}},
                      RemoteServiceModeCase{"EnableAccepted", 15, "servicemode:on\r\n", 0, {}, {true}},
                      RemoteServiceModeCase{"DisableDone", 16, "servicemode:off\r\n", 0, {}, {true}},
                      RemoteServiceModeCase{"NothingPending", 0, "servicemode:on\r\n", 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
