// The PIR units' own commands beyond the dump, the write and the busy check.
#include "device_logic.h"

namespace sim {

DeviceLogic::Outcome DeviceLogic::pirCommand(const QByteArray& command) {
  // Only the Sorvi is asked whether it can take a write now.
  if (command == "getptstatus" && model_.word == "SORVI") return {{"getptstatus:1\r\n"}};
  return {};
}

}  // namespace sim
