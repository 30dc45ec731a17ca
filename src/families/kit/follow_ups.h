#pragma once

#include <functional>
#include <map>

#include "families/kit/family_engine.h"

// timer10, the USB link's reply watchdog and the carrier of the families' follow-up chains.
// While FlAdditionalMod is 0 a tick means the awaited reply did not come; otherwise it runs one
// step of the chain of the USB device's family, or ends the chain of a family without one.
class FollowUpChains {
 public:
  using Step = std::function<void()>;
  struct Host {
    std::function<int()> SelectedDevicePage;
    std::function<void()> disposeLogReader;  // the log reader of a read that got no answer
    std::function<QString(const char* name, const char* english)> text;
  };
  static constexpr int kTemperatureRereadMs = 2000;
  static constexpr int kAddingTemperatureSensor = 4;

  FollowUpChains(FamilyLink& link, int& FlAdditionalMod, int& FlAddingTempSensor, Host host);

  // A family's chain; one call is one step.
  void add(int deviceType, Step step) { chains_[deviceType] = std::move(step); }
  void timer10_Tick();

 private:
  void temperatureSensorNotAdded();
  void noReply();

  FamilyLink& link_;
  int& FlAdditionalMod_;
  int& FlAddingTempSensor_;
  Host host_;
  std::map<int, Step> chains_;
};
