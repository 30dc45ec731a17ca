// The Contact ID tabs of the model pages through the window's real link against the simulated
// device: their buttons, the device's "EVDATA" lines or events file, the grids and their CSV.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>

#include "families/kit/event_log_tab.h"
#include "records/device_files_sim_fixture.h"
#include "sim/device_logic.h"

namespace {

using Page = ContactIdGrids::Page;

// A 10-byte Contact ID record: code, zone, qualifier, spare, then the time from the year 2000.
QByteArray cidRecord(int code, int zone, int year, int month, int day) {
  const char bytes[] = {char(code), char(zone), 1, 0, char(year), char(month), char(day), 12, 0, 0};
  return QByteArray(bytes, 10);
}

class ContactIdSimTest : public DeviceFilesSimTest {
 protected:
  EventLogTab& tab(Page page, int server) { return window->contactIdGrids->tab(page, server); }
  void click(Page page, int server, const char* button) {
    QPushButton* pushButton = tab(page, server).findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(pushButton, nullptr) << button;
    pushButton->click();
  }
  // A server's log whose newest record is stored first, so the grid's order is the fill's.
  static QByteArray serverLog(int server) {
    return cidRecord(1, 10 + server, 26, 3, 1) + cidRecord(1, 20 + server, 26, 1, 1);
  }
};

// Each model's refresh reads its servers' logs and fills its grids, oldest event first; the
// operation ends in its own status with the window released and nothing left to wait for.
TEST_F(ContactIdSimTest, RefreshFillsEachServersGridInDateOrder) {
  struct Case {
    const char* model;
    int layout;
    int servers;  // servers the device reports on "geteventlog"
    Page page;
    const char* refresh;
    const char* command;
    int filledServers;  // grids filled, from server 1
    int status;         // the final status (19 after the watchdog's tick)
  };
  const Case cases[] = {
      {"Tavel", -1, 1, Page::Pir, "button245", "geteventlog", 1, 54},
      {"Norvel", 5, 1, Page::Panel, "button29", "geteventlog", 1, 54},
      {"Norvel", 11, 3, Page::Panel, "button29", "geteventlog", 3, 54},
      // A three-server Norvel that reports two is not read: the watchdog ends it.
      {"Norvel", 11, 2, Page::Panel, "button29", "geteventlog", 2, 19},
      {"Jeltra", -1, 1, Page::Controller, "button29", "ropen:events.log", 1, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.layout) + " " + std::to_string(c.servers));
    freshWindow();
    sim::Options options = modelAt(c.model, c.layout, versionTables());
    options.files.eventServers = c.servers;
    for (int s = 0; s < 3; ++s) options.files.eventLogs[s] = serverLog(s);
    attachIdentified(options);
    click(c.page, 0, c.refresh);
    if (c.status == 19) {
      settle(500);
      EXPECT_NE(usb().statusCode, 54);
      ASSERT_TRUE(window->timer10.isActive());
      window->timer10_Tick();
    }
    ASSERT_TRUE(waitForStatus(c.status));
    EXPECT_EQ(commandCount(QString::fromLatin1(c.command)), 1);
    for (int s = 0; s < window->contactIdGrids->serverCount(c.page); ++s) {
      SCOPED_TRACE(s);
      const EventLogTab& grid = tab(c.page, s);
      if (s >= c.filledServers) {
        EXPECT_EQ(grid.rowCount(), 0);
        continue;
      }
      ASSERT_EQ(grid.rowCount(), 100);
      EXPECT_EQ(grid.cell(0, 0), "1");
      const int date = c.page == Page::Controller ? 5 : 6;
      EXPECT_EQ(grid.cell(0, date), "2026.01.01 12:00:00");
      EXPECT_EQ(grid.cell(1, date), "2026.03.01 12:00:00");
      EXPECT_EQ(grid.cell(2, date), " -- ");
      EXPECT_EQ(grid.cell(99, 0), "100");
    }
    EXPECT_TRUE(window->timer10.idle());
    // Only the Tavel keeps no delivery state.
    if (c.page == Page::Pir) {
      EXPECT_TRUE(tab(Page::Pir, 0).isColumnHidden(1));
    }
  }
}

// A Sorvi from layout 7 is asked whether it is free first: a go-ahead reads the log, GPRS at
// work refuses it with its status and nothing is read.
TEST_F(ContactIdSimTest, ASorvisBusyCheckGoesAheadOrRefuses) {
  struct Case {
    const char* scenario;
    int status;
    int reads;
  };
  const Case cases[] = {{"", 54, 1}, {sim::kGprsActive, 64, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    freshWindow();
    sim::Options options = modelAt("Sorvi", 7, versionTables());
    options.scenario = QString::fromLatin1(c.scenario);
    options.files.eventLogs[0] = serverLog(0);
    attachIdentified(options);
    click(Page::Pir, 0, "button245");
    ASSERT_TRUE(waitForStatus(c.status));
    EXPECT_EQ(commandCount(QStringLiteral("getgprscfgstatus")), 1);
    EXPECT_EQ(commandCount(QStringLiteral("geteventlog")), c.reads);
    EXPECT_EQ(tab(Page::Pir, 0).rowCount(), c.reads ? 100 : 0);
  }
}

// "Clear Events Log" on a Jeltra clears the device's events file and reads it again at once.
TEST_F(ContactIdSimTest, AJeltraClearReadsTheEventsFileAgain) {
  sim::Options options;
  options.model = QStringLiteral("Jeltra");
  options.files.eventLogs[0] = serverLog(0);
  attachIdentified(options);
  click(Page::Controller, 0, "button29");
  ASSERT_TRUE(waitForStatus(54));
  ASSERT_EQ(tab(Page::Controller, 0).cell(0, 5), "2026.01.01 12:00:00");
  usb().setStatus(0);

  window->CommandLOGDELETE_Click();
  ASSERT_TRUE(waitForStatus(54));
  EXPECT_EQ(commandCount(QStringLiteral("clearlog")), 1);
  EXPECT_EQ(commandCount(QStringLiteral("ropen:events.log")), 2);
  EXPECT_EQ(tab(Page::Controller, 0).cell(0, 1), "No data / Corrupted");
  EXPECT_EQ(tab(Page::Controller, 0).cell(0, 5), " -- ");
  EXPECT_TRUE(window->timer10.idle());
}

// "Clear Log" of a three-server Norvel's tab clears that server, and the logs are read again; a
// PIR unit clears through its busy check.
TEST_F(ContactIdSimTest, ClearLogClearsTheTabsServerAndReadsTheLogsAgain) {
  struct Case {
    const char* model;
    int layout;
    Page page;
    const char* clear;
    const char* command;
  };
  const Case cases[] = {{"Norvel", 11, Page::Panel, "button58", "clearevents:3"},
                        {"Tavel", -1, Page::Pir, "button52", "clearevents:3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    freshWindow();
    sim::Options options = modelAt(c.model, c.layout, versionTables());
    options.files.eventServers = 3;
    for (int s = 0; s < 3; ++s) options.files.eventLogs[s] = serverLog(s);
    attachIdentified(options);
    click(c.page, 2, c.clear);
    // Each server's log ends the read on a PIR unit; the Norvel's ends after the third.
    ASSERT_TRUE(waitFor([&] { return usb().statusCode == 54 && tab(c.page, 2).rowCount() == 100; }));
    settle(100);
    EXPECT_EQ(commandCount(QString::fromLatin1(c.command)), 1);
    EXPECT_EQ(commandCount(QStringLiteral("geteventlog")), 1);
    EXPECT_EQ(tab(c.page, 2).cell(0, 1), "No data / Corrupted");
    EXPECT_EQ(tab(c.page, 2).cell(0, 6), " -- ");
    EXPECT_EQ(tab(c.page, 0).cell(0, 6), "2026.01.01 12:00:00");
    EXPECT_TRUE(window->timer10.idle());
  }
}

// The grids' CSV: the panel's eight fields a line, the controller's seven; an empty grid is
// told and saves nothing.
TEST_F(ContactIdSimTest, SaveToFileWritesTheGridAsCsv) {
  sim::Options options;
  options.model = QStringLiteral("Jeltra");
  options.files.eventLogs[0] = serverLog(0);
  attachIdentified(options);
  saving_->answer = path(QStringLiteral("events.csv"));
  click(Page::Controller, 0, "button56");
  EXPECT_TRUE(prompts.texts.contains("Failed: There is no data to save."));
  EXPECT_FALSE(QFile::exists(saving_->answer));

  click(Page::Controller, 0, "button29");
  ASSERT_TRUE(waitForStatus(54));
  click(Page::Controller, 0, "button56");
  const QList<QByteArray> lines = saving_->saved().split('\n');
  ASSERT_EQ(lines.size(), 102);  // the headers, 100 rows and the empty rest after the last CR LF
  EXPECT_EQ(lines[0], "No.;Status;Event;Event Type;Zone;Date;Description;\r");
  EXPECT_EQ(lines[1], "1;;1;A;020;2026.01.01 12:00:00; -- ;\r");
}

// A Contact ID log over the remote link fills the same grid as one over USB.
TEST_F(ContactIdSimTest, ARemoteLogFillsThePagesGrid) {
  ConnectionRecord& remote = window->record(kRemoteConnection);
  remote.deviceType = 14;
  remote.pageType = 14;
  remote.layoutIndex = 11;
  window->SelectedDevicePage = kRemoteConnection;
  window->UploadRemoteDeviceCIDlog(2, serverLog(1));
  EXPECT_EQ(tab(Page::Panel, 0).rowCount(), 0);
  ASSERT_EQ(tab(Page::Panel, 1).rowCount(), 100);
  EXPECT_EQ(tab(Page::Panel, 1).cell(0, 5), "021");
  EXPECT_EQ(window->record(kRemoteConnection).statusCode, 54);
}

}  // namespace
