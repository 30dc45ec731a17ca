/*
 * Turns device replies into the LiveValues of the connection they came from and tells the host
 * when those change. Each parser has a reader decode the text, gives up when the reader returns
 * nothing, sends a refused reply through refusedShown and a good one through understood, and then
 * stores the value. On the USB connection replies also move operations on: they end a pending
 * service-mode change or trigger the next request of a LAN refresh. These operations share
 * timer10, so each arms and stops it under its own waiter.
 */
#include "families/kit/shared_replies.h"

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "link/identification.h"

namespace {
using Waiter = ReplyWatchTimer::Waiter;

// A device type missing from this list has its identity reply accepted, but the ID is not stored
// for display.
bool showsTesselId(int deviceType) {
  switch (deviceType) {
    case DeviceTavel: case DeviceUlmar: case DeviceSorvi:
    case DeviceMavrel: case DeviceNorvel:
    case DeviceDunvi: case DeviceFeskal: return true;
    default: return false;
  }
}
}  // namespace

// Link, chains and FlAdditionalMod are held by reference and must outlive this object; the host
// callbacks are moved in.
SharedReplyHandlers::SharedReplyHandlers(FamilyLink& link, FollowUpChains& chains, int& FlAdditionalMod,
                                         Host host)
    : link_(link), chains_(chains), FlAdditionalMod_(FlAdditionalMod), host_(std::move(host)) {}

// The refused keys go with the values, so a new device's first bad reply is logged again. The
// count of unanswered polls belongs to the USB connection and is left alone for the other one.
void SharedReplyHandlers::forget(int connection) {
  values_[connection] = LiveValues{};
  badRuns_[connection].clear();
  if (connection == kUsbConnection) unansweredPolls_ = 0;
  if (host_.changed) host_.changed(connection);
}

// Resetting the optional makes the count unknown, which differs from a known count of zero.
void SharedReplyHandlers::forgetWirelessZones(int connection) {
  values_[connection].wirelessZones.reset();
  values_[connection].zoneStates.clear();
  if (host_.changed) host_.changed(connection);
}

// ---- refused replies

// Any answer, understood or not, ends the device's silence.
void SharedReplyHandlers::heardFrom(int connection) {
  if (connection == kUsbConnection) unansweredPolls_ = 0;
}

// Returns true when the reply was refused and has been dealt with, and the caller must then store
// nothing from it.
bool SharedReplyHandlers::refusedShown(const SharedReplyValue& reply, int connection) {
  if (!reply.refused) return false;
  heardFrom(connection);
  // insert().second is true only for a key not yet in the set, so a run of bad replies to one key
  // is logged once. understood() removes the key, and the next bad reply is logged again.
  // Percent-encoding keeps control bytes out of the log.
  if (badRuns_[connection].insert(reply.key).second)
    ErrorToFile(QStringLiteral("Device reply not understood (%1): %2")
                    .arg(QString::fromLatin1(reply.key), QString::fromLatin1(reply.shortened.toPercentEncoding(" :,."))));
  values_[connection].statusLine = host_.text("replyNotUnderstood_str", "Device reply not understood.");
  if (host_.changed) host_.changed(connection);
  return true;
}

// The line is cleared only when no key is left in a bad run. If keys A and B were both refused, a
// good A leaves the line standing and a good B then clears it. With no bad runs this also removes
// the line about a silent device.
void SharedReplyHandlers::understood(const SharedReplyValue& reply, int connection) {
  heardFrom(connection);
  badRuns_[connection].erase(reply.key);
  if (badRuns_[connection].empty()) values_[connection].statusLine.clear();
}

// Two things hold the window: a transfer action that is not idle, or a non-zero FlAdditionalMod.
bool SharedReplyHandlers::windowHeld() const {
  return link_.transfer.state().FlagReadOrWrite != HidAction::Idle || FlAdditionalMod_ != 0;
}

// Whoever ends an action must set it to idle before calling this, or the page stays disabled.
void SharedReplyHandlers::releaseWhenFree() {
  if (!windowHeld() && host_.DevicePageStatus) host_.DevicePageStatus(true);
}

// The read or refresh is over for the connection; on USB only while nothing else holds the window.
void SharedReplyHandlers::reportRead(int connection) {
  if (connection == kUsbConnection && windowHeld()) return;
  record(connection).setStatus(StatusCode::ReadFinished);
}

// ---- the four value replies

void SharedReplyHandlers::ParseNstPacket(const char* data, int connectionId) {
  const std::optional<SupervisionTime> reply = parseSupervisionTime(data);
  if (!reply || refusedShown(*reply, connectionId)) return;
  understood(*reply, connectionId);
  switch (reply->kind) {
    case SupervisionTime::Kind::None: return;
    case SupervisionTime::Kind::NotANumber: ErrorToFile(reply->logLine); return;
    case SupervisionTime::Kind::Seconds: break;
  }
  const int deviceType = record(connectionId).deviceType;
  // The reply counts as understood for any device, but its seconds are shown for these two types
  // only.
  if (deviceType != DeviceNorvel && deviceType != DeviceSorvi) return;
  values_[connectionId].lostTimeout = QString::number(reply->seconds);
  if (host_.changed) host_.changed(connectionId);
}

void SharedReplyHandlers::ParseTesselId(const char* data, int connectionId) {
  const std::optional<TesselIdentity> reply = parseTesselId(data);
  if (!reply) return;
  if (!refusedShown(*reply, connectionId)) {
    understood(*reply, connectionId);
    // A reply without an ID leaves the ID shown before in place.
    if (reply->hasId && showsTesselId(record(connectionId).deviceType)) values_[connectionId].tesselId = reply->id;
    if (host_.changed) host_.changed(connectionId);
    if (!reply->hasId)
      prompts().showMessage(host_.text("tesselNotGenerated_str",
                                       "Cloud Services ID is not generated yet. Please try again in 2 minutes."),
                            host_.text("information_str", "Information"), Prompts::Icon::Information);
  }
  // Runs for a refused reply as well, so that a bad answer does not keep the page disabled.
  releaseWhenFree();
}

void SharedReplyHandlers::ParseTemperatureInfo(const char* data, int connectionId) {
  const std::optional<Temperature> reply = parseTemperature(data);
  if (!reply) return;
  if (!refusedShown(*reply, connectionId)) {
    understood(*reply, connectionId);
    values_[connectionId].temperature = temperatureText(*reply, QStringLiteral("oC"));
    if (host_.changed) host_.changed(connectionId);
  }
  releaseWhenFree();
}

// The state is stored twice, in the live values for the tab and in the connection record. A
// refused reply returns before the pending action is looked at, so a change in progress keeps
// waiting under its timer.
void SharedReplyHandlers::ParseServiceModeState(const char* fromKey, int connectionId) {
  const std::optional<ServiceModeState> reply = parseServiceModeState(fromKey);
  if (!reply || refusedShown(*reply, connectionId)) return;
  understood(*reply, connectionId);
  values_[connectionId].serviceMode = reply->on;
  record(connectionId).serviceMode = reply->on ? 1 : 0;
  if (host_.changed) host_.changed(connectionId);
  if (connectionId != kUsbConnection) {
    remoteServiceModeState(reply->on);
    return;
  }
  // Taken by reference because endServiceModeChange resets the flag through it.
  int& action = link_.transfer.state().FlagReadOrWrite;
  // A state that arrives with no change pending updates the display and leaves the timer and the
  // page alone.
  if (action != kServiceModeOn && action != kServiceModeOff) return;
  link_.timers().timer10.stop(Waiter::ServiceMode);
  endServiceModeChange(action, reply->on);
}

// The remote link's own pending action: the USB link's fields and timer10 stay as they are.
void SharedReplyHandlers::remoteServiceModeState(bool on) {
  if (!host_.FlagReadOrWriteRemote) return;
  int& action = *host_.FlagReadOrWriteRemote;
  // The flag is set to idle before the next request goes out, so askRemotePeripherals does not
  // find the finished step still pending.
  if (action == kRemoteStartupServiceMode) {
    action = HidAction::Idle;
    if (host_.askRemotePeripherals) host_.askRemotePeripherals();
  } else if (action == kServiceModeOn || action == kServiceModeOff) {
    endServiceModeChange(action, on);
  }
}

void SharedReplyHandlers::endServiceModeChange(int& action, bool on) {
  // Worked out before the flag is cleared, since action refers to that same flag. Action 15 with
  // the mode reported off shows the message; action 16 with the mode still on ends without one.
  const bool enableRefused = action == kServiceModeOn && !on;
  action = HidAction::Idle;
  if (enableRefused)
    prompts().showMessage(host_.text("serviceModeNotEnabled_str", "Can not enable Service Mode."),
                          host_.text("information_str", "Information"), Prompts::Icon::Information);
  releaseWhenFree();
}

bool SharedReplyHandlers::requestServiceMode(bool on) {
  // If the command cannot be sent, nothing has changed yet: no action is pending, the page stays
  // usable and no timer runs. After a successful send, the flag, the disabled page and the 3000 ms
  // watch are set together.
  if (!link_.send(on ? QByteArrayLiteral("setservicemode:on\r") : QByteArrayLiteral("setservicemode:off\r")))
    return false;
  link_.transfer.state().FlagReadOrWrite = on ? kServiceModeOn : kServiceModeOff;
  if (host_.DevicePageStatus) host_.DevicePageStatus(false);
  link_.timers().timer10.arm(Waiter::ServiceMode, kServiceModeWatchMs);
  return true;
}

// ---- the polled values

void SharedReplyHandlers::ParsePolledReply(const char* data, int connectionId) {
  const std::optional<PolledReply> reply = parsePolledReply(data);
  if (!reply || refusedShown(*reply, connectionId)) return;
  understood(*reply, connectionId);
  LiveValues& shown = values_[connectionId];
  // value(0) gives an empty string for a reply without rows, so the single-value kinds need no
  // check of their own.
  const QString single = reply->rows.value(0);
  switch (reply->kind) {
    case PolledReply::Kind::Zones:
      shown.zoneStates = reply->rows;
      // A reply without zones stores 0, which tells "none" apart from "not answered yet".
      shown.wirelessZones = int(reply->rows.size());
      break;
    case PolledReply::Kind::UbrinKeypads: shown.ubrinStates = reply->rows; break;
    case PolledReply::Kind::TaskelKeypads: shown.taskelStates = reply->rows; break;
    case PolledReply::Kind::Temperatures: shown.temperatures = reply->rows; break;
    case PolledReply::Kind::WirelessModule: shown.wirelessModule = single; break;
    case PolledReply::Kind::GsmSignal: shown.gsmSignal = single; break;
    case PolledReply::Kind::ModuleStatus: shown.moduleStatus = single; break;
  }
  if (host_.changed) host_.changed(connectionId);
}

void SharedReplyHandlers::pollingRequestSent() {
  // The first two unanswered requests return here; the third and every later one sets the line.
  // Any USB reply that reaches heardFrom restarts the count.
  if (++unansweredPolls_ < kUnansweredTicksTold) return;
  values_[kUsbConnection].statusLine = host_.text("noAnswerFromDevice_str", "No answer from the device.");
  if (host_.changed) host_.changed(kUsbConnection);
}

// ---- the LAN module

void SharedReplyHandlers::ParseSivetSettings(const char* data, int connectionId) {
  const std::optional<LanReply> reply = parseLanReply(data);
  if (!reply || refusedShown(*reply, connectionId)) return;
  understood(*reply, connectionId);
  LiveValues::Lan& lan = values_[connectionId].lan;
  switch (reply->which) {
    // The status and the version have helpers because they change more than one field; the other
    // shown keys each map to one.
    case LanKey::Status: lanStatus(reply->on, connectionId); break;
    case LanKey::Dhcp: lan.dhcp = reply->on; break;
    case LanKey::Ip: lan.ip = reply->value; break;
    case LanKey::NetMask: lan.netMask = reply->value; break;
    case LanKey::Gateway: lan.gateway = reply->value; break;
    case LanKey::PrimaryDns: lan.primaryDns = reply->value; break;
    case LanKey::SecondaryDns: lan.secondaryDns = reply->value; break;
    case LanKey::WebUrl: case LanKey::Port: break;  // not shown
    case LanKey::Version: lanVersion(reply->value, connectionId); break;
  }
  if (host_.changed) host_.changed(connectionId);
  // The remote link's replies change the page only; the refresh's next step is the USB link's.
  if (connectionId == kUsbConnection) lanStep(*reply, connectionId);
}

void SharedReplyHandlers::lanStatus(bool connected, int connection) {
  LiveValues& shown = values_[connection];
  shown.lan.statusKnown = true;
  shown.lan.connected = connected;
  // Hides a version from an earlier refresh until lanVersion receives the new one.
  shown.lan.versionShown = false;
  if (record(connection).deviceType == DeviceNorvel) shown.viaLanServer = connected;
}

void SharedReplyHandlers::lanVersion(const QString& version, int connection) {
  values_[connection].lan.versionShown = true;
  values_[connection].lan.version = QStringLiteral("Sivetra-ALARM  v") + version;
  // The remote connection is reported as finished here because lanStep, which does so for USB,
  // does not run for it.
  if (connection != kUsbConnection) reportRead(connection);
}

void SharedReplyHandlers::lanStep(const LanReply& reply, int connection) {
  // A chain after a read waits for the status and the version: it ends in its own status, and a
  // version that does not come ends it on its next tick.
  if (chains_.lanAwaited()) {
    // In a chain, a connected module is asked for its version at once, without its addresses. A
    // module that is off, a failed send or the version itself ends the chain; other LAN keys are
    // ignored meanwhile.
    if (reply.which == LanKey::Status && reply.on && link_.send(QByteArrayLiteral("getsivetver\r")))
      link_.timers().timer10.arm(Waiter::Chain, kLanStepMs);
    else if (reply.which == LanKey::Status || reply.which == LanKey::Version)
      chains_.finish();
    return;
  }
  if (reply.which == LanKey::Version) {
    reportRead(connection);  // the refresh's last answer, which nobody watches
    return;
  }
  // Any other LAN reply goes on with the refresh only when the refresh awaited it.
  if (!link_.timers().timer10.stop(Waiter::Lan)) return;
  // The answers form a sequence: status, DHCP, IP, net mask, gateway, primary DNS, secondary DNS,
  // then the version. A new value needs both its own case and a place in the previous one's
  // request.
  switch (reply.which) {
    case LanKey::Status:
      if (reply.on) {
        askNextLanValue("getsivetdhcpstatus\r");
      } else {
        // A module that is not connected has no settings to ask for, so the refresh ends at the
        // status.
        releaseWhenFree();
        reportRead(connection);
      }
      return;
    case LanKey::Dhcp: askNextLanValue("getsivetip\r"); return;
    case LanKey::Ip: askNextLanValue("getsivetnetmask\r"); return;
    case LanKey::NetMask: askNextLanValue("getsivetgetaway\r"); return;
    case LanKey::Gateway: askNextLanValue("getsivetprimarydns\r"); return;
    case LanKey::PrimaryDns: askNextLanValue("getsivetsecondarydns\r"); return;
    case LanKey::WebUrl: askNextLanValue("getsivetport\r"); return;
    case LanKey::SecondaryDns: case LanKey::Port: lanRefreshEnded("getsivetver\r"); return;
    case LanKey::Version: return;
  }
}

void SharedReplyHandlers::askNextLanValue(const char* request) {
  // The timer is armed only after a successful send. If the send fails the sequence stops, since a
  // later LAN reply finds no waiter to continue for.
  if (link_.send(QByteArray(request))) link_.timers().timer10.arm(Waiter::Lan, kLanStepMs);
}

void SharedReplyHandlers::lanRefreshEnded(const char* lastRequest) {
  // No timer is armed for this last request, and the read is reported without waiting for the
  // answer. The version is shown whenever it comes, and lanStep handles it before checking the
  // timer.
  link_.send(QByteArray(lastRequest));
  reportRead(kUsbConnection);
}
