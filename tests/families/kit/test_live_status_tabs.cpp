// The live-status tabs as the installer sees them: what each shows of the device's values, the
// grids following the device's count in place, and the captions that stay the polling rows' in
// any language.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

#include "families/kit/live_status_tabs.h"
#include "families/kit/tab_path.h"
#include "families/kit/unit_live_tabs.h"
#include "link/identification.h"
#include "texts/texts.h"

namespace {

// Sets the zone count from the list, so the two cannot disagree within a test.
LiveValues withZones(const QStringList& states) {
  LiveValues values;
  values.zoneStates = states;
  values.wirelessZones = int(states.size());
  return values;
}

// The first column is the zone's position counted from 1. Going from three zones to two removes
// the last row, and the item kept from the first call must still be the cell's item afterwards;
// rebuilt rows would be new items and could lose the installer's selection.
TEST(LiveGridTabTest, RowsFollowTheDevicesCountAndChangeInPlace) {
  std::unique_ptr<LiveGridTab> zones(wirelessZonesTab("zones"));
  // The tab is made without a parent, so the test has to delete it itself.
  zones->showValues(withZones({"ok", "alarm", "tamper"}));
  EXPECT_EQ(zones->shownRows(), (QList<QStringList>{{"1", "ok"}, {"2", "alarm"}, {"3", "tamper"}}));
  QTableWidgetItem* first = zones->grid()->item(0, 1);
  zones->showValues(withZones({"alarm", "alarm"}));
  EXPECT_EQ(zones->shownRows(), (QList<QStringList>{{"1", "alarm"}, {"2", "alarm"}}));
  EXPECT_EQ(zones->grid()->item(0, 1), first) << "a row is updated, not made again";
  zones->showValues(withZones({}));
  EXPECT_EQ(zones->grid()->rowCount(), 0);
}

// Row n joins entry n of both lists, so four entries in each make four rows, not eight. While one
// list is empty its column stays blank, as in {"1", "ok", ""}.
TEST(LiveGridTabTest, KeypadRowsPairBothKeypadKindsByPosition) {
  std::unique_ptr<LiveGridTab> keypads(keypadsTab("keypads"));
  LiveValues values;
  values.ubrinStates = {"ok", "none", "none", "none"};
  keypads->showValues(values);
  EXPECT_EQ(keypads->shownRows().value(0), (QStringList{"1", "ok", ""}));
  values.taskelStates = {"alarm", "none", "none", "none"};
  keypads->showValues(values);
  EXPECT_EQ(keypads->shownRows().value(0), (QStringList{"1", "ok", "alarm"}));
  EXPECT_EQ(keypads->shownRows().size(), 4);
}

// The value and the status line are kept apart: before the first values the tab shows "--", and a
// reply that was not understood fills the status line while "ready" stays as the last known state.
TEST(LiveTabTest, TheStatusLineSaysWhatTheValuesCannot) {
  std::unique_ptr<LiveValueTab> module(wirelessModuleTab("module"));
  EXPECT_EQ(module->valueText(), "--");
  LiveValues values;
  values.wirelessModule = QStringLiteral("ready");
  module->showValues(values);
  EXPECT_EQ(module->valueText(), "ready");
  EXPECT_EQ(module->statusLineText(), "");
  values.statusLine = QStringLiteral("Device reply not understood.");
  module->showValues(values);
  EXPECT_EQ(module->valueText(), "ready");
  EXPECT_EQ(module->statusLineText(), "Device reply not understood.");
}

struct LanCase {
  const char* name;
  // Changes the LAN part of freshly made values, so what a case does not set keeps its default.
  std::function<void(LiveValues::Lan&)> set;
  const char* status;
  const char* colour;  // of the status label
  const char* version;  // "" while the version labels are hidden
};

class LanSettingsTabTest : public ::testing::TestWithParam<LanCase> {};

TEST_P(LanSettingsTabTest, ShowsTheModulesStateInItsColourAndItsVersionOnlyWhenReported) {
  const LanCase& c = GetParam();
  LanSettingsTab tab("lan");
  LiveValues values;
  c.set(values.lan);
  tab.showValues(values);
  EXPECT_EQ(tab.statusText(), QLatin1String(c.status));
  EXPECT_TRUE(tab.findChild<QLabel*>("lanStatus")->styleSheet().contains(QLatin1String(c.colour)));
  EXPECT_EQ(tab.versionText(), QLatin1String(c.version));
  // The tab is not shown in the test, so isVisible() would be false for its labels whatever the
  // tab decided. isVisibleTo(&tab) tells whether the label would be visible if the tab were.
  EXPECT_EQ(tab.findChild<QLabel*>("lanDeviceLabel")->isVisibleTo(&tab), *c.version != '\0');
}

// statusKnown is separate from connected: with neither set the status stays blank, and with
// statusKnown alone it reads NOT CONNECTED. The colour is searched for as part of the style sheet,
// so the blank colour of the first case matches whatever is set there.
INSTANTIATE_TEST_SUITE_P(
    States, LanSettingsTabTest,
    ::testing::Values(LanCase{"NothingReportedYet", [](LiveValues::Lan&) {}, "", "", ""},
                      LanCase{"Connected",
                              [](LiveValues::Lan& lan) { lan.statusKnown = lan.connected = true; },
                              "CONNECTED", "green", ""},
                      LanCase{"NotConnected", [](LiveValues::Lan& lan) { lan.statusKnown = true; }, "NOT CONNECTED",
                              "firebrick", ""},
                      LanCase{"VersionReported",
                              [](LiveValues::Lan& lan) {
                                lan.statusKnown = lan.connected = lan.versionShown = true;
                                lan.version = QStringLiteral("Sivetra-ALARM  v2.3");
                              },
                              "CONNECTED", "green", "Sivetra-ALARM  v2.3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanSettingsTabTest, TheBoxesShowTheAddressesAndRefreshIsButtonSix) {
  LanSettingsTab tab("lan");
  LiveValues values;
  values.lan.dhcp = true;
  values.lan.ip = QStringLiteral("192.168.1.50");
  values.lan.secondaryDns = QStringLiteral("8.8.8.8");
  tab.showValues(values);
  EXPECT_TRUE(tab.dhcpTicked());
  EXPECT_EQ(tab.boxText("lanIp"), "192.168.1.50");
  EXPECT_EQ(tab.boxText("lanSecondaryDns"), "8.8.8.8");
  values.lan.ip.clear();  // an empty address empties its box
  tab.showValues(values);
  EXPECT_EQ(tab.boxText("lanIp"), "");
  int refreshed = 0;
  // The lambda runs within click(), so the count is already 1 on the next line. The button is
  // found by its object name, which therefore has to stay "button6".
  QObject::connect(&tab, &LanSettingsTab::refreshClicked, [&] { ++refreshed; });
  tab.findChild<QPushButton*>("button6")->click();
  EXPECT_EQ(refreshed, 1);
}

// The button names the state it would switch to, not the present one: with service mode off it
// reads "Enable Service Mode".
TEST(ManagementTabTest, TheButtonOffersTheOtherStateAndTheTimeoutBoxShowsSeconds) {
  ManagementTab tab("management");
  LiveValues values;
  tab.showValues(values);
  EXPECT_EQ(tab.serviceModeButton()->text(), "Enable Service Mode");
  values.serviceMode = true;
  values.lostTimeout = QStringLiteral("1");
  tab.showValues(values);
  EXPECT_EQ(tab.serviceModeButton()->text(), "Disable Service Mode");
  EXPECT_EQ(tab.lostTimeoutText(), "1");
  int clicked = 0;
  QObject::connect(&tab, &ManagementTab::serviceModeClicked, [&] { ++clicked; });
  tab.serviceModeButton()->click();
  EXPECT_EQ(clicked, 1);
}

// Two conditions have to hold together: setLanChoiceShown(true) and viaLanServer. The first check
// has the second without the first, the last has the first without the second, and both give no
// choice.
TEST(CloudServicesTabTest, TheLanChoiceIsOfferedOnlyWhereShownAndWhileTheModuleIsConnected) {
  CloudServicesTab tab("cloud");
  LiveValues values;
  values.tesselId = QStringLiteral("0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  values.viaLanServer = true;
  tab.showValues(values);
  EXPECT_EQ(tab.tesselIdText(), "0123 4567 89AB CDEF 0123 4567 89AB CDEF");
  EXPECT_FALSE(tab.lanChoiceOffered()) << "only the Norvel shows the choice";
  tab.setLanChoiceShown(true);
  EXPECT_TRUE(tab.lanChoiceOffered());
  values.viaLanServer = false;
  tab.showValues(values);
  EXPECT_FALSE(tab.lanChoiceOffered());
}

TEST(TemperatureSensorTabTest, ShowsTheValueWithItsUnitLabel) {
  TemperatureSensorTab tab;
  EXPECT_EQ(tab.valueText(), "--");
  LiveValues values;
  values.temperature = QStringLiteral("23 oC");
  tab.showValues(values);
  EXPECT_EQ(tab.valueText(), "23 oC");
  EXPECT_EQ(tab.findChild<QLabel*>("temperatureUnit")->text(), "oC");
}

// A translated caption is shown, yet the shown path keeps the English one the polling rows name.
TEST(LiveTabGroupTest, TheShownPathKeepsTheEnglishCaptionsInAnyLanguage) {
  // This changes the texts for the whole test program, so the defaults have to be loaded again at
  // the end or later tests would see the translated captions.
  Texts::readTranslationText(TextTable::Main, "liveSystem_str=Sistema\nliveManagement_str=Valdymas\n");
  {
    // The inner block destroys the widgets before the English texts are loaded again. system is
    // made with new and not deleted here: as a page of the tab widget it belongs to pages.
    QTabWidget pages;
    auto* system = new LiveTabGroup("system");
    system->add(new ManagementTab("management"), "Management");
    system->add(new LanSettingsTab("lan"), "LAN Settings");
    addLiveTab(&pages, system, "System");
    pages.show();
    EXPECT_EQ(pages.tabText(0), "Sistema");
    EXPECT_EQ(system->tabs()->tabText(0), "Valdymas");
    EXPECT_EQ(shownTabPath(&pages), (QStringList{"System", "Management"}));
    system->tabs()->setCurrentIndex(1);
    EXPECT_EQ(shownTabPath(&pages), (QStringList{"System", "LAN Settings"}));
  }
  Texts::loadTable(TextTable::Main, -1);  // the English defaults again
}

struct UnitTabsCase {
  int deviceType;
  QStringList captions;
};

class UnitLiveTabsTest : public ::testing::TestWithParam<UnitTabsCase> {};

// The captions are compared as a list, so a tab in the wrong place fails as well as a missing one.
TEST_P(UnitLiveTabsTest, EachModelGetsItsOwnLiveTabs) {
  UnitLiveTabs live;
  QStringList captions;
  for (const UnitPageSet::Tab& tab : live.tabsFor(GetParam().deviceType)) captions << tab.title;
  EXPECT_EQ(captions, GetParam().captions);
}

// The Jeltra case expects an empty list: a model without live tabs is a valid answer.
INSTANTIATE_TEST_SUITE_P(
    Models, UnitLiveTabsTest,
    ::testing::Values(UnitTabsCase{DeviceTavel, {"Zones", "Wireless Device Management", "Cloud Services"}},
                      UnitTabsCase{DeviceUlmar,
                                   {"Zones", "Peripheral Devices", "Wireless Device Management", "Cloud Services"}},
                      UnitTabsCase{DeviceSorvi,
                                   {"Zones", "Peripheral Devices", "Wireless Device Management", "System",
                                    "Cloud Services"}},
                      UnitTabsCase{DeviceDunvi, {"Cloud Services"}}, UnitTabsCase{DeviceFeskal, {"Cloud Services"}},
                      UnitTabsCase{DeviceJeltra, {}}));

}  // namespace
