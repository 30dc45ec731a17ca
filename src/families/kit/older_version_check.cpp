#include "families/kit/older_version_check.h"

#include <cstring>

namespace {

constexpr uint32_t kNumberLimit = 1000000;  // no version is that high; stops an overflow

// The leading decimal digits at `at`, advancing it.
uint32_t leadingNumber(const char*& at) {
  uint32_t number = 0;
  for (; *at >= '0' && *at <= '9'; ++at)
    if (number < kNumberLimit) number = number * 10 + uint32_t(*at - '0');
  return number;
}

int checkInTable(const char* table, const char* text, ConnectionRecord& usb) {
  return checkVertionInternal(text, VersionTables::rows(QString::fromLatin1(table)), usb) + 1;
}

}  // namespace

std::optional<FirmwareVersion> olderFirmwareVersion(const char* text) {
  const char* at = text ? std::strchr(text, 'V') : nullptr;
  if (!at) return std::nullopt;
  ++at;
  FirmwareVersion version;
  version.major = leadingNumber(at);
  const char* dot = std::strchr(at, '.');
  if (dot) {
    at = dot + 1;
    version.minor = leadingNumber(at);
  }
  return version;
}

int checkVertionInternal(const char* text, const std::vector<Ver>& rows, ConnectionRecord& usb) {
  usb.passwordRequired = 0;
  usb.pendingStartAction = 0;
  const std::optional<FirmwareVersion> version = olderFirmwareVersion(text);
  return version ? matchVersionRow(rows, *version) : -1;
}

int quist_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("Vertions", text, usb);
}
int lumsey_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("VertionsLumsey", text, usb);
}
int gaveth_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("Vertions_Gaveth", text, usb);
}
int brelt_checkVertionInternal(const char* text, ConnectionRecord& usb) {
  return checkInTable("Vertions_Brelt", text, usb);
}
