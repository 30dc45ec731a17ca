// The image belongs to its device: what one device gave is not offered to the next one, the
// start page and the header forget a device that went, and a managed device's view goes with it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "families/managed/device_management.h"
#include "support/window_sim_fixture.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

class DeviceChangeTest : public WindowSimTest {
 protected:
  // The device on the socket is replaced by another, as an installer swaps the cable over.
  void swapDevice(const sim::Options& options) {
    server->pullCable();
    ASSERT_TRUE(waitFor([&] { return usb().linkState != LinkIdentified; }));
    server = std::make_unique<sim::SimServer>(options);
    ASSERT_TRUE(server->start(socketDir.filePath(QStringLiteral("device.sock"))));
  }
  QLabel* label(const char* name) { return window->findChild<QLabel*>(QLatin1String(name)); }
  bool anyManagedViewShown() {
    for (DeviceManagement* view : window->findChildren<DeviceManagement*>())
      if (view->isVisibleTo(window.get())) return true;
    return false;
  }
};

sim::Options norvel(const char* scenario = "") {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.imageSize = 1024;
  options.scenario = QLatin1String(scenario);
  return options;
}

TEST_F(DeviceChangeTest, AnImageIsNotOfferedToTheNextDeviceWhoseReadFailed) {
  window->createStartPage();
  attach(norvel());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << usb().statusCode;
  window->timer11_Tick();
  EXPECT_TRUE(window->shell->writeSettingsButton()->isEnabled());
  window->startPage()->DeviceTime(QStringLiteral("Device Time: 2026.01.02 03:04"));

  ASSERT_NO_FATAL_FAILURE(swapDevice(norvel("wrong-end-marker")));
  // Gone: the start page and the header no longer speak of it.
  EXPECT_EQ(label("usbStateMsgLabel")->text(), QString());
  EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("usbOpenConfigButton"))->isEnabled());
  EXPECT_FALSE(window->startPage()->deviceTimeLabel()->isVisibleTo(window.get()));

  ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 20; }))
      << usb().statusCode;
  window->timer11_Tick();
  EXPECT_FALSE(window->shell->writeSettingsButton()->isEnabled());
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
  ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().deviceType == DevicePelko; }));
  window->OpeningUsbConfig();
  EXPECT_TRUE(anyManagedViewShown());

  ASSERT_NO_FATAL_FAILURE(swapDevice(norvel()));
  EXPECT_FALSE(anyManagedViewShown());
  window->select_page();
  EXPECT_FALSE(anyManagedViewShown());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; })) << usb().statusCode;
  window->OpeningUsbConfig();
  EXPECT_EQ(usb().pageType, DeviceNorvel);
  EXPECT_FALSE(anyManagedViewShown());
}

}  // namespace
