/*
 * Builds, parses and checks plain diagnostic frames, and stuffs and unstuffs the bytes for the USB
 * link. A frame is a two-byte length L, L bytes of content and a CRC-16 over both; most values
 * inside carry a one-byte tag. The Construct functions return the bytes written, or 0 when there
 * is no room, and the builders use these counts to find their place. A request goes from
 * NewDiagnosticRequest through the Add functions to ConstructDiagnosticRequest, and only then gets
 * its length word and CRC. DecodeDiagnosticAnswer checks length and CRC before it reads any item.
 */
#include "diagnostics/diagnostic_message.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/error_log.h"

static_assert(
    std::endian::native == std::endian::little,
    "Float32 values are copied as they lie in memory; the devices keep them little-endian");

namespace {

// Header of a plain answer: L, then object code and answer type as tagged Int32 values.
constexpr std::size_t kAnswerTypedHeader = 12;  // up to and excluding the item count
constexpr std::size_t kAnswerItemsStart = 14;   // answer types 0, 1, 2
constexpr std::size_t kAnswerErrorEnd = 17;     // other types: tagged error value at 12..16

void putBigEndian32(uint8_t* out, uint32_t value) {
  out[0] = uint8_t(value >> 24);
  out[1] = uint8_t(value >> 16);
  out[2] = uint8_t(value >> 8);
  out[3] = uint8_t(value);
}

// Tag byte plus payload. Octet strings and unknown tags give 0, so GetDataIndex cannot step past
// them and requests must not contain them.
std::size_t encodedSizeOf(uint8_t tag) {
  switch (tag) {
    case TagBoolean:
      return 2;
    case TagInt32:
    case TagFloat32:
      return 5;
    default:
      return 0;
  }
}

// These three types share the layout with an item count; every other type carries a single error
// value instead.
bool carriesItems(int32_t answerType) {
  return answerType == AnswerRead || answerType == AnswerWriteAck || answerType == AnswerMethod;
}

std::nullopt_t refuse(const char* why) {
  ErrorToFile(QStringLiteral("Diagnostic answer dropped: %1").arg(QLatin1String(why)));
  return std::nullopt;
}

// Reads one tagged value at `at` of the frame's first `end` bytes; advances `at`.
std::optional<DiagnosticValue> readValue(std::span<const uint8_t> frame, std::size_t& at,
                                         std::size_t end) {
  DiagnosticValue value;
  const uint8_t* p = frame.data() + at + 1;
  const std::size_t left = end - at;
  // The tag is read without a check, so the caller must make sure that at < end. On refusal, at
  // stays where it was.
  switch (frame[at]) {
    case TagBoolean:
      if (left < 2) return std::nullopt;
      value.tag = TagBoolean;
      value.number = uint32_t(ParseBoolean(p));
      at += 2;
      return value;
    case TagInt32:
    case TagFloat32:
      if (left < 5) return std::nullopt;
      value.tag = DiagnosticTag(frame[at]);
      if (value.tag == TagInt32)
        value.number = ParseInt(p);
      else
        value.real = ParseFloat(p);
      at += 5;
      return value;
    case TagOctetString: {
      if (left < 3) return std::nullopt;
      const std::size_t n = ParseLen(p);
      // The 3 are the tag and the length word: 4 announced bytes need 7 in all. A string cut short
      // by the frame is refused, not clipped.
      if (left < 3 + n) return std::nullopt;
      value.tag = TagOctetString;
      value.octets.assign(p + 2, p + 2 + n);
      at += 3 + n;
      return value;
    }
    default:
      return std::nullopt;
  }
}

std::size_t writeValue(const DiagnosticValue& value, std::span<uint8_t> out) {
  switch (value.tag) {
    case TagBoolean:
      return ConstructBoolean(value.number != 0, out);
    case TagInt32:
      return ConstructInt32(value.number, out);
    case TagFloat32:
      return ConstructFloat(value.real, out);
    case TagOctetString:
      return ConstructOctetString(value.octets, out);
  }
  return 0;
}

}  // namespace

// Bitwise CRC-16 with start value 0 and the reflected polynomial 0xA001, lowest bit first. The
// single byte 0x01 gives 0xC0C1, and empty input gives 0.
uint16_t DiagnosticCrc16(std::span<const uint8_t> data) {
  uint16_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

// High byte first: 258 becomes 01 02. Item counts and the CRC are written through this too, being
// 16-bit words of the same form.
std::size_t ConstructLen(uint16_t value, std::span<uint8_t> out) {
  if (out.size() < 2) return 0;
  out[0] = uint8_t(value >> 8);
  out[1] = uint8_t(value);
  return 2;
}

std::size_t ConstructInt32(uint32_t value, std::span<uint8_t> out) {
  if (out.size() < 5) return 0;
  out[0] = TagInt32;
  putBigEndian32(out.data() + 1, value);
  return 5;
}

std::size_t ConstructBoolean(bool value, std::span<uint8_t> out) {
  if (out.size() < 2) return 0;
  out[0] = TagBoolean;
  out[1] = value ? 0xFF : 0x00;
  return 2;
}

std::size_t ConstructFloat(float value, std::span<uint8_t> out) {
  if (out.size() < 5) return 0;
  out[0] = TagFloat32;
  std::memcpy(out.data() + 1, &value, 4);
  return 5;
}

std::size_t ConstructOctetString(std::span<const uint8_t> bytes, std::span<uint8_t> out) {
  if (bytes.size() > 0xFFFF || out.size() < 3 + bytes.size()) return 0;
  out[0] = TagOctetString;
  ConstructLen(uint16_t(bytes.size()), out.subspan(1));
  std::copy(bytes.begin(), bytes.end(), out.begin() + 3);
  return 3 + bytes.size();
}

// The Parse functions that take a bare pointer check no bounds; the caller must know that the 1, 2
// or 4 bytes are there.
uint16_t ParseLen(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

uint32_t ParseInt(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

float ParseFloat(const uint8_t* p) {
  float value;
  std::memcpy(&value, p, 4);
  return value;
}

int ParseBoolean(const uint8_t* p) { return p[0] != 0 ? 1 : 0; }

// The input starts at the length word, after the tag. Unlike readValue this clips: with 10 bytes
// announced, 6 present and room for 4, it copies 4.
std::size_t ParseOctetString(std::span<const uint8_t> from, std::span<uint8_t> out) {
  if (from.size() < 2) return 0;
  const std::size_t announced = ParseLen(from.data());
  const std::size_t n = std::min({announced, from.size() - 2, out.size()});
  std::copy_n(from.begin() + 2, n, out.begin());
  return n;
}

// Only sets up where items go; ConstructDiagnosticRequest writes the header later. A buffer too
// small for header and CRC is given no item pointer here, which addItem tests for.
DiagnosticRequest_t NewDiagnosticRequest(std::span<uint8_t> buffer, DiagReqType_e type,
                                         uint32_t objectCode) {
  DiagnosticRequest_t request;
  request.type = type;
  request.objectCode = objectCode;
  // The buffer starts 2 bytes into the frame and must keep 2 bytes for the CRC.
  const std::size_t limit = std::min<std::size_t>(buffer.size(), kDiagnosticLengthMax + 2);
  if (limit >= kDiagnosticRequestHeader + 2) {
    request.items = buffer.data() + kDiagnosticRequestHeader;
    request.itemRoom =
        std::min<std::size_t>(limit - 2, kDiagnosticLengthMax) - kDiagnosticRequestHeader;
  }
  return request;
}

// Finds the end of the items by walking their tags, as no offset is stored: after an Int32 and a
// Boolean it is 5 + 2 = 7. The test against itemRoom keeps each tag read inside the buffer.
std::size_t GetDataIndex(const DiagnosticRequest_t& request) {
  std::size_t index = 0;
  for (int32_t i = 0; i < request.count && index < request.itemRoom; ++i)
    index += encodedSizeOf(request.items[index]);
  return index;
}

namespace {
// The request is passed by value, but its copies share one item buffer, so go on with the returned
// one: its count makes the new bytes part of the request. Without room the request comes back
// unchanged, and only the log tells.
template <typename Write>
DiagnosticRequest_t addItem(DiagnosticRequest_t request, Write write) {
  const std::size_t at = GetDataIndex(request);
  if (request.items == nullptr ||
      write(std::span<uint8_t>(request.items + at, request.itemRoom - at)) == 0) {
    ErrorToFile(QStringLiteral("Diagnostic request for object %1: no room for another item")
                    .arg(request.objectCode, 4, 16, QLatin1Char('0')));
    return request;
  }
  ++request.count;
  return request;
}
}  // namespace

DiagnosticRequest_t AddIntToRequest(DiagnosticRequest_t request, uint32_t value) {
  return addItem(request, [value](std::span<uint8_t> out) { return ConstructInt32(value, out); });
}

DiagnosticRequest_t AddBoolToRequest(DiagnosticRequest_t request, bool value) {
  return addItem(request, [value](std::span<uint8_t> out) { return ConstructBoolean(value, out); });
}

std::size_t ConstructDiagnosticRequest(std::span<uint8_t> buffer,
                                       const DiagnosticRequest_t& request) {
  if (buffer.size() < kDiagnosticRequestHeader) return 0;
  // The request type and object code count as items too: a plain read says 2, a write with index
  // and state says 4.
  ConstructLen(uint16_t(request.count + 2), buffer);
  ConstructInt32(uint32_t(request.type), buffer.subspan(2));
  ConstructInt32(request.objectCode, buffer.subspan(7));
  return kDiagnosticRequestHeader + GetDataIndex(request);
}

std::size_t AddLenTobuffer(std::span<uint8_t> frame, uint16_t n) { return ConstructLen(n, frame); }

bool AddCRC16(std::span<uint8_t> frame, std::size_t length) {
  if (frame.size() < length + 2) return false;
  return ConstructLen(DiagnosticCrc16(frame.first(length)), frame.subspan(length)) == 2;
}

namespace {
// The body starts at byte 2 to leave room for the length word, which is known only once the items
// are in. The CRC comes last because it covers that word as well. A read has a body of 2 + 5 + 5 =
// 12 bytes, so L is 12, the CRC covers 14 and the frame is 16 bytes long.
template <typename AddItems>
DiagnosticFrame buildRequest(DiagReqType_e type, uint32_t objectCode, AddItems addItems) {
  DiagnosticFrame frame;
  const std::span<uint8_t> body = std::span<uint8_t>(frame.bytes).subspan(2);
  const DiagnosticRequest_t request = addItems(NewDiagnosticRequest(body, type, objectCode));
  const std::size_t length = ConstructDiagnosticRequest(body, request);
  const std::size_t withLength = length + AddLenTobuffer(frame.bytes, uint16_t(length));
  AddCRC16(frame.bytes, withLength);
  frame.length = withLength + 2;
  return frame;
}
}  // namespace

DiagnosticFrame BuildDiagnosticRequest(DiagReqType_e type, uint32_t objectCode) {
  return buildRequest(type, objectCode, [](DiagnosticRequest_t request) { return request; });
}

// Items carry no names, only positions: the element index goes first, the state second.
DiagnosticFrame BuildDiagnosticWriteRequest(uint32_t objectCode, uint32_t elementIndex,
                                            bool state) {
  return buildRequest(DiagWrite, objectCode, [&](DiagnosticRequest_t request) {
    return AddBoolToRequest(AddIntToRequest(request, elementIndex), state);
  });
}

bool IsCRC16correct(std::span<const uint8_t> frame, std::size_t n) {
  if (frame.size() < n + 2) return false;
  return DiagnosticCrc16(frame.first(n)) == ParseLen(frame.data() + n);
}

// For L = 12 the CRC covers bytes 0 to 13 and stands at 14 and 15. Bytes after it are ignored, so
// a frame that still has its padding can pass.
bool IsDiagnosticRequest(std::span<const uint8_t> frame) {
  if (frame.size() < 2) return false;
  const std::size_t length = ParseLen(frame.data());
  return length <= kDiagnosticLengthMax && IsCRC16correct(frame, length + 2);
}

// Reads without bounds checks, so DecodeDiagnosticAnswer first makes sure of 14 bytes, or 17 for
// an error answer. Offsets 3 and 8 step over the tags at 2 and 7.
DiagnosticAnsHeader_t parseDiagnosticAnswerHeader(const uint8_t* frame) {
  DiagnosticAnsHeader_t header;
  header.objectCode = ParseInt(frame + 3);
  header.answerType = int32_t(ParseInt(frame + 8));
  if (carriesItems(header.answerType))
    header.itemCount = ParseLen(frame + kAnswerTypedHeader);
  else
    header.errorValue = int32_t(ParseInt(frame + kAnswerTypedHeader + 1));
  return header;
}

std::optional<DiagnosticAnswer> DecodeDiagnosticAnswer(std::span<const uint8_t> frame) {
  if (frame.size() < 4) return refuse("shorter than a length word and CRC");
  const std::size_t length = ParseLen(frame.data());
  if (length > kDiagnosticLengthMax) return refuse("length word past 252");
  if (frame.size() < length + 4) return refuse("truncated: length word past the bytes received");
  if (!IsCRC16correct(frame, length + 2)) return refuse("bad CRC-16");
  const std::size_t end = length + 2;  // the items end where the CRC begins
  if (end < kAnswerTypedHeader + 2 || frame[2] != TagInt32 || frame[7] != TagInt32)
    return refuse("shorter than its header");
  const int32_t answerType = int32_t(ParseInt(frame.data() + 8));
  if (!carriesItems(answerType) && (end < kAnswerErrorEnd || frame[kAnswerTypedHeader] != TagInt32))
    return refuse("error answer without its error value");

  DiagnosticAnswer answer;
  answer.header = parseDiagnosticAnswerHeader(frame.data());
  std::size_t at = kAnswerItemsStart;
  for (uint16_t i = 0; i < answer.header.itemCount; ++i) {
    // The test at < end protects readValue's first read and refuses a count larger than the items
    // present.
    std::optional<DiagnosticValue> value = at < end ? readValue(frame, at, end) : std::nullopt;
    if (!value) return refuse("item count past the frame or an unknown tag");
    answer.items.push_back(std::move(*value));
  }
  return answer;
}

// Reverse of DecodeDiagnosticAnswer. The count is taken from items.size(), not from
// header.itemCount, so the frame always announces what it holds.
std::optional<DiagnosticFrame> EncodeDiagnosticAnswer(const DiagnosticAnswer& answer) {
  DiagnosticFrame frame;
  // Keeps content within the largest length word, 252, plus the word itself, so the CRC still has
  // its place behind it.
  const std::span<uint8_t> limit = std::span<uint8_t>(frame.bytes).first(kDiagnosticLengthMax + 2);
  std::size_t at = 2;
  at += ConstructInt32(answer.header.objectCode, limit.subspan(at));
  at += ConstructInt32(uint32_t(answer.header.answerType), limit.subspan(at));
  if (carriesItems(answer.header.answerType)) {
    if (answer.items.size() > 0xFFFF) return std::nullopt;
    at += ConstructLen(uint16_t(answer.items.size()), limit.subspan(at));
    for (const DiagnosticValue& item : answer.items) {
      const std::size_t written = writeValue(item, limit.subspan(at));
      if (written == 0) return std::nullopt;
      at += written;
    }
  } else {
    at += ConstructInt32(uint32_t(answer.header.errorValue), limit.subspan(at));
  }
  AddLenTobuffer(frame.bytes, uint16_t(at - 2));
  AddCRC16(frame.bytes, at);
  frame.length = at + 2;
  return frame;
}

// Replaces 0A by 7A 5E and 0D by 7B 5F, so neither byte appears in the output. 7A and 7B
// themselves go out as they are, so an input pair 7A 5E comes back from decodeDiagnosticMessage as
// a single 0A; noteUncarriable looks for this.
std::size_t encodeDiagnosticMessage(std::span<const uint8_t> in, std::span<uint8_t> out) {
  std::size_t written = 0;
  for (uint8_t byte : in) {
    const bool escaped = byte == 0x0A || byte == 0x0D;
    // Stops before a pair that would not fit whole, so the output never ends in half a pair.
    if (written + (escaped ? 2 : 1) > out.size()) break;
    if (byte == 0x0A) {
      out[written++] = 0x7A;
      out[written++] = 0x5E;
    } else if (byte == 0x0D) {
      out[written++] = 0x7B;
      out[written++] = 0x5F;
    } else {
      out[written++] = byte;
    }
  }
  return written;
}

// 01 7A 5E 7B becomes 01 0A 7B: a lead byte without its partner is kept as it is. Once the output
// is full, the rest of the input is dropped.
std::size_t decodeDiagnosticMessage(std::span<const uint8_t> in, std::span<uint8_t> out) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < in.size() && written < out.size(); ++i) {
    const bool pairFollows = i + 1 < in.size();
    if (in[i] == 0x7A && pairFollows && in[i + 1] == 0x5E) {
      out[written++] = 0x0A;
      ++i;
    } else if (in[i] == 0x7B && pairFollows && in[i + 1] == 0x5F) {
      out[written++] = 0x0D;
      ++i;
    } else {
      out[written++] = in[i];
    }
  }
  return written;
}
