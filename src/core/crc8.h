#pragma once

// The one CRC-8 of the devices (the 1-Wire kind: polynomial x^8 + x^5 + x^4 + 1, reflected 0x8C,
// start 0, no final XOR). It guards user records, log records and voice slot headers. Header-only
// so that every room that reads those formats computes it with this one routine.

#include <cstddef>
#include <cstdint>
#include <span>

// One byte of the running CRC, as the older list pages feed a record byte by byte.
constexpr uint8_t crc_ibutton_update(uint8_t crc, uint8_t data) {
  crc ^= data;
  for (int bit = 0; bit < 8; ++bit)
    crc = (crc & 1) ? uint8_t((crc >> 1) ^ 0x8C) : uint8_t(crc >> 1);
  return crc;
}

constexpr uint8_t crc8(std::span<const uint8_t> data) {
  uint8_t crc = 0;
  for (uint8_t byte : data) crc = crc_ibutton_update(crc, byte);
  return crc;
}
