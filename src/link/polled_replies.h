#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <optional>

#include "link/shared_reply_values.h"

// The answers to the polling requests, each read into the rows or the value its tab shows. A
// count that disagrees with its list or passes its bound, a state word that is not letters, or a
// value past its length is refused whole.
struct PolledReply : SharedReplyValue {
  enum class Kind { Zones, UbrinKeypads, TaskelKeypads, Temperatures, WirelessModule, GsmSignal, ModuleStatus };
  Kind kind = Kind::Zones;
  QStringList rows;  // one a zone, keypad position or sensor; one for a single value
};

inline constexpr int kMaxWirelessZones = 64;
inline constexpr int kMaxStateLetters = 12;
inline constexpr int kKeypadPositions = 4;
inline constexpr int kMaxTemperatureSensors = 8;
inline constexpr int kMaxModuleStatus = 32;

std::optional<PolledReply> parsePolledReply(QByteArrayView reply);
