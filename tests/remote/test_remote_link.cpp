/*
 * Runs the main window, its remote manager and its parser against a fake relay, from connecting to
 * closing. A request goes from a window method through the manager to the fake transport. The test
 * then answers it, lets it time out or drops the link, and looks at the remote connection record,
 * the log, the prompts and the recording windows. The manager handles one request at a time, so a
 * test has to end one before it starts the next. Results from other threads reach the windows
 * after the event loop has run, and status codes reach the widgets on a timer tick.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <thread>

#include "diagnostics/diagnostic_message.h"
#include "remote/remote_parser.h"
#include "remote/remote_link_fixture.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

using LinkEvent = RemoteTransportListener::LinkEvent;

TEST_F(RemoteLinkTest, StartUpHandsTheManagerItsServerAndConnectingIdentifiesTheDevice) {
  EXPECT_EQ(manager->RemoteServerIp(), QStringLiteral("relay.example"));
  EXPECT_EQ(manager->parser()->parent(), manager);
  // Set beforehand so that the 0 expected below proves the identification cleared it.
  remote().pageLoaded = 1;
  connectAndIdentify("DEVICEID:14:QUARN\r\nVERSION:QUARN V2.14.5\r\n");
  EXPECT_EQ(fake->server, QStringLiteral("relay.example"));
  EXPECT_EQ(remote().linkState, LinkIdentified);
  EXPECT_EQ(remote().deviceType, 14);
  EXPECT_EQ(remote().pageLoaded, 0);
  EXPECT_EQ(remote().variantFlag, 1);
  EXPECT_STREQ(remote().firmwareText, "QUARN V2.14.5");
  EXPECT_EQ(window->GetActiveDevice(kRemoteConnection), 14);
  // The identification belongs to the remote record; the USB record must not pick up the type.
  EXPECT_EQ(window->record(kUsbConnection).deviceType, 0);

  // A later identification of a panel that is not the variant clears the flag.
  fake->reply(0, "DEVICEID:14\r\n");
  EXPECT_EQ(remote().variantFlag, 0);
  // Request number 0 stands for no request, so these identifications arrive unasked and still take
  // effect.
  fake->reply(0, "DEVICEID:7:QUARN\r\n");
  EXPECT_EQ(remote().deviceType, 7);
  EXPECT_EQ(remote().variantFlag, 0);  // only the Norvel panel has that variant
}

TEST_F(RemoteLinkTest, AnIdentificationThatNamesNoDeviceTypeIsDropped) {
  connectAndIdentify("DEVICEID:7\r\n");
  // An accepted identification would reset this to 0. Its staying 1 shows that the reply was
  // dropped whole, not just its type.
  remote().pageLoaded = 1;
  // Zero, one past type 19, a letter, nothing at all, and a number too large for an integer.
  for (const char* reply : {"DEVICEID:0\r\n", "DEVICEID:20\r\n", "DEVICEID:x\r\n", "DEVICEID:\r\n",
                            "DEVICEID:99999999999999999999\r\n"}) {
    fake->reply(0, reply);
    EXPECT_EQ(remote().deviceType, 7) << reply;
    EXPECT_EQ(remote().pageLoaded, 1) << reply;
  }
}

// The first five values are the arguments of the call, the rest what the remote record must hold
// afterwards.
struct IndicationCase {
  bool isNotification;
  int notifId;
  bool isProgress;
  int max, value;
  int statusCode, statusChanged, progressTotal, progressDone, progressChanged;
};

class IndicationBarsTest : public RemoteLinkTest,
                           public ::testing::WithParamInterface<IndicationCase> {};

TEST_P(IndicationBarsTest, StoresTheCodeAndTheProgressThatAreGiven) {
  const IndicationCase& c = GetParam();
  // Values that occur in none of the calls, so whatever a call does not give can be seen to stay
  // as it was.
  remote().statusCode = 19;
  remote().progressTotal = 7;
  remote().progressDone = 6;
  window->SetRemoteIndicationBars(c.isNotification, c.notifId, c.isProgress, c.max, c.value);
  EXPECT_EQ(remote().statusCode, c.statusCode);
  EXPECT_EQ(remote().statusChanged, c.statusChanged);
  EXPECT_EQ(remote().progressTotal, c.progressTotal);
  EXPECT_EQ(remote().progressDone, c.progressDone);
  EXPECT_EQ(remote().progressChanged, c.progressChanged);
  EXPECT_EQ(window->record(kUsbConnection).statusChanged, 0);
  EXPECT_EQ(window->record(kUsbConnection).progressChanged, 0);
}

// The two flags work independently. With just the notification, code 41 is stored and the progress
// stays at 7 and 6; with just the progress, 25 of 100 is stored and the code stays 19. With
// neither flag the numbers passed are ignored and nothing is marked as changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndicationBarsTest,
    ::testing::Values(IndicationCase{true, 41, false, 9, 9, 41, 1, 7, 6, 0},
                      IndicationCase{false, 41, true, 100, 25, 19, 0, 100, 25, 1},
                      IndicationCase{true, 53, true, 512, 0, 53, 1, 512, 0, 1},
                      IndicationCase{false, 53, false, 512, 0, 19, 0, 7, 6, 0}));

// ---- the starters and their refusals

enum class DeviceCondition { NotConnected, Lost, Pending, Connected };

// One request the window can start, with the number and data expected at the transport. The
// locksPage flag says whether the device page must be disabled once the request is out.
struct Starter {
  const char* name;
  std::function<bool(Form1&)> start;
  int request;
  QByteArray data;
  int status;  // stored when the request went out; -1 for none
  bool locksPage;
};

// The audio requests carry their numbers as text in front of the data: writing three bytes at 8192
// sends "8192:3:" and then the bytes. For other requests the number alone says it all and the data
// is empty.
const Starter kStarters[] = {
    {"ReadSettings", [](Form1& w) { return w.ReadSettingsFromRemote(1); }, 4, "", 3, false},
    {"WriteSettings",
     [](Form1& w) {
       // Writing needs a loaded configuration, so one of four bytes is put in place here. It is
       // done in every condition, which leaves the link as the reason for a refusal.
       ConnectionRecord& remote = w.record(kRemoteConnection);
       remote.pageLoaded = 1;
       remote.dumpLength = 4;
       std::memcpy(remote.configImage, "ABCD", 4);
       return w.WriteSettingsToRemote();
     },
     5, "ABCD", 1, true},
    {"GetAudio", [](Form1& w) { return w.RemoteGetAudio(4096, 512); }, 11, "4096:512", 53, true},
    {"WriteAudio", [](Form1& w) { return w.RemoteWriteAudio("\x01\x02\x03", 8192); }, 13,
     "8192:3:\x01\x02\x03", 45, true},
    {"DeleteAudio", [](Form1& w) { return w.RemoteDeleteAudio(4096); }, 12, "4096:2:", 46, true},
    {"ReadDatabase", [](Form1& w) { return w.RemoteReadDatabase(); }, 49, "", 17, true},
    {"WriteDatabase", [](Form1& w) { return w.RemoteWriteDatabase(3, "abc"); }, 51,
     "WRITEDATABASE:3:abc", -1, false},
    {"DeleteDatabase", [](Form1& w) { return w.RemoteDeleteDatabase(); }, 52,
     "WRITEDATABASE:DELETE", -1, true},
    {"ReadLog", [](Form1& w) { return w.RemoteReadLog(); }, 43, "", -1, true},
    {"ClearLog", [](Form1& w) { return w.RemoteClearLog(1, 0); }, 25, "clearlog:events.log", 36,
     true},
    {"ReadCIDlog", [](Form1& w) { return w.RemoteReadCIDlog(1); }, 27, "", -1, false},
    {"SetClock", [](Form1& w) { return w.RemoteSetClock(2026, 12, 21, 21, 30); }, 21,
     "2026.12.21 21:30", 38, false},
};

// Pairs each starter with each state of the link, so a new entry in the table is tested in all of
// them without further code.
class RemoteStarterTest
    : public RemoteLinkTest,
      public ::testing::WithParamInterface<std::tuple<Starter, DeviceCondition>> {
 protected:
  void bringInto(DeviceCondition condition) {
    if (condition == DeviceCondition::NotConnected) return;
    if (condition == DeviceCondition::Pending) {
      ASSERT_TRUE(manager->Connect());  // the identification stays unanswered
      return;
    }
    // Type 7 is used for the whole table, so the expected numbers and texts there are the ones for
    // that type. A lost link also goes through the identification first, which sets it apart from
    // one that was never made.
    connectAndIdentify("DEVICEID:7\r\n");
    if (condition == DeviceCondition::Lost) fake->linkEvent(LinkEvent::Lost);
  }
};

TEST_P(RemoteStarterTest, SendsOnlyToAConnectedIdleDevice) {
  const auto& [starter, condition] = GetParam();
  bringInto(condition);
  // Connecting and losing the link store codes of their own; these are cleared so that what
  // follows comes from the starter.
  clearStatus();
  // The identification may already have been sent, so the requests are counted from here.
  const size_t sentBefore = fake->sent.size();
  const bool started = starter.start(*window);

  switch (condition) {
    case DeviceCondition::NotConnected:
    case DeviceCondition::Lost:
      EXPECT_FALSE(started);
      // Without a link the user gets a prompt and the log gets the same text. The size is asserted
      // first because the next lines index the lists.
      ASSERT_EQ(shown.texts.size(), 1);
      EXPECT_EQ(shown.texts[0], QStringLiteral("Remote Connection with board not set."));
      EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));
      EXPECT_EQ(shown.lastIcon, Prompts::Icon::Error);
      EXPECT_EQ(lastLogLine(), QStringLiteral("Remote Connection with board not set."));
      EXPECT_EQ(fake->sent.size(), sentBefore);
      break;
    case DeviceCondition::Pending:
      EXPECT_FALSE(started);
      EXPECT_TRUE(window->linkWindow.devicePageEnabled);
      // A pending request is refused in the log alone, without a prompt, and the page stays
      // enabled since nothing was started.
      EXPECT_TRUE(shown.texts.isEmpty());
      EXPECT_EQ(lastLogLine(),
                QStringLiteral("Can not proceed: waiting reply for pending request."));
      EXPECT_EQ(fake->sent.size(), sentBefore);
      break;
    case DeviceCondition::Connected:
      EXPECT_TRUE(started);
      EXPECT_TRUE(shown.texts.isEmpty());
      ASSERT_EQ(fake->sent.size(), sentBefore + 1);
      EXPECT_EQ(fake->sent.back().requestId, starter.request);
      EXPECT_EQ(fake->sent.back().data, starter.data);
      EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::RequestPending);
      EXPECT_EQ(remote().linkState, LinkIdentified);  // a request in flight is no lost link
      // Entries with -1 make no claim about the status code.
      if (starter.status >= 0) {
        EXPECT_EQ(remote().statusCode, starter.status);
        EXPECT_EQ(remote().statusChanged, 1);
      }
      EXPECT_EQ(window->linkWindow.devicePageEnabled, !starter.locksPage);
      break;
  }
  // Covers the refusals without a link and with a pending request: neither may mark the status as
  // changed, or the display would show a code for an operation that did not start.
  if (condition != DeviceCondition::Connected && condition != DeviceCondition::Lost) {
    EXPECT_EQ(remote().statusChanged, 0);
  }
}

std::string conditionName(DeviceCondition condition) {
  switch (condition) {
    case DeviceCondition::NotConnected: return "NotConnected";
    case DeviceCondition::Lost: return "Lost";
    case DeviceCondition::Pending: return "Pending";
    case DeviceCondition::Connected: return "Connected";
  }
  return {};
}

// Twelve starters in four conditions give 48 tests, named like "GetAudio_Lost". The names are
// joined with an underscore because GoogleTest allows just letters, digits and underscores in
// them.
INSTANTIATE_TEST_SUITE_P(
    EveryStarterInEveryState, RemoteStarterTest,
    ::testing::Combine(::testing::ValuesIn(kStarters),
                       ::testing::Values(DeviceCondition::NotConnected, DeviceCondition::Lost,
                                         DeviceCondition::Pending, DeviceCondition::Connected)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             conditionName(std::get<1>(info.param));
    });

TEST_F(RemoteLinkTest, TheAudioListCheckAndTheDiagnosticRequestRefuseQuietly) {
  // The frame begins with a zero byte, so its length has to be given; taken as a plain string it
  // would be empty.
  const QByteArray frame("\x00\x05\x01\x02\x03\x04\x05\x0D", 8);
  EXPECT_FALSE(window->RemoteCheckAudio());
  EXPECT_EQ(lastLogLine(), QStringLiteral("Connection error."));
  EXPECT_FALSE(window->RemoteDiagnosticRequest(54, frame));
  ASSERT_TRUE(manager->Connect());  // pending: the identification is not answered yet
  EXPECT_FALSE(window->RemoteCheckAudio());
  EXPECT_FALSE(window->RemoteDiagnosticRequest(54, frame));
  EXPECT_EQ(lastLogLine(), QStringLiteral("Connection error."));
  EXPECT_TRUE(shown.texts.isEmpty());
  // The one request sent is the identification, so none of the four refused calls reached the
  // transport.
  EXPECT_EQ(fake->sent.size(), 1u);

  fake->reply(RemoteRequest::Identify, "DEVICEID:14\r\n");
  // Number 12 is the request that deletes audio. It is refused although the device is connected
  // and idle, so this path cannot be used to send other requests.
  EXPECT_FALSE(window->RemoteDiagnosticRequest(12, frame));  // only the diagnostic requests
  EXPECT_TRUE(window->RemoteDiagnosticRequest(54, frame));
  EXPECT_EQ(fake->sent.back().data, frame);
  // Ends the diagnostic request; while it was outstanding the audio list would be refused like the
  // calls above.
  fake->reply(54, "\x00\x01" "x");
  clearStatus();
  EXPECT_TRUE(window->RemoteCheckAudio());
  EXPECT_EQ(lastLogLine(), QStringLiteral("Requesting device audio list..."));
  EXPECT_EQ(fake->lastRequest(), RemoteRequest::AudioList);
  EXPECT_EQ(remote().statusCode, 41);
}

TEST_F(RemoteLinkTest, AWholeDiagnosticAnswerToTheOutstandingRequestIsHandedOnForConnectionOne) {
  connectAndIdentify();
  // Takes two numbers per frame, its size and its connection, so one frame handed on makes the
  // list two long.
  QList<int> handedOn;
  QObject::connect(manager->parser(), &RemoteParser::ProvideDiagnosticPacket,
                   [&](const QByteArray& frame, int connection) {
                     handedOn << static_cast<int>(frame.size()) << connection;
                   });
  const DiagnosticFrame built = BuildDiagnosticRequest(DiagRead, 0);
  const QByteArray frame(reinterpret_cast<const char*>(built.bytes.data()),
                         static_cast<qsizetype>(built.length));
  QByteArray corrupted = frame;
  // Flips one bit and leaves the length alone, so that the CRC is what gives the frame away.
  corrupted[4] = static_cast<char>(corrupted[4] ^ 0x40);

  ASSERT_TRUE(window->RemoteDiagnosticRequest(RemoteRequest::DiagnosticObjectList, frame));
  fake->reply(RemoteRequest::DiagnosticObjectList, corrupted);  // fails its CRC: not handed on
  EXPECT_TRUE(handedOn.isEmpty());
  // That this starts shows something more: the corrupted answer has ended the first request
  // instead of leaving it pending.
  ASSERT_TRUE(window->RemoteDiagnosticRequest(RemoteRequest::DiagnosticObjectList, frame));
  fake->reply(RemoteRequest::DiagnosticObjectList, frame);
  EXPECT_EQ(handedOn, QList<int>({static_cast<int>(frame.size()), kRemoteConnection}));
  fake->reply(0, frame);  // no request outstanding
  EXPECT_EQ(handedOn.size(), 2);
}

// Like Starter, but with the device type and layout index that decide which request goes out.
struct ChoiceCase {
  const char* name;
  int deviceType, layoutIndex;
  std::function<bool(Form1&)> start;
  int request;
  QByteArray data;
};

class RemoteRequestChoiceTest : public RemoteLinkTest,
                                public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RemoteRequestChoiceTest, TheDeviceAndItsLayoutChooseTheRequest) {
  const ChoiceCase& c = GetParam();
  connectAndIdentify(QByteArray("DEVICEID:") + QByteArray::number(c.deviceType) + "\r\n");
  remote().layoutIndex = c.layoutIndex;
  ASSERT_TRUE(c.start(*window));
  EXPECT_EQ(fake->sent.back().requestId, c.request);
  EXPECT_EQ(fake->sent.back().data, c.data);
}

// The pairs sit on either side of a limit. Type 14 can clear a single server's events from layout
// 11 on, while layout 10 falls back to clearing all; for type 19 the limit lies between 6 and 7,
// which also decides between log requests 44 and 43. The first argument of RemoteClearLog picks
// the log: 0 the system log, 1 the event log, 2 the server events.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteRequestChoiceTest,
    ::testing::Values(
        ChoiceCase{"NorvelClearsOneServer", 14, 11, [](Form1& w) { return w.RemoteClearLog(2, 3); },
                   25, "clearevents:3"},
        ChoiceCase{"OlderNorvelClearsAll", 14, 10, [](Form1& w) { return w.RemoteClearLog(2, 3); },
                   25, "clearevents"},
        ChoiceCase{"SorviClearsOneServer", 19, 7, [](Form1& w) { return w.RemoteClearLog(2, 2); },
                   25, "clearevents2"},
        ChoiceCase{"OlderSorviClearsAll", 19, 6, [](Form1& w) { return w.RemoteClearLog(2, 2); },
                   25, "clearevents"},
        ChoiceCase{"SystemLogCleared", 7, 0, [](Form1& w) { return w.RemoteClearLog(0, 0); }, 25,
                   "clearlog:system.log"},
        ChoiceCase{"SorviNotificationLog", 19, 7, [](Form1& w) { return w.RemoteReadLog(); }, 44,
                   ""},
        ChoiceCase{"OlderSorviSystemLog", 19, 6, [](Form1& w) { return w.RemoteReadLog(); }, 43,
                   ""},
        ChoiceCase{"SorviContactIdFile", 19, 3, [](Form1& w) { return w.RemoteReadCIDlog(2); }, 37,
                   ""},
        ChoiceCase{"NorvelContactIdLog", 14, 13, [](Form1& w) { return w.RemoteReadCIDlog(3); }, 29,
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteLinkTest, AWriteThatCannotStartSaysSoAndReportsAFailedWrite) {
  connectAndIdentify();
  // Each failed start must leave four traces: the log line, status 5, no request sent, and a
  // device that is idle again. The status is cleared first because the previous failure left the
  // same code.
  const auto failsToStart = [&](const std::function<bool()>& start) {
    clearStatus();
    const size_t sentBefore = fake->sent.size();
    EXPECT_FALSE(start());
    EXPECT_EQ(lastLogLine(), QStringLiteral("Failed to start writing."));
    EXPECT_EQ(remote().statusCode, 5);
    EXPECT_EQ(fake->sent.size(), sentBefore);
    EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
  };
  failsToStart([&] { return window->WriteSettingsToRemote(); });  // nothing was ever loaded
  failsToStart([&] { return window->RemoteWriteAudio({}, 4096); });
  // Here the arguments are good and the transport itself refuses. The manager must then not stay
  // in the pending state, since no answer would ever come to end it.
  fake->acceptRequests = false;
  failsToStart([&] { return window->RemoteWriteAudio("x", 4096); });
  fake->acceptRequests = true;
  // "abc" has three bytes, not five. This refusal and the one for 30 February are checked by their
  // result and by the count of requests below.
  EXPECT_FALSE(window->RemoteWriteDatabase(5, "abc"));  // the length must be the data's
  EXPECT_FALSE(window->RemoteSetClock(2026, 2, 30, 10, 0));
  // Just the identification from connecting.
  EXPECT_EQ(fake->sent.size(), 1u);
}

// ---- replies, time-outs and the lost link

struct TimeoutCase {
  const char* name;
  std::function<bool(Form1&)> start;
  int status;
};

class RemoteTimeoutTest : public RemoteLinkTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(RemoteTimeoutTest, AnUnansweredRequestEndsWithAFailureThatReleasesTheWindow) {
  connectAndIdentify();
  ASSERT_TRUE(GetParam().start(*window));
  ASSERT_TRUE(manager->requestTimer.isActive());
  // The tick is called directly instead of waiting for the timer to run out.
  manager->requestTimer_Tick();
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
  EXPECT_EQ(remote().statusCode, GetParam().status);
  EXPECT_EQ(remote().statusChanged, 1);
  EXPECT_FALSE(manager->requestTimer.isActive());
  // A reply that comes after its time is dropped.
  fake->reply(fake->lastRequest(), "late");
  EXPECT_TRUE(windows.calls.isEmpty());
}

// A read that gets no answer ends with 20, the same code as a failed read, and a write with 5, the
// same as one that could not start.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteTimeoutTest,
    ::testing::Values(TimeoutCase{"Read", [](Form1& w) { return w.RemoteGetAudio(0, 64); }, 20},
                      TimeoutCase{"Write", [](Form1& w) { return w.RemoteWriteAudio("x", 0); }, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteLinkTest, ALostLinkDropsThePendingRequestAndReportsIt) {
  connectAndIdentify();
  ASSERT_TRUE(window->RemoteGetAudio(4096, 4));
  // The request ends together with the link: its timer stops, so no time-out can later replace
  // code 60, and the answer sent below finds nobody waiting for it.
  fake->linkEvent(LinkEvent::Lost);
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::Lost);
  EXPECT_EQ(remote().linkState, LinkNone);
  EXPECT_EQ(remote().statusCode, 60);
  EXPECT_FALSE(manager->requestTimer.isActive());
  fake->reply(RemoteRequest::AudioRead, "abcd");
  EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(RemoteLinkTest, DisconnectingEndsTheSessionAndTheRecordsLink) {
  connectAndIdentify();
  ASSERT_TRUE(window->RemoteReadDatabase());
  manager->Disconnect();
  EXPECT_EQ(fake->disconnects, 1);
  // A deliberate disconnect ends in NotConnected, not in Lost, though the record's link state is
  // LinkNone after both.
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::NotConnected);
  EXPECT_EQ(remote().linkState, LinkNone);
  // A timer left running would report a time-out for a session that is over.
  EXPECT_FALSE(manager->requestTimer.isActive());
  EXPECT_FALSE(window->RemoteReadDatabase());
}

TEST_F(RemoteLinkTest, AServerThatCannotBeReachedLeavesTheDeviceNotConnected) {
  fake->reachable = false;
  EXPECT_FALSE(manager->Connect());
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::NotConnected);
  EXPECT_TRUE(fake->sent.empty());
}

TEST_F(RemoteLinkTest, WithoutANetworkTransportTheRemoteDeviceIsNeverConnected) {
  // A second window, started without the fixture's fake transport. Its prompts still arrive in the
  // fixture's recorder, which is why shown can be checked below.
  Form1 plain;
  plain.PradiniaiNustatymai();
  RemoteManager* own = plain.remoteManager();
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->Connect());
  EXPECT_EQ(own->log().back().text, QStringLiteral("Remote connection could not be started."));
  EXPECT_FALSE(plain.ReadSettingsFromRemote(1));
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Remote Connection with board not set."));
}

TEST_F(RemoteLinkTest, AVoiceReadArrivesInPartsAtTheirOffsetsAndNeverPastItsSize) {
  connectAndIdentify();
  // Six bytes are asked for. The first part fills 0 to 3. The next would reach 10 and is dropped
  // without moving the offset or ending the request, so "ef" still lands at 4 and completes the
  // read.
  ASSERT_TRUE(window->RemoteGetAudio(4096, 6));
  fake->reply(RemoteRequest::AudioRead, "abcd", false);
  fake->reply(RemoteRequest::AudioRead, "efghij", false);  // past the six bytes: dropped
  fake->reply(RemoteRequest::AudioRead, "ef", true);
  EXPECT_EQ(windows.calls, QStringList({"audio data 0 0", "audio data 1 4"}));
  EXPECT_EQ(windows.lastData, QByteArray("ef"));
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
}

TEST_F(RemoteLinkTest, AConfigurationReadFillsTheRemoteImageAndAsksForThePeripherals) {
  connectAndIdentify();
  ASSERT_TRUE(window->ReadSettingsFromRemote(1));
  EXPECT_EQ(remote().statusCode, 3);
  // Parts are appended: 300 bytes and then 200 make 500, so index 299 is the last 'a' and index
  // 499 the last 'b'.
  fake->reply(RemoteRequest::ReadSettings, QByteArray(300, 'a'), false);
  EXPECT_EQ(remote().progressDone, 300);
  fake->reply(RemoteRequest::ReadSettings, QByteArray(200, 'b'), true);
  EXPECT_EQ(remote().readingMode, 1);
  EXPECT_EQ(remote().dumpLength, 500);
  EXPECT_EQ(remote().configImage[299], 'a');
  EXPECT_EQ(remote().configImage[499], 'b');
  EXPECT_EQ(remote().statusCode, 4);
  EXPECT_TRUE(windows.calls.contains(QStringLiteral("prepare for updating")));
  // The manager sends this request by itself when the configuration is complete, so the device is
  // busy again until the peripherals are answered.
  ASSERT_EQ(fake->lastRequest(), RemoteRequest::Peripherals);
  EXPECT_EQ(lastLogLine(), QStringLiteral("Requesting peripheral devices info..."));

  fake->reply(RemoteRequest::Peripherals, "PERIPHERALS:[RF 1.4][258,513]\r\n");
  EXPECT_STREQ(remote().rfModuleRevision, "RF 1.4");
  EXPECT_STREQ(remote().taskelRevision[0], "1.2");
  EXPECT_STREQ(remote().taskelRevision[1], "2.1");
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
}

TEST_F(RemoteLinkTest, AConfigurationLongerThanTheImageIsRefusedWhole) {
  connectAndIdentify();
  // Marks the image that was there before; it must survive, because a partly overwritten one would
  // mix two configurations.
  remote().configImage[0] = 'k';
  ASSERT_TRUE(window->ReadSettingsFromRemote(1));
  // 20000 and 481 add up to 20481, one byte more than the 20480 that the progress bar takes as its
  // maximum. The first part alone would fit, so it must not have been copied before the total was
  // known.
  fake->reply(RemoteRequest::ReadSettings, QByteArray(20000, 'a'), false);
  fake->reply(RemoteRequest::ReadSettings, QByteArray(481, 'b'), true);
  EXPECT_EQ(remote().statusCode, 20);
  EXPECT_EQ(remote().configImage[0], 'k');
  // No peripheral request follows a read that failed.
  EXPECT_EQ(fake->lastRequest(), RemoteRequest::ReadSettings);
}

// ---- what the status display makes of the remote link's codes

TEST_F(RemoteLinkTest, ARemoteStatusReachesTheStartPageAndTheToolbarOnTheNextStatusTick) {
  // The start page as start-up leaves it: the shipped settings hide its remote panel, whose
  // state line is still kept up to date.
  IndicationManagement* page = window->createStartPage();
  window->ShowMovraSettings();
  auto* stateLine = page->panels()->findChild<QLabel*>(QStringLiteral("remoteStateMsgLabel"));
  ASSERT_NE(stateLine, nullptr);
  EXPECT_TRUE(page->panels()->findChild<QWidget*>(QStringLiteral("remotePanel"))->isHidden());
  QProgressBar* pageBar = page->progressBar(kRemoteConnection);
  QToolButton* button = window->shell->toolStripButton5();
  QProgressBar* toolbarBar = window->shell->toolStripProgressBar2();
  // Kept for comparison: nothing that happens on the remote link may change the USB line.
  const QString usbLineBefore = page->usbStateLine()->text();
  EXPECT_TRUE(window->timer8.isActive());
  EXPECT_EQ(window->timer8.interval(), 100);

  connectAndIdentify();
  // The toolbar shows the selected connection, so the remote one has to be selected for its texts
  // to appear there.
  window->SelectedDevicePage = kRemoteConnection;
  clearStatus();
  ASSERT_TRUE(window->ReadSettingsFromRemote(1));
  const QString lineBefore = stateLine->text();
  EXPECT_NE(lineBefore, QStringLiteral("Reading Settings..."));  // nothing shows before the tick
  // Replies and requests change the record; the tick carries the changes to the widgets. It is
  // called by hand so that the test does not depend on the 100 ms interval.
  window->timer8_Tick();
  EXPECT_EQ(stateLine->text(), QStringLiteral("Reading Settings..."));
  EXPECT_FALSE(page->remoteOpenConfigButton()->isEnabled());
  EXPECT_FALSE(pageBar->isHidden());
  EXPECT_EQ(button->text(), QStringLiteral(" >> Reading Settings..."));
  EXPECT_FALSE(toolbarBar->isHidden());
  EXPECT_EQ(button->width(), 293);
  EXPECT_FALSE(window->linkWindow.devicePageEnabled);
  EXPECT_EQ(lastLogLine(), QStringLiteral("Reading Settings..."));

  fake->reply(RemoteRequest::ReadSettings, QByteArray(300, 'a'), false);
  window->timer8_Tick();
  EXPECT_EQ(toolbarBar->maximum(), 20480);
  EXPECT_EQ(toolbarBar->value(), 300);
  EXPECT_EQ(pageBar->value(), 300);

  // The last part comes on the network thread; the window reads it on its own.
  fake->replyFromThread(RemoteRequest::ReadSettings, QByteArray(200, 'b'), true);
  // Delivers the part that came from the other thread. Without it the tick would still find the
  // read unfinished.
  QCoreApplication::processEvents();
  window->timer8_Tick();
  EXPECT_EQ(stateLine->text(), QStringLiteral("Read OK"));
  EXPECT_TRUE(page->remoteOpenConfigButton()->isEnabled());
  EXPECT_TRUE(pageBar->isHidden());
  EXPECT_EQ(button->text(), QStringLiteral(" >> Read OK"));
  EXPECT_TRUE(toolbarBar->isHidden());
  EXPECT_EQ(button->width(), 395);
  EXPECT_TRUE(window->linkWindow.devicePageEnabled);
  EXPECT_EQ(page->usbStateLine()->text(), usbLineBefore);

  // With the USB device selected, the remote link's loss shows on the remote panel only.
  window->SelectedDevicePage = kUsbConnection;
  fake->linkEvent(LinkEvent::Lost);
  window->timer8_Tick();
  EXPECT_EQ(stateLine->text(), QStringLiteral("Connection closed."));
  // The toolbar keeps its last text, because it follows the USB connection now and that record has
  // not changed.
  EXPECT_EQ(button->text(), QStringLiteral(" >> Read OK"));
  EXPECT_EQ(page->usbStateLine()->text(), usbLineBefore);
}

// ---- the sinks and their thread

TEST_F(RemoteLinkTest, ASinkCalledFromAnotherThreadHandsItsDataOverOnTheUiThread) {
  // Nothing is connected in this test, so the types that the lookups below carry are filled in by
  // hand.
  remote().pageType = 14;
  remote().deviceType = 14;
  std::thread other([&] {
    window->UploadRemoteDatabaseInfo(true, 52, 1000);
    window->UploadRemoteDeviceAudioList(QByteArray(1500, 'h'));
  });
  // After the join both calls have returned, so an empty list means their data was put aside for
  // later and not handled in place.
  other.join();
  EXPECT_TRUE(windows.calls.isEmpty());  // nothing was handled on the other thread
  // Runs the queued calls on this thread, in the order in which they were made.
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.calls, QStringList({"database info 1 52 1000", "audio list"}));
  EXPECT_EQ(windows.lastThread, QCoreApplication::instance()->thread());
  EXPECT_FALSE(windows.offUiThread);
  EXPECT_EQ(windows.lastData.size(), 1024);  // at most 1,024 bytes of the list are taken
  EXPECT_TRUE(windows.lookups.contains(QStringLiteral("database 1 14")));
  EXPECT_TRUE(windows.lookups.contains(QStringLiteral("voice 1 14 shown")));
}

TEST_F(RemoteLinkTest, AReplyFromTheNetworkThreadIsReadOnTheUiThread) {
  connectAndIdentify();
  ASSERT_TRUE(window->RemoteCheckAudio());
  fake->replyFromThread(RemoteRequest::AudioList, QByteArray(40, 'h'));
  // The reply has been delivered by now, but its reading waits for the event loop.
  EXPECT_TRUE(windows.calls.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(windows.calls, QStringList({"audio list"}));
  EXPECT_EQ(windows.lastThread, QCoreApplication::instance()->thread());
  EXPECT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
}

TEST_F(RemoteLinkTest, TheDatabaseRepliesReachTheWindowOfTheRemotePage) {
  connectAndIdentify();
  remote().pageType = 14;
  ASSERT_TRUE(window->RemoteReadDatabase());
  // Sent as not the last part, so the read stays open for the entries. Of the three numbers the
  // first reaches the window as a flag: 2 becomes 1, while 52 and 1000 are passed on as they are.
  fake->reply(RemoteRequest::DatabaseRead, "DATABASEINFO:2:52:1000\r\n", false);
  fake->reply(RemoteRequest::DatabaseRead, "entries", true);
  ASSERT_TRUE(window->RemoteDeleteDatabase());
  // Deleting and writing are answered with the same leading word; the rest of the text separates
  // them and tells success from failure.
  fake->reply(RemoteRequest::DatabaseDelete, "WRITEDATABASE:DELETE:OK\r\n");
  ASSERT_TRUE(window->RemoteWriteDatabase(1, "x"));
  fake->reply(RemoteRequest::DatabaseWrite, "WRITEDATABASE:FAIL\r\n");
  EXPECT_EQ(windows.calls, QStringList({"database info 1 52 1000", "database data 1",
                                        "database delete 1", "database write 0"}));
  EXPECT_EQ(windows.lookups.front(), QStringLiteral("database 1 14"));

  windows.calls.clear();
  ASSERT_TRUE(window->RemoteReadDatabase());
  // One byte over 1024. The packet is refused instead of cut, so the window gets nothing and the
  // read ends with 20.
  fake->reply(RemoteRequest::DatabaseRead, QByteArray(1025, 'e'), true);  // past a packet's size
  EXPECT_TRUE(windows.calls.isEmpty());
  EXPECT_EQ(remote().statusCode, 20);
}

TEST_F(RemoteLinkTest, TheLogReaderGetsWholeRecordsOfTheDevicesSize) {
  connectAndIdentify("DEVICEID:10\r\n");
  window->UploadRemoteInfoToLogManagement(1000, 500);
  // Type 10 has records of 80 bytes. A packet holds whole records, so 500 is rounded down to 6 *
  // 80 = 480, and the 200 bytes uploaded below give two records, 160 bytes.
  EXPECT_EQ(windows.logSetup.recordSize, 80);
  EXPECT_EQ(windows.logSetup.packetSize, 480);
  EXPECT_EQ(windows.logSetup.fileSize, 1000);
  window->UploadRemoteDataToLogManagement(false, 0, QByteArray(200, 'r'));
  EXPECT_EQ(windows.lastData.size(), 160);

  window->UpdateRemoteDeviceID(19, false);
  window->UploadRemoteInfoToLogManagement(1000, 500);
  // Type 19 has records of 64 bytes: 500 becomes 7 * 64 = 448, and of the 130 bytes below two
  // records, 128 bytes, are kept.
  EXPECT_EQ(windows.logSetup.recordSize, 64);
  EXPECT_EQ(windows.logSetup.packetSize, 448);
  windows.calls.clear();
  window->UploadRemoteDataToLogManagement(true, 1, QByteArray(130, 'r'));
  // The texts have to be prepared before the records arrive that make use of them.
  EXPECT_EQ(windows.calls, QStringList({"log texts", "log data 1 1"}));
  EXPECT_EQ(windows.lastData.size(), 128);
  EXPECT_EQ(remote().statusCode, 52);
  EXPECT_TRUE(shown.texts.isEmpty());

  // A reader that refuses its data turns the upload into a failed read, with a prompt, even though
  // the bytes themselves were in order.
  windows.acceptLogData = false;
  window->UploadRemoteDataToLogManagement(false, 2, QByteArray(64, 'r'));
  EXPECT_EQ(remote().statusCode, 20);
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Failed to read Log File"));
  EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));

  // An empty file leaves nothing to read, so the reader is disposed of.
  window->UploadRemoteInfoToLogManagement(0, 500);
  EXPECT_FALSE(windows.readerExists);
}

TEST_F(RemoteLinkTest, AContactIdLogFillsItsServersAreaOrIsRefusedWhole) {
  connectAndIdentify("DEVICEID:19\r\n");
  remote().layoutIndex = 3;
  // Neither zero nor a letter of the data, so untouched bytes can be told from cleared ones.
  std::memset(remote().cidLogs, 0x55, sizeof remote().cidLogs);
  ASSERT_TRUE(window->RemoteReadCIDlog(2));
  fake->reply(37, QByteArray(20, 'c'));
  // Server 2 uses the second area. The zero after the twenty bytes shows that old contents do not
  // trail behind the new log, and the first area keeps its filling.
  EXPECT_EQ(remote().cidLogs[1][19], 'c');
  EXPECT_EQ(remote().cidLogs[1][20], 0);
  EXPECT_EQ(remote().cidLogs[0][0], 0x55);
  EXPECT_EQ(remote().statusCode, 54);

  // Called directly with 1001 bytes, which is too long. The third area keeps its filling, so the
  // length is checked before anything is cleared or copied.
  window->UploadRemoteDeviceCIDlog(3, QByteArray(1001, 'x'));
  EXPECT_EQ(remote().cidLogs[2][0], 0x55);
  EXPECT_EQ(remote().statusCode, 20);
}

TEST_F(RemoteLinkTest, CheckActiveDevPageHoldsOnlyForTheSelectedConnectionShowingItsDevice) {
  // Both connections have the same device and page, so the first two checks differ by the
  // selection alone. After that the selection stays and the page type is changed, which must be
  // enough to make the answer false.
  window->record(kUsbConnection).deviceType = 7;
  window->record(kUsbConnection).pageType = 7;
  remote().deviceType = 7;
  remote().pageType = 7;
  window->SelectedDevicePage = kUsbConnection;
  EXPECT_TRUE(window->CheckActiveDevPage(kUsbConnection));
  EXPECT_FALSE(window->CheckActiveDevPage(kRemoteConnection));
  window->record(kUsbConnection).pageType = 14;
  EXPECT_FALSE(window->CheckActiveDevPage(kUsbConnection));
  EXPECT_EQ(window->GetFormInstance(), window.get());
}

TEST_F(RemoteLinkTest, ClosingDisposesTheRemoteManager) {
  window->Form1_FormClosing();
  // Asked of the window and not through the fixture's own pointer, which is not to be used after
  // closing. The request below must then be refused without a manager.
  EXPECT_EQ(window->remoteManager(), nullptr);
  EXPECT_FALSE(window->RemoteReadDatabase());
}

}  // namespace
