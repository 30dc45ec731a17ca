/*
 * Answers a tool's live requests with values that change in a predictable way. handle() tries the
 * LAN module, then the service mode switch, then the polled values. Its result has three cases:
 * nullopt for a command it does not know, an empty list for one it knows but leaves unanswered,
 * and otherwise the lines to send. The polled values are computed from answers_, so the same
 * sequence of requests gives the same replies.
 */
#include "sim_live.h"

#include <QStringList>

#include <functional>

namespace sim {

namespace {

QByteArray line(const QByteArray& text) { return text + "\r\n"; }

// A count of zero gives an empty array.
QByteArray joined(int count, const std::function<QByteArray(int)>& item) {
  QList<QByteArray> items;
  for (int i = 0; i < count; ++i) items << item(i);
  return items.join(',');
}

const QByteArray kZoneStates[] = {"ok", "alarm", "tamper", "lowbattery"};

}  // namespace

std::optional<QList<QByteArray>> LiveDevice::handle(const QByteArray& command) {
  if (auto replies = lan(command)) return replies;
  if (command.startsWith("setservicemode:")) {
    // 15 is the length of "setservicemode:"; any word but "on" switches the mode off. A refused
    // "on" is still answered, with "servicemode:off".
    const bool asked = command.mid(15) == "on";
    serviceMode_ = asked && !options_.serviceModeRefused;
    return QList<QByteArray>{line(serviceMode_ ? "servicemode:on" : "servicemode:off")};
  }
  if (auto reply = polled(command)) {
    // answers_ stands still once misbehaving starts, so the fault lasts. With polledWellFirst 3,
    // three polled requests of any kind are answered well and the fourth is the first to fail.
    const bool misbehaving = answers_ >= options_.polledWellFirst;
    if (misbehaving && options_.polled == QLatin1String("silent")) return QList<QByteArray>{};
    // Keeps the key up to its colon and replaces the value alone, so "gettemps:20,21" becomes
    // "gettemps:" and junk.
    if (misbehaving && options_.polled == QLatin1String("garbage"))
      return QList<QByteArray>{line(reply->left(reply->indexOf(':') + 1) + "\x01\x7f#junk#")};
    ++answers_;
    return QList<QByteArray>{line(*reply)};
  }
  return std::nullopt;
}

std::optional<QByteArray> LiveDevice::polled(const QByteArray& command) {
  const int n = answers_;
  // After one answer, two zones give "zstatus:2:alarm,tamper"; no zones give "zstatus:0" without a
  // second colon.
  if (command == "zstatus")
    return "zstatus:" + QByteArray::number(options_.wirelessZones) +
           (options_.wirelessZones > 0
                ? ':' + joined(options_.wirelessZones, [n](int i) { return kZoneStates[(n + i) % 4]; })
                : QByteArray());
  if (command == "ubrinstatus" || command == "taskelstatus")
    // The pair is asked together: each keypad's state moves on once a pair.
    return command + ':' + kZoneStates[(n / 2) % 4] + ",none,none,none";
  if (command == "gettemps")
    return "gettemps:" + joined(options_.temperatureSensors, [n](int i) { return QByteArray::number(20 + i + n % 5); });
  if (command == "rfmasterstatus") return QByteArray(n % 2 ? "rfmasterstatus:scanning" : "rfmasterstatus:ready");
  if (command == "GetGSMsigmal") return "gsmsignal:" + QByteArray::number(10 + n % 20);
  if (command == "msstatus") return QByteArray(n % 2 ? "msstatus:roaming" : "msstatus:registered");
  if (command == "Temp") return "RTTEMP:" + QByteArray::number(21 + n % 4) + ".5";
  if (command == "getservicemodestatus") return QByteArray(serviceMode_ ? "servicemode:on" : "servicemode:off");
  return std::nullopt;
}

std::optional<QList<QByteArray>> LiveDevice::lan(const QByteArray& command) const {
  // Without a LAN module the request is left to the rest of handle(), which ends in nullopt.
  if (!command.startsWith("getsivet") || options_.lan.isEmpty()) return std::nullopt;
  const QString& mode = options_.lan;
  if (command == "getsivetstatus") {
    if (mode == QLatin1String("not-connected")) return QList<QByteArray>{line("sivetstatus:not connected")};
    if (mode == QLatin1String("upper-case")) return QList<QByteArray>{line("sivetstatus:CONNECTED")};
    return QList<QByteArray>{line("sivetstatus:connected")};
  }
  if (command == "getsivetver" && mode == QLatin1String("no-version")) return QList<QByteArray>{};
  if (command == "getsivetip" && mode == QLatin1String("silent-step")) return QList<QByteArray>{};
  static const QList<QPair<QByteArray, QByteArray>> kValues{
      {"getsivetdhcpstatus", "sivetdhcp:1"},          {"getsivetip", "sivetip:192.168.1.50"},
      {"getsivetnetmask", "sivetnetmask:255.255.255.0"}, {"getsivetgetaway", "sivetgetaway:192.168.1.1"},
      {"getsivetprimarydns", "sivetprimarydns:192.168.1.2"}, {"getsivetsecondarydns", "sivetsecondarydns:8.8.8.8"},
      {"getsivetport", "sivetport:8080"},             {"getsivetver", "getsivetver:2.3"}};
  for (const auto& [request, reply] : kValues)
    if (command == request) return QList<QByteArray>{line(reply)};
  // An unknown request with the "getsivet" prefix is taken as the module's own and met with
  // silence.
  return QList<QByteArray>{};
}

// Compares the whole command, so several entries for one command give several lines. handle() does
// not add these; the caller asks for them separately.
QList<QByteArray> LiveDevice::noticesAfter(const QByteArray& command) const {
  QList<QByteArray> notices;
  for (const auto& [after, notice] : options_.noticesAfter)
    if (after == command) notices << line(notice);
  return notices;
}

}  // namespace sim
