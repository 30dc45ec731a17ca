#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// A wireless device is named by four bytes, the first giving its kind. The tool shows and sends
// them as 8 upper-case hex digits, first byte first.
using RadioId = uint32_t;

QString radioIdText(RadioId id);
// Exactly 8 hex digits (either case, surrounding blanks ignored); nothing else is a radio ID.
std::optional<RadioId> parseRadioId(const QString& text);
inline uint8_t radioKind(RadioId id) { return uint8_t(id >> 24); }

// One stored wireless device inside a panel or PIR image: its radio ID, its supervision time and
// the parameter block of its kind.
struct RfSlotRecord {
  uint8_t radioId[4];          // first byte first: the kind
  uint8_t supervisionTime[2];  // high byte first
  uint8_t parameters[26];      // the kind's own parameters

  RadioId id() const {
    return RadioId(radioId[0]) << 24 | RadioId(radioId[1]) << 16 | RadioId(radioId[2]) << 8 | radioId[3];
  }
  void setId(RadioId id) {
    for (int at = 0; at < 4; ++at) radioId[at] = uint8_t(id >> (24 - 8 * at));
  }
  uint16_t supervision() const { return uint16_t(supervisionTime[0] << 8 | supervisionTime[1]); }
  void setSupervision(uint16_t units) {
    supervisionTime[0] = uint8_t(units >> 8);
    supervisionTime[1] = uint8_t(units);
  }
  // A slot whose ID is all zeros or all ones holds no device.
  bool empty() const { return id() == 0 || id() == 0xFFFFFFFFu; }
};
static_assert(sizeof(RfSlotRecord) == 32);
static_assert(offsetof(RfSlotRecord, radioId) == 0);
static_assert(offsetof(RfSlotRecord, supervisionTime) == 4);
static_assert(offsetof(RfSlotRecord, parameters) == 6);
