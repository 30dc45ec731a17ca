#include "families/kit/unit_live_tabs.h"

#include <QVariant>

#include "link/identification.h"
#include "texts/texts.h"

namespace {
// A page that goes onto the unit page set keeps its English caption for the shown path.
template <typename Page>
Page* captioned(Page* page, const char* englishCaption) {
  setPathCaption(page, englishCaption);
  return page;
}
}  // namespace

UnitLiveTabs::UnitLiveTabs() {
  wirelessManagement_ = captioned(wirelessModuleTab("unitWirelessManagement"), "Wireless Device Management");
  wirelessZones_ = wirelessZonesTab("unitWirelessZones");
  temperature_ = new TemperatureSensorTab;
  management_ = new ManagementTab("sorviManagement");
  cloud_ = captioned(new CloudServicesTab("unitCloudServices"), "Cloud Services");
  all_ = {wirelessManagement_, wirelessZones_, temperature_, management_, cloud_};
  connect(management_, &ManagementTab::serviceModeClicked, this, &UnitLiveTabs::serviceModeClicked);
  zones_ = captioned(new LiveTabGroup("unitZones"), "Zones");
  zones_->add(wirelessZones_, "Wireless Devices");
  peripherals_ = captioned(new LiveTabGroup("unitPeripheralDevices"), "Peripheral Devices");
  peripherals_->add(temperature_, "Temperature Sensor");
  system_ = captioned(new LiveTabGroup("sorviSystem"), "System");
  system_->add(management_, "Management");
}

// The pages go to the page set when a model shows them; those never shown are still ours.
UnitLiveTabs::~UnitLiveTabs() {
  for (QWidget* page : std::initializer_list<QWidget*>{wirelessManagement_, zones_, peripherals_, system_, cloud_})
    if (!page->parent()) delete page;
}

UnitPageSet::Tab UnitLiveTabs::tab(QWidget* page) const {
  return {page, Texts::translate(page->property(kPathCaptionProperty).toString())};
}

std::vector<UnitPageSet::Tab> UnitLiveTabs::tabsFor(int deviceType) const {
  switch (deviceType) {
    case DeviceTavel: return {tab(zones_), tab(wirelessManagement_), tab(cloud_)};
    case DeviceUlmar: return {tab(zones_), tab(peripherals_), tab(wirelessManagement_), tab(cloud_)};
    case DeviceSorvi: return {tab(zones_), tab(peripherals_), tab(wirelessManagement_), tab(system_), tab(cloud_)};
    case DeviceDunvi: case DeviceFeskal: return {tab(cloud_)};
    default: return {};
  }
}

void UnitLiveTabs::showLive(const LiveValues& values) {
  for (LiveTab* tab : all_) tab->showValues(values);
}
