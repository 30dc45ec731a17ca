#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace sim {

// The live values a device reports when asked (the LAN module, the polled states, service mode)
// and the notices it sends by itself.
struct LiveOptions {
  // The LAN module: "" none (its requests go unanswered), "connected", "not-connected",
  // "upper-case" ("CONNECTED", which the protocol does not count as connected), "no-version"
  // (connected, "getsivetver" never answered) or "silent-step" (connected, "getsivetip" never
  // answered).
  QString lan;
  // Polled replies only: "" answered, "silent" never answered, "garbage" answered with junk.
  QString polled;
  int polledWellFirst = 0;     // polled requests answered well before the silence or garbage
  int wirelessZones = 2;       // zones "zstatus" reports
  int temperatureSensors = 2;  // sensors "gettemps" reports
  bool serviceModeRefused = false;  // "setservicemode:on" leaves service mode off
  // After a command (without "\r") the device sends these lines, in order.
  QList<QPair<QByteArray, QByteArray>> noticesAfter;
};

}  // namespace sim
