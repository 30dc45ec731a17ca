/*
 * Resets one connection's version details, or zeroes the entire state block, in place.
 */
#include "core/state_block.h"

#include <cstring>

void ResetDeviceInfo(buffer& block, int connection) {
  ConnectionRecord& record = block.connections[connection];
  record.versionKnown = 0;
  record.firmwareText[0] = '\0';
}

void clearStateBlock(buffer& block) {
  std::memset(static_cast<void*>(&block), 0, sizeof(block));
}
