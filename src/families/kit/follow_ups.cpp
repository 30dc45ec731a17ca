#include "families/kit/follow_ups.h"

#include "core/prompts.h"
#include "core/status_codes.h"

namespace {
constexpr int kUserDataRead = 13;
}  // namespace

FollowUpChains::FollowUpChains(FamilyLink& link, int& FlAdditionalMod, int& FlAddingTempSensor, Host host)
    : link_(link), FlAdditionalMod_(FlAdditionalMod), FlAddingTempSensor_(FlAddingTempSensor),
      host_(std::move(host)) {}

void FollowUpChains::timer10_Tick() {
  if (FlAddingTempSensor_ == kAddingTemperatureSensor) {
    temperatureSensorNotAdded();
    return;
  }
  if (FlAdditionalMod_ == 0) {
    noReply();
    return;
  }
  auto chain = chains_.find(link_.usb().deviceType);
  if (chain != chains_.end()) {
    chain->second();
    return;
  }
  // A family with no chain of its own has nothing to follow up: the chain ends, and timer10 is
  // the reply watchdog again rather than ticking on with nothing to run.
  FlAdditionalMod_ = 0;
  link_.timers().timer10.stop();
}

// The sensor window got no answer: the sensors are read again to show what the device holds.
void FollowUpChains::temperatureSensorNotAdded() {
  link_.timers().timer10.stop();
  FlAddingTempSensor_ = 0;
  prompts().showMessage(host_.text("tempSensorNotAdded_str", "Failed to add new temperature sensor."),
                        host_.text("information_str", "Information"), Prompts::Icon::Information);
  link_.block.connections[host_.SelectedDevicePage()].readingMode = ReadingFull;
  link_.transfer.requestDump(kTemperatureRereadMs);
}

void FollowUpChains::noReply() {
  link_.timers().timer10.stop();
  prompts().showMessage(host_.text("deviceNotResponding_str",
                                   "Failed to read/write data to device: Device is not responding."),
                        host_.text("error_str", "Error"), Prompts::Icon::Error);
  link_.usb().setStatus(StatusCode::NothingToReport);
  const int action = link_.state().FlagReadOrWrite;
  if ((action == HidAction::ReadLog || action == kUserDataRead) && host_.disposeLogReader)
    host_.disposeLogReader();
}
