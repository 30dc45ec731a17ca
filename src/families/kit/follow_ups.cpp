#include "families/kit/follow_ups.h"

#include "core/prompts.h"
#include "core/status_codes.h"
#include "link/identification.h"

namespace {
// The Sorvi layouts whose firmware is checked automatically after a read.
constexpr int kSorviFeatureLayout = 5;
constexpr int kSorviCheckedFromLayout = 7;
}  // namespace

FollowUpChains::FollowUpChains(FamilyLink& link, int& FlAdditionalMod, int& FlAddingTempSensor,
                               bool& IsAutoCheckFwRequered, Host host)
    : link_(link), FlAdditionalMod_(FlAdditionalMod), FlAddingTempSensor_(FlAddingTempSensor),
      IsAutoCheckFwRequered_(IsAutoCheckFwRequered), host_(std::move(host)) {
  for (const int unit : {int(DeviceTavel), int(DeviceUlmar), int(DeviceSorvi)})
    add(unit, {[this] { pirStep(); }, [this] { endChain(); }});
}

void FollowUpChains::timer10_Tick() {
  if (FlAddingTempSensor_ == kAddingTemperatureSensor) {
    temperatureSensorNotAdded();
    return;
  }
  if (FlAdditionalMod_ == 0) {
    noReply();
    return;
  }
  if (const Chain* chain = running()) {
    chain->step();
    return;
  }
  // A family with no chain of its own has nothing to follow up: the chain ends, and timer10 is
  // the reply watchdog again rather than ticking on with nothing to run.
  endChain();
}

const FollowUpChains::Chain* FollowUpChains::running() const {
  if (FlAdditionalMod_ == 0) return nullptr;
  auto chain = chains_.find(link_.usb().deviceType);
  return chain == chains_.end() ? nullptr : &chain->second;
}

bool FollowUpChains::lanAwaited() const {
  const Chain* chain = running();
  return chain && chain->awaitsLan();
}

void FollowUpChains::finish() {
  if (const Chain* chain = running()) chain->finish();
}

void FollowUpChains::endChain() {
  FlAdditionalMod_ = 0;
  link_.timers().timer10.end();
}

// The PIR units' chain after a read: the wireless module's state, then its revision; a Sorvi's
// firmware check is due after the first read of each connection.
void FollowUpChains::pirStep() {
  switch (FlAdditionalMod_) {
    case 1:
      FlAdditionalMod_ = 2;
      if (!link_.send(QByteArrayLiteral("rfmasterstatus\r"))) FlAdditionalMod_ = 0;
      return;
    case 2:
      FlAdditionalMod_ = 0;
      if (link_.send(QByteArrayLiteral("devrevision:0\r"))) link_.timers().timer10.end();
      autoFirmwareCheck();
      return;
    default:
      // A step the chain does not have would tick on for ever: the chain ends.
      endChain();
      return;
  }
}

void FollowUpChains::autoFirmwareCheck() {
  const ConnectionRecord& usb = link_.usb();
  if (usb.deviceType != DeviceSorvi || !IsAutoCheckFwRequered_) return;
  const bool checked = (usb.layoutIndex == kSorviFeatureLayout && usb.featureLevel != 0) ||
                       usb.layoutIndex >= kSorviCheckedFromLayout;
  if (checked && host_.RunFwUpdateManager)
    host_.RunFwUpdateManager(QStringLiteral("SORVI"), QString::fromLatin1(usb.firmwareText), true);
  IsAutoCheckFwRequered_ = false;
}

// The sensor window got no answer: the sensors are read again to show what the device holds.
void FollowUpChains::temperatureSensorNotAdded() {
  link_.timers().timer10.end();
  FlAddingTempSensor_ = 0;
  prompts().showMessage(host_.text("tempSensorNotAdded_str", "Failed to add new temperature sensor."),
                        host_.text("information_str", "Information"), Prompts::Icon::Information);
  link_.block.connections[host_.SelectedDevicePage()].readingMode = ReadingFull;
  link_.transfer.requestDump(kTemperatureRereadMs);
}

void FollowUpChains::noReply() {
  link_.timers().timer10.end();
  prompts().showMessage(host_.text("deviceNotResponding_str",
                                   "Failed to read/write data to device: Device is not responding."),
                        host_.text("error_str", "Error"), Prompts::Icon::Error);
  link_.usb().setStatus(StatusCode::NothingToReport);
  // Whatever was being read, nothing of it may reach the next transfer.
  if (host_.disposeLogReader) host_.disposeLogReader();
  if (afterNoReply_) afterNoReply_();
}
