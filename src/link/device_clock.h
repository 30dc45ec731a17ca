#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The device clock over the text protocol: the time a clock reply shows, the set-clock command a
// family takes, and the PC's time zone in whole hours.

// What the Date / Time window sends: the five box texts, the zone in hours (daylight saving time
// included) and whether daylight saving time was ticked.
struct ClockSetting {
  QString year, month, day, hour, minute;
  int timeZone = 0;
  bool daylight = false;
};

inline constexpr int kZelkoPage = 15;
inline constexpr int kNorvelPage = 14;
inline constexpr int kFirstNorvelZoneLayout = 13;   // the set-clock command carries the zone
inline constexpr int kFirstNorvelZoneWindowLayout = 14;  // the window offers the zone

// The shown time of a reply holding "clck ": everything after it up to the second ':', empty
// when there is no second ':'; nullopt for a reply that is no clock reply.
std::optional<QString> clockReplyTime(const char* reply);

// The set-clock command of a page: "setclock-<y>.<m>.<d> <h>:<min>\r" (Zelko), with " tz:<z>"
// before the "\r" for a Norvel from layout 13, else "setclock<y>.<m>.<d> <h>:<min>\r". Empty when a
// box holds anything but digits (it would change the command) or more than 9 characters.
QByteArray setClockCommand(int pageType, int layoutIndex, const ClockSetting& setting);

// Whole hours of an offset from UTC, the fraction of a half-hour zone dropped toward zero.
int zoneHoursOf(int offsetSeconds);
// True when `timezone` is the PC's current zone in whole hours, daylight saving time included.
bool ValidateGMTbyPC(int timezone);
