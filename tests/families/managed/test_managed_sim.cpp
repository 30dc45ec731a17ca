// The Pelko and Caskor management objects on the real program path, against the simulated device.
#include <QPushButton>
#include <QTabWidget>

#include "support/window_sim_fixture.h"
#include "link/hid_control.h"
#include "ui/shell/indication_management.h"

namespace {

struct ManagedCase {
  const char* model;
  const char* firmware;
  int deviceType;
  int layoutIndex;
  const char* modelText;
  bool ownDiagnostic;  // the Caskor view has a system diagnostic page
};

class ManagedSim : public WindowSimTest, public ::testing::WithParamInterface<ManagedCase> {};

TEST_P(ManagedSim, ParserMakesTheObjectOfConnectionZeroItsPageShowsItAndAWriteIsRefused) {
  const ManagedCase& c = GetParam();
  sim::Options options;
  options.model = QLatin1String(c.model);
  options.firmware = QLatin1String(c.firmware);
  IndicationManagement* startPage = window->createStartPage();
  attach(options);
  ASSERT_TRUE(waitFor([&] { return window->managedDevices->find(kUsbConnection, c.deviceType) != nullptr; }));
  DeviceManagement& management = *window->managedDevices->find(kUsbConnection, c.deviceType);
  EXPECT_EQ(usb().deviceType, c.deviceType);
  EXPECT_EQ(management.ConnectionId(), 0);
  EXPECT_EQ(management.DeviceId(), c.deviceType);
  EXPECT_EQ(window->managedDevices->DeviceList().size(), 1u);
  ASSERT_TRUE(waitFor([&] { return !management.firmwareText().isEmpty(); }));
  EXPECT_EQ(management.modelText(), QLatin1String(c.modelText));
  EXPECT_EQ(management.firmwareText(), QLatin1String(c.firmware));
  EXPECT_EQ(management.layoutText(), QString::number(c.layoutIndex));
  EXPECT_EQ(usb().layoutIndex, c.layoutIndex);
  EXPECT_TRUE(management.repliesText().contains(QLatin1String(c.firmware)));
  // Their management watches its own replies: the tool starts no dump read of its own, and the
  // version it looked up stops the asking.
  EXPECT_EQ(commandCount(QStringLiteral("getdatadump")), 0);
  EXPECT_FALSE(window->usbtool->Respondtimer.isActive());

  // The start page offers its page at once; it shows that connection's object, not a second one.
  EXPECT_FALSE(management.Visible());
  EXPECT_TRUE(startPage->usbOpenConfigButton()->isEnabled());
  window->OpeningUsbConfig();
  EXPECT_TRUE(management.Visible());
  EXPECT_EQ(usb().pageType, c.deviceType);
  EXPECT_EQ(window->managedDevices->DeviceList().size(), 1u);

  management.StartDiagnostic();
  EXPECT_EQ(management.pages().currentWidget() == &management.diagnosticPage(), c.ownDiagnostic);

  // The write goes to the object, which refuses it with its warning and sends nothing.
  usb().pageLoaded = 1;
  ASSERT_EQ(usb().linkState, LinkIdentified) << window->SelectedDevicePage;
  prompts.texts.clear();
  window->main_write_settings();
  waitFor([&] { return usb().statusCode == 57; }, 1000);
  settle();
  EXPECT_EQ(usb().statusCode, 57);
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_EQ(prompts.texts.first(), QStringLiteral("This device's settings can not be written by this tool."));
  EXPECT_EQ(prompts.captions.first(), QStringLiteral("Warning"));
  EXPECT_EQ(commandsStartingWith("PFW:"), 0);
  EXPECT_EQ(commandCount(QStringLiteral("writeiapbuf")), 0);

  window->managedDevices->hidePages(kUsbConnection, c.deviceType);
  EXPECT_FALSE(management.Visible());
}

INSTANTIATE_TEST_SUITE_P(Managed, ManagedSim,
                         ::testing::Values(ManagedCase{"Pelko", "1.02.0", 17, 2, "Pelko", false},
                                           ManagedCase{"Caskor", "1.01.0", 18, 1, "Caskor", true}),
                         [](const auto& info) { return std::string(info.param.model); });

TEST_F(WindowSimTest, EachConnectionAndTypeHasItsOwnManagementObject) {
  ManagedDevices& devices = *window->managedDevices;
  DeviceManagement& usbPelko = devices.management(kUsbConnection, DeviceManagement::kPelko);
  DeviceManagement& remotePelko = devices.management(kRemoteConnection, DeviceManagement::kPelko);
  DeviceManagement& usbCaskor = devices.management(kUsbConnection, DeviceManagement::kCaskor);
  EXPECT_NE(&usbPelko, &remotePelko);
  EXPECT_NE(&usbPelko, static_cast<DeviceManagement*>(&usbCaskor));
  EXPECT_EQ(&devices.management(kRemoteConnection, DeviceManagement::kPelko), &remotePelko);
  EXPECT_EQ(devices.DeviceList().size(), 3u);
  // A clock setting is refused the same way, and no write status is stored for it.
  window->SelectedDevicePage = kRemoteConnection;
  window->selectedRecord().pageType = DeviceManagement::kCaskor;
  window->SetClockCaskor(2026, 12, 3, 7, 5);
  EXPECT_EQ(prompts.texts.size(), 1);
  EXPECT_EQ(window->record(kRemoteConnection).statusChanged, 0);
  EXPECT_EQ(devices.DeviceList().size(), 4u);

  // Closing the window disposes every management object with its view.
  const QPointer<DeviceManagement> view(&usbPelko);
  window->close();
  EXPECT_TRUE(devices.DeviceList().empty());
  EXPECT_TRUE(view.isNull());
}

}  // namespace
