// The live-status tabs on the real program path: a simulated device read through the window, its
// page opened from the start page and a polled tab put on screen; each polling tick is driven
// directly and the device's answers reach the tab through the family parsers.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "core/error_log.h"
#include "families/kit/live_status_tabs.h"
#include "families/kit/tab_path.h"
#include "families/panels/panel_pages.h"
#include "support/tab_path_selection.h"
#include "support/window_sim_fixture.h"

namespace {

const QStringList kPolledRequests{"zstatus", "ubrinstatus", "taskelstatus", "gettemps", "Temp",
                                  "getservicemodestatus", "GetGSMsigmal", "msstatus", "rfmasterstatus"};

// What the device's answers mean on the tab, read from the protocol's reply forms: the value
// after a reply's key, or the list after a zone count.
QString afterKey(const QString& reply) { return reply.section(QLatin1Char(':'), 1); }
QString zoneStates(const QStringList& replies) { return replies.value(0).section(QLatin1Char(':'), 2); }
QString withUnit(const QString& value) { return value.section(QLatin1Char('.'), 0, 0) + QStringLiteral(" oC"); }

QString column(const LiveGridTab* grid, int at) {
  QStringList cells;
  for (const QStringList& row : grid->shownRows()) cells << row.value(at);
  return cells.join(QLatin1Char(','));
}

struct PolledTabCase;
void PrintTo(const PolledTabCase& c, std::ostream* out);

struct PolledTabCase {
  const char* name;
  const char* model;
  int layoutIndex;
  QStringList path;
  QStringList requests;  // one tick's requests: the keypad pair counts as one
  const char* tab;       // the live tab's object name
  // What the tab shows now, and what it must show after this tick's replies.
  std::function<QString(const QWidget* tab)> shown;
  std::function<QString(const QStringList& replies)> expected;
  bool changes = true;  // the device's value moves on with each answer
};

void PrintTo(const PolledTabCase& c, std::ostream* out) { *out << c.name; }

QString gridColumn(const QWidget* tab) { return column(static_cast<const LiveGridTab*>(tab), 1); }
QString valueOf(const QWidget* tab) { return static_cast<const LiveValueTab*>(tab)->valueText(); }

class LiveTabsSimTest : public WindowSimTest {
 protected:
  // The shipped row's device; the Zelko asks its login as every Zelko read does.
  sim::Options device(const char* name, int layoutIndex) {
    sim::Options options = model(name, layoutIndex);
    if (options.model == QLatin1String("Zelko")) options.password = QStringLiteral("9638");
    return options;
  }
  // The device read, its page opened from the start page and the tab path on screen; the
  // polling timer's own ticks are left out, the test drives them.
  void openOn(const sim::Options& options, const QStringList& tabPath) {
    // On screen from the start, as the installer's window is: its start-up runs before the device.
    window->show();
    attach(options);
    ASSERT_TRUE(waitFor([&] {
      // A Sorvi's read ends in its firmware check rather than in status 4.
      return (usb().statusCode == 4 || commandCount(QStringLiteral("devrevision:0")) > 0) &&
             window->FlAdditionalMod == 0 && window->timer10.idle() && window->linkWindow.devicePageEnabled;
    }, 10000)) << usb().statusCode;
    window->OpeningUsbConfig();
    pageSet = window->familyPages.find(usb().deviceType)->pageSet();
    ASSERT_TRUE(selectPath(tabPath)) << shownTabPath(pageSet).join(QLatin1String(" > ")).toStdString() << " visible "
                                     << pageSet->isVisible() << " page " << int(usb().pageType) << " pending "
                                     << int(usb().pendingStartAction) << " status " << usb().statusCode << " "
                                     << prompts.texts.join('|').toStdString();
    window->AutoRequestTimer.stop();
    settle(100);
  }
  bool selectPath(const QStringList& tabPath) { return selectTabPath(pageSet, tabPath); }
  QStringList polledSoFar() const {
    QStringList asked;
    for (const QString& command : server->commands())
      if (kPolledRequests.contains(command)) asked << command;
    return asked;
  }
  // The replies to the polled requests since `from`.
  QStringList polledRepliesFrom(qsizetype from) const {
    QStringList replies;
    const QStringList all = server->replies();
    for (qsizetype at = from; at < all.size(); ++at)
      if (kPolledRequests.contains(all[at].section(QLatin1Char(':'), 0, 0), Qt::CaseInsensitive) ||
          all[at].startsWith(QLatin1String("gsmsignal:")) || all[at].startsWith(QLatin1String("servicemode:")) ||
          all[at].startsWith(QLatin1String("RTTEMP:")))
        replies << all[at];
    return replies;
  }
  template <typename Tab>
  Tab* tab(const char* name) const { return pageSet->findChild<Tab*>(QLatin1String(name)); }
  // Ticks the polling timer `ticks` times; after each, waits for what the tab must show.
  void tickAndSee(const PolledTabCase& c, int ticks, QStringList* seen) {
    const QWidget* shownTab = tab<QWidget>(c.tab);
    ASSERT_NE(shownTab, nullptr) << c.tab;
    for (int tick = 0; tick < ticks; ++tick) {
      const qsizetype asked = polledSoFar().size();
      const qsizetype replied = server->replies().size();
      window->AutoRequestTimer_Tick();
      ASSERT_TRUE(waitFor([&] {
        const QStringList replies = polledRepliesFrom(replied);
        return replies.size() >= c.requests.size() && c.shown(shownTab) == c.expected(replies);
      }, 5000)) << "tick " << tick << ": " << c.shown(shownTab).toStdString() << " after "
                << polledRepliesFrom(replied).join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(polledSoFar().size() - asked, c.requests.size()) << "tick " << tick;
      if (seen) *seen << c.shown(shownTab);
    }
  }

  QWidget* pageSet = nullptr;
};

class PolledTabTest : public LiveTabsSimTest, public ::testing::WithParamInterface<PolledTabCase> {};

TEST_P(PolledTabTest, TenTicksAskOnceEachShowTheValuesAndStopWhileLockedOrUnplugged) {
  const PolledTabCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(openOn(device(c.model, c.layoutIndex), c.path));
  const qsizetype before = polledSoFar().size();
  QStringList seen;
  ASSERT_NO_FATAL_FAILURE(tickAndSee(c, 10, &seen));
  QStringList expectedAsked;
  for (int tick = 0; tick < 10; ++tick) expectedAsked << c.requests;
  EXPECT_EQ(polledSoFar().mid(before), expectedAsked);
  if (c.changes) {
    EXPECT_GT(QSet<QString>(seen.begin(), seen.end()).size(), 1) << seen.join('|').toStdString();
  }
  // Every tick was answered, so the tab has nothing to complain of.
  EXPECT_EQ(tab<LiveTab>(c.tab)->statusLineText(), "");

  // A locked window asks nothing, though the timer keeps running.
  const qsizetype unlocked = polledSoFar().size();
  window->DevicePageStatus(false);
  for (int tick = 0; tick < 10; ++tick) window->AutoRequestTimer_Tick();
  settle(150);
  EXPECT_EQ(polledSoFar().size(), unlocked);
  window->DevicePageStatus(true);

  // Unplugged: nothing more is asked and the tick stops the timer.
  server->pullCable();
  ASSERT_TRUE(waitFor([&] { return !window->HidDeviceConnected(); }));
  window->AutoRequestTimer.start();
  for (int tick = 0; tick < 10; ++tick) window->AutoRequestTimer_Tick();
  EXPECT_FALSE(window->AutoRequestTimer.isActive());
  EXPECT_EQ(polledSoFar().size(), unlocked);
}

const QStringList kWirelessZones{"Zones", "Wireless Devices"};
const QStringList kManagement{"System", "Management"};
QString keypadColumns(const QWidget* tab) {
  const auto* grid = static_cast<const LiveGridTab*>(tab);
  return column(grid, 1) + QLatin1Char('|') + column(grid, 2);
}
QString keypadReplies(const QStringList& replies) {
  return afterKey(replies.value(0)) + QLatin1Char('|') + afterKey(replies.value(1));
}
QString temperatures(const QStringList& replies) {
  QStringList shown;
  for (const QString& value : afterKey(replies.value(0)).split(QLatin1Char(','))) shown << withUnit(value);
  return shown.join(QLatin1Char(','));
}
QString serviceModeButton(const QWidget* tab) {
  return static_cast<const ManagementTab*>(tab)->serviceModeButton()->text();
}
QString serviceModeOffered(const QStringList& replies) {
  return afterKey(replies.value(0)).startsWith(QLatin1String("off")) ? QStringLiteral("Enable Service Mode")
                                                                      : QStringLiteral("Disable Service Mode");
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, PolledTabTest,
    ::testing::Values(
        PolledTabCase{"NorvelWirelessZones", "Norvel", 9, kWirelessZones, {"zstatus"}, "panelWirelessZones",
                      gridColumn, zoneStates},
        PolledTabCase{"NorvelKeyboards", "Norvel", 9, {"Peripheral Devices", "Keyboards"},
                      {"ubrinstatus", "taskelstatus"}, "panelPeripheralKeypads", keypadColumns, keypadReplies},
        PolledTabCase{"NorvelTemperatureSensors", "Norvel", 9, {"Peripheral Devices", "Temperature Sensors"},
                      {"gettemps"}, "norvelTemperatureSensors",
                      [](const QWidget* t) { return column(static_cast<const LiveGridTab*>(t), 1); }, temperatures},
        PolledTabCase{"NorvelServiceMode", "Norvel", 9, kManagement, {"getservicemodestatus"}, "norvelManagement",
                      serviceModeButton, serviceModeOffered, false},
        PolledTabCase{"MavrelWirelessZones", "Mavrel", 7, kWirelessZones, {"zstatus"}, "panelWirelessZones",
                      gridColumn, zoneStates},
        PolledTabCase{"MavrelZoneKeyboards", "Mavrel", 7, {"Zones", "Keyboards"}, {"ubrinstatus", "taskelstatus"},
                      "panelZoneKeypads", keypadColumns, keypadReplies},
        PolledTabCase{"SorviWirelessZones", "Sorvi", 7, kWirelessZones, {"zstatus"}, "unitWirelessZones",
                      gridColumn, zoneStates},
        PolledTabCase{"SorviTemperature", "Sorvi", 7, {"Peripheral Devices", "Temperature Sensor"}, {"Temp"},
                      "temperatureSensorTab",
                      [](const QWidget* t) { return static_cast<const TemperatureSensorTab*>(t)->valueText(); },
                      [](const QStringList& r) { return withUnit(afterKey(r.value(0))); }},
        PolledTabCase{"SorviServiceMode", "Sorvi", 7, kManagement, {"getservicemodestatus"}, "sorviManagement",
                      serviceModeButton, serviceModeOffered, false},
        PolledTabCase{"ZelkoGsmSignal", "Zelko", 11, {"System", "Advanced", "Voice Calls Settings"},
                      {"GetGSMsigmal"}, "zelkoGsmSignal", valueOf,
                      [](const QStringList& r) { return afterKey(r.value(0)); }},
        PolledTabCase{"ZelkoModuleStatus", "Zelko", 11, {"System", "System Parameters"}, {"msstatus"},
                      "zelkoModuleStatus", valueOf, [](const QStringList& r) { return afterKey(r.value(0)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- garbage and silence after good answers

class BadPolledRepliesTest : public LiveTabsSimTest {
 protected:
  const PolledTabCase zones{"NorvelWirelessZones", "Norvel", 9, kWirelessZones, {"zstatus"}, "panelWirelessZones",
                            gridColumn, zoneStates};
  int errorLinesNaming(const char* key) const {
    QFile log(ErrorLog::fileNameFor(QDate::currentDate()));
    if (!log.open(QIODevice::ReadOnly)) return 0;
    int lines = 0;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
      lines += line.contains(QLatin1String(key));
    return lines;
  }
  // A Norvel's zones tab that got two good answers; then the device misbehaves so.
  void twoGoodAnswersThen(const char* misbehaviour) {
    sim::Options options = model("Norvel", 9);
    options.live.polled = QLatin1String(misbehaviour);
    options.live.polledWellFirst = 2;
    ASSERT_NO_FATAL_FAILURE(openOn(options, kWirelessZones));
    ASSERT_NO_FATAL_FAILURE(tickAndSee(zones, 2, nullptr));
    grid = tab<LiveGridTab>("panelWirelessZones");
    good = grid->shownRows();
    ASSERT_FALSE(good.isEmpty());
  }
  void tickWithoutWaiting(int ticks) {
    for (int tick = 0; tick < ticks; ++tick) {
      window->AutoRequestTimer_Tick();
      settle(60);
    }
  }
  LiveGridTab* grid = nullptr;
  QList<QStringList> good;
};

TEST_F(BadPolledRepliesTest, GarbageKeepsTheRowsAndSaysSoLoggingOnceForTheRun) {
  ASSERT_NO_FATAL_FAILURE(twoGoodAnswersThen("garbage"));
  const int logged = errorLinesNaming("zstatus:");
  tickWithoutWaiting(4);
  ASSERT_TRUE(waitFor([&] { return grid->statusLineText() == QLatin1String("Device reply not understood."); }));
  EXPECT_EQ(grid->shownRows(), good);
  EXPECT_EQ(errorLinesNaming("zstatus:"), logged + 1);
}

TEST_F(BadPolledRepliesTest, SilenceKeepsTheRowsAndSaysSoAfterThreeTicks) {
  ASSERT_NO_FATAL_FAILURE(twoGoodAnswersThen("silent"));
  tickWithoutWaiting(2);
  EXPECT_EQ(grid->statusLineText(), "");
  tickWithoutWaiting(1);
  EXPECT_EQ(grid->statusLineText(), "No answer from the device.");
  EXPECT_EQ(grid->shownRows(), good);
}

// ---- the wireless grid's size after a new read

TEST_F(LiveTabsSimTest, ANewReadMakesTheWirelessGridUnknownAgain) {
  sim::Options options = model("Mavrel", 7);
  options.live.wirelessZones = 0;
  ASSERT_NO_FATAL_FAILURE(openOn(options, kWirelessZones));
  window->AutoRequestTimer_Tick();
  ASSERT_TRUE(waitFor([&] { return window->sharedReplies->values(kUsbConnection).wirelessZones == 0; }));
  // "zstatus:0": the Mavrel's row asks no more.
  const qsizetype asked = polledSoFar().size();
  window->AutoRequestTimer_Tick();
  settle(100);
  EXPECT_EQ(polledSoFar().size(), asked);
  // Read again: the grid's size is unknown, and the row asks once more.
  usb().statusCode = 0;
  ASSERT_TRUE(window->transfer->requestDump(3000));
  ASSERT_TRUE(waitFor([&] { return !window->sharedReplies->values(kUsbConnection).wirelessZones.has_value(); }));
  ASSERT_TRUE(waitFor([&] {
    return usb().statusCode == 4 && window->FlAdditionalMod == 0 && window->linkWindow.devicePageEnabled;
  }));
  ASSERT_TRUE(selectPath(kWirelessZones));
  window->AutoRequestTimer.stop();
  window->AutoRequestTimer_Tick();
  EXPECT_TRUE(waitFor([&] { return polledSoFar().size() == asked + 1; }, 3000));
}

}  // namespace
