#pragma once

#include <cstdint>

// Small helpers of the remote side.
namespace Pagalbines {
// Two hex digit characters to one byte: each character's code less 48, less 7 more when that
// exceeds 9, its low four bits kept; the first character is the high nibble. Any other
// character gives some nibble and no error, as the devices' hex text is read everywhere.
constexpr uint8_t StrHexToInt(const char* two) {
  const auto nibble = [](char c) {
    int value = static_cast<unsigned char>(c) - 48;
    if (value > 9) value -= 7;
    return value & 0x0F;
  };
  return static_cast<uint8_t>(nibble(two[0]) << 4 | nibble(two[1]));
}
}  // namespace Pagalbines
