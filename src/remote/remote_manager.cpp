/*
 * Keeps one remote request outstanding at a time and tracks the state of the link that carries it.
 * SendMessageToRemote marks the request pending and starts the timer; a matching reply, a timeout
 * or a link event ends it. Transport callbacks are moved to the manager's thread before they touch
 * this state. Replies that pass the check go to the parser, which also receives the timeout and
 * lost-link indications.
 */
#include "remote/remote_manager.h"

#include <QMetaObject>

#include "core/error_log.h"
#include "core/status_codes.h"
#include "remote/remote_parser.h"

namespace {
constexpr int kLogLines = 2000;  // the log keeps the newest lines
}  // namespace

RemoteManager::RemoteManager(QObject* owner, RemoteParser* parser)
    : QObject(owner), parser_(parser), transport_(std::make_unique<NoNetworkTransport>()) {
  // As a child, the parser is deleted together with the manager.
  parser_->setParent(this);
  parser_->RequestValidation = [this](int requestId) { return IsRequestOutstanding(requestId); };
  transport_->setListener(this);
  requestTimer.setSingleShot(true);
  requestTimer.setInterval(kRequestTimeoutMs);
  connect(&requestTimer, &QTimer::timeout, this, &RemoteManager::requestTimer_Tick);
}

RemoteManager::~RemoteManager() {
  // Detached first, so the transport cannot call back into a manager that is being destroyed.
  if (transport_) transport_->setListener(nullptr);
}

void RemoteManager::setTransport(std::unique_ptr<RemoteTransport> transport) {
  if (transport_) {
    // The old transport loses its listener before it disconnects, so its closing events are not
    // taken for those of the new one.
    transport_->setListener(nullptr);
    transport_->disconnectFromServer();
  }
  transport_ = std::move(transport);
  transport_->setListener(this);
}

// True means only that the attempt started; the state changes when the transport reports the link.
bool RemoteManager::Connect() {
  if (transport_->connectToServer(serverAddress_, password_)) return true;
  PrintMsg(QStringLiteral("Remote connection could not be started."), false);
  return false;
}

void RemoteManager::Disconnect() {
  transport_->disconnectFromServer();
  // The state drops at once instead of waiting for the transport. A Disconnected event arriving
  // later finds the same state and emits nothing.
  linkChanged(LinkEvent::Disconnected);
}

// Sends whatever requestData_ holds, so the data must be set before the call.
bool RemoteManager::SendMessageToRemote(int requestId) {
  const int previousState = deviceState_;
  if (previousState == RemoteDeviceState::NotConnected || previousState == RemoteDeviceState::Lost)
    return false;
  // Outstanding before it leaves: a transport may answer before send() returns.
  pendingRequest_ = requestId;
  setDeviceState(RemoteDeviceState::RequestPending);
  requestTimer.start();
  if (transport_->send(requestId, requestData_)) return true;
  pendingRequest_ = 0;
  requestTimer.stop();
  setDeviceState(previousState);
  return false;
}

void RemoteManager::PrintMsg(const QString& text, bool advanced) {
  log_.append({text, advanced});
  if (log_.size() > kLogLines) log_.removeFirst();
}

void RemoteManager::requestTimer_Tick() {
  if (pendingRequest_ == 0) return;
  const int request = pendingRequest_;
  // Ended before the parser is told, so a handler that reacts by sending finds the manager idle.
  endPendingRequest();
  PrintMsg(QStringLiteral("No reply to the remote request."), false);
  parser_->indicate(true, RemoteRequest::changesDevice(request) ? StatusCode::WriteFailed
                                                                 : StatusCode::ReadFailed);
}

void RemoteManager::transportLinkChanged(LinkEvent event) {
  QMetaObject::invokeMethod(this, [this, event] { linkChanged(event); }, Qt::AutoConnection);
}

void RemoteManager::transportReplyReceived(const RemoteReply& reply) {
  // The reply is captured by copy because a queued call runs after the caller's reference may be
  // gone. On the manager's own thread the call runs directly.
  QMetaObject::invokeMethod(this, [this, reply] { replyReceived(reply); }, Qt::AutoConnection);
}

void RemoteManager::linkChanged(LinkEvent event) {
  // Taken before the state changes, so a second Lost event does not report the loss again.
  const bool wasConnected = deviceState_ != RemoteDeviceState::NotConnected &&
                            deviceState_ != RemoteDeviceState::Lost;
  requestTimer.stop();
  pendingRequest_ = 0;
  if (event == LinkEvent::Connected) {
    // Must precede the identify request, which SendMessageToRemote would refuse in a disconnected
    // state.
    setDeviceState(RemoteDeviceState::Connected);
    setRequestData({});
    if (SendMessageToRemote(RemoteRequest::Identify))
      PrintMsg(QStringLiteral("Requesting device information..."), false);
    return;
  }
  if (event == LinkEvent::Lost) {
    setDeviceState(RemoteDeviceState::Lost);
    if (wasConnected) parser_->indicate(true, StatusCode::ConnectionLost);
    return;
  }
  setDeviceState(RemoteDeviceState::NotConnected);
}

void RemoteManager::replyReceived(const RemoteReply& reply) {
  const bool unsolicited = reply.requestId == 0;
  // While idle the pending id is 0, so a late reply to a timed-out request is dropped here, but an
  // unsolicited one with id 0 passes.
  if (!unsolicited && reply.requestId != pendingRequest_) {
    ErrorToFile(QStringLiteral("RemoteManager: reply to request %1, which is not outstanding, "
                               "dropped").arg(reply.requestId));
    return;
  }
  // The request stays outstanding for the parser while it reads the reply that ends it (a
  // diagnostic answer is recognised so), but the manager is idle again before the handlers may
  // start the next request.
  answering_ = reply.requestId;
  if (!unsolicited) {
    if (reply.last)
      endPendingRequest();
    else
      requestTimer.start();  // every part of a long answer gives the next one its full time
  }
  parser_->Parse(reply);
  answering_ = 0;
}

void RemoteManager::endPendingRequest() {
  pendingRequest_ = 0;
  requestTimer.stop();
  // The check keeps a Lost or NotConnected state from being turned back into Connected.
  if (deviceState_ == RemoteDeviceState::RequestPending) setDeviceState(RemoteDeviceState::Connected);
}

void RemoteManager::setDeviceState(int state) {
  if (state == deviceState_) return;
  const auto up = [](int value) {
    return value != RemoteDeviceState::NotConnected && value != RemoteDeviceState::Lost;
  };
  // Connected to RequestPending counts as the same link: the new state is stored but no signal
  // goes out.
  const bool sameLink = up(state) && up(deviceState_);
  deviceState_ = state;
  // A request going out or coming back is no change of the link itself.
  if (sameLink) return;
  emit DeviceStateChanged(state);
  emit ConnectionStateUpdated(state);
}
