/*
 * Builds the clock dialog, fills its boxes from the PC and passes the confirmed texts to the
 * setClock callback. The constructor creates the widgets, then runs GetPcTime_Click() and, when
 * the zone is offered, selectPcZone(), so the dialog opens already filled. The zone list holds
 * standard time and the check box adds the summer hour: selectPcZone() takes that hour out and
 * SetClock_Click() puts it back, so the two have to change together.
 */
#include "ui/shell/clock_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>

#include <cstdlib>

#include "core/prompts.h"
#include "texts/texts.h"
#include "ui/shell/widget_texts.h"

namespace {
constexpr int kZoneOffset = 12;  // entry i stands for i - 12 hours

// A length of 4 marks the year box, which gets more room; the two-digit boxes stay at 40 pixels.
QLineEdit* box(QWidget* parent, int maxLength) {
  auto* made = new QLineEdit(parent);
  made->setMaxLength(maxLength);
  made->setMaximumWidth(maxLength == 4 ? 60 : 40);
  return made;
}
}  // namespace

// The sign is written apart from the padded absolute value, because padding a negative number
// counts its sign: -5 gives "(GMT -05:00)" here, where padding -5 itself to two places would give
// "-5".
QString zoneEntryText(int hours) {
  if (hours == 0) return QStringLiteral("(GMT)");
  return QStringLiteral("(GMT %1%2:00)")
      .arg(hours < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(std::abs(hours), 2, 10, QLatin1Char('0'));
}

ClockSettings::ClockSettings(bool showZone, std::function<void(const ClockSetting&)> setClock, QWidget* parent)
    : QDialog(parent), showZone_(showZone), setClock_(std::move(setClock)) {
  setObjectName(QStringLiteral("ClockSettings"));
  setWindowTitle(QStringLiteral("Date / Time Settings"));
  setAttribute(Qt::WA_DeleteOnClose);
  year_ = box(this, 4);
  month_ = box(this, 2);
  day_ = box(this, 2);
  hour_ = box(this, 2);
  minute_ = box(this, 2);
  zoneLabel_ = new QLabel(QStringLiteral("Time Zone"), this);
  zone_ = new QComboBox(this);
  // Entry 0 is -12 hours, entry 12 is "(GMT)" and entry 25 is +13 hours; the position alone
  // carries the value, so the list must stay complete and in order.
  for (int entry = 0; entry < kZoneEntries; ++entry) zone_->addItem(zoneEntryText(entry - kZoneOffset));
  daylight_ = new QCheckBox(QStringLiteral("Daylight Saving Time"), this);
  auto* getPcTime = new QPushButton(QStringLiteral("Get PC Time"), this);
  auto* set = new QPushButton(QStringLiteral("Set Clock"), this);
  set->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("Close"), this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 0);
  auto* date = new QHBoxLayout;
  for (QLineEdit* part : {year_, month_, day_}) date->addWidget(part);
  date->addWidget(new QLabel(QStringLiteral("( Year / Month / Day )"), this));
  layout->addLayout(date, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Time"), this), 1, 0);
  auto* time = new QHBoxLayout;
  for (QLineEdit* part : {hour_, minute_}) time->addWidget(part);
  time->addWidget(new QLabel(QStringLiteral("( Hour : Minutes )"), this));
  layout->addLayout(time, 1, 1);
  layout->addWidget(zoneLabel_, 2, 0);
  layout->addWidget(zone_, 2, 1);
  layout->addWidget(daylight_, 3, 1);
  layout->addWidget(new QLabel(QStringLiteral("After each Device Restart, Date/Time is resetting to default"), this),
                    4, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {getPcTime, set, close}) buttons->addWidget(button);
  layout->addLayout(buttons, 5, 0, 1, 2);
  // The zone controls exist even when they are not offered, so their accessors return valid
  // widgets either way.
  for (QWidget* zonePart : {static_cast<QWidget*>(zoneLabel_), static_cast<QWidget*>(zone_),
                            static_cast<QWidget*>(daylight_)})
    zonePart->setVisible(showZone_);

  connect(getPcTime, &QPushButton::clicked, this, &ClockSettings::GetPcTime_Click);
  connect(set, &QPushButton::clicked, this, &ClockSettings::SetClock_Click);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  applyWidgetTexts(this);
  GetPcTime_Click();
  if (showZone_) selectPcZone();
}

void ClockSettings::GetPcTime_Click() {
  const QDateTime now = QDateTime::currentDateTime();
  const auto twoDigits = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  year_->setText(QString::number(now.date().year()));
  month_->setText(twoDigits(now.date().month()));
  day_->setText(twoDigits(now.date().day()));
  hour_->setText(twoDigits(now.time().hour()));
  minute_->setText(twoDigits(now.time().minute()));
}

void ClockSettings::selectPcZone() {
  const QDateTime now = QDateTime::currentDateTime();
  // offsetFromUtc() counts in seconds and includes the summer hour. A PC at +03:00 in summer gives
  // 3, less 1 is 2, so entry 14 "(GMT +02:00)" is chosen and the daylight box is checked.
  int hours = zoneHoursOf(now.offsetFromUtc());
  const bool summer = now.isDaylightTime();
  if (summer) --hours;
  daylight_->setChecked(summer);
  // An offset outside the list keeps "(GMT)".
  const int entry = hours + kZoneOffset;
  zone_->setCurrentIndex(entry >= 0 && entry < kZoneEntries ? entry : kZoneOffset);
}

void ClockSettings::SetClock_Click() {
  ClockSetting setting{year_->text(), month_->text(), day_->text(), hour_->text(), minute_->text()};
  if (setting.year.isEmpty() && setting.month.isEmpty() && setting.day.isEmpty() && setting.hour.isEmpty() &&
      setting.minute.isEmpty()) {
    prompts().showMessage(Texts::clockMissingValues_str(), Texts::error_str(),
                          Prompts::Icon::Error);
    return;
  }
  if (showZone_) {
    setting.daylight = daylight_->isChecked();
    // The inverse of selectPcZone(): entry 14 with daylight checked gives 14 - 12 + 1 = 3, the
    // full offset.
    setting.timeZone = zone_->currentIndex() - kZoneOffset + (setting.daylight ? 1 : 0);
  }
  // close() only schedules the deletion that WA_DeleteOnClose asks for, so setClock_ still exists
  // for the call after it.
  close();
  if (setClock_) setClock_(setting);
}
