#pragma once

#include <QObject>

#include <vector>

#include "families/kit/live_status_tabs.h"
#include "families/kit/unit_page_set.h"

// The live-status tabs of the models on the unit page set: the PIR units' wireless, zone,
// temperature, service-mode and cloud tabs, and the Dunvi's and Feskal's cloud tab. One set of
// tabs serves every model, since only one model is on screen at a time.
class UnitLiveTabs : public QObject {
  Q_OBJECT

 public:
  UnitLiveTabs();
  ~UnitLiveTabs() override;

  // The model's live tabs, after its configuration page.
  std::vector<UnitPageSet::Tab> tabsFor(int deviceType) const;
  void showLive(const LiveValues& values);
  ManagementTab& management() const { return *management_; }
  CloudServicesTab& cloudServices() const { return *cloud_; }

 Q_SIGNALS:
  void serviceModeClicked();

 private:
  UnitPageSet::Tab tab(QWidget* page) const;

  LiveValueTab* wirelessManagement_;
  LiveGridTab* wirelessZones_;
  TemperatureSensorTab* temperature_;
  ManagementTab* management_;
  CloudServicesTab* cloud_;
  LiveTabGroup* zones_;
  LiveTabGroup* peripherals_;
  LiveTabGroup* system_;
  std::vector<LiveTab*> all_;
};
