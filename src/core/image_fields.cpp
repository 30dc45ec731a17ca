/*
 * Reads and writes fields in a framed image through a running index. A range check comes before
 * any field byte is copied. The writers store the field, advance the index and call frameImage, so
 * the header and checksum are right after each successful write, and the next field simply
 * overwrites the previous checksum.
 */
#include "core/image_fields.h"

#include <algorithm>

namespace {

// True when [index, index + size) lies inside [first, limit).
bool fieldFits(int index, int size, std::size_t first, std::size_t limit) {
  if (index < 0 || static_cast<std::size_t>(index) < first) return false;
  // The index is not negative here, and adding in size_t keeps one near the int maximum from
  // overflowing.
  return static_cast<std::size_t>(index) + static_cast<std::size_t>(size) <= limit;
}

// A writer's field must leave the header alone and room for the checksum behind it.
bool writableField(std::span<uint8_t> image, int index, int size) {
  // For an image of 0 or 1 bytes the subtraction below would wrap to a huge limit and let fields
  // through.
  if (image.size() < kFrameChecksumSize) return false;
  return fieldFits(index, size, kFrameHeaderSize, image.size() - kFrameChecksumSize);
}

void storeBigEndian16(std::span<uint8_t> image, std::size_t at, uint32_t value) {
  image[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
  image[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

bool GetFromBuffer(std::span<const uint8_t> image, int& index, uint32_t& res) {
  if (!fieldFits(index, 4, 0, image.size())) return false;
  const auto at = static_cast<std::size_t>(index);
  res = (uint32_t{image[at]} << 24) | (uint32_t{image[at + 1]} << 16) |
        (uint32_t{image[at + 2]} << 8) | uint32_t{image[at + 3]};
  index += 4;
  return true;
}

bool GetFromBufferChar(std::span<const uint8_t> image, int& index, std::span<uint8_t> res,
                       uint8_t len) {
  if (len > res.size() || !fieldFits(index, len, 0, image.size())) return false;
  std::copy_n(image.begin() + index, len, res.begin());
  index += len;
  return true;
}

bool AddToBuffer(std::span<uint8_t> image, int& index, uint32_t val) {
  if (!writableField(image, index, 4)) return false;
  const auto at = static_cast<std::size_t>(index);
  storeBigEndian16(image, at, val >> 16);
  storeBigEndian16(image, at + 2, val);
  index += 4;
  return frameImage(image, index);
}

bool AddToBufferChar(std::span<uint8_t> image, int& index, std::span<const uint8_t> val,
                     uint8_t len) {
  if (len > val.size() || !writableField(image, index, len)) return false;
  std::copy_n(val.begin(), len, image.begin() + index);
  index += len;
  return frameImage(image, index);
}

bool frameImage(std::span<uint8_t> image, int end) {
  // The header holds the length in 16 bits; an image cannot be framed past that.
  if (end > 0xFFFF || !writableField(image, end, 0)) return false;
  // The length has to be stored first because the sum covers the header too. With end 6 and the
  // field 00 00 00 01, the bytes 00 06 00 00 00 01 add up to 7, stored as 00 07 at offsets 6 and
  // 7.
  storeBigEndian16(image, 0, static_cast<uint32_t>(end));
  uint32_t sum = 0;
  for (int k = 0; k < end; ++k) sum = GetCRC(sum, image[static_cast<std::size_t>(k)]);
  storeBigEndian16(image, static_cast<std::size_t>(end), sum);
  return true;
}

QString fieldOutsideImageMessage(const char* operation, int index, int size) {
  return QStringLiteral("%1: field at %2 is outside the image of %3 bytes")
      .arg(QString::fromLatin1(operation))
      .arg(index)
      .arg(size);
}
