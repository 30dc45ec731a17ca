// The PIR units' and the controllers' own commands and notices beyond the dump, the write and
// the busy check.
#include "device_logic.h"

namespace sim {

DeviceLogic::Outcome DeviceLogic::pirCommand(const QByteArray& command) {
  // Only the Sorvi is asked whether it can take a write now.
  if (command == "getptstatus" && model_.word == "SORVI") return {{"getptstatus:1\r\n"}};
  return {};
}

// A controller that lost its clock says so right after it named itself.
DeviceLogic::Outcome DeviceLogic::withNotices(Outcome version) const {
  if (model_.family == Family::Controller && scenarioIs(kClockNotSet)) version.replies << "clocknotset\r\n";
  if (scenarioIs(kSimPin) && !simPinTaken_) version.replies << "SIM_PIN_ENTER\r\n";
  return version;
}

DeviceLogic::Outcome DeviceLogic::simPin(const QByteArray& entry) {
  if (simPinTaken_) return {{"EnterPin:OK\r\n"}};
  if (simPinWrong_ >= options_.simPinTries) return {{"ENTER_PUK\r\n"}};
  if (entry == options_.simPin.toLatin1() + ';') {
    simPinTaken_ = true;
    return {{"EnterPin:OK\r\n"}};
  }
  return {{++simPinWrong_ >= options_.simPinTries ? "WrongPin\r\nENTER_PUK\r\n" : "WrongPin\r\n"}};
}

}  // namespace sim
