/*
 * Sends diagnostic requests over USB or the remote link and picks diagnostic answers out of USB
 * traffic. SendDiagnosticRequest builds a read frame and hands it to send, which appends the end
 * byte for the remote link, or enciphers and stuffs the frame for USB. Links and connection
 * records are reached through the hooks, and the USB key is rebuilt from the record for each
 * message and wiped after use. Apart from the hooks, the object's state only limits logging: a
 * flag for a missing key and a set for requests the stuffing cannot carry.
 */
#include "diagnostics/diagnostic_channel.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>

#include "core/error_log.h"
#include "diagnostics/diagnostic_cipher.h"

namespace {

QString codeText(uint32_t code) { return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper(); }

// strnlen stops at the field's size, so a code that fills it without a terminator is still read
// within bounds.
QByteArray adminCodeOf(const ConnectionRecord& record) {
  return QByteArray(record.adminCode, qsizetype(strnlen(record.adminCode, sizeof record.adminCode)));
}

}  // namespace

// Bytes 10 to 13 hold the object code, big-endian, hence the minimum of 14.
uint32_t DiagnosticRequestCode(const DiagnosticFrame& frame) {
  return frame.length >= 14 ? ParseInt(frame.bytes.data() + 10) : 0;
}

bool DiagnosticChannel::keyAvailable(int connection) {
  if (connection != kUsbConnection) return true;
  std::optional<DiagnosticKey> key = CreateEncryptionKey(hooks_.record(connection));
  if (key) {
    OPENSSL_cleanse(key->data(), key->size());
    // Re-arms the log line, so a later bad admin code is reported again.
    refusalLogged_ = false;
    return true;
  }
  if (!refusalLogged_)
    ErrorToFile(QStringLiteral("Diagnostics: no key, the device's admin code is not 4 or 6 digits"));
  refusalLogged_ = true;
  return false;
}

DiagnosticChannel::Sent DiagnosticChannel::send(int connection, const DiagnosticFrame& frame,
                                                int remoteRequest) {
  if (connection != kUsbConnection) {
    QByteArray data(reinterpret_cast<const char*>(frame.bytes.data()), qsizetype(frame.length));
    data.append(char(kDiagnosticEndByte));
    // An unset remoteRequest hook counts as a refusal.
    return hooks_.remoteRequest && hooks_.remoteRequest(remoteRequest, data) ? Sent::Ok : Sent::Refused;
  }
  if (!keyAvailable(connection)) return Sent::NoKey;
  const ConnectionRecord& record = hooks_.record(connection);
  // Can be dereferenced below because keyAvailable has just built one from the same connection's
  // record.
  std::optional<DiagnosticKey> key = CreateEncryptionKey(record);
  const std::optional<DiagnosticWirePacket> packet = EncipherDiagnosticFrame(frame.view(), *key);
  OPENSSL_cleanse(key->data(), key->size());
  if (!packet) return Sent::Refused;
  const QByteArray wire(reinterpret_cast<const char*>(packet->bytes.data()), qsizetype(packet->length));
  // Rounds up to whole 16-byte blocks, the size that unstuffing should give back: 17 plain bytes
  // make 32.
  noteUncarriable(DiagnosticRequestCode(frame), record, wire, (frame.length + 15) / 16 * 16);
  return hooks_.writeToHid(wire) ? Sent::Ok : Sent::Refused;
}

void DiagnosticChannel::noteUncarriable(uint32_t code, const ConnectionRecord& record,
                                        const QByteArray& wire, std::size_t plainLength) {
  // The device unstuffs a cipher-text pair 7A 5E or 7B 5F to one byte, so such a request reaches
  // it one byte short. It is still sent as the format gives it; the log says why it may fail.
  std::array<uint8_t, kDiagnosticWireMax> unstuffed{};
  // The final 0x0D is left out, since it is not part of the stuffed body.
  const std::size_t n = decodeDiagnosticMessage(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(wire.constData()), std::size_t(wire.size() - 1)),
      unstuffed);
  if (n == plainLength) return;
  // insert reports false for a pair already there, so each object and admin code is logged once.
  if (!uncarriableLogged_.insert({code, adminCodeOf(record)}).second) return;
  ErrorToFile(QStringLiteral("diagnostic request cannot be carried: object %1").arg(codeText(code)));
}

QString DiagnosticChannel::SendDiagnosticRequest(int connection, uint32_t code) {
  try {
    // 0x0103 is never read here; the empty status tells the caller that nothing was sent.
    if (code == 0x0103) return {};
    const DiagnosticFrame frame = BuildDiagnosticRequest(DiagRead, code);
    if (connection != kUsbConnection) {
      if (send(connection, frame, kRemoteDiagnosticRead) != Sent::Ok)
        return QStringLiteral("Send failed/skipped");
      if (hooks_.printRemote) hooks_.printRemote(QStringLiteral("Diagnostic request. ID: ") + codeText(code));
      return QStringLiteral("Send OK");
    }
    if (!hooks_.hidConnected()) return QStringLiteral("Not connected");
    return send(connection, frame, kRemoteDiagnosticRead) == Sent::Ok ? QStringLiteral("Send OK")
                                                                       : QStringLiteral("Failed");
  } catch (const std::exception& error) {
    ErrorToFile(error, "SendDiagnosticRequest");
    return QString::fromUtf8(error.what());
  }
}

std::optional<DiagnosticFrame> DiagnosticChannel::CheckHIDForDiagnosticPackets(const char* message,
                                                                               int length) {
  if (!message || length <= 0) return std::nullopt;
  const ConnectionRecord& usb = hooks_.record(kUsbConnection);
  // Without a key nothing can be a diagnostic answer: the message goes on to the parsers.
  std::optional<DiagnosticKey> key = CreateEncryptionKey(usb);
  if (!key) return std::nullopt;
  std::optional<DiagnosticFrame> frame = DecipherDiagnosticMessage(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message), std::size_t(length)), *key);
  OPENSSL_cleanse(key->data(), key->size());
  // pageType is tested after deciphering, so a damaged packet is still logged when it is 0.
  if (!frame || usb.pageType == 0) return std::nullopt;
  return frame;
}
