#pragma once

// The device's side of the diagnostic service: the plain tagged frames, their CRC-16, the USB
// cipher with its padding, stuffing and end byte. Written from the wire description alone so that
// it checks the tool's codec instead of repeating it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim::diagnostic {

using Bytes = std::vector<uint8_t>;
using CodeTable = std::array<uint32_t, 10>;

// CRC-16 with reflected polynomial 0xA001, start 0, no final XOR.
uint16_t crc16(const Bytes& data, std::size_t count);

// The ten key constants the device firmware carries; the tool ships the same ones.
CodeTable defaultCodeTable();
// The table of a res.dat file ("codeTable[i]=<decimal or 0x hex>" lines), so that a simulated
// device keys like a tool whose settings changed it; entries not given keep their default.
CodeTable codeTableFromResDat(const std::string& path);

// The 16 AES key bytes for an admin code of four or six digits; nothing for any other code.
std::optional<std::array<uint8_t, 16>> keyFor(const std::string& adminCode, const CodeTable& table);

// One value inside a frame.
struct Value {
  uint8_t tag = 0;      // 0x01 Boolean, 0x02 Int32, 0x04 OctetString, 0x09 Float32
  uint32_t number = 0;  // Boolean (0 or 1) and Int32
  float real = 0;       // Float32
  Bytes octets;         // OctetString
};
Value boolean(bool state);
Value int32(uint32_t number);
Value float32(float real);
Value octets(const Bytes& bytes);

// A request as the device reads it: header values and its items.
struct Request {
  uint32_t type = 0;
  uint32_t objectCode = 0;
  std::vector<Value> items;
};

// The request frame the tool sends, built by hand from the layout (tests compare against it).
Bytes requestFrame(uint32_t type, uint32_t objectCode, const std::vector<Value>& items);
// Reads a plain request frame; nothing when its length, count, CRC or values do not hold.
std::optional<Request> parseRequest(const Bytes& frame);

// Answers of types 0, 1 and 2 carry items; any other type carries an error value.
Bytes answerFrame(uint32_t objectCode, uint32_t answerType, const std::vector<Value>& items);
Bytes errorAnswerFrame(uint32_t objectCode, uint32_t answerType, uint32_t errorValue);

// 0x0A -> 7A 5E, 0x0D -> 7B 5F, and the reverse.
Bytes stuff(const Bytes& in);
Bytes unstuff(const Bytes& in);

// One AES-128 block pass over every 16-byte block (the length must be a multiple of 16).
Bytes aesBlocks(const Bytes& in, const std::array<uint8_t, 16>& key, bool encipher);

// Plain frame -> padded with 'H', enciphered, stuffed, closed by 0x0D.
Bytes toWire(const Bytes& plainFrame, const std::array<uint8_t, 16>& key);
// Wire bytes up to (not including) the end byte -> the plain frame, when its length and CRC hold.
std::optional<Bytes> fromWire(const Bytes& wire, const std::array<uint8_t, 16>& key);

}  // namespace sim::diagnostic
