// The SIM PIN state of the USB connection over the device's four replies.
#include <gtest/gtest.h>

#include <QList>

#include "link/pin_request.h"

namespace {

// Stands in for the program's side of the PIN handling: it keeps each window request in the order
// it comes and counts watchdog stops, so a test can check both without showing a window.
class RecordingPinHost final : public PinRequestHost {
 public:
  void openPinWindow(const PinWindowRequest& request) override { opened << request; }
  void stopReplyWatchdog() override { ++watchdogStops; }
  QList<PinWindowRequest> opened;
  int watchdogStops = 0;
};

// One reply fed to a fresh parser. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct PinCase {
  const char* name;
  // As the rows show, 0 lets a request open the entry window, 1 means that window is open and 2
  // means the locked notice has been given.
  int stateBefore;
  const char* reply;
  QList<PinWindowMode> windows;  // opened, in order
  int stateAfter;
  int watchdogStops;
};

class PinRepliesTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinRepliesTest, OpenTheirWindowsAndMoveThePinState) {
  const PinCase& c = GetParam();
  // The parser works on this variable itself, not on a copy, which is why the test can read the
  // new state from it after the call.
  int state = c.stateBefore;
  RecordingPinHost host;
  SimPinRequests pins(state, host);
  pins.ParsePinRequests(c.reply);
  QList<PinWindowMode> modes;
  for (const PinWindowRequest& request : host.opened) modes << request.mode;
  EXPECT_EQ(modes, c.windows);
  EXPECT_EQ(state, c.stateAfter);
  EXPECT_EQ(host.watchdogStops, c.watchdogStops);
}

using M = PinWindowMode;
// The state guards only the request and the locked notice. In the row with both WrongPin and
// ENTER_PUK, WrongPin opens its window and leaves state 1, then ENTER_PUK opens the notice and
// moves to 2, giving two windows and two watchdog stops. A repeated ENTER_PUK in state 2 opens
// nothing but still stops the watchdog.
INSTANTIATE_TEST_SUITE_P(
    Replies, PinRepliesTest,
    ::testing::Values(
        PinCase{"RequestOpensTheEntryWindow", 0, "xSIM_PIN_ENTER\r\n", {M::Request}, 1, 0},
        PinCase{"RequestWhileTheEntryWindowIsOpenOpensNoSecond", 1, "SIM_PIN_ENTER\r\n", {}, 1, 0},
        PinCase{"RequestAfterTheLockedNoticeOpensTheEntryAgain", 2, "SIM_PIN_ENTER\r\n", {M::Request}, 1, 0},
        PinCase{"WrongPinAsksAgainAndKeepsTheState", 1, "WrongPin\r\n", {M::WrongPin}, 1, 1},
        PinCase{"AcceptedPinFreesTheRequest", 1, "EnterPin:OK\r\n", {M::Accepted}, 0, 1},
        PinCase{"LockedSimIsToldOnce", 1, "ENTER_PUK\r\n", {M::SimLocked}, 2, 1},
        PinCase{"LockedSimToldBeforeIsNotToldAgain", 2, "ENTER_PUK\r\n", {}, 2, 1},
        PinCase{"WrongPinAndLockedInOneReplyOpenBoth", 1, "WrongPin\r\nENTER_PUK\r\n",
                {M::WrongPin, M::SimLocked}, 2, 2},
        PinCase{"OtherRepliesDoNothing", 1, "NORVEL V1.05.0\r\n", {}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One text carries all four replies, so a single call opens the four windows in the order the
// checks index them. The size check is an ASSERT because indexing a shorter list would be out of
// range.
TEST(PinWindows, SpeakInTheDevicesWordsUnderTheUsbConnectionsTitle) {
  int state = 0;
  RecordingPinHost host;
  SimPinRequests pins(state, host);
  pins.ParsePinRequests("SIM_PIN_ENTER WrongPin EnterPin:OK ENTER_PUK");
  ASSERT_EQ(host.opened.size(), 4);
  EXPECT_EQ(host.opened[0].title, "[USB CONNECTION] System Request");
  EXPECT_EQ(host.opened[0].button, "Enter");
  EXPECT_EQ(host.opened[0].label, "PIN code");
  EXPECT_EQ(host.opened[0].message,
            "System has detected that the inserted SIM card is with enabled PIN code request. It is "
            "necessary to disable PIN code request on the SIM card to ensure that it will operate correctly.");
  EXPECT_EQ(host.opened[1].message, "Provided PIN code is incorrect. Please try again.");
  EXPECT_EQ(host.opened[2].message, "PIN code request on the SIM card has been disabled successfully");
  EXPECT_EQ(host.opened[2].button, "OK");
  EXPECT_TRUE(host.opened[2].label.isEmpty());
  EXPECT_EQ(host.opened[3].title, "[USB CONNECTION] System Notification");
  EXPECT_EQ(host.opened[3].message,
            "SIM card has been locked because of too many incorrect PIN codes. Please remove SIM card "
            "from the system and unlock it with Your mobile phone.");
}

TEST(PinCommand, CarriesDigitsOnly) {
  EXPECT_EQ(pinCommand("1234"), QByteArray("EnterPin:1234;\r"));
  // A semicolon or line end inside the PIN would end the command early, since the command itself
  // closes with ";\r". The last entry holds full-width digits, which Unicode counts as digits, so
  // a general digit test would let them through; only 0 to 9 may pass.
  for (const char* refused : {"", "12;4", "12\r\n34", "12 34", "abcd", "１２３４"})
    EXPECT_TRUE(pinCommand(QString::fromUtf8(refused)).isEmpty()) << refused;
}

}  // namespace
