/*
 * Checks the helpers that clear the state block, reset a connection's version and copy text into
 * fixed-width fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/state_block.h"

TEST(StateBlock, ClearingZeroesEveryByteEvenAfterEarlierWrites) {
  auto block = std::make_unique<buffer>();
  // A non-zero fill first, so that any byte the clearing skips, padding included, is counted as
  // missing.
  std::memset(static_cast<void*>(block.get()), 0xA5, sizeof(buffer));
  clearStateBlock(*block);
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.get());
  EXPECT_EQ(std::count(bytes, bytes + sizeof(buffer), 0), static_cast<long>(sizeof(buffer)));
}

// Device type and layout index must survive, since only the version flag and its text are reset.
TEST(StateBlock, ResetDeviceInfoForgetsTheVersionOnly) {
  auto block = std::make_unique<buffer>();
  clearStateBlock(*block);
  ConnectionRecord& usb = block->connections[kUsbConnection];
  usb.deviceType = 14;
  usb.layoutIndex = 9;
  usb.versionKnown = 1;
  copyToField(usb.firmwareText, "1.2.3");
  ResetDeviceInfo(*block, kUsbConnection);
  EXPECT_EQ(usb.versionKnown, 0);
  EXPECT_STREQ(usb.firmwareText, "");
  EXPECT_EQ(usb.deviceType, 14);
  EXPECT_EQ(usb.layoutIndex, 9);
}

// The last byte is kept for the terminating zero: firmwareText holds 19 characters, adminCode 6. A
// null source empties the field.
TEST(StateBlock, FixedTextFieldsAreCutToTheirWidthLessOne) {
  ConnectionRecord record{};
  copyToField(record.firmwareText, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_STREQ(record.firmwareText, "ABCDEFGHIJKLMNOPQRS");
  copyToField(record.adminCode, "12345678");
  EXPECT_STREQ(record.adminCode, "123456");
  copyToField(record.adminCode, nullptr);
  EXPECT_STREQ(record.adminCode, "");
}
