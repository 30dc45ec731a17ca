#pragma once

#include "sim_live_options.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace sim {

// The device's live values, written from the protocol's reply forms:
//   LAN module: "getsivetstatus" -> "sivetstatus:connected" (or "sivetstatus:not connected",
//     "sivetstatus:CONNECTED"), "getsivetdhcpstatus" -> "sivetdhcp:1", "getsivetip" ->
//     "sivetip:<a>", "getsivetnetmask", "getsivetgetaway", "getsivetprimarydns",
//     "getsivetsecondarydns" likewise, "getsivetport" -> "sivetport:<n>", "getsivetver" ->
//     "getsivetver:<v>".
//   Polled values, changing with every answer: "zstatus" -> "zstatus:<n>:<s1>,...,<sn>",
//     "ubrinstatus" / "taskelstatus" -> "<key>:<s1>,<s2>,<s3>,<s4>", "gettemps" ->
//     "gettemps:<t1>,...", "rfmasterstatus" -> "rfmasterstatus:<word>", "GetGSMsigmal" ->
//     "gsmsignal:<n>", "msstatus" -> "msstatus:<text>", "Temp" -> "RTTEMP:<t>",
//     "getservicemodestatus" -> "servicemode:<on|off>".
//   Service mode: "setservicemode:on" / "setservicemode:off" -> "servicemode:<state>".
// Every reply ends with "\r\n".
class LiveDevice {
 public:
  explicit LiveDevice(LiveOptions options) : options_(std::move(options)) {}
  // The replies to a command that is one of these, or nullopt.
  std::optional<QList<QByteArray>> handle(const QByteArray& command);
  // The notices the device sends after a command.
  QList<QByteArray> noticesAfter(const QByteArray& command) const;

 private:
  std::optional<QList<QByteArray>> lan(const QByteArray& command) const;
  std::optional<QByteArray> polled(const QByteArray& command);

  LiveOptions options_;
  int answers_ = 0;  // polled answers so far: the values move on with each
  bool serviceMode_ = false;
};

}  // namespace sim
