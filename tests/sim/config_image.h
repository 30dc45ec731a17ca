#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace sim {

constexpr int kMaxImageSize = 20480;  // the largest image a device holds
constexpr int kDefaultImageSize = 4096;
constexpr int kBytesPerDumpLine = 18;

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR.
std::uint16_t crc16Arc(QByteArrayView data);

// A deterministic image of `size` bytes ending in `marker`; with `withCrc` the four bytes before
// the marker hold the CRC-16/ARC of everything before them, high byte first, then its complement.
QByteArray patternImage(int size, const QByteArray& marker, bool withCrc);

// True when `image` ends in `marker` and, with `withCrc`, carries a right CRC before it.
bool imageIsSound(const QByteArray& image, const QByteArray& marker, bool withCrc);

}  // namespace sim
