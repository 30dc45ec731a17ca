/*
 * Reads a Vesk's version and record over the serial port and writes the record back, one command
 * and one reply at a time. A successful read goes into readImage and from there into record_,
 * which vesk_RenewVariables copies to a connection and vesk_write_settings sends as hex. Both
 * refuse to work unless record_.size is kRecordBytes. A failed read does not touch record_, so an
 * earlier record stays usable.
 */
#include "families/communicators/vesk_serial.h"

#include <cstring>

#include "core/error_log.h"
#include "families/kit/serial_exchange.h"
#include "link/version_tables.h"

namespace {
constexpr char kVersionRequest[] = "getvertion\r";
constexpr char kRecordRequest[] = "getdatadump\r";
constexpr char kWriteCommand[] = "setdatadump:";
constexpr char kWriteAccepted[] = "setdatadump:ok";
constexpr char kVeskAnswer[] = "TEL";
}  // namespace

VeskSerial::Result VeskSerial::read() {
  if (serial_.com_port() != 1) return Result::PortNotSet;
  const std::optional<QByteArray> version = serialExchange(serial_, kVersionRequest, kIdleReads);
  if (!version) {
    // Nothing answers on this port: it is given back for another try or another device.
    serial_.close();
    return Result::NoAnswer;
  }
  if (!version->startsWith(kVeskAnswer)) {
    ErrorToFile(QStringLiteral("Vesk: the serial device answered \"%1\"")
                    .arg(QString::fromLatin1(version->left(40).trimmed())));
    return Result::NotVesk;
  }
  // The identification is stored before the record is asked for, so a failed dump leaves the type
  // and version set, while dumpLength and pageLoaded keep their old values.
  ConnectionRecord& record = usb();
  copyToField(record.firmwareText, versionTextOf(version->constData()).toLatin1().constData());
  record.deviceType = kVesk;
  record.versionKnown = 1;
  const std::optional<QByteArray> dump = serialExchange(serial_, kRecordRequest, kIdleReads);
  const std::optional<QByteArray> bytes = dump ? bytesOfHexReply(*dump) : std::nullopt;
  // Silence ends as NoAnswer; a reply that is not hex, or decodes to another length, ends as
  // Corrupted.
  if (!bytes || bytes->size() != kRecordBytes) {
    ErrorToFile(QStringLiteral("Vesk: the record read is not %1 bytes of hex").arg(kRecordBytes));
    return dump ? Result::Corrupted : Result::NoAnswer;
  }
  // The whole image is cleared first, or bytes beyond the 1,124 would remain from an earlier,
  // longer read.
  std::memset(block_.readImage, 0, kImageSize);
  std::memcpy(block_.readImage, bytes->constData(), std::size_t(kRecordBytes));
  record.dumpLength = kRecordBytes;
  record.pageLoaded = 1;
  vesk_RefreshValues();
  return Result::Done;
}

void VeskSerial::vesk_RefreshValues() { record_.assign(block_.readImage, kRecordBytes, 0); }

void VeskSerial::vesk_RenewVariables(int connection) {
  if (record_.size != kRecordBytes) return;
  std::memcpy(block_.connections[connection].configImage, record_.image, std::size_t(kRecordBytes));
}

bool VeskSerial::vesk_write_settings() {
  if (record_.size != kRecordBytes) return false;
  if (!serial_.isOpen() && serial_.com_port() != 1) return false;
  const QByteArray bytes(reinterpret_cast<const char*>(record_.image), kRecordBytes);
  // The 1,124 bytes become 2,248 hex digits; with the 12 characters of the command word and the
  // carriage return, 2,261 characters are sent.
  const QByteArray command = kWriteCommand + bytes.toHex().toUpper() + "\r";
  const std::optional<QByteArray> reply = serialExchange(serial_, command.constData(), kIdleReads);
  const bool written = reply && reply->startsWith(kWriteAccepted);
  if (!written) ErrorToFile(QStringLiteral("Vesk configuration was not written"));
  return written;
}
