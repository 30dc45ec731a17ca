// The Date / Time window: the PC's time to start with, the zone of a newer Norvel, and what
// "Set Clock" hands on.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include <optional>

#include "support/recording_prompts.h"
#include "ui/shell/clock_settings.h"

namespace {

TEST(ClockSettingsWindow, StartsWithThePcsDateAndTimeInItsBoxes) {
  ClockSettings window(false, {});
  EXPECT_EQ(window.yearBox()->text(), QString::number(QDate::currentDate().year()));
  // Two characters in every month means that months before October carry a leading zero.
  EXPECT_EQ(window.monthBox()->text().size(), 2);
  EXPECT_EQ(window.dayBox()->text(), QDate::currentDate().toString("dd"));
  EXPECT_EQ(window.yearBox()->maxLength(), 4);
  EXPECT_EQ(window.minuteBox()->maxLength(), 2);
  // The window is not shown here, so isVisible would be false in any case; isVisibleTo tells
  // whether the list would appear along with its window.
  EXPECT_FALSE(window.zoneList()->isVisibleTo(&window));
  // The list steps by whole hours, so the index is the offset plus 12: 0 is -12, 12 is GMT and 25
  // is +13.
  EXPECT_EQ(window.zoneList()->count(), 26);
  EXPECT_EQ(window.zoneList()->itemText(0), "(GMT -12:00)");
  EXPECT_EQ(window.zoneList()->itemText(12), "(GMT)");
  EXPECT_EQ(window.zoneList()->itemText(25), "(GMT +13:00)");
}

TEST(ClockSettingsWindow, SetClockHandsOnTheBoxesAndTheZoneWithDaylightSavingTime) {
  std::optional<ClockSetting> set;
  // SetClock_Click may close the window or also delete it. The QPointer turns null in the second
  // case, and the last check accepts either.
  QPointer<ClockSettings> window = new ClockSettings(true, [&](const ClockSetting& s) { set = s; });
  window->show();
  EXPECT_TRUE(window->zoneList()->isVisible());
  window->yearBox()->setText("2027");
  window->zoneList()->setCurrentIndex(14);  // (GMT +02:00)
  window->daylightBox()->setChecked(true);
  window->SetClock_Click();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->year, "2027");
  // The daylight hour is already added to the zone: index 14 is +2, and the ticked box makes it 3.
  // The flag is handed on as well.
  EXPECT_EQ(set->timeZone, 3);
  EXPECT_TRUE(set->daylight);
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST(ClockSettingsWindow, AllBoxesEmptySendsNothingAndTheWindowStays) {
  // Must exist before the click, so that the error is recorded instead of opening a modal box.
  RecordingPrompts shown;
  bool sent = false;
  ClockSettings window(false, [&](const ClockSetting&) { sent = true; });
  window.show();
  for (QLineEdit* box : {window.yearBox(), window.monthBox(), window.dayBox(), window.hourBox(), window.minuteBox()})
    box->clear();
  window.SetClock_Click();
  EXPECT_FALSE(sent);
  EXPECT_EQ(shown.texts, QStringList{"Can not proceed - missing specified values."});
  EXPECT_EQ(shown.captions.value(0), "Error");
  EXPECT_TRUE(window.isVisible());
  // Without the zone controls no zone goes with the setting.
  std::optional<ClockSetting> set;
  // This window keeps the date and time it starts with, so its click goes through where the
  // emptied one was refused.
  ClockSettings other(false, [&](const ClockSetting& s) { set = s; });
  other.SetClock_Click();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->timeZone, 0);
  EXPECT_FALSE(set->daylight);
}

}  // namespace
