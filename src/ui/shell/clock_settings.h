#pragma once

#include <QDialog>

#include <functional>

#include "link/device_clock.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The Date / Time window, modeless: the PC's date and time in five boxes, for a newer Norvel also
// its time zone and daylight saving time; "Set Clock" hands the setting on and closes.
class ClockSettings : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kZoneEntries = 26;  // "(GMT -12:00)" to "(GMT +13:00)"

  // `showZone`: the zone controls are offered; `setClock` takes what "Set Clock" confirms.
  ClockSettings(bool showZone, std::function<void(const ClockSetting&)> setClock,
                QWidget* parent = nullptr);

  void GetPcTime_Click();
  void SetClock_Click();

  QLineEdit* yearBox() const { return year_; }
  QLineEdit* monthBox() const { return month_; }
  QLineEdit* dayBox() const { return day_; }
  QLineEdit* hourBox() const { return hour_; }
  QLineEdit* minuteBox() const { return minute_; }
  QComboBox* zoneList() const { return zone_; }
  QCheckBox* daylightBox() const { return daylight_; }

 private:
  void selectPcZone();

  bool showZone_;
  std::function<void(const ClockSetting&)> setClock_;
  QLineEdit *year_, *month_, *day_, *hour_, *minute_;
  QLabel* zoneLabel_;
  QComboBox* zone_;
  QCheckBox* daylight_;
};

// The time-zone entry of an offset in hours: "(GMT)", "(GMT +02:00)", "(GMT -05:00)".
QString zoneEntryText(int hours);
