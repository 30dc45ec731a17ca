#include "core/error_log.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTime>

#include "core/program_folder.h"

namespace {
// Appends from the UI thread, the link thread and the background threads are serialised so
// that no line is lost when two meet.
QMutex appendLock;

QString errorFolder() { return ProgramFolder::writable(QStringLiteral("Log Files/Errors")); }
}  // namespace

namespace ErrorLog {

QString fileNameFor(const QDate& day) {
  return QStringLiteral("%1/Err_%2.%3.%4.txt")
      .arg(errorFolder())
      .arg(day.year())
      .arg(day.month(), 2, 10, QLatin1Char('0'))
      .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString linePrefixFor(const QTime& time) {
  return QStringLiteral("%1:%2:%3:%4->   ")
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.second(), 2, 10, QLatin1Char('0'))
      .arg(time.msec(), 3, 10, QLatin1Char('0'));
}

}  // namespace ErrorLog

void ErrorToFile(const QString& message) {
  try {
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line =
        (ErrorLog::linePrefixFor(now.time()) + message + QStringLiteral("\r\n")).toUtf8();
    QMutexLocker lock(&appendLock);
    QDir().mkpath(errorFolder());
    QFile file(ErrorLog::fileNameFor(now.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(line);
  } catch (...) {
    // The log is the last resort: a line that cannot be written is dropped.
  }
}

void ErrorToFile(const std::exception& error, const char* where) {
  ErrorToFile(QString::fromUtf8(error.what()) + QStringLiteral(": ") + QString::fromUtf8(where));
}
