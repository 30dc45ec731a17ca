/*
 * Turns values into checked, enciphered wire messages and back. On the way out a frame builder
 * writes the values, closeFrame() adds length and CRC, and toWire() pads, enciphers and stuffs the
 * result. On the way in fromWire() undoes these steps and checks the CRC before parseRequest()
 * reads the fields. Both directions need the same key, which keyFor() derives from the admin code
 * and the code table.
 */
#include "sim_formats_diagnostic.h"

#include "config_image.h"

#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace sim::diagnostic {

namespace {

void putWord(Bytes& out, uint32_t value) {
  out.push_back(uint8_t(value >> 24));
  out.push_back(uint8_t(value >> 16));
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}

// Reads four bytes, high byte first, without a range check; the caller must know that at + 3 lies
// inside.
uint32_t wordAt(const Bytes& in, std::size_t at) {
  return (uint32_t(in[at]) << 24) | (uint32_t(in[at + 1]) << 16) | (uint32_t(in[at + 2]) << 8) |
         uint32_t(in[at + 3]);
}

// The tag decides which field of the value is written and how long it is: one byte for a Boolean,
// four for a number or float, and a two-byte length plus the bytes for octets. A reader can find
// the next item only through this tag.
void putValue(Bytes& out, const Value& value) {
  out.push_back(value.tag);
  if (value.tag == 0x01) {
    out.push_back(value.number ? 0xFF : 0x00);
  } else if (value.tag == 0x02) {
    putWord(out, value.number);
  } else if (value.tag == 0x09) {
    uint8_t raw[4];
    std::memcpy(raw, &value.real, 4);  // the device keeps floats in its own little-endian order
    for (uint8_t b : raw) out.push_back(b);
  } else if (value.tag == 0x04) {
    out.push_back(uint8_t(value.octets.size() >> 8));
    out.push_back(uint8_t(value.octets.size()));
    for (uint8_t b : value.octets) out.push_back(b);
  }
}

// Length word, body, CRC of both.
Bytes closeFrame(const Bytes& body) {
  Bytes frame;
  frame.push_back(uint8_t(body.size() >> 8));
  frame.push_back(uint8_t(body.size()));
  for (uint8_t b : body) frame.push_back(b);
  const uint16_t crc = crc16(frame, frame.size());
  frame.push_back(uint8_t(crc >> 8));
  frame.push_back(uint8_t(crc));
  return frame;
}

// Bytes after the CRC are accepted, because a deciphered frame still carries its block padding.
// The limit of 252 plus 4 bytes of length and CRC makes 256, which is 16 cipher blocks.
bool frameHolds(const Bytes& frame) {
  if (frame.size() < 4) return false;
  const std::size_t length = (std::size_t(frame[0]) << 8) | frame[1];
  if (length > 252 || frame.size() < length + 4) return false;
  const uint16_t crc = crc16(frame, length + 2);
  return frame[length + 2] == uint8_t(crc >> 8) && frame[length + 3] == uint8_t(crc);
}

}  // namespace

uint16_t crc16(const Bytes& data, std::size_t count) {
  // The device's one CRC-16, the same routine its configuration images use.
  const std::size_t n = count < data.size() ? count : data.size();
  return crc16Arc(QByteArrayView(reinterpret_cast<const char*>(data.data()), qsizetype(n)));
}

CodeTable defaultCodeTable() {
  return {0x5A3C96E1u, 0x1F4B7D20u, 0xC3E85A17u, 0x7B2F0C94u, 0xE61D43A8u,
          0x2C97B56Fu, 0x94A0E13Du, 0x48F62B7Cu, 0xB53E8D02u, 0x0D71C4F9u};
}

// Starts from the default table and replaces only the entries it can read, so a missing file or a
// malformed line leaves the defaults in place. A line such as "codeTable[3]=0x10" sets entry 3.
CodeTable codeTableFromResDat(const std::string& path) {
  CodeTable table = defaultCodeTable();
  std::ifstream file(path);
  std::string line;
  const std::string prefix = "codeTable[";
  while (std::getline(file, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const unsigned long index = std::strtoul(line.c_str() + prefix.size(), &end, 10);
    // The order of the tests matters: the index is checked before it is used below, and end[1] is
    // read only once end[0] is known not to be the terminator.
    if (index > 9 || end[0] != ']' || end[1] != '=') continue;
    const char* value = end + 2;
    // Base 0 accepts decimal, "0x" hex and octal with a leading 0. Parsing into 64 bits lets a
    // number too large for an entry be noticed and skipped instead of cut to 32 bits.
    const unsigned long long number = std::strtoull(value, &end, 0);
    if (end == value || number > 0xFFFFFFFFull) continue;
    table[index] = uint32_t(number);
  }
  return table;
}

// Accepts exactly 4 or 6 digits. Each of the first four digits gives one key word, its table entry
// plus its character code: for '1' that is table[1] + 0x31, wrapping at 32 bits.
std::optional<std::array<uint8_t, 16>> keyFor(const std::string& adminCode,
                                              const CodeTable& table) {
  if (adminCode.size() != 4 && adminCode.size() != 6) return std::nullopt;
  for (char c : adminCode)
    if (c < '0' || c > '9') return std::nullopt;
  uint32_t words[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i)
    words[i] = table[adminCode[i] - '0'] + uint32_t(uint8_t(adminCode[i]));
  if (adminCode.size() == 6) {
    // A fifth and sixth digit add their table entries, without the character code, to the first
    // two words.
    words[0] += table[adminCode[4] - '0'];
    words[1] += table[adminCode[5] - '0'];
  }
  std::array<uint8_t, 16> key{};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b) key[w * 4 + b] = uint8_t(words[w] >> (8 * b));
  return key;
}

Value boolean(bool state) { return Value{0x01, state ? 1u : 0u, 0, {}}; }
Value int32(uint32_t number) { return Value{0x02, number, 0, {}}; }
Value float32(float real) { return Value{0x09, 0, real, {}}; }
Value octets(const Bytes& bytes) { return Value{0x04, 0, 0, bytes}; }

Bytes requestFrame(uint32_t type, uint32_t objectCode, const std::vector<Value>& items) {
  Bytes body;
  // The count includes the type and the object code, hence the + 2; parseRequest() starts its item
  // loop at 2 for the same reason.
  const std::size_t count = items.size() + 2;
  body.push_back(uint8_t(count >> 8));
  body.push_back(uint8_t(count));
  putValue(body, int32(type));
  putValue(body, int32(objectCode));
  for (const Value& item : items) putValue(body, item);
  return closeFrame(body);
}

std::optional<Request> parseRequest(const Bytes& frame) {
  if (!frameHolds(frame)) return std::nullopt;
  // One past the body, so the CRC lies outside. The smallest request ends at 14: 2 bytes of
  // length, 2 of count, and two tagged words of 5 each.
  const std::size_t end = 2 + ((std::size_t(frame[0]) << 8) | frame[1]);
  if (end < 14 || frame[4] != 0x02 || frame[9] != 0x02) return std::nullopt;
  const std::size_t count = (std::size_t(frame[2]) << 8) | frame[3];
  if (count < 2) return std::nullopt;
  Request request;
  request.type = wordAt(frame, 5);
  request.objectCode = wordAt(frame, 10);
  std::size_t at = 14;
  for (std::size_t i = 2; i < count; ++i) {
    if (at >= end) return std::nullopt;
    const uint8_t tag = frame[at];
    // Comparing with end keeps an item from running into the CRC or the padding.
    if (tag == 0x01 && at + 2 <= end) {
      request.items.push_back(boolean(frame[at + 1] != 0));
      at += 2;
    } else if (tag == 0x02 && at + 5 <= end) {
      request.items.push_back(int32(wordAt(frame, at + 1)));
      at += 5;
    } else {
      return std::nullopt;  // the tool sends Booleans and Int32s only
    }
  }
  // The item count and the length word must agree; left-over body bytes make the request invalid.
  if (at != end) return std::nullopt;
  return request;
}

// Unlike a request, an answer puts the object code before the type and has the count after both,
// covering the items alone.
Bytes answerFrame(uint32_t objectCode, uint32_t answerType, const std::vector<Value>& items) {
  Bytes body;
  putValue(body, int32(objectCode));
  putValue(body, int32(answerType));
  body.push_back(uint8_t(items.size() >> 8));
  body.push_back(uint8_t(items.size()));
  for (const Value& item : items) putValue(body, item);
  return closeFrame(body);
}

// An error answer has no item count; its one value follows the type directly.
Bytes errorAnswerFrame(uint32_t objectCode, uint32_t answerType, uint32_t errorValue) {
  Bytes body;
  putValue(body, int32(objectCode));
  putValue(body, int32(answerType));
  putValue(body, int32(errorValue));
  return closeFrame(body);
}

// Cipher text can contain any byte, but 0x0D marks the end of a message and a line feed follows
// it. Replacing both by pairs leaves neither byte inside the text.
Bytes stuff(const Bytes& in) {
  Bytes out;
  for (uint8_t b : in) {
    if (b == 0x0A) {
      out.push_back(0x7A);
      out.push_back(0x5E);
    } else if (b == 0x0D) {
      out.push_back(0x7B);
      out.push_back(0x5F);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

Bytes unstuff(const Bytes& in) {
  Bytes out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Without this check, a marker byte at the very end would make the next test read past the
    // input. Such a lone byte is copied as it is.
    const bool hasNext = i + 1 < in.size();
    if (in[i] == 0x7A && hasNext && in[i + 1] == 0x5E) {
      out.push_back(0x0A);
      ++i;
    } else if (in[i] == 0x7B && hasNext && in[i + 1] == 0x5F) {
      out.push_back(0x0D);
      ++i;
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

// Padding is switched off, so the input must be a multiple of 16 bytes; otherwise the final step
// fails. Any failure gives an empty result, which frameHolds() then refuses. The context is freed
// on every path by its unique_ptr.
Bytes aesBlocks(const Bytes& in, const std::array<uint8_t, 16>& key, bool encipher) {
  // EVP_CipherUpdate may need room for one block more than its input; the surplus is cut off at
  // the end.
  Bytes out(in.size() + 16);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                          &EVP_CIPHER_CTX_free);
  int written = 0;
  int last = 0;
  if (!context ||
      EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                        encipher ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
      EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), int(in.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1)
    return {};
  out.resize(std::size_t(written + last));
  return out;
}

Bytes toWire(const Bytes& plainFrame, const std::array<uint8_t, 16>& key) {
  // Filling up with 'H' takes a 20-byte frame to 32 bytes. The receiver drops the filling by the
  // frame's length word.
  Bytes padded = plainFrame;
  while (padded.size() % 16 != 0) padded.push_back('H');
  Bytes wire = stuff(aesBlocks(padded, key, true));
  // Added after stuffing, so that the end mark is not replaced itself.
  wire.push_back(0x0D);
  return wire;
}

// Expects the message without its closing 0x0D, which would spoil the multiple of 16. Other
// commands and messages under another key are told apart by size, length word and CRC.
std::optional<Bytes> fromWire(const Bytes& wire, const std::array<uint8_t, 16>& key) {
  Bytes body = unstuff(wire);
  if (body.empty() || body.size() % 16 != 0) return std::nullopt;
  Bytes plain = aesBlocks(body, key, false);
  if (!frameHolds(plain)) return std::nullopt;
  // Cuts the padding: the body length plus two bytes each for the length word and the CRC.
  plain.resize(((std::size_t(plain[0]) << 8) | plain[1]) + 4);
  return plain;
}

}  // namespace sim::diagnostic
