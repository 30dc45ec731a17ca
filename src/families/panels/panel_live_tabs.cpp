// The panels' live-status tabs: what the attached Norvel or Mavrel reports, on the pages its
// polling rows and shared replies name.
#include <QTabWidget>

#include "families/panels/panel_pages.h"

// Builds the live views first, then groups them into pages and records each page's panels in
// pagesOf_. Norvel and Mavrel share the same widgets; showLivePagesOf later narrows the Zones and
// Peripheral Devices groups to what the shown panel has.
void PanelPageSet::addLivePages() {
  LiveViews& live = live_;
  live.wirelessZones = wirelessZonesTab("panelWirelessZones");
  live.zoneKeypads = keypadsTab("panelZoneKeypads");
  live.peripheralKeypads = keypadsTab("panelPeripheralKeypads");
  live.temperatures = temperatureSensorsTab("norvelTemperatureSensors");
  live.wirelessManagement = wirelessModuleTab("panelWirelessManagement");
  live.thermostat = wirelessModuleTab("norvelThermostatOptions");
  live.management = new ManagementTab("norvelManagement");
  live.lan = new LanSettingsTab("norvelLanSettings");
  live.cloud = new CloudServicesTab("panelCloudServices");
  // showLive walks this list, so a view left out of it would be built and shown but never given
  // values.
  live.all = {live.wirelessZones, live.zoneKeypads, live.peripheralKeypads, live.temperatures,
              live.wirelessManagement, live.thermostat, live.management, live.lan, live.cloud};
  connect(live.management, &ManagementTab::serviceModeClicked, this, &PanelPageSet::serviceModeClicked);
  connect(live.lan, &LanSettingsTab::refreshClicked, this, &PanelPageSet::refreshLan);

  live.zones = new LiveTabGroup("panelZonesPage");
  live.zones->add(live.wirelessZones, "Wireless Devices");
  live.zones->add(live.zoneKeypads, "Keyboards");
  // Runs once the two live tabs are in, so the eight zone grids follow them in the tab order.
  zoneGridsOf(live.zones);
  live.peripherals = new LiveTabGroup("panelPeripheralDevices");
  live.peripherals->add(live.peripheralKeypads, "Keyboards");
  live.peripherals->add(live.temperatures, "Temperature Sensors");
  // This group and the System one stay local: they are shown or hidden whole through pagesOf_, so
  // showLivePagesOf never has to reach into them.
  auto* control = new LiveTabGroup("norvelControlScheduler");
  control->add(live.thermostat, "Thermostat Options");
  auto* system = new LiveTabGroup("norvelSystem");
  system->add(live.management, "Management");
  system->add(live.lan, "LAN Settings");

  const std::vector<Panel> both{Panel::Norvel, Panel::Mavrel};
  const std::vector<Panel> norvel{Panel::Norvel};
  const std::tuple<QWidget*, const char*, std::vector<Panel>> pages[] = {
      {live.zones, "Zones", both},
      {live.peripherals, "Peripheral Devices", both},
      {live.wirelessManagement, "Wireless Device Management", both},
      {control, "Control / Scheduler", norvel},
      {system, "System", norvel},
      {live.cloud, "Cloud Services", both}};
  for (const auto& [page, caption, owners] : pages) {
    addLiveTab(tabControl9_, page, caption);
    pagesOf_[page] = owners;
  }
}

// The Mavrel has neither the Norvel's zone grids nor its temperature sensors and LAN server.
void PanelPageSet::showLivePagesOf(Panel panel) {
  const bool norvel = panel == Panel::Norvel;
  LiveViews& live = live_;
  std::vector<QWidget*> zonePages{live.wirelessZones, live.zoneKeypads};
  // The grids are found by elimination: a tab that is neither live view counts as a Norvel page.
  // With the eight grids the list grows from two pages to ten, and a further tab added to the
  // group would be hidden for the Mavrel without a change here.
  if (norvel)
    for (int at = 0; at < live.zones->tabs()->count(); ++at)
      if (QWidget* page = live.zones->tabs()->widget(at); page != live.wirelessZones && page != live.zoneKeypads)
        zonePages.push_back(page);
  live.zones->showOnly(zonePages);
  live.peripherals->showOnly(norvel ? std::vector<QWidget*>{live.peripheralKeypads, live.temperatures}
                                    : std::vector<QWidget*>{live.peripheralKeypads});
  live.cloud->setLanChoiceShown(norvel);
}

// Tabs hidden for the current panel get the values too, so their content does not depend on which
// panel is shown.
void PanelPageSet::showLive(const LiveValues& values) {
  for (LiveTab* tab : live_.all) tab->showValues(values);
}
