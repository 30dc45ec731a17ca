// The device clock's texts: the time a clock reply shows and the set-clock command of each family.
#include <gtest/gtest.h>

#include "link/device_clock.h"

namespace {

// Compares the texts and numbers that clockReplyTime, setClockCommand and zoneHoursOf return with
// fixed expectations, with no device and no state shared between the tests.
TEST(ClockReply, ShowsTheTimeUpToTheSecondColon) {
  const struct {
    const char* reply;
    // nullopt stands for text that is no clock reply at all, an empty QString for a clock reply
    // without a time to show.
    std::optional<QString> shown;
  } cases[] = {{"clck 2026.12.26 17:13:05\r\n", QStringLiteral("2026.12.26 17:13")},
               {"x clck 2026.12.26 17:13\r\n", QString()},  // one ':' only: nothing to show
               {"clck \r\n", QString()},
               {"clock 17:13:05", std::nullopt},
               {nullptr, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(clockReplyTime(c.reply), c.shown) << (c.reply ? c.reply : "null");
}

TEST(SetClockCommand, TakesTheFormOfItsFamily) {
  const ClockSetting at{"2026", "12", "26", "17", "05", 3, true};
  // The zone is expected only for page type 14 with layouts 13 and 20, and the hyphen after
  // setclock only for page type 15.
  const struct {
    int pageType;
    int layout;
    const char* command;
  } cases[] = {{15, 0, "setclock-2026.12.26 17:05\r"},
               {14, 12, "setclock2026.12.26 17:05\r"},
               {14, 13, "setclock2026.12.26 17:05 tz:3\r"},
               {14, 20, "setclock2026.12.26 17:05 tz:3\r"},
               {19, 7, "setclock2026.12.26 17:05\r"},
               {9, 2, "setclock2026.12.26 17:05\r"}};
  for (const auto& c : cases)
    EXPECT_EQ(setClockCommand(c.pageType, c.layout, at), QByteArray(c.command)) << c.pageType << "/" << c.layout;
  // The boxes as they are, an empty one too; but only digits, which cannot change the command.
  EXPECT_EQ(setClockCommand(19, 7, {"", "12", "26", "17", "05"}), QByteArray("setclock.12.26 17:05\r"));
  EXPECT_EQ(setClockCommand(14, 13, {"2026", "1", "2", "3", "4", -5}), QByteArray("setclock2026.1.2 3:4 tz:-5\r"));
  // One bad box refuses the whole command: a carriage return, a space between digits, or ten
  // digits in a row.
  for (const ClockSetting& refused : {ClockSetting{"2026\r", "12", "26", "17", "05"},
                                      ClockSetting{"2026", "1 2", "26", "17", "05"},
                                      ClockSetting{"1234567890", "12", "26", "17", "05"}})
    EXPECT_TRUE(setClockCommand(19, 7, refused).isEmpty()) << refused.year.toStdString();
}

TEST(PcZone, DropsTheFractionOfAHalfHourZoneTowardZero) {
  EXPECT_EQ(zoneHoursOf(5 * 3600 + 1800), 5);
  // -12600 s is -3.5 h; rounding down would give -4, so this row tells the two roundings apart.
  EXPECT_EQ(zoneHoursOf(-(3 * 3600 + 1800)), -3);
  EXPECT_EQ(zoneHoursOf(0), 0);
  EXPECT_EQ(zoneHoursOf(13 * 3600), 13);
}

}  // namespace
