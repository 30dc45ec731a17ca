/*
 * Converts between message bytes and fixed-size reports, keeping no state between calls. Outgoing
 * slices sit in zero-filled reports; incoming bytes are bounded by both the length byte and the
 * received count.
 */
#include "link/hid_report.h"

#include <algorithm>
#include <cstring>

std::vector<HidReport> cutIntoReports(const QByteArray& message) {
  const int length = std::min<int>(message.size(), kMaxMessageLength);
  std::vector<HidReport> reports;
  // Rounds up: 100 bytes need (100 + 45) / 46 = 3 reports, holding 46, 46 and 8.
  reports.reserve((length + kMaxOutputPayload - 1) / kMaxOutputPayload);
  for (int offset = 0; offset < length; offset += kMaxOutputPayload) {
    const int slice = std::min(kMaxOutputPayload, length - offset);
    HidReport report{};
    report[1] = static_cast<uint8_t>(slice);
    std::memcpy(report.data() + kReportHeader, message.constData() + offset, slice);
    reports.push_back(report);
  }
  return reports;
}

InputPayload decodeInputReport(const HidReport& report, int received) {
  InputPayload input;
  if (received < kReportHeader) return input;
  input.declaredLength = static_cast<int8_t>(report[1]);
  if (input.declaredLength <= 0) return input;
  // Only bytes the device actually delivered are taken, so a short read never copies stale data.
  const int available = std::min(received, kReportSize) - kReportHeader;
  // Declared 60 with 12 bytes received gives min(60, 47, 10) = 10.
  const int length = std::min({input.declaredLength, kMaxInputPayload, available});
  input.bytes = QByteArray(reinterpret_cast<const char*>(report.data()) + kReportHeader, length);
  return input;
}
