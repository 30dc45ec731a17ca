#pragma once

// Diagnostic messages: small binary frames of tagged values closed by a CRC-16. The tool builds
// requests (read, write, run a method) and reads the device's answers. Lengths and integers are
// big-endian; Float32 alone travels least significant byte first.
//
// The low-level helpers work on caller-supplied buffers and allocate nothing. The readers that
// take a bare pointer read a fixed number of bytes and are for frames already checked by
// `DecodeDiagnosticAnswer` (or by the caller); everything that reads outside input goes through
// that decoder or through a span.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::size_t kDiagnosticFrameMax = 256;      // a whole plain frame with its CRC
inline constexpr uint16_t kDiagnosticLengthMax = 252;        // the length word L
inline constexpr std::size_t kDiagnosticReceiveMax = 1024;   // an unstuffed USB answer
inline constexpr std::size_t kDiagnosticRequestHeader = 12;  // count word and two Int32 values
inline constexpr uint32_t kObjectList = 0;  // object code 0 names the list of objects

enum DiagReqType_e : int32_t { DiagRead = 0, DiagWrite = 1, DiagRunMethod = 2 };

// Answers of these types carry items; every other type carries an error value instead.
enum DiagnosticAnswerType : int32_t { AnswerRead = 0, AnswerWriteAck = 1, AnswerMethod = 2 };

enum DiagnosticTag : uint8_t {
  TagBoolean = 0x01,
  TagInt32 = 0x02,
  TagOctetString = 0x04,
  TagFloat32 = 0x09,
};

// CRC-16 of the diagnostic frames: reflected polynomial 0xA001, start 0, no final XOR.
uint16_t DiagnosticCrc16(std::span<const uint8_t> data);

// Encoders: each writes one tagged value (or the bare length word) and returns its size, or 0
// when `out` is too small.
std::size_t ConstructLen(uint16_t value, std::span<uint8_t> out);
std::size_t ConstructInt32(uint32_t value, std::span<uint8_t> out);
std::size_t ConstructBoolean(bool value, std::span<uint8_t> out);
std::size_t ConstructFloat(float value, std::span<uint8_t> out);
std::size_t ConstructOctetString(std::span<const uint8_t> bytes, std::span<uint8_t> out);

// Readers over a checked frame; `p` points after the tag.
uint16_t ParseLen(const uint8_t* p);
uint32_t ParseInt(const uint8_t* p);
float ParseFloat(const uint8_t* p);
int ParseBoolean(const uint8_t* p);
// `from` starts at the length word and ends where the received frame ends; the copy stops at the
// end of `out` and at the end of `from`. Returns the number of bytes copied.
std::size_t ParseOctetString(std::span<const uint8_t> from, std::span<uint8_t> out);

// A request under construction: its items land at frame offset 14 when the caller passes the
// frame start + 2 as the buffer.
struct DiagnosticRequest_t {
  int32_t count = 0;
  DiagReqType_e type = DiagRead;
  uint32_t objectCode = 0;
  uint8_t* items = nullptr;
  std::size_t itemRoom = 0;  // bytes of item area the buffer and the frame limit leave
};

DiagnosticRequest_t NewDiagnosticRequest(std::span<uint8_t> buffer, DiagReqType_e type,
                                         uint32_t objectCode);
// Bytes taken by the items so far, added up from their tags (unknown tags count 0).
std::size_t GetDataIndex(const DiagnosticRequest_t& request);
// Each returns the request with one more item, or unchanged (and logged) when it is full.
DiagnosticRequest_t AddIntToRequest(DiagnosticRequest_t request, uint32_t value);
DiagnosticRequest_t AddBoolToRequest(DiagnosticRequest_t request, bool value);
// Writes the value count and the two header values; returns 12 + the item bytes.
std::size_t ConstructDiagnosticRequest(std::span<uint8_t> buffer,
                                       const DiagnosticRequest_t& request);
std::size_t AddLenTobuffer(std::span<uint8_t> frame, uint16_t n);
// Stores the CRC-16 of the first `length` bytes after them, high byte first; false when the
// frame has no room for it.
bool AddCRC16(std::span<uint8_t> frame, std::size_t length);

// A whole plain frame with its CRC.
struct DiagnosticFrame {
  std::array<uint8_t, kDiagnosticFrameMax> bytes{};
  std::size_t length = 0;
  std::span<const uint8_t> view() const { return {bytes.data(), length}; }
};

// The requests the tool sends: a read (object 0 asks for the object list), a method run, and a
// write of one element's state.
DiagnosticFrame BuildDiagnosticRequest(DiagReqType_e type, uint32_t objectCode);
DiagnosticFrame BuildDiagnosticWriteRequest(uint32_t objectCode, uint32_t elementIndex, bool state);

// Checks of any plain frame, request or answer.
bool IsCRC16correct(std::span<const uint8_t> frame, std::size_t n);
bool IsDiagnosticRequest(std::span<const uint8_t> frame);

struct DiagnosticAnsHeader_t {
  uint32_t objectCode = 0;
  int32_t answerType = 0;
  int32_t errorValue = 0;  // answer types other than 0, 1 and 2
  uint16_t itemCount = 0;  // answer types 0, 1 and 2
};

// The header of a plain answer frame of at least 14 bytes, 17 for an error answer (callers check
// first; the decoder below does).
DiagnosticAnsHeader_t parseDiagnosticAnswerHeader(const uint8_t* frame);

// One value of an answer.
struct DiagnosticValue {
  DiagnosticTag tag = TagInt32;
  uint32_t number = 0;          // Int32, and Boolean as 0 or 1
  float real = 0;               // Float32
  std::vector<uint8_t> octets;  // OctetString
  bool operator==(const DiagnosticValue&) const = default;
};

struct DiagnosticAnswer {
  DiagnosticAnsHeader_t header;
  std::vector<DiagnosticValue> items;
};

// The answer of a plain frame, or nothing when the frame is shorter than its header, its length
// word is past 252 or past the bytes given, its CRC fails, or its items run past the frame or
// carry an unknown tag. A refusal is written to the error log.
std::optional<DiagnosticAnswer> DecodeDiagnosticAnswer(std::span<const uint8_t> frame);
// The frame of an answer (the device's side of the exchange; the tests and the fuzz target
// check the decoder against it). Nothing when the answer does not fit in one frame.
std::optional<DiagnosticFrame> EncodeDiagnosticAnswer(const DiagnosticAnswer& answer);

// USB stuffing: 0x0A -> 7A 5E, 0x0D -> 7B 5F. Both return the bytes written, stopping when `out`
// is full (stuffing never splits a pair).
std::size_t encodeDiagnosticMessage(std::span<const uint8_t> in, std::span<uint8_t> out);
std::size_t decodeDiagnosticMessage(std::span<const uint8_t> in, std::span<uint8_t> out);
