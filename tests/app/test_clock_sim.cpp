// The device clock through the window's real link: the time in the header after a read, the
// Date / Time window's setting sent to the panel, and the next refresh showing it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "support/window_sim_fixture.h"
#include "ui/shell/clock_settings.h"
#include "ui/shell/indication_management.h"

namespace {

class ClockSimTest : public WindowSimTest {};

TEST_F(ClockSimTest, TheHeaderShowsTheDeviceTimeAndTheWindowSetsIt) {
  IndicationManagement* page = window->createStartPage();
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.clock = "2026.01.02 03:04:05";
  attach(options);
  ASSERT_TRUE(waitFor([&] { return page->deviceTimeLabel()->text().contains("03:04"); }));
  EXPECT_EQ(page->deviceTimeLabel()->text(), "Device Time: 2026.01.02 03:04");
  EXPECT_TRUE(window->ClockRefreshTimer.isActive());
  EXPECT_EQ(window->ClockRefreshTimer.interval(), 60000);

  window->OpeningUsbConfig();
  window->CommandCLOCK_Click();
  auto* clock = window->findChild<ClockSettings*>();
  ASSERT_TRUE(clock);
  const QStringList texts{"2027", "03", "04", "05", "06"};
  QLineEdit* boxes[] = {clock->yearBox(), clock->monthBox(), clock->dayBox(), clock->hourBox(), clock->minuteBox()};
  for (int i = 0; i < 5; ++i) boxes[i]->setText(texts[i]);
  clock->SetClock_Click();
  ASSERT_TRUE(waitFor([&] { return commandCount(QStringLiteral("setclock2027.03.04 05:06")) == 1; }));
  EXPECT_EQ(usb().statusCode, 16);

  // The minute's refresh asks again and shows the time the panel took.
  window->ClockRefreshTimer_Tick();
  ASSERT_TRUE(waitFor([&] { return page->deviceTimeLabel()->text().contains("05:06"); }));
  EXPECT_EQ(page->deviceTimeLabel()->text(), "Device Time: 2027.03.04 05:06");
}

}  // namespace
