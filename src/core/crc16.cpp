/*
 * Computes the checksum bit by bit, lowest bit first, without a table; empty data gives 0.
 */
#include "core/crc16.h"

uint16_t crc_16(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  for (const uint8_t byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
      const bool carry = (crc & 1u) != 0;
      crc >>= 1;
      if (carry) crc ^= 0xA001;
    }
  }
  return crc;
}
