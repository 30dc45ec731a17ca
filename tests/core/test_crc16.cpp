/*
 * Checks crc_16 against fixed reference values, one named case for each input, from no bytes at
 * all to a block of 65535. Each case passes its whole input in a single call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/crc16.h"

namespace {

struct CrcCase {
  const char* name;
  std::vector<uint8_t> data;
  uint16_t expected;
};

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The cast keeps the low 8 bits, so the sequence wraps: step 7 and offset 3 give 3, 10, 17 and, at
// index 37, 262 - 256 = 6.
std::vector<uint8_t> counting(std::size_t count, int step, int offset) {
  std::vector<uint8_t> data(count);
  for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(i * step + offset);
  return data;
}

// Expected values come from the textbook MSB-first formulation (polynomial 0x8005 with input and
// output reflected), not from the routine under test.
class Crc16Arc : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc16Arc, MatchesTheReferenceValue) {
  EXPECT_EQ(crc_16(GetParam().data), GetParam().expected);
}

// Empty input and a single zero byte both give 0, since the register starts at 0 and zeros leave
// it there.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Crc16Arc,
    ::testing::Values(CrcCase{"CheckValue", bytesOf("123456789"), 0xBB3D},
                      CrcCase{"Empty", {}, 0x0000},
                      CrcCase{"ZeroByte", {0x00}, 0x0000},
                      CrcCase{"AllOnesByte", {0xFF}, 0x4040},
                      CrcCase{"LetterA", bytesOf("A"), 0x30C0},
                      CrcCase{"Word", bytesOf("Tunewright"), 0x8C1B},
                      CrcCase{"EveryByteValue", counting(256, 1, 0), 0xBAD3},
                      CrcCase{"LongestBlock", counting(65535, 7, 3), 0x229F}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
