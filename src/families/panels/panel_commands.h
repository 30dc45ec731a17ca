#pragma once

#include "families/kit/family_engine.h"
#include "families/panels/panel_family.h"

// The commands of the panel pages' buttons over the USB link: the system log's read and clear
// and the LAN module's refresh. Each asks whether the device is linked first.
class PanelPageCommands {
 public:
  static constexpr int kLogWatchdogMs = 10000;
  static constexpr int kLanWatchdogMs = 1000;

  PanelPageCommands(FamilyLink& link, PanelTimers timers, PanelHost& host)
      : link_(link), timers_(timers), host_(host) {}

  void button103_Click();  // read the system log
  void button118_Click();  // clear it
  void button6_Click();    // the LAN module's state

 private:
  bool linked();
  void sendWithWatchdog(const QByteArray& command, int action, int watchdogMs);

  FamilyLink& link_;
  PanelTimers timers_;
  PanelHost& host_;
};
