#pragma once

#include <cstdint>

// The byte written as two hex digit characters at data[0] and data[1], as the serial families and
// the reply parsers read hex text. "0".."9", "A".."F" and "a".."f" give their values; any other
// character gives some value from 0 to 15 and no error, which the callers rely on.
constexpr uint8_t StrHexToInt(const char* data) {
  const auto nibble = [](char c) {
    int value = static_cast<unsigned char>(c) - 48;
    if (value > 9) value -= 7;
    return value & 0x0F;
  };
  return static_cast<uint8_t>(nibble(data[0]) * 16 + nibble(data[1]));
}
