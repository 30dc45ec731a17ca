/*
 * Checks where a second window is placed next to its owner. A table tries besideWindow on a fixed
 * 1920 by 1080 screen, so its results do not depend on the machine, and a last test opens the real
 * link log and compares its position with the same function.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "shell_window_fixture.h"
#include "ui/shell/hid_manager_window.h"
#include "ui/shell/window_placement.h"

namespace {

struct PlacementCase {
  const char* name;
  QRect owner;
  QSize size;
  QPoint expected;
};

class BesideWindowTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(BesideWindowTest, PutsTheWindowBesideItsOwnerOnTheScreen) {
  const PlacementCase& c = GetParam();
  const QRect screen(0, 0, 1920, 1080);
  const QPoint at = besideWindow(c.owner, c.size, screen);
  EXPECT_EQ(at, c.expected);
  EXPECT_TRUE(screen.contains(QRect(at, c.size))) << "stays on the screen";
}

// An owner at x 100 with width 776 ends at 876, and 876 + 560 fits into 1920. From x 1000 it ends
// at 1776, so the window goes left to 1000 - 560 = 440. With no room on either side it overlaps at
// 1920 - 560 = 1360. Vertically, 900 is pulled up to 1080 - 420 = 660 and -40 is raised to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BesideWindowTest,
    ::testing::Values(
        PlacementCase{"RoomOnTheRight", QRect(100, 50, 776, 705), QSize(560, 420), QPoint(876, 50)},
        PlacementCase{"OnlyRoomOnTheLeft", QRect(1000, 50, 776, 705), QSize(560, 420), QPoint(440, 50)},
        PlacementCase{"NoRoomEitherSide", QRect(300, 0, 1400, 705), QSize(560, 420), QPoint(1360, 0)},
        PlacementCase{"OwnerLowOnTheScreen", QRect(100, 900, 776, 705), QSize(560, 420), QPoint(876, 660)},
        PlacementCase{"OwnerAboveTheScreen", QRect(100, -40, 776, 705), QSize(560, 420), QPoint(876, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellWindowTest, TheLinkLogOpensBesideTheMainWindow) {
  TestWindow window;
  window.resize(300, 300);
  window.move(0, 0);
  window.show();
  window.OpenManagerWindow();
  auto* log = window.findChild<HidManagerWindow*>();
  ASSERT_NE(log, nullptr);
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_EQ(log->frameGeometry().topLeft(),
            besideWindow(window.frameGeometry(), log->frameGeometry().size(), screen));
  // The real screen may be too narrow for both frames, and then an overlap is allowed.
  if (window.frameGeometry().width() + log->frameGeometry().width() <= screen.width()) {
    EXPECT_FALSE(log->frameGeometry().intersects(window.frameGeometry()));
  }
}

}  // namespace
