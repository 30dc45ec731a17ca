#pragma once

// The device's side of the user database records and the voice slot headers: the 52- and 56-byte
// record images, their CRC-8, the hex chunks the device sends a record in, and the slot header.
// Written from the byte layout alone, so that it checks the tool's own code.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim::records {

using Bytes = std::vector<uint8_t>;

// CRC-8 of the 1-Wire kind, computed bit by bit with the feedback form the firmware uses.
uint8_t crc8(const Bytes& data, std::size_t count);

struct UserFields {
  std::string number;
  std::string name;
  uint8_t relay = 1;
  uint32_t schedulers = 0;
  int32_t validUntil = -1;
  int32_t ringCounter = -1;
  int32_t ringCounterStatus = -1;
  int32_t validFrom = -1;  // the 56-byte form only
};

// The 52-byte record with its last byte zero (as in the HID record command) or the CRC-8 of the
// 51 bytes before it (as where a record is stored whole).
Bytes userRecord52(const UserFields& fields, bool withCheckByte);
// The 56-byte record, always closed by its CRC-8.
Bytes userRecord56(const UserFields& fields);

// The record as the device sends it: (offset, upper-case hex of up to 16 bytes) chunks.
std::vector<std::pair<int, std::string>> hexChunks(const Bytes& record);

// The voice slot header: 4 bytes (count, marker 0x01, CRC-8) or 2 bytes (count only).
Bytes voiceHeader(uint16_t frameCount, int headerLength);

}  // namespace sim::records
