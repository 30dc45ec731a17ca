#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// The devices' HID report, the same 49 bytes in both directions: byte 0 the report ID (always
// 0), byte 1 the payload length, bytes 2..48 the payload of which the first length bytes count.
inline constexpr int kReportSize = 49;
inline constexpr int kReportHeader = 2;
inline constexpr int kMaxInputPayload = 47;   // an input report carries 1 to 47 bytes
inline constexpr int kMaxOutputPayload = 46;  // an output report 1 to 46
inline constexpr int kMaxMessageLength = 2047;
static_assert(kReportHeader + kMaxInputPayload == kReportSize);

using HidReport = std::array<uint8_t, kReportSize>;
static_assert(sizeof(HidReport) == kReportSize);

// The output reports one message goes out as: 46-byte slices, the last one holding the rest.
// Only the first 2,047 bytes of a longer message are sent.
std::vector<HidReport> cutIntoReports(const QByteArray& message);

// What one input report carries.
struct InputPayload {
  QByteArray bytes;         // the significant payload; empty for an idle report
  int declaredLength = 0;   // the length byte as the device sent it, read signed
  bool oversized() const { return declaredLength > kMaxInputPayload; }
  bool malformed() const { return declaredLength < 0; }
};

// Reads the payload of a received report of `received` bytes (0..49). A length above 47 is cut
// to 47; a negative length byte carries nothing.
InputPayload decodeInputReport(const HidReport& report, int received);
