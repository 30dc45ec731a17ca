/*
 * Converts between the texts of the page controls and the bytes behind them. The output option
 * goes both ways: outputModeOf takes the mode out of a byte, and GetOutputOption finds it again by
 * comparing a text with outputModeText for each mode, so both directions need the same set of
 * texts.
 */
#include "core/control_values.h"

namespace {
bool isCBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}
}  // namespace

uint8_t byteFromDecimalText(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && isCBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    negative = text[at] == u'-';
    ++at;
  }
  unsigned lowBits = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
    lowBits = (lowBits * 10 + static_cast<unsigned>(text[at].unicode() - u'0')) & 0xFFu;
  // A minus sign takes the two's complement of the byte: "-1" gives 255. "-256" leaves lowBits 0,
  // and the mask turns 0x100 back into 0.
  return static_cast<uint8_t>(negative ? (0x100u - lowBits) & 0xFFu : lowBits);
}

std::optional<OutputMode> outputModeOf(uint8_t value) {
  const int mode = (value >> 1) & 0x03;
  if (mode == 3) return std::nullopt;
  return static_cast<OutputMode>(mode);
}

QString outputModeText(OutputMode mode, const OutputModeTexts& texts) {
  switch (mode) {
    case OutputMode::TurnOn: return texts.turnOn;
    case OutputMode::TurnOff: return texts.turnOff;
    case OutputMode::Toggle: return texts.toggle;
  }
  return texts.turnOn;
}

uint8_t GetOutputOption(const QString& state, const OutputModeTexts& texts) {
  // The first match wins, so texts that are equal read back as the earlier mode.
  for (const OutputMode mode : {OutputMode::TurnOn, OutputMode::TurnOff, OutputMode::Toggle})
    if (state == outputModeText(mode, texts)) return static_cast<uint8_t>(static_cast<int>(mode) << 1);
  return 0;
}

uint8_t outputOptionByte(const QString& modeText, bool enabled, const OutputModeTexts& texts) {
  return GetBytes(GetOutputOption(modeText, texts), enabled);
}
