/*
 * Builds byte images of user records, their CRC-8, and voice slot headers. The two record forms
 * start from commonPart(), which zero-fills the whole buffer and writes bytes 0..47, so bytes no
 * field covers stay zero. The check byte goes in last because it covers what was written before
 * it.
 */
#include "sim_formats_records.h"

namespace sim::records {

namespace {

void putLittle(Bytes& record, std::size_t at, uint32_t value) {
  record[at] = uint8_t(value);
  record[at + 1] = uint8_t(value >> 8);
  record[at + 2] = uint8_t(value >> 16);
  record[at + 3] = uint8_t(value >> 24);
}

// Stops one byte short of the room, so the zero fill leaves a terminator: a 20-character number
// keeps 14 characters and byte 14 stays 0.
void putText(Bytes& record, std::size_t at, std::size_t room, const std::string& text) {
  for (std::size_t i = 0; i < text.size() && i + 1 < room; ++i) record[at + i] = uint8_t(text[i]);
}

// Bytes 0..47, the part both record forms share.
Bytes commonPart(const UserFields& fields, std::size_t size) {
  Bytes record(size, 0);
  putText(record, 0, 15, fields.number);
  putText(record, 15, 16, fields.name);
  record[31] = fields.relay;
  putLittle(record, 32, fields.schedulers);
  putLittle(record, 36, uint32_t(fields.validUntil));
  putLittle(record, 40, uint32_t(fields.ringCounter));
  putLittle(record, 44, uint32_t(fields.ringCounterStatus));
  return record;
}

}  // namespace

// Takes bits lowest first. A single byte 0x01 gives 0x8C after its first bit and 0x5E after all
// eight.
uint8_t crc8(const Bytes& data, std::size_t count) {
  uint8_t crc = 0;
  for (std::size_t i = 0; i < count && i < data.size(); ++i) {
    uint8_t byte = data[i];
    for (int bit = 0; bit < 8; ++bit) {
      const uint8_t feedback = (crc ^ byte) & 1;
      if (feedback) crc ^= 0x18;
      crc = uint8_t((crc >> 1) & 0x7F);
      if (feedback) crc |= 0x80;
      byte = uint8_t(byte >> 1);
    }
  }
  return crc;
}

Bytes userRecord52(const UserFields& fields, bool withCheckByte) {
  Bytes record = commonPart(fields, 52);
  if (withCheckByte) record[51] = crc8(record, 51);
  return record;
}

Bytes userRecord56(const UserFields& fields) {
  Bytes record = commonPart(fields, 56);
  // Takes bytes 48..51; 52..54 stay zero and still count in the CRC.
  putLittle(record, 48, uint32_t(fields.validFrom));
  record[55] = crc8(record, 55);
  return record;
}

std::vector<std::pair<int, std::string>> hexChunks(const Bytes& record) {
  static const char digits[] = "0123456789ABCDEF";
  std::vector<std::pair<int, std::string>> chunks;
  // A 52-byte record gives offsets 0, 16, 32 and 48, the last with 8 digits.
  for (std::size_t offset = 0; offset < record.size(); offset += 16) {
    std::string hex;
    for (std::size_t i = offset; i < offset + 16 && i < record.size(); ++i) {
      hex.push_back(digits[record[i] >> 4]);
      hex.push_back(digits[record[i] & 0x0F]);
    }
    chunks.emplace_back(int(offset), hex);
  }
  return chunks;
}

Bytes voiceHeader(uint16_t frameCount, int headerLength) {
  Bytes header;
  header.push_back(uint8_t(frameCount));
  header.push_back(uint8_t(frameCount >> 8));
  // The CRC covers the count, low byte first, and the marker.
  if (headerLength == 4) {
    header.push_back(0x01);
    header.push_back(crc8(header, 3));
  }
  return header;
}

}  // namespace sim::records
