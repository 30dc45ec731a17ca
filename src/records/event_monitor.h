#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

// The event monitor box as the monitor sees it: plain text only, so that markup a device or the
// network sends shows as typed.
class EventMonitorBox {
 public:
  virtual ~EventMonitorBox() = default;
  // Appends the text at the end, puts the caret there and scrolls to it.
  virtual void appendPlain(const QString& text) = 0;
  virtual int lineCount() const = 0;
  virtual void clear() = 0;
  // "Save New Records to File automatically".
  virtual bool saveAutomatically() const = 0;
};

// The lines the communicators pass on, shown as they come and, when asked, added to one file a
// day under "Log Files".
class EventMonitor : public QObject {
  Q_OBJECT

 public:
  static constexpr int kLineLimit = 1900;
  struct Host {
    std::function<int()> shownPageCode;
    std::function<QString()> Wendo_str, Zelko_str;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };  // local time
  };

  EventMonitor(EventMonitorBox& box, Host host, QObject* parent = nullptr);

  // May be called from any thread: another thread waits until the UI thread has shown it.
  void ShowMsgInLogWindow(const QString& msg);
  // "Log Files/log_<yyyy>.<MM>.<dd>.rtf" of a local date; plain text despite its suffix.
  static QString dailyFileName(const QDate& day);

 private:
  void show(const QString& msg);
  void appendToDailyFile(const QDate& day, const QByteArray& bytes);

  EventMonitorBox& box_;
  Host host_;
  QString failedFile_;  // the day file whose failure is already in the error log
};
