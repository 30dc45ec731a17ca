/*
 * Turns each message into one entry in the box and, when automatic saving is on, one append to the
 * file of the current day. A call from another thread is passed to the thread that owns the
 * object, so the box, the host callbacks and the remembered failure are used on that thread only.
 */
#include "records/event_monitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include "core/error_log.h"
#include "core/program_folder.h"

namespace {
constexpr int kWendo = 8, kZelko = 15;
}  // namespace

EventMonitor::EventMonitor(EventMonitorBox& box, Host host, QObject* parent)
    : QObject(parent), box_(box), host_(std::move(host)) {}

QString EventMonitor::dailyFileName(const QDate& day) {
  return ProgramFolder::file(QStringLiteral("Log Files/log_%1.%2.%3.rtf")
                                 .arg(day.year())
                                 .arg(day.month(), 2, 10, QLatin1Char('0'))
                                 .arg(day.day(), 2, 10, QLatin1Char('0')));
}

void EventMonitor::ShowMsgInLogWindow(const QString& msg) {
  if (QThread::currentThread() != thread()) {
    // The caller sleeps until show has run, so the owning thread must be running its event loop
    // and must not itself be waiting for the caller, or both stand still.
    QMetaObject::invokeMethod(this, [this, msg] { show(msg); }, Qt::BlockingQueuedConnection);
    return;
  }
  show(msg);
}

void EventMonitor::show(const QString& msg) {
  const QDateTime now = host_.now();
  if (msg.isEmpty() || msg == QLatin1String("\r\n")) {
    box_.appendPlain(msg);
    if (box_.saveAutomatically()) appendToDailyFile(now.date(), msg.toUtf8());
  } else {
    const QString time = now.toString(QStringLiteral("hh:mm:ss"));
    QString text = msg;
    const int page = host_.shownPageCode ? host_.shownPageCode() : 0;
    if (page == kWendo && host_.Wendo_str) text.replace(QLatin1String("WENDO"), host_.Wendo_str());
    if (page == kZelko && host_.Zelko_str) text.replace(QLatin1String("ZELKO"), host_.Zelko_str());
    box_.appendPlain(time + QStringLiteral("->   ") + text);
    if (box_.saveAutomatically()) appendToDailyFile(now.date(), (time + QStringLiteral(":   ") + text).toUtf8());
  }
  // The box is emptied after the append, so the message that crosses the limit disappears from it
  // too; the day file keeps it.
  if (box_.lineCount() > kLineLimit) box_.clear();
}

void EventMonitor::appendToDailyFile(const QDate& day, const QByteArray& bytes) {
  const QString name = dailyFileName(day);
  QFile file(name);
  const bool written = QDir().mkpath(QFileInfo(name).path()) && file.open(QIODevice::Append) &&
                       file.write(bytes) == bytes.size();
  // One error line per day file: a name that failed before is not reported again, and the next
  // day's name starts afresh.
  if (written || failedFile_ == name) return;
  failedFile_ = name;
  ErrorToFile(QStringLiteral("ShowMsgInLogWindow: ") + file.errorString());
}
