#pragma once

#include <cstdint>
#include <span>

#include <QString>

// The fields of the framed images (the Quist and Lumsey images): a big-endian 16-bit length L at
// offset 0, the fields from offset 2, and at L a big-endian 16-bit additive checksum of bytes
// 0 to L - 1. 32-bit values are big-endian; texts and byte blocks are stored as they are.
//
// The index is the running position and is advanced past each field. A field that would reach
// outside the image (or, for a writer, into the header or past room for the checksum) is refused:
// the call returns false and changes neither the index, the image nor the destination. Whether a
// read-back image's length and checksum are right is the family reader's business.

inline constexpr int kFrameHeaderSize = 2;
inline constexpr int kFrameChecksumSize = 2;

// Reads the big-endian 32-bit value at the index into res.
[[nodiscard]] bool GetFromBuffer(std::span<const uint8_t> image, int& index, uint32_t& res);

// Copies len bytes at the index into the first len bytes of res. The count is unsigned, as the
// writer stores it; 0 copies nothing and succeeds.
[[nodiscard]] bool GetFromBufferChar(std::span<const uint8_t> image, int& index,
                                     std::span<uint8_t> res, uint8_t len);

// Writes val big-endian at the index, then frames the image up to the new index.
[[nodiscard]] bool AddToBuffer(std::span<uint8_t> image, int& index, uint32_t val);

// Writes the first len bytes of val at the index, then frames the image up to the new index.
[[nodiscard]] bool AddToBufferChar(std::span<uint8_t> image, int& index,
                                   std::span<const uint8_t> val, uint8_t len);

// One step of the additive checksum.
constexpr uint32_t GetCRC(uint32_t crc, uint8_t bite) { return crc + bite; }

// Stores the length end in the header and, after the fields, the low 16 bits of the sum of
// bytes 0 to end - 1. False, with nothing written, when end leaves no room in the image.
[[nodiscard]] bool frameImage(std::span<uint8_t> image, int end);

// The error log's line for a refused field, e.g. "AddToBuffer: field at 20478 is outside the
// image of 20480 bytes".
QString fieldOutsideImageMessage(const char* operation, int index, int size);
