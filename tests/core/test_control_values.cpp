/*
 * Pins down helpers that read and change single bits, turn decimal text into a byte, and pack an
 * output option into a byte with the enabled flag in bit 0 and the mode in bits 1 and 2. The tests
 * share no state and call the functions directly. The last one chains them: byte to mode, mode to
 * text, and text with flag back to the byte.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/control_values.h"

namespace {

TEST(ControlValues, BitsOfBytesAndWords) {
  struct Case {
    uint32_t value;
    int bit;
    bool set;
  };
  // Bits 32 and -1 lie outside the value and read as not set, even when all its bits are set.
  const Case cases[] = {{0x01, 0, true},        {0x01, 1, false},      {0x80, 7, true},
                        {0x80000000u, 31, true}, {0x7FFFFFFFu, 31, false}, {0xFFFFFFFFu, 32, false},
                        {0xFFFFFFFFu, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(bitIsSet(c.value, c.bit), c.set) << c.value << " bit " << c.bit;
  // For a uint8_t the width is 8, so bit 8 is already outside.
  EXPECT_FALSE(bitIsSet(uint8_t{0xFF}, 8));
}

TEST(ControlValues, SettingABitTouchesOnlyThatBit) {
  EXPECT_EQ(GetBits(0x00, true, 3), 0x08);
  EXPECT_EQ(GetBits(0xFF, false, 3), 0xF7);
  EXPECT_EQ(GetBits(0x08, true, 3), 0x08);
  EXPECT_EQ(GetBits(0x80, true, 7), 0x80);
  // GetBytes changes bit 0 only.
  EXPECT_EQ(GetBytes(0xF0, true), 0xF1);
  EXPECT_EQ(GetBytes(0xF1, false), 0xF0);
  EXPECT_EQ(withBit(uint32_t{0}, 31, true), 0x80000000u);
  EXPECT_EQ(withBit(0xFFFFFFFFu, 0, false), 0xFFFFFFFEu);
  // A bit beyond the value's width cannot be stored: the value stays as it was.
  EXPECT_EQ(GetBits(0x5A, true, 8), 0x5A);
  EXPECT_EQ(GetBits(0x5A, false, -1), 0x5A);
  EXPECT_EQ(withBit(0x12345678u, 40, true), 0x12345678u);
}

TEST(ControlValues, DecimalTextIsReadAsAtoiReadsItCutTo8Bits) {
  struct Case {
    const char* text;
    uint8_t expected;
  };
  // Reading stops at the first character that does not fit, so "- 5" and "0x1F" give 0. The result
  // wraps: 300 - 256 = 44, and -1 becomes 255.
  const Case cases[] = {
      {"0", 0},       {"7", 7},       {"255", 255},   {"256", 0},      {"300", 44},
      {"abc", 0},     {"", 0},        {"  42", 42},   {"\t\r\n 9", 9}, {"12abc", 12},
      {"+12", 12},    {"-1", 255},    {"-256", 0},    {"- 5", 0},      {"4 5", 4},
      {"0x1F", 0},    {"007", 7},
      // Longer than any integer: still its low 8 bits (10^20 mod 256 = 0, 10^20 + 5 ends in 5).
      {"100000000000000000000", 0}, {"100000000000000000005", 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(byteFromDecimalText(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(ControlValues, OutputModeOfBits1And2) {
  EXPECT_EQ(outputModeOf(0b000), OutputMode::TurnOn);
  EXPECT_EQ(outputModeOf(0b001), OutputMode::TurnOn);  // bit 0 is the enabled flag
  EXPECT_EQ(outputModeOf(0b010), OutputMode::TurnOff);
  EXPECT_EQ(outputModeOf(0b101), OutputMode::Toggle);
  // Bits 1 and 2 together give 3 here, which no mode uses.
  EXPECT_EQ(outputModeOf(0b110), std::nullopt);
  EXPECT_EQ(outputModeOf(0xF8), OutputMode::TurnOn);  // the other bits do not count
}

TEST(ControlValues, OutputOptionTextsGiveTheModeInBits1And2) {
  const OutputModeTexts english;
  EXPECT_EQ(outputModeText(OutputMode::TurnOn, english), "Turn ON");
  EXPECT_EQ(outputModeText(OutputMode::TurnOff, english), "Turn OFF");
  EXPECT_EQ(outputModeText(OutputMode::Toggle, english), "TOGGLE");
  EXPECT_EQ(GetOutputOption("Turn ON"), 0);
  EXPECT_EQ(GetOutputOption("Turn OFF"), 2);
  EXPECT_EQ(GetOutputOption("TOGGLE"), 4);
  // The match is case-sensitive, and text that matches nothing gives 0, the same value as "Turn
  // ON".
  EXPECT_EQ(GetOutputOption("toggle"), 0);
  EXPECT_EQ(GetOutputOption(""), 0);

  OutputModeTexts translated;
  translated.toggle = QStringLiteral("UMSCHALTEN");
  EXPECT_EQ(GetOutputOption("UMSCHALTEN", translated), 4);
  EXPECT_EQ(GetOutputOption("TOGGLE", translated), 0);
}

TEST(ControlValues, OutputSectionByteRoundTrips) {
  // 0 to 5 are the three modes with the flag off and on; 6 and 7 have no mode. For example, 5 is
  // "TOGGLE" (4) plus the flag (1).
  for (uint8_t value = 0; value < 6; ++value) {
    const auto mode = outputModeOf(value);
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(outputOptionByte(outputModeText(*mode), bitIsSet(value, 0)), value);
  }
}

}  // namespace
