/*
 * Reads the time out of clock replies, builds set-clock commands and compares a zone with the
 * PC's. Nothing is sent or stored here: the caller gets the text or the command back.
 */
#include "link/device_clock.h"

#include <QDateTime>
#include <QStringList>

#include <cstring>

namespace {
constexpr char kClockWord[] = "clck ";
constexpr int kFieldChars = 9;  // each part of the command fills at most a 10-byte field

bool fitsTheCommand(const QString& part) {
  if (part.size() > kFieldChars) return false;
  // Only ASCII digits pass; QChar::isDigit would also accept digits of other scripts, which
  // Latin-1 cannot carry. An empty part passes.
  for (const QChar c : part)
    if (c < u'0' || c > u'9') return false;
  return true;
}
}  // namespace

std::optional<QString> clockReplyTime(const char* reply) {
  const char* at = reply ? std::strstr(reply, kClockWord) : nullptr;
  if (!at) return std::nullopt;
  const QStringList pieces = QString::fromLatin1(at + std::strlen(kClockWord)).split(QLatin1Char(':'));
  // "clck 12:34:56" splits into three pieces and gives "12:34"; "clck 12:34" has only two and
  // gives an empty string.
  if (pieces.size() <= 2) return QString();
  return pieces[0] + QLatin1Char(':') + pieces[1];
}

QByteArray setClockCommand(int pageType, int layoutIndex, const ClockSetting& setting) {
  for (const QString* part : {&setting.year, &setting.month, &setting.day, &setting.hour, &setting.minute})
    if (!fitsTheCommand(*part)) return {};
  // The parts go in as given, with no zero padding: 2024, 5, 7, 9 and 3 give "2024.5.7 9:3".
  const QByteArray when = setting.year.toLatin1() + '.' + setting.month.toLatin1() + '.' +
                          setting.day.toLatin1() + ' ' + setting.hour.toLatin1() + ':' +
                          setting.minute.toLatin1();
  if (pageType == kZelkoPage) return "setclock-" + when + '\r';
  if (pageType == kNorvelPage && layoutIndex >= kFirstNorvelZoneLayout)
    return "setclock" + when + " tz:" + QByteArray::number(setting.timeZone) + '\r';
  return "setclock" + when + '\r';
}

// Integer division drops the fraction on both sides of zero: 19800 gives 5 and -12600 gives -3.
int zoneHoursOf(int offsetSeconds) { return offsetSeconds / 3600; }

bool ValidateGMTbyPC(int timezone) {
  return timezone == zoneHoursOf(QDateTime::currentDateTime().offsetFromUtc());
}
