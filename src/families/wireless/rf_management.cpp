/*
 * Tracks the wireless actions of each device type and connection, and turns wireless replies into
 * status codes. beginAction marks a manager busy; a result or a lost connection ends that through
 * endAction, and both emit changed. RFManagerList creates managers on demand and passes a lost
 * connection on to all of them. ParseRFpacket touches no manager: it only sets the status in the
 * record it is given.
 */
#include "families/wireless/rf_management.h"

#include <cstring>

#include "core/status_codes.h"

namespace {
// The word that follows a reply's keyword: "ok" or "error"; other words are not results.
const char* resultAfter(const char* text, const char* keyword) {
  // The keyword may stand anywhere in the text. For "addrfnode:  ok" the returned pointer is at
  // "ok"; with nothing after the keyword it is at the terminating zero, which matches no result
  // word.
  const char* at = std::strstr(text, keyword);
  if (!at) return nullptr;
  at += std::strlen(keyword);
  while (*at == ' ') ++at;
  return at;
}
}  // namespace

RFManagement::RFManagement(int deviceOwner, int connection, QObject* parent)
    : QObject(parent), DeviceOwner(deviceOwner), DeviceOwnerConnectionType(connection) {
  poll_.setInterval(kPollIntervalMs);
  connect(&poll_, &QTimer::timeout, this, [this] {
    // Calling an empty std::function would throw, so a tick without a request does nothing.
    if (pollRequest) pollRequest();
  });
}

void RFManagement::beginAction() {
  busy_ = true;
  panelEnabled_ = false;
  outcome_ = Outcome::None;
  emit changed();
}

void RFManagement::endAction(Outcome outcome) {
  busy_ = false;
  panelEnabled_ = true;
  progress_.stop();
  outcome_ = outcome;
  // Emitted last, so that listeners read the finished state.
  emit changed();
}

void RFManagement::AddResult(bool state) { endAction(state ? Outcome::Added : Outcome::AddFailed); }
void RFManagement::RemoveResult(bool state) { endAction(state ? Outcome::Removed : Outcome::RemoveFailed); }
// A mode change has no outcome of its own: handing outcome_ back keeps it as it is, which is None
// after beginAction, and only frees the panel.
void RFManagement::RFmodeResult(bool) { endAction(outcome_); }

void RFManagement::setIsRFModeEnabled(bool enabled) {
  rfModeOn_ = enabled;
  emit changed();
}

void RFManagement::setRFrequestEnabled(bool enabled) {
  if (enabled) poll_.start();
  else poll_.stop();
}

void RFManagement::ConnectionLostEventRF() {
  poll_.stop();
  devicesNeedRefresh_ = true;
  endAction(Outcome::None);
}

RFManagement& RFManagerList::managerFor(int deviceType, int connection) {
  if (RFManagement* found = find(deviceType, connection)) return *found;
  // The manager is held by pointer, so the returned reference stays valid when the vector grows.
  managers_.push_back(std::make_unique<RFManagement>(deviceType, connection));
  return *managers_.back();
}

RFManagement* RFManagerList::find(int deviceType, int connection) const {
  for (const auto& manager : managers_)
    if (manager->DeviceOwner == deviceType && manager->DeviceOwnerConnectionType == connection)
      return manager.get();
  return nullptr;
}

void RFManagerList::ConnectionLostEventRF() {
  for (const auto& manager : managers_) manager->ConnectionLostEventRF();
}

bool ParseRFpacket(const char* text, ConnectionRecord& record) {
  if (!text) return false;
  struct Reply {
    const char* keyword;
    int32_t ok;
    int32_t error;
  };
  static const Reply replies[] = {
      {"addrfnode:", StatusCode::WirelessAddAccepted, StatusCode::WirelessAddFailed},
      {"addcustomnode:", StatusCode::WirelessAddAccepted, StatusCode::WirelessAddFailed},
      {"deleterfnode:", StatusCode::WirelessRemoveAccepted, StatusCode::WirelessRemoveFailed}};
  for (const Reply& reply : replies) {
    const char* result = resultAfter(text, reply.keyword);
    if (!result) continue;
    // Only the start is compared, so a line end or other text after the word does not matter.
    if (std::strncmp(result, "ok", 2) == 0) record.setStatus(reply.ok);
    else if (std::strncmp(result, "error", 5) == 0) record.setStatus(reply.error);
    else continue;
    return true;
  }
  return false;
}
