#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

#include <QString>

// The values the page controls show and take back: single bits of an image record, a byte typed
// as decimal text, and the output option byte of the controllers' outputs. Pure: the widget side
// is in the shell's control binders.

// A bit outside the value's width is never set, and setting one leaves the value as it is.
template <std::unsigned_integral T>
constexpr bool bitIsSet(T value, int bit) {
  return bit >= 0 && bit < static_cast<int>(sizeof(T) * 8) && ((value >> bit) & 1u) != 0;
}

template <std::unsigned_integral T>
constexpr T withBit(T value, int bit, bool set) {
  if (bit < 0 || bit >= static_cast<int>(sizeof(T) * 8)) return value;
  const T mask = static_cast<T>(T{1} << bit);
  return set ? static_cast<T>(value | mask) : static_cast<T>(value & ~mask);
}

// buf with bit offset set when status is true, cleared otherwise.
constexpr uint8_t GetBits(uint8_t buf, bool status, int offset) {
  return withBit(buf, offset, status);
}
// buf with bit 0 set when status is true, cleared otherwise.
constexpr uint8_t GetBytes(uint8_t buf, bool status) { return GetBits(buf, status, 0); }

// The leading decimal number of a text as atoi reads it (leading blanks skipped, an optional
// sign, digits up to the first other character, 0 when there are none), cut to its low 8 bits.
// Computed modulo 256 throughout, so a number too long for any integer still gives its low bits.
uint8_t byteFromDecimalText(const QString& text);

// The output option byte: bit 0 output enabled, bits 1-2 the mode.
enum class OutputMode : uint8_t { TurnOn = 0, TurnOff = 1, Toggle = 2 };

// The mode texts of the output combo boxes, in the English the text tables start from.
struct OutputModeTexts {
  QString turnOn = QStringLiteral("Turn ON");
  QString turnOff = QStringLiteral("Turn OFF");
  QString toggle = QStringLiteral("TOGGLE");
};

// The mode in bits 1-2; none for the unused value 3, which leaves the combo box as it is.
std::optional<OutputMode> outputModeOf(uint8_t value);
QString outputModeText(OutputMode mode, const OutputModeTexts& texts = {});

// The combo box text as the mode already in bits 1-2: turn-on 0, turn-off 2, toggle 4; any other
// text 0.
uint8_t GetOutputOption(const QString& state, const OutputModeTexts& texts = {});

// The whole output byte of a section: the mode of the combo text and the enabled bit.
uint8_t outputOptionByte(const QString& modeText, bool enabled, const OutputModeTexts& texts = {});
