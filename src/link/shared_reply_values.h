#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The replies several families share (supervision time, Tessel ID, temperature, service mode,
// LAN module), each read into what it means, with no side effect: the window decides what to
// show, send or release. A recognised reply whose value does not fit its form is `refused` whole,
// so that nothing shown is replaced by junk.

// The value 0 to 15 of the hexadecimal digit at `position` of `chars`; any other character is 0.
int parinktas_id(const char* chars, int position);

struct SharedReplyValue {
  bool refused = false;
  QByteArray key;        // the key that recognised the reply
  QByteArray shortened;  // the reply cut at 64 characters, for the error log
};

// "usernst:<ms>": the wireless supervision time.
struct SupervisionTime : SharedReplyValue {
  enum class Kind { Seconds, None, NotANumber } kind = Kind::None;
  int seconds = 0;
  QString logLine;  // for NotANumber, in the tool's own words
};
std::optional<SupervisionTime> parseSupervisionTime(QByteArrayView reply);

// "Tessel ID:<id>": the cloud service ID, or the fixed value of a device that has none yet.
struct TesselIdentity : SharedReplyValue {
  bool hasId = false;
  QString id;
};
std::optional<TesselIdentity> parseTesselId(QByteArrayView reply);
inline constexpr char kNoTesselId[] = "7F0A 91BE C35D 06A8 E2F7 4B1C 58D3 A96E";

// "RTTEMP:<t>" or "T:<t>": a live temperature in whole degrees.
struct Temperature : SharedReplyValue {
  enum class Kind { Degrees, NotAvailable, NotANumber } kind = Kind::NotANumber;
  int degrees = 0;
};
std::optional<Temperature> parseTemperature(QByteArrayView reply);
// One temperature value as the sensor tabs show it: whole degrees and the unit, "N/A" for the
// device's no-value mark, "--" for a value that is not a number.
Temperature readTemperatureValue(QByteArrayView value);
QString temperatureText(const Temperature& temperature, const QString& unit);

// "servicemode:<state>", given the text from its key on.
struct ServiceModeState : SharedReplyValue {
  bool on = false;
};
std::optional<ServiceModeState> parseServiceModeState(QByteArrayView fromKey);

// The LAN module's ten replies; the first key found, in this order, decides.
enum class LanKey { Status, Dhcp, Ip, NetMask, Gateway, PrimaryDns, SecondaryDns, WebUrl, Port, Version };
struct LanReply : SharedReplyValue {
  LanKey which = LanKey::Status;
  QString value;
  bool on = false;  // Status: connected; Dhcp: enabled
};
std::optional<LanReply> parseLanReply(QByteArrayView reply);

// Whether a value fits the live replies' bounds: at most 64 characters and no control character
// but the line end.
bool fitsLiveValue(QByteArrayView value);
inline constexpr int kLiveValueLimit = 64;
