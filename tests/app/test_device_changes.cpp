// The image belongs to its device: what one device gave is not offered to the next one, the
// start page and the header forget a device that went, and a managed device's view goes with it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "families/kit/summary_page.h"
#include "families/managed/device_management.h"
#include "support/window_sim_fixture.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

// Options for a Norvel with a 1024-byte image. Called without a scenario, the tests expect its
// read to finish with status 4; with "wrong-end-marker" they expect the device to be identified
// but its read to end with status 20.
sim::Options norvel(const char* scenario = "") {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.imageSize = 1024;
  options.scenario = QLatin1String(scenario);
  return options;
}

class DeviceChangeTest : public WindowSimTest {
 protected:
  // The device on the socket is replaced by another, as an installer swaps the cable over.
  void swapDevice(const sim::Options& options) {
    // The window has to notice the loss before the next device appears. Otherwise the new one
    // could be identified while the old link still counts as up, and the code that forgets a
    // device would not be tested.
    server->pullCable();
    ASSERT_TRUE(waitFor([&] { return usb().linkState != LinkIdentified; }));
    // The assignment destroys the old server, so it is gone before start() sets the new one up on
    // the socket path.
    server = std::make_unique<sim::SimServer>(options);
    ASSERT_TRUE(server->start(socketDir.filePath(QStringLiteral("device.sock"))));
  }
  QLabel* label(const char* name) { return window->findChild<QLabel*>(QLatin1String(name)); }
  SummaryPage* norvelPage() { return window->findChild<SummaryPage*>(QStringLiteral("norvelSummaryPage")); }
  // A Norvel read to its end, its pages opened.
  void readNorvelOntoItsPage() {
    // Leaves the state the replacement tests start from: image read, page open and unmarked, write
    // button enabled. The assertions matter because a mark or a disabled button found later has to
    // be the result of the replacement.
    window->createStartPage();
    attach(norvel());
    ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << usb().statusCode;
    window->OpeningUsbConfig();
    ASSERT_EQ(usb().pageType, DeviceNorvel);
    ASSERT_FALSE(norvelPage()->modelText().isEmpty());
    ASSERT_FALSE(norvelPage()->markedFromPreviousDevice());
    // Called directly instead of waiting for the timer; the tests do this before they look at the
    // write button, so that its state is up to date.
    window->timer11_Tick();
    ASSERT_TRUE(window->shell->writeSettingsButton()->isEnabled());
  }
  bool anyManagedViewShown() {
    for (DeviceManagement* view : window->findChildren<DeviceManagement*>())
      if (view->isVisibleTo(window.get())) return true;
    return false;
  }
};

TEST_F(DeviceChangeTest, AnImageIsNotOfferedToTheNextDeviceWhoseReadFailed) {
  window->createStartPage();
  attach(norvel());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << usb().statusCode;
  window->timer11_Tick();
  EXPECT_TRUE(window->shell->writeSettingsButton()->isEnabled());
  // Puts a time in the header by hand, so that there is something to disappear when the device
  // goes.
  window->startPage()->DeviceTime(QStringLiteral("Device Time: 2026.01.02 03:04"));

  ASSERT_NO_FATAL_FAILURE(swapDevice(norvel("wrong-end-marker")));
  // Gone: the start page and the header no longer speak of it.
  EXPECT_EQ(label("usbStateMsgLabel")->text(), QString());
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("usbOpenConfigButton"))->isEnabled());
  EXPECT_FALSE(window->startPage()->deviceTimeLabel()->isVisibleTo(window.get()));

  // Both conditions are needed: the new device is identified, and its read has failed. From here a
  // write could offer just the first device's image.
  ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 20; }))
      << usb().statusCode;
  window->timer11_Tick();
  EXPECT_FALSE(window->shell->writeSettingsButton()->isEnabled());
  // Called directly, past the disabled button, to show that the write refuses by itself. It
  // reports status 57 and sends no write command.
  window->main_write_settings();
  settle();
  EXPECT_EQ(usb().statusCode, 57);
  EXPECT_EQ(commandsStartingWith("PFW:"), 0);
  EXPECT_EQ(commandCount(QStringLiteral("writeiapbuf")), 0);
}

TEST_F(DeviceChangeTest, APelkosViewLeavesWithIt) {
  window->createStartPage();
  sim::Options pelko;
  pelko.model = QStringLiteral("Pelko");
  attach(pelko);
  // Waits for the device type instead of status 4, since a Pelko keeps no configuration to read.
  ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().deviceType == DevicePelko; }));
  window->OpeningUsbConfig();
  EXPECT_TRUE(anyManagedViewShown());

  ASSERT_NO_FATAL_FAILURE(swapDevice(norvel()));
  EXPECT_FALSE(anyManagedViewShown());
  // Choosing the page again must not bring the view back, so hiding it once at the unplug is not
  // enough.
  window->select_page();
  EXPECT_FALSE(anyManagedViewShown());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << usb().statusCode;
  window->OpeningUsbConfig();
  EXPECT_EQ(usb().pageType, DeviceNorvel);
  EXPECT_FALSE(anyManagedViewShown());
}

// How another device takes the place of the one read.
enum class Replacement { CableSwappedReadFails, OtherTypeAnswersOnTheSameCable };

struct ReplacementCase {
  // Added to the failure messages; the test names are built from `how`, because this text has
  // spaces, which a test name may not contain.
  const char* what;
  Replacement how;
};

class ReplacedDevice : public DeviceChangeTest, public ::testing::WithParamInterface<ReplacementCase> {};

// Whichever way the device is replaced, the same has to hold: the page stays open with its image
// but is marked, the write button is off, and a direct call to write sends nothing.
TEST_P(ReplacedDevice, ThePagesSayTheirImageIsThePreviousDevicesAndItIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(readNorvelOntoItsPage());
  if (GetParam().how == Replacement::CableSwappedReadFails) {
    ASSERT_NO_FATAL_FAILURE(swapDevice(norvel("wrong-end-marker")));
    ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 20; }))
        << usb().statusCode;
  } else {
    // Another model, one that keeps no configuration to read, answers without the link going
    // down: nothing of it replaces the Norvel's image.
    server->sendNotice("PELKO V1.02.0");
    // The link stays up in this case, so the change of device type is the sign to wait for. The
    // settle() after it lets the window finish reacting before the mark is checked.
    ASSERT_TRUE(waitFor([&] { return usb().deviceType == DevicePelko; })) << usb().deviceType;
    settle();
  }
  EXPECT_TRUE(norvelPage()->markedFromPreviousDevice()) << GetParam().what;
  window->timer11_Tick();
  EXPECT_FALSE(window->shell->writeSettingsButton()->isEnabled()) << GetParam().what;
  window->main_write_settings();
  settle();
  EXPECT_EQ(commandsStartingWith("PFW:"), 0) << GetParam().what;
  EXPECT_EQ(commandCount(QStringLiteral("writeiapbuf")), 0) << GetParam().what;
  // Shown again, the image is still marked as the previous device's.
  window->OpeningUsbConfig();
  EXPECT_TRUE(norvelPage()->markedFromPreviousDevice()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReplacedDevice,
    ::testing::Values(ReplacementCase{"a Norvel whose read fails on the swapped cable", Replacement::CableSwappedReadFails},
                      ReplacementCase{"another model answering on the same cable",
                                      Replacement::OtherTypeAnswersOnTheSameCable}),
    [](const auto& info) { return std::string(info.param.how == Replacement::CableSwappedReadFails ? "CableSwapped" : "SameCable"); });

TEST_F(DeviceChangeTest, AFreshReadTakesTheMarkOff) {
  ASSERT_NO_FATAL_FAILURE(readNorvelOntoItsPage());
  ASSERT_NO_FATAL_FAILURE(swapDevice(norvel()));
  // The mark is there as soon as the first device is gone, before the second has been read. A
  // replacement of the same model gets no exception.
  EXPECT_TRUE(norvelPage()->markedFromPreviousDevice());
  ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 4; }))
      << usb().statusCode;
  window->OpeningUsbConfig();
  EXPECT_FALSE(norvelPage()->markedFromPreviousDevice());
  window->timer11_Tick();
  EXPECT_TRUE(window->shell->writeSettingsButton()->isEnabled());
}

// The parameter says whether the device's own page is open when the cable is pulled; if false, the
// start page is still shown.
class UnplugFrom : public DeviceChangeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnplugFrom, TheStartPageAndTheHeaderForgetTheDevice) {
  const bool onItsPage = GetParam();
  window->createStartPage();
  attach(norvel());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << usb().statusCode;
  window->startPage()->DeviceTime(QStringLiteral("Device Time: 2026.01.02 03:04"));
  if (onItsPage) window->OpeningUsbConfig();
  ASSERT_EQ(label("headerDevNameLabel")->text(), QStringLiteral("Norvel"));
  // Kept from before the unplug. The wording after the loss is left open, so the test just
  // requires that it differs from this text, which must not be empty.
  const QString readStatus = window->startPage()->usbStateLine()->text();
  ASSERT_FALSE(readStatus.isEmpty());

  server->pullCable();
  ASSERT_TRUE(waitFor([&] { return usb().linkState != LinkIdentified; }));
  IndicationManagement* page = window->startPage();
  // The start page and the header each have their own name and firmware labels, so all four are
  // checked for the placeholder.
  for (QLabel* shown : {page->usbDevName(), page->usbDevFw(), label("headerDevNameLabel"), label("headerDevFwLabel")})
    EXPECT_EQ(shown->text(), QStringLiteral("--")) << shown->objectName().toStdString();
  // Whatever the line says of the loss, it no longer speaks of the read.
  EXPECT_NE(page->usbStateLine()->text(), readStatus);
  EXPECT_FALSE(page->usbOpenConfigButton()->isEnabled());
  EXPECT_FALSE(page->deviceTimeLabel()->isVisibleTo(window.get()));
  // The text has to be emptied as well as hidden, so an old time cannot reappear if the label is
  // shown again.
  EXPECT_TRUE(page->deviceTimeLabel()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, UnplugFrom, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ItsPage" : "StartPage"); });

}  // namespace
