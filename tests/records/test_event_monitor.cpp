// The event monitor: names per page, untimed line ends, the line limit, one file a day by the
// local clock, a call from another thread, markup shown as typed, a folder that cannot be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "core/program_folder.h"
#include "records/event_monitor.h"
#include "support/program_folder_fixture.h"

namespace {

// Runs EventMonitor against a box held in memory and checks both its outputs: the text shown in
// the box and the log file of the day. A host made of four small functions gives the monitor the
// page number, two names and the time. Since the time comes from the fixture's own now field, a
// test moves the clock by changing that field between two messages.
class RecordingBox final : public EventMonitorBox {
 public:
  void appendPlain(const QString& text) override { shown += text; }
  // Counts an unfinished last line too: "a\nb" gives 2, "a\n" gives 1 and an empty box 0.
  int lineCount() const override {
    return int(shown.count(QLatin1Char('\n'))) + (shown.isEmpty() || shown.endsWith(QLatin1Char('\n')) ? 0 : 1);
  }
  void clear() override { shown.clear(); }
  bool saveAutomatically() const override { return save; }
  QString shown;
  bool save = true;
};

class EventMonitorTest : public ProgramFolderTest {
 protected:
  // The clock function captures this, so a later change of now reaches a monitor already built;
  // the page is copied and stays fixed.
  EventMonitor::Host host(int page) {
    return {[page] { return page; }, [] { return QStringLiteral("Wendo-X"); }, [] { return QStringLiteral("Zelko-Y"); },
            [this] { return now; }};
  }
  // A file that cannot be opened reads as empty, the same as one without content.
  QByteArray dayFile(const QDate& day) {
    QFile file(EventMonitor::dailyFileName(day));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  RecordingBox box;
  // Two seconds before midnight, so adding 3 seconds gives 00:00:01 on the next day.
  QDateTime now{QDate(2026, 3, 4), QTime(23, 59, 58)};
};

TEST_F(EventMonitorTest, NamesFollowTheShownPageAndLineEndsComeUntimed) {
  struct Case {
    int page;
    const char* msg;
    const char* shown;
  };
  // Page 8 swaps in the first name only and page 15 the second only; a bare line end gets no time
  // stamp.
  const Case cases[] = {
      {8, "WENDO armed\r\n", "23:59:58->   Wendo-X armed\r\n"},
      {15, "WENDO and ZELKO\r\n", "23:59:58->   WENDO and Zelko-Y\r\n"},
      {8, "\r\n", "\r\n"},
      {8, "<b>x</b>", "23:59:58->   <b>x</b>"},
  };
  for (const Case& c : cases) {
    RecordingBox caseBox;
    EventMonitor monitor(caseBox, host(c.page));
    monitor.ShowMsgInLogWindow(QString::fromLatin1(c.msg));
    EXPECT_EQ(caseBox.shown, QString::fromLatin1(c.shown)) << c.msg;
  }
}

TEST_F(EventMonitorTest, TheLineLimitEmptiesTheBoxNotTheFileAndMidnightSplitsFiles) {
  EventMonitor monitor(box, host(8));
  for (int i = 0; i < 1900; ++i) monitor.ShowMsgInLogWindow(QStringLiteral("e\n"));
  EXPECT_EQ(box.lineCount(), 1900);
  monitor.ShowMsgInLogWindow(QStringLiteral("e\n"));
  EXPECT_TRUE(box.shown.isEmpty());
  now = now.addSecs(3);
  monitor.ShowMsgInLogWindow(QStringLiteral("next day\n"));
  EXPECT_EQ(dayFile(QDate(2026, 3, 4)).count("23:59:58:   e\n"), 1901);
  EXPECT_EQ(dayFile(QDate(2026, 3, 5)), "00:00:01:   next day\n");
}

TEST_F(EventMonitorTest, AWorkerThreadsCallReturnsOnceShown) {
  EventMonitor monitor(box, host(8));
  bool shownWhenReturned = false;
  QThread* worker = QThread::create([&] {
    monitor.ShowMsgInLogWindow(QStringLiteral("from afar\n"));
    shownWhenReturned = box.shown.contains(QLatin1String("from afar"));
  });
  // The loop below keeps this thread's events running while the worker is busy, so text handed
  // over to this thread can be shown before the worker's call returns.
  worker->start();
  while (!worker->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  worker->wait();
  delete worker;
  EXPECT_TRUE(shownWhenReturned);
}

TEST_F(EventMonitorTest, AFolderThatCannotBeWrittenKeepsTheBox) {
  QFile blocker(ProgramFolder::file(QStringLiteral("Log Files")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  EventMonitor monitor(box, host(8));
  monitor.ShowMsgInLogWindow(QStringLiteral("one\n"));
  monitor.ShowMsgInLogWindow(QStringLiteral("two\n"));
  EXPECT_EQ(box.shown, "23:59:58->   one\n23:59:58->   two\n");
}

}  // namespace
