// The LAN module, the notices a device sends by itself and the PIR chain on the real program
// path: the window's link over the simulated device's socket, the family parsers, timer10's chains
// and the shared reply parsers.
#include <gtest/gtest.h>

#include "support/window_sim_fixture.h"

namespace {

using Waiter = ReplyWatchTimer::Waiter;

// Adds to the simulated window what these tests wait for and compare: the full end of a read, the
// live values of the USB connection and the LAN requests in the order the device received them.
class LiveSimTest : public WindowSimTest {
 protected:
  // Waits until the read is reported and nothing holds the window any more.
  bool readEnded(int ms = 10000) {
    // Status 4 alone is too early: the follow-up chain may still be sending requests. The step
    // must be back at 0, timer10 must have nobody waiting and the page must be enabled, or a test
    // could count the requests of an unfinished chain.
    return waitFor([&] {
      return usb().statusCode == 4 && window->FlAdditionalMod == 0 && window->timer10.idle() &&
             window->linkWindow.devicePageEnabled;
    }, ms);
  }
  const LiveValues& shown() { return window->sharedReplies->values(kUsbConnection); }
  // Keeps the order and any repeats, so comparing the list also catches a request sent twice or
  // out of turn.
  QStringList lanRequests() const {
    QStringList asked;
    for (const QString& command : server->commands())
      if (command.startsWith(QLatin1String("getsivet"))) asked << command;
    return asked;
  }
};

// One simulated LAN module and what a read must make of it: the requests sent, the connected flag
// and the version kept.
struct LanCase {
  const char* name;
  const char* model;
  const char* lan;
  QStringList asked;  // the LAN requests of the read
  bool connected;
  const char* version;  // "" when none is shown
};

class LanAfterReadTest : public LiveSimTest, public ::testing::WithParamInterface<LanCase> {};

TEST_P(LanAfterReadTest, EndsInStatusFourWithTheWindowReleased) {
  const LanCase& c = GetParam();
  const bool norvel = QLatin1String(c.model) == QLatin1String("Norvel");
  sim::Options options = norvel ? model("Norvel", 9) : model("Zelko", -1);
  // Only the Zelko gets a password here, since its read goes through a login first; the Norvel is
  // read without one.
  if (!norvel) options.password = QStringLiteral("9638");
  options.live.lan = QLatin1String(c.lan);
  attach(options);
  // The read has to end in the variants whose version request is never answered too, so silence at
  // that step must not hold the window.
  ASSERT_TRUE(readEnded()) << usb().statusCode << " step " << window->FlAdditionalMod;
  EXPECT_EQ(lanRequests(), c.asked);
  EXPECT_EQ(shown().lan.connected, c.connected);
  EXPECT_EQ(shown().lan.version, QLatin1String(c.version));
  // A module that is absent or silent during a read is no error for the user: no message may
  // appear.
  EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
}

// The version is asked only after a status that counts as connected, so a read sends one LAN
// request or two.
const QStringList kStatusOnly{"getsivetstatus"};
const QStringList kStatusAndVersion{"getsivetstatus", "getsivetver"};

// Both models must behave alike. An upper-case status does not count as connected, so no version
// request follows it. With "no-version" the module stays connected and its version stays empty.
INSTANTIATE_TEST_SUITE_P(
    Variants, LanAfterReadTest,
    ::testing::Values(LanCase{"NorvelConnected", "Norvel", "connected", kStatusAndVersion, true, "Sivetra-ALARM  v2.3"},
                      LanCase{"NorvelNotConnected", "Norvel", "not-connected", kStatusOnly, false, ""},
                      LanCase{"NorvelUpperCase", "Norvel", "upper-case", kStatusOnly, false, ""},
                      LanCase{"NorvelVersionNeverAnswered", "Norvel", "no-version", kStatusAndVersion, true, ""},
                      LanCase{"NorvelWithoutModule", "Norvel", "", kStatusOnly, false, ""},
                      LanCase{"ZelkoConnected", "Zelko", "connected", kStatusAndVersion, true, "Sivetra-ALARM  v2.3"},
                      LanCase{"ZelkoNotConnected", "Zelko", "not-connected", kStatusOnly, false, ""},
                      LanCase{"ZelkoUpperCase", "Zelko", "upper-case", kStatusOnly, false, ""},
                      LanCase{"ZelkoVersionNeverAnswered", "Zelko", "no-version", kStatusAndVersion, true, ""},
                      LanCase{"ZelkoWithoutModule", "Zelko", "", kStatusOnly, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the LAN refresh after a finished read and separates its requests from those of the read.
class LanRefreshTest : public LiveSimTest {
 protected:
  void readNorvel(const char* lan) {
    sim::Options options = model("Norvel", 9);
    options.live.lan = QLatin1String(lan);
    attach(options);
    ASSERT_TRUE(readEnded());
    // The read has sent LAN requests of its own. With a connected module there are two, so before
    // is 2 and the refresh's requests start at index 2.
    before = int(lanRequests().size());
    usb().statusChanged = 0;
    // The read left status 4 behind. Zeroing it makes a later 4 or 19 the result of the refresh.
    usb().statusCode = 0;
  }
  int before = 0;
};

TEST_F(LanRefreshTest, RefreshSendsItsEightRequestsInOrderAndShowsTheValues) {
  readNorvel("connected");
  window->button6_Click();
  // The request count alone would be reached before the last answer arrives, so the wait also
  // needs the version to be shown.
  ASSERT_TRUE(waitFor([&] { return shown().lan.versionShown && lanRequests().size() == before + 8; }));
  EXPECT_EQ(lanRequests().mid(before),
            QStringList({"getsivetstatus", "getsivetdhcpstatus", "getsivetip", "getsivetnetmask", "getsivetgetaway",
                         "getsivetprimarydns", "getsivetsecondarydns", "getsivetver"}));
  EXPECT_EQ(usb().statusCode, 4);
  EXPECT_TRUE(shown().lan.dhcp);
  EXPECT_EQ(shown().lan.ip, "192.168.1.50");
  EXPECT_EQ(shown().lan.secondaryDns, "8.8.8.8");
  EXPECT_TRUE(window->timer10.idle());
}

TEST_F(LanRefreshTest, AStepNeverAnsweredEndsInTheWatchdogsStatus) {
  readNorvel("silent-step");
  window->button6_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 19; }, 5000)) << usb().statusCode;
  // The third request gets no answer, so the chain stops there: the netmask and the later values
  // are not asked for.
  EXPECT_EQ(lanRequests().mid(before), QStringList({"getsivetstatus", "getsivetdhcpstatus", "getsivetip"}));
  EXPECT_EQ(prompts.texts, QStringList{"Failed to read/write data to device: Device is not responding."});
  EXPECT_TRUE(window->timer10.idle());
}

// ---- notices the device sends by itself

TEST_F(LiveSimTest, APinNoticeAndATesselIdMidChainLeaveTheChainToFinish) {
  sim::Options options = model("Norvel", 9);
  options.live.lan = QStringLiteral("connected");
  // Each pair names a command and the notice that the device sends after it, which puts the
  // notices between the steps of the running chain.
  options.live.noticesAfter = {{"devrevision:0", "WrongPin"},
                               {"devrevision:1", "Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF"},
                               {"getsivetstatus", "Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF"}};
  attach(options);
  ASSERT_TRUE(readEnded());
  EXPECT_EQ(lanRequests(), kStatusAndVersion);
  // A notice taken for a reply would move the chain on or make it ask again, so each revision
  // request must have gone out exactly once.
  for (const char* asked : {"devrevision:3", "devrevision:0", "devrevision:1", "devrevision:2"})
    EXPECT_EQ(commandCount(QLatin1String(asked)), 1) << asked;
  EXPECT_EQ(shown().tesselId, "0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  EXPECT_EQ(shown().lan.version, "Sivetra-ALARM  v2.3");
}

TEST_F(LiveSimTest, ATesselIdDuringAWatchedRefreshLeavesTheWatchToFire) {
  sim::Options options = model("Norvel", 9);
  options.live.lan = QStringLiteral("silent-step");
  attach(options);
  ASSERT_TRUE(readEnded());
  window->button6_Click();
  // Waits for the request that stays unanswered, so the notices arrive while the watch is running.
  ASSERT_TRUE(waitFor([&] { return commandCount(QStringLiteral("getsivetip")) == 1; }));
  server->sendNotice("Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  server->sendNotice("WrongPin");
  ASSERT_TRUE(waitFor([&] { return !shown().tesselId.isEmpty(); }));
  // Once the id is stored the notice has been handled, and the watch must still belong to the LAN
  // step. A notice that cleared it would leave the refresh waiting without end.
  EXPECT_EQ(window->timer10.waiter(), Waiter::Lan);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 19; }, 5000)) << usb().statusCode;
}

// ---- the PIR chain

TEST_F(LiveSimTest, ASorviReadAsksTheWirelessStateThenTheRevisionAndChecksItsFirmwareOnce) {
  sim::Options options = model("Sorvi", 7);
  attach(options);
  // A Sorvi's read ends in its firmware check and not in status 4, so readEnded does not fit here.
  ASSERT_TRUE(waitFor([&] { return commandCount(QStringLiteral("devrevision:0")) == 1 && window->timer10.idle(); }));
  const QStringList commands = server->commands();
  const qsizetype wireless = commands.indexOf(QStringLiteral("rfmasterstatus"));
  // indexOf gives -1 for a command never sent, and the order check below would then pass for the
  // wrong reason.
  ASSERT_GE(wireless, 0);
  EXPECT_GT(commands.indexOf(QStringLiteral("devrevision:0")), wireless);
  EXPECT_EQ(window->FlAdditionalMod, 0);
  EXPECT_FALSE(window->linkWindow.IsAutoCheckFwRequered);
}

}  // namespace
