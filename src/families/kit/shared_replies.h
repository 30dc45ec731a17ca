#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <set>

#include "families/kit/family_engine.h"
#include "families/kit/follow_ups.h"
#include "link/polled_replies.h"
#include "link/shared_reply_values.h"

// What the live-status tabs show of one connection, as the device's replies set it. Nothing of it
// goes into the configuration image.
struct LiveValues {
  struct Lan {
    bool statusKnown = false;
    bool connected = false;
    bool versionShown = false;  // the "LAN Device:" label and the version label
    QString version;
    bool dhcp = false;
    QString ip, netMask, gateway, primaryDns, secondaryDns;
  } lan;
  bool viaLanServer = false;  // the Norvel's "via LAN Server" choice is offered
  QString tesselId;
  QString temperature;  // the "Temperature Sensor" value label
  QString lostTimeout;  // the "Wireless Device Lost Timeout" box, in seconds
  bool serviceMode = false;
  // The polled values: one row a zone, keypad position or sensor.
  std::optional<int> wirelessZones;  // unknown until the device has answered "zstatus\r"
  QStringList zoneStates, ubrinStates, taskelStates, temperatures;
  QString wirelessModule, gsmSignal, moduleStatus;
  QString statusLine;   // the tab's line under its values
};

// The shared reply parsers as the window runs them: each reads its reply with the pure readers
// of link/shared_reply_values, shows what it means on the connection's live values and, on the
// USB link only, takes the LAN module's next step. timer10 is stopped only for its own waiter;
// a reply nobody awaited changes what is shown and nothing else.
class SharedReplyHandlers {
 public:
  struct Host {
    std::function<void(bool enabled)> DevicePageStatus;
    std::function<QString(const char* name, const char* english)> text;
    std::function<void(int connection)> changed;  // the live values of a connection changed
    // The remote link's pending action, and its request for the peripheral devices information.
    int* FlagReadOrWriteRemote = nullptr;
    std::function<void()> askRemotePeripherals;
  };
  static constexpr int kLanStepMs = 1000;
  static constexpr int kServiceModeWatchMs = 3000;
  static constexpr int kServiceModeOn = 15;
  static constexpr int kServiceModeOff = 16;
  static constexpr int kRemoteStartupServiceMode = 14;  // the remote start-up waits for the state

  SharedReplyHandlers(FamilyLink& link, FollowUpChains& chains, int& FlAdditionalMod, Host host);

  void ParseNstPacket(const char* data, int connectionId);
  void ParseTesselId(const char* data, int connectionId);
  void ParseTemperatureInfo(const char* data, int connectionId);
  void ParseServiceModeState(const char* fromKey, int connectionId);
  void ParseSivetSettings(const char* data, int connectionId);
  // The answers to the polling requests.
  void ParsePolledReply(const char* data, int connectionId);
  // A polling tick sent its request; the third one in a row without an answer is told.
  void pollingRequestSent();
  static constexpr int kUnansweredTicksTold = 3;
  // The service-mode button of the USB device's page: asks to switch and waits for the state.
  bool requestServiceMode(bool on);

  const LiveValues& values(int connection) const { return values_[connection]; }
  // A new device on the connection: nothing of the previous one's values stays.
  void forget(int connection);
  // A new read: the wireless grid's size is unknown until the device answers "zstatus\r" again.
  void forgetWirelessZones(int connection);

 private:
  // Steps of a LAN module refresh after an answer: the request that follows each key.
  void lanStep(const LanReply& reply, int connection);
  void lanStatus(bool connected, int connection);
  void lanVersion(const QString& version, int connection);
  void askNextLanValue(const char* request);
  void lanRefreshEnded(const char* lastRequest);
  void heardFrom(int connection);
  bool refusedShown(const SharedReplyValue& reply, int connection);
  void understood(const SharedReplyValue& reply, int connection);
  // The end of a service-mode change that `action` held: cleared, a refused enable told.
  void endServiceModeChange(int& action, bool on);
  void remoteServiceModeState(bool on);
  // Releases the window unless an operation or a chain holds it.
  void releaseWhenFree();
  bool windowHeld() const;
  void reportRead(int connection);
  ConnectionRecord& record(int connection) { return link_.block.connections[connection]; }

  FamilyLink& link_;
  FollowUpChains& chains_;
  int& FlAdditionalMod_;
  Host host_;
  std::array<LiveValues, 2> values_;
  std::array<std::set<QByteArray>, 2> badRuns_;
  int unansweredPolls_ = 0;  // keys whose bad replies were logged already
};
