/*
 * Builds and checks configuration images laid out as pattern bytes, an optional CRC field and a
 * four-byte marker. patternImage and imageIsSound work out the same layout separately and share
 * crcField, so a layout change must be made in both.
 */
#include "config_image.h"

namespace sim {
namespace {
constexpr int kMarkerSize = 4;
constexpr int kCrcSize = 4;  // the CRC and its complement

// High byte first, so 0x1234 gives the bytes 12 34 ED CB.
QByteArray crcField(std::uint16_t crc) {
  const std::uint16_t complement = static_cast<std::uint16_t>(~crc);
  QByteArray field;
  field.append(static_cast<char>(crc >> 8)).append(static_cast<char>(crc & 0xFF));
  field.append(static_cast<char>(complement >> 8)).append(static_cast<char>(complement & 0xFF));
  return field;
}
}  // namespace

std::uint16_t crc16Arc(QByteArrayView data) {
  std::uint16_t crc = 0;
  for (const char byte : data) {
    crc ^= static_cast<std::uint8_t>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

QByteArray patternImage(int size, const QByteArray& marker, bool withCrc) {
  const int tail = kMarkerSize + (withCrc ? kCrcSize : 0);
  QByteArray image(qMax(size, tail), '\0');
  const int dataSize = image.size() - tail;
  // The i >> 8 term makes neighbouring 256-byte blocks differ, as i * 37 alone would repeat: byte
  // 0 is 0x5A, byte 256 is 0x65.
  for (int i = 0; i < dataSize; ++i) image[i] = static_cast<char>((i * 37 + (i >> 8) * 11 + 0x5A) & 0xFF);
  if (withCrc) image.replace(dataSize, kCrcSize, crcField(crc16Arc(QByteArrayView(image).first(dataSize))));
  image.replace(image.size() - kMarkerSize, kMarkerSize, marker);
  return image;
}

bool imageIsSound(const QByteArray& image, const QByteArray& marker, bool withCrc) {
  const int tail = kMarkerSize + (withCrc ? kCrcSize : 0);
  // The size test keeps dataSize below from going negative.
  if (image.size() < tail || !image.endsWith(marker)) return false;
  if (!withCrc) return true;
  const int dataSize = image.size() - tail;
  return image.mid(dataSize, kCrcSize) == crcField(crc16Arc(QByteArrayView(image).first(dataSize)));
}

}  // namespace sim
