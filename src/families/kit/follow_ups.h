#pragma once

#include <QString>

#include <functional>
#include <map>

#include "families/kit/family_engine.h"

// timer10, the USB link's reply watchdog and the carrier of the families' follow-up chains.
// While FlAdditionalMod is 0 a tick means the awaited reply did not come; otherwise it runs one
// step of the chain of the USB device's family, or ends the chain of a family without one. The
// PIR units' chain is kept here; the panels and communicators add theirs.
class FollowUpChains {
 public:
  using Step = std::function<void()>;
  struct Chain {
    Step step;    // one tick
    Step finish;  // ends the chain in its own status
    // Whether the chain's step of the moment waits for the LAN module's answer.
    std::function<bool()> awaitsLan = [] { return false; };
  };
  struct Host {
    std::function<int()> SelectedDevicePage;
    std::function<void()> disposeLogReader;  // the log reader of a read that got no answer
    std::function<QString(const char* name, const char* english)> text;
    std::function<bool(const QString& device, const QString& firmware, bool automatic)> RunFwUpdateManager;
  };
  static constexpr int kTemperatureRereadMs = 2000;
  static constexpr int kAddingTemperatureSensor = 4;

  FollowUpChains(FamilyLink& link, int& FlAdditionalMod, int& FlAddingTempSensor,
                 bool& IsAutoCheckFwRequered, Host host);

  void add(int deviceType, Chain chain) { chains_[deviceType] = std::move(chain); }
  // Run after the watchdog's no-reply outcome, for whoever waited on it as well.
  void onNoReply(Step step) { afterNoReply_ = std::move(step); }
  void timer10_Tick();

  // Whether a chain of the USB device runs and waits for the LAN module's answer.
  bool lanAwaited() const;
  // Ends the USB device's running chain the way its last step would.
  void finish();

 private:
  const Chain* running() const;
  void pirStep();
  void autoFirmwareCheck();
  void endChain();
  void temperatureSensorNotAdded();
  void noReply();

  FamilyLink& link_;
  int& FlAdditionalMod_;
  int& FlAddingTempSensor_;
  bool& IsAutoCheckFwRequered_;
  Host host_;
  std::map<int, Chain> chains_;
  Step afterNoReply_;
};
