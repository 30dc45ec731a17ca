/*
 * Checks the framed image that AddToBuffer and AddToBufferChar build and that GetFromBuffer and
 * GetFromBufferChar read back. Bytes 0 and 1 hold the offset where the fields end, big-endian; the
 * fields start at offset 2, and a two-byte sum of everything before it follows the last one. The
 * caller keeps the index: an accepted append moves it past the field but not past the checksum, so
 * the next append overwrites the old checksum. Case tables drive the exact bytes and the bounds,
 * single tests the round trip and the sum.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "core/image_fields.h"
#include "core/state_block.h"

namespace {

using Bytes = std::vector<uint8_t>;
struct Value32 {
  uint32_t value;
};
using Append = std::variant<Value32, Bytes>;

struct FrameCase {
  // Becomes the last part of the gtest name, so it must be unique in its list and hold only
  // letters, digits and underscores.
  const char* name;
  std::vector<Append> appends;
  Bytes expectedPrefix;  // the image from offset 0 up to and including the checksum
};

// The type held by the variant picks the writer. The index is a reference, so consecutive calls
// continue where the last field ended.
bool append(std::span<uint8_t> image, int& index, const Append& field) {
  if (const auto* value = std::get_if<Value32>(&field)) return AddToBuffer(image, index, value->value);
  const auto& bytes = std::get<Bytes>(field);
  // The count is one byte: 255 is the longest text a case can append at once, and a size of 256
  // would be cast to 0.
  return AddToBufferChar(image, index, bytes, static_cast<uint8_t>(bytes.size()));
}

class FramedImage : public ::testing::TestWithParam<FrameCase> {};

// Only the last state is compared, which also proves that earlier checksums are gone. In
// ValueThenTwoBytes the first append leaves 0x00 0x07 at offsets 6 and 7; the second puts its text
// there and the new sum 0x0207 at 8.
TEST_P(FramedImage, IsCompleteAfterEveryAppend) {
  std::vector<uint8_t> image(kImageSize, 0);
  int index = 2;
  for (const Append& field : GetParam().appends) ASSERT_TRUE(append(image, index, field));
  const Bytes& expected = GetParam().expectedPrefix;
  // For OneValue the index stops at 2 + 4 = 6, and the two checksum bytes make up the expected 8.
  EXPECT_EQ(index + 2, static_cast<int>(expected.size()));
  EXPECT_EQ(Bytes(image.begin(), image.begin() + static_cast<long>(expected.size())), expected);
  // Nothing behind the checksum is touched.
  EXPECT_EQ(image[expected.size()], 0);
}

// The parentheses matter: they ask for count copies of value, while braces would ask for a list of
// two elements.
Bytes repeated(std::size_t count, uint8_t value) { return Bytes(count, value); }

// Two blocks of 255 bytes of 0xFF end at 512: the sum 0x02 + 0x00 + 510 * 0xFF = 0x1FC04 is
// above 65,535 and only its low 16 bits are stored.
Bytes overflowingImage() {
  // The header is 512 as 0x02 0x00: it counts itself and the 510 text bytes, but not the checksum.
  Bytes image = {0x02, 0x00};
  image.insert(image.end(), 510, 0xFF);
  image.push_back(0xFC);
  image.push_back(0x04);
  return image;
}

// The checksum covers the header too: in BigEndianValue, 0x06 + 0x12 + 0x34 + 0x56 + 0x78 =
// 0x011A. An empty text leaves the index at 2 but still writes header and checksum.
INSTANTIATE_TEST_SUITE_P(
    Appends, FramedImage,
    ::testing::Values(
        FrameCase{"OneValue", {Value32{1}}, {0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x07}},
        FrameCase{"ValueThenTwoBytes",
                  {Value32{1}, Bytes{0xFF, 0xFF}},
                  {0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0x02, 0x07}},
        FrameCase{"BigEndianValue",
                  {Value32{0x12345678}},
                  {0x00, 0x06, 0x12, 0x34, 0x56, 0x78, 0x01, 0x1A}},
        FrameCase{"TextBetweenValues",
                  {Value32{0xA0B0C0D0}, Bytes{'a', 'b', 'c'}, Value32{7}},
                  {0x00, 0x0D, 0xA0, 0xB0, 0xC0, 0xD0, 'a', 'b', 'c', 0x00, 0x00, 0x00, 0x07,
                   0x04, 0x1A}},
        FrameCase{"EmptyTextStillFrames", {Bytes{}}, {0x00, 0x02, 0x00, 0x02}},
        FrameCase{"ChecksumKeepsItsLow16Bits",
                  {repeated(255, 0xFF), repeated(255, 0xFF)},
                  overflowingImage()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramedImageFields, ReadersGiveBackWhatTheWritersAppended) {
  std::vector<uint8_t> image(kImageSize, 0);
  int write = 2;
  const Bytes name = {'Z', 'o', 'n', 'e', 0xC0};
  ASSERT_TRUE(AddToBuffer(image, write, 0xDEADBEEF));
  ASSERT_TRUE(AddToBufferChar(image, write, name, static_cast<uint8_t>(name.size())));
  ASSERT_TRUE(AddToBuffer(image, write, 42));

  int read = 2;
  uint32_t first = 0, last = 0;
  std::array<uint8_t, 8> text{};
  ASSERT_TRUE(GetFromBuffer(image, read, first));
  // The image stores no count for a text, so the reader must be given the same one the writer got.
  ASSERT_TRUE(GetFromBufferChar(image, read, text, static_cast<uint8_t>(name.size())));
  ASSERT_TRUE(GetFromBuffer(image, read, last));
  EXPECT_EQ(first, 0xDEADBEEFu);
  EXPECT_EQ(Bytes(text.begin(), text.begin() + 5), name);
  EXPECT_EQ(text[5], 0);
  EXPECT_EQ(last, 42u);
  // Both indexes end at 2 + 4 + 5 + 4 = 15, the offset of the checksum.
  EXPECT_EQ(read, write);
}

// As a signed byte, 200 would be -56. The image is filled with 0x5A and has no valid header or
// checksum, so this also shows that reading a field does not depend on them.
TEST(FramedImageFields, ATextCountAbove127IsReadUnsigned) {
  std::vector<uint8_t> image(kImageSize, 0x5A);
  std::vector<uint8_t> field(200, 0);
  int index = 2;
  ASSERT_TRUE(GetFromBufferChar(image, index, field, 200));
  EXPECT_EQ(index, 202);
  EXPECT_EQ(field, Bytes(200, 0x5A));
}

// A field that would leave the image is refused whole: false, index, image and destination
// as they were.
enum class Field { Value, Text };
struct OutsideCase {
  const char* name;
  Field field;
  int index;
  // Must be 4 for a Value, because the expected index is computed from it; for a Text it is the
  // count passed on.
  int length;
  bool accepted;
};

class ReaderBounds : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(ReaderBounds, RefusesFieldsOutsideTheImage) {
  std::vector<uint8_t> image(kImageSize, 0x11);
  const OutsideCase& c = GetParam();
  int index = c.index;
  // As large as the largest count, so that only the end of the image can cause a refusal here.
  std::vector<uint8_t> destination(255, 0xEE);
  uint32_t value = 0xCAFEF00D;
  const bool accepted =
      c.field == Field::Value ? GetFromBuffer(image, index, value)
                    : GetFromBufferChar(image, index, destination, static_cast<uint8_t>(c.length));
  EXPECT_EQ(accepted, c.accepted);
  if (accepted) {
    EXPECT_EQ(index, c.index + c.length);
  } else {
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(value, 0xCAFEF00Du);
    EXPECT_EQ(destination, Bytes(255, 0xEE));
  }
}

// The readers may use the image to its last byte, 20480: 20476 + 4 just fits and 20477 + 4 does
// not. They also accept index 0, which lies in the header.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReaderBounds,
    ::testing::Values(OutsideCase{"ValueAtStart", Field::Value, 0, 4, true},
                      OutsideCase{"ValueAtLastFit", Field::Value, 20476, 4, true},
                      OutsideCase{"ValueCrossingTheEnd", Field::Value, 20477, 4, false},
                      OutsideCase{"ValueNegativeIndex", Field::Value, -1, 4, false},
                      OutsideCase{"ValueFarOutside", Field::Value, 1 << 30, 4, false},
                      OutsideCase{"TextAtLastFit", Field::Text, 20480 - 255, 255, true},
                      OutsideCase{"TextCrossingTheEnd", Field::Text, 20480 - 254, 255, false},
                      OutsideCase{"EmptyTextAtTheEnd", Field::Text, 20480, 0, true},
                      OutsideCase{"TextNegativeIndex", Field::Text, -3, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit is the size of the destination span: five bytes do not fit in four, and none are
// copied.
TEST(FramedImageFields, ATextLongerThanItsDestinationIsRefused) {
  std::vector<uint8_t> image(kImageSize, 0x11);
  std::array<uint8_t, 4> small{};
  int index = 2;
  EXPECT_FALSE(GetFromBufferChar(image, index, small, 5));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(small, (std::array<uint8_t, 4>{}));
}

class WriterBounds : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(WriterBounds, RefusesFieldsOutsideTheFrame) {
  const OutsideCase& c = GetParam();
  std::vector<uint8_t> image(kImageSize, 0x33);
  const std::vector<uint8_t> before = image;
  const Bytes text(static_cast<std::size_t>(c.length), 0x44);
  int index = c.index;
  const bool accepted = c.field == Field::Value
                            ? AddToBuffer(image, index, 0x01020304)
                            : AddToBufferChar(image, index, text, static_cast<uint8_t>(c.length));
  EXPECT_EQ(accepted, c.accepted);
  if (accepted) {
    EXPECT_EQ(index, c.index + c.length);
  } else {
    EXPECT_EQ(index, c.index);
    // Comparing the whole image shows that a refused append leaves the header and checksum alone
    // as well.
    EXPECT_EQ(image, before);
  }
}

// Writers have less room than readers: the index must be at least 2, and two bytes must remain for
// the checksum. So 20474 + 4 + 2 = 20480 fits, while 20475 + 4 leaves a single byte.
INSTANTIATE_TEST_SUITE_P(
    Fields, WriterBounds,
    ::testing::Values(OutsideCase{"ValueWithRoomForTheChecksum", Field::Value, 20474, 4, true},
                      OutsideCase{"ValueOverTheChecksumRoom", Field::Value, 20475, 4, false},
                      OutsideCase{"ValueIntoTheHeader", Field::Value, 1, 4, false},
                      OutsideCase{"ValueNegativeIndex", Field::Value, -4, 4, false},
                      OutsideCase{"TextWithRoomForTheChecksum", Field::Text, 20478 - 255, 255, true},
                      OutsideCase{"TextOverTheChecksumRoom", Field::Text, 20479 - 255, 255, false},
                      OutsideCase{"TextIntoTheHeader", Field::Text, 0, 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramedImageFields, AWriterNeverReadsPastItsSource) {
  std::vector<uint8_t> image(kImageSize, 0);
  const std::array<uint8_t, 3> source = {1, 2, 3};
  int index = 2;
  EXPECT_FALSE(AddToBufferChar(image, index, source, 4));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(image, std::vector<uint8_t>(kImageSize, 0));
}

// A frame without fields needs two header and two checksum bytes, so four bytes are the least an
// image can have.
TEST(FramedImageFields, ImagesTooSmallForAFrameAreNeverWritten) {
  std::array<uint8_t, 3> tiny{};
  int index = 2;
  EXPECT_FALSE(AddToBufferChar(tiny, index, std::span<const uint8_t>{}, 0));
  EXPECT_FALSE(frameImage(tiny, 2));
  EXPECT_EQ(tiny, (std::array<uint8_t, 3>{}));
  std::array<uint8_t, 4> smallest{};
  EXPECT_TRUE(frameImage(smallest, 2));
  EXPECT_EQ(smallest, (std::array<uint8_t, 4>{0x00, 0x02, 0x00, 0x02}));
}

// The running sum is 32 bits wide and is not cut at each step: 0xFFFF + 0xFF stays 0x100FE. Only
// storing the checksum drops the high bits.
TEST(FramedImageFields, GetCrcIsOneStepOfTheSum) {
  EXPECT_EQ(GetCRC(0, 0), 0u);
  EXPECT_EQ(GetCRC(0xFFFF, 0xFF), 0x100FEu);
  EXPECT_EQ(GetCRC(0xFFFFFFFF, 1), 0u);
}

}  // namespace
