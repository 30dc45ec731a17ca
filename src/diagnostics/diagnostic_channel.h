#pragma once

// The main window's side of the diagnostic service: one sender for every request (the object
// list, reads, the method and writes) over USB or the remote link, and the check that tells a
// diagnostic answer among the messages the USB link delivers.
//
// Over USB a request is the plain frame padded, enciphered, stuffed and closed by 0x0D; over the
// remote link it is the plain frame and 0x0D as the data of request 53, 54 or 55.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "core/state_block.h"
#include "diagnostics/diagnostic_message.h"

// The remote requests of the diagnostic service.
inline constexpr int kRemoteDiagnosticList = 53;
inline constexpr int kRemoteDiagnosticRead = 54;
inline constexpr int kRemoteDiagnosticMethod = 55;

class DiagnosticChannel {
 public:
  struct Hooks {
    std::function<ConnectionRecord&(int connection)> record;
    std::function<bool(const QByteArray& bytes)> writeToHid;  // true when the link queued them
    std::function<bool()> hidConnected;
    std::function<bool(int requestId, const QByteArray& frame)> remoteRequest;
    std::function<void(const QString& text)> printRemote;  // the remote log's advanced line
  };

  enum class Sent { Ok, Refused, NoKey };

  explicit DiagnosticChannel(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Sends one plain request frame to a connection's device.
  Sent send(int connection, const DiagnosticFrame& frame, int remoteRequest);
  // Whether the connection's admin code gives a key (the remote link needs none); a refusal is
  // logged once until a key can be built again.
  bool keyAvailable(int connection);

  // A read of one object; its status text: "Send OK", "Send failed/skipped" (remote),
  // "Failed" (USB not queued or no key), "Not connected" (HID link down), "" (never read).
  QString SendDiagnosticRequest(int connection, uint32_t code);

  // A message the USB link delivered, without its final byte: the plain answer frame when it is
  // a diagnostic answer for the USB connection's device, which then goes to no other parser.
  std::optional<DiagnosticFrame> CheckHIDForDiagnosticPackets(const char* message, int length);

 private:
  void noteUncarriable(uint32_t code, const ConnectionRecord& record, const QByteArray& wire,
                       std::size_t plainLength);

  Hooks hooks_;
  bool refusalLogged_ = false;
  std::set<std::pair<uint32_t, QByteArray>> uncarriableLogged_;
};

// The object code a request frame names (offset 10), 0 for a frame too short to say.
uint32_t DiagnosticRequestCode(const DiagnosticFrame& frame);
