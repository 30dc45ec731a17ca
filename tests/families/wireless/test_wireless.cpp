// The wireless pieces the other concerns call: radio IDs, the stored slot, the add and remove
// replies, the managers, the keypad status request and the device information window.
#include <gtest/gtest.h>

#include <QObject>

#include <map>
#include <memory>

#include "families/wireless/device_info.h"
#include "families/wireless/radio_id.h"
#include "families/wireless/rf_management.h"
#include "link/test_transfer_fixture.h"

namespace {

// Tries the wireless pieces one by one, without a main window or a device. Replies and requests
// meet in a ConnectionRecord: a reply parser stores its result there, and the keypad request and
// the information window read the model, layout and revisions from it. Commands go to a recording
// sink, and timers are inspected or their tick is called directly, so no test waits for time to
// pass. The header and the information window are found through a map of controls by number, where
// a missing entry is a normal case.
TEST(RadioIdTest, IsShownAsEightUpperCaseHexDigitsAndReadBackOnlyFromThem) {
  EXPECT_EQ(radioIdText(0x0A1B2C3D), QStringLiteral("0A1B2C3D"));
  EXPECT_EQ(radioIdText(0), QStringLiteral("00000000"));
  EXPECT_EQ(radioIdText(0xFFFFFFFF), QStringLiteral("FFFFFFFF"));
  // The kind is the top byte of the ID, the first two digits of its text.
  EXPECT_EQ(radioKind(0x0A1B2C3D), 0x0A);
  struct Case {
    const char* text;
    std::optional<RadioId> id;
  };
  // Surrounding spaces and lower case are accepted, but what remains must be exactly eight hex
  // digits. The row with the plus sign is there because general number parsing can accept a sign.
  const Case cases[] = {{"0A1B2C3D", 0x0A1B2C3D}, {" 0a1b2c3d ", 0x0A1B2C3D}, {"0A1B2C3", std::nullopt},
                        {"0A1B2C3D4", std::nullopt}, {"0A1B2C3G", std::nullopt}, {"+A1B2C3D", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parseRadioId(QLatin1String(c.text)), c.id) << c.text;
}

TEST(RfSlotRecordTest, HoldsTheIdFirstByteFirstAndTheSupervisionTimeHighByteFirst) {
  RfSlotRecord slot{};
  EXPECT_TRUE(slot.empty());
  slot.setId(0x81020304);
  slot.setSupervision(0x1234);
  const uint8_t expected[6] = {0x81, 0x02, 0x03, 0x04, 0x12, 0x34};
  // The raw bytes are compared, not just the accessors, so the layout of the record itself is held
  // fixed: 0x1234 must lie as 0x12, 0x34 on any host.
  EXPECT_EQ(0, std::memcmp(&slot, expected, sizeof expected));
  EXPECT_EQ(slot.id(), 0x81020304u);
  EXPECT_EQ(slot.supervision(), 0x1234);
  EXPECT_FALSE(slot.empty());
  slot.setId(0xFFFFFFFF);
  // The supervision time is still 0x1234 here, so emptiness depends on the ID alone, and both all
  // zeros and all ones count as empty.
  EXPECT_TRUE(slot.empty());
}

TEST(ParseRFpacketTest, StoresTheResultOfAnAddOrARemove) {
  struct Case {
    const char* reply;
    int status;  // -1: not a wireless reply
  };
  // Text before the command and a space after the colon are tolerated. A known command with a
  // result other than ok or error, such as busy, is left for others to parse.
  const Case cases[] = {{"addrfnode:ok\r\n", 33},     {"addrfnode:error\r\n", 10},
                        {"x addcustomnode: ok\r\n", 33}, {"addcustomnode:error", 10},
                        {"deleterfnode:ok\r\n", 34},  {"deleterfnode:error\r\n", 13},
                        {"addrfnode:busy\r\n", -1},   {"UPT 40\r\n", -1}};
  for (const Case& c : cases) {
    // A fresh block for each row, so that a change flag set by one reply cannot make the next row
    // pass.
    buffer block;
    clearStateBlock(block);
    ConnectionRecord& record = block.connections[kRemoteConnection];
    EXPECT_EQ(ParseRFpacket(c.reply, record), c.status >= 0) << c.reply;
    EXPECT_EQ(record.statusChanged, c.status >= 0 ? 1 : 0) << c.reply;
    if (c.status >= 0) {
      EXPECT_EQ(record.statusCode, c.status) << c.reply;
    }
  }
  ConnectionRecord none{};
  EXPECT_FALSE(ParseRFpacket(nullptr, none));
}

TEST(RFManagementTest, ActionsEndWithTheirOutcomeAndALostLinkEndsThemAll) {
  RFManagerList list;
  RFManagement& panel = list.managerFor(14, kUsbConnection);
  RFManagement& remote = list.managerFor(14, kRemoteConnection);
  // The first reference must still be good after a second manager was added, since callers keep
  // it.
  EXPECT_EQ(&list.managerFor(14, kUsbConnection), &panel);
  // find only looks: a missing manager gives null and is not created, so the size stays 2.
  EXPECT_EQ(list.find(7, kUsbConnection), nullptr);
  EXPECT_EQ(list.size(), 2u);

  int redraws = 0;
  QObject::connect(&panel, &RFManagement::changed, [&] { ++redraws; });
  panel.beginAction();
  panel.progressTimer().start(1000);
  EXPECT_TRUE(panel.busy());
  EXPECT_FALSE(panel.panelEnabled());
  panel.AddResult(false);
  EXPECT_FALSE(panel.busy());
  EXPECT_TRUE(panel.panelEnabled());
  EXPECT_FALSE(panel.progressTimer().isActive());
  EXPECT_EQ(panel.lastOutcome(), RFManagement::Outcome::AddFailed);
  // A result that comes with no action running is still taken: the outcome changes and a redraw is
  // asked for.
  panel.RemoveResult(true);
  EXPECT_EQ(panel.lastOutcome(), RFManagement::Outcome::Removed);
  // One redraw each for beginAction, AddResult and RemoveResult.
  EXPECT_EQ(redraws, 3);

  int polls = 0;
  remote.pollRequest = [&] { ++polls; };
  remote.setRFrequestEnabled(true);
  EXPECT_TRUE(remote.pollTimer().isActive());
  remote.setIsRFModeEnabled(true);
  EXPECT_TRUE(remote.rfModeShownOn());
  remote.beginAction();
  list.ConnectionLostEventRF();
  EXPECT_FALSE(remote.busy());
  EXPECT_FALSE(remote.pollTimer().isActive());
  EXPECT_TRUE(remote.devicesNeedRefresh());
  // The panel was idle and on the other connection, yet the loss marks its device list as stale
  // too.
  EXPECT_TRUE(panel.devicesNeedRefresh());
}

struct KeypadCase {
  int deviceType;
  int layoutIndex;
  // Whether the first request goes out at once; the field below tells whether the timer for the
  // second one is armed.
  bool ubrin;
  bool taskel;
};

class KeypadStatusTest : public ::testing::TestWithParam<KeypadCase> {};

TEST_P(KeypadStatusTest, AsksTheKeypadsTheModelAndLayoutHave) {
  RecordingCommands commands;
  KeypadStatusRequest request([&]() -> DeviceCommands& { return commands; });
  ConnectionRecord usb{};
  usb.deviceType = uint8_t(GetParam().deviceType);
  usb.layoutIndex = GetParam().layoutIndex;
  request.ubrin_tikrinimas(usb);
  EXPECT_EQ(commands.count("ubrinstatus\r"), GetParam().ubrin ? 1 : 0);
  EXPECT_EQ(request.secondRequestTimer().isActive(), GetParam().taskel);
  EXPECT_EQ(request.secondRequestTimer().interval(), 50);
  request.secondRequest_Tick();
  EXPECT_EQ(commands.count("taskelstatus\r"), 1);  // the tick sends it whoever armed it
}

// For type 7 the layout decides: 3 asks nothing, 4 and 5 ask the first kind only, 6 asks both.
// Type 14 asks both even at layout 0, and type 6 asks neither even at 9.
INSTANTIATE_TEST_SUITE_P(Models, KeypadStatusTest,
                         ::testing::Values(KeypadCase{14, 0, true, true}, KeypadCase{7, 3, false, false},
                                           KeypadCase{7, 4, true, false}, KeypadCase{7, 5, true, false},
                                           KeypadCase{7, 6, true, true}, KeypadCase{6, 9, false, false}));

TEST(KeypadStatusRequestTest, NothingMoreIsAskedWhenTheFirstRequestCannotBeQueued) {
  RecordingCommands commands;
  // The sink refuses the first command, so the second must not be armed behind it.
  commands.connected = false;
  KeypadStatusRequest request([&]() -> DeviceCommands& { return commands; });
  ConnectionRecord usb{};
  usb.deviceType = 14;
  request.ubrin_tikrinimas(usb);
  EXPECT_FALSE(request.secondRequestTimer().isActive());
}

TEST(DeviceInfoTest, TheHeaderAndTheWindowShowTheDeviceOfTheRecord) {
  std::map<int, QObject*> controls;
  EXPECT_EQ(getDeviceString(controls), QString());
  QObject header;
  header.setProperty(kHeaderDeviceName, QStringLiteral("NORVEL"));
  header.setProperty(kHeaderDeviceFirmware, QStringLiteral("1.05.0"));
  controls[2] = &header;
  EXPECT_EQ(getDeviceString(controls), QStringLiteral("NORVEL"));
  EXPECT_EQ(getDeviceVersiontring(controls), QStringLiteral("1.05.0"));

  // Zeroed, so the revisions not filled in below are empty and appear as "--". With only the
  // second of four set, the line reads "--, 2.0, --, --".
  ConnectionRecord record{};
  copyToField(record.firmwareText, "1.05.0");
  copyToField(record.rfModuleRevision, "3.1");
  copyToField(record.taskelRevision[1], "2.0");
  RenewDeviceInfoWindow(controls, record);  // no window: nothing happens
  DeviceInfoWindow window;
  controls[4] = &window;
  RenewDeviceInfoWindow(controls, record);
  EXPECT_EQ(window.line("device"), QStringLiteral("NORVEL"));
  EXPECT_EQ(window.line("firmware"), QStringLiteral("1.05.0"));
  EXPECT_EQ(window.line("rfModule"), QStringLiteral("3.1"));
  EXPECT_EQ(window.line("taskel"), QStringLiteral("--, 2.0, --, --"));
  EXPECT_EQ(window.line("expander"), QStringLiteral("--, --"));
  // The map holds plain QObject pointers, so the type must be checked before the entry is used as
  // a window.
  QObject notAWindow;
  controls[4] = &notAWindow;
  RenewDeviceInfoWindow(controls, record);  // another kind of object there: left alone
}

}  // namespace
