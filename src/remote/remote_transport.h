#pragma once

#include <QByteArray>
#include <QString>

// The network side of the remote connection, as the remote manager sees it: a session with the
// relay server that carries numbered requests to the device and brings its replies back. The
// framing, the cipher and the retries belong to the transport; the manager only says what to
// ask and hears what came back.
//
// A transport may report from any thread; the listener takes care of reaching its own thread.
// A transport stops reporting before it is destroyed (its owner clears the listener first).

// One reply of the device: the request it answers and its data. A request may be answered in
// several parts; `last` marks the part that ends it.
struct RemoteReply {
  int requestId = 0;
  QByteArray data;
  bool last = true;
};

class RemoteTransportListener {
 public:
  enum class LinkEvent { Connected, Disconnected, Lost };

  virtual ~RemoteTransportListener() = default;
  virtual void transportLinkChanged(LinkEvent event) = 0;
  virtual void transportReplyReceived(const RemoteReply& reply) = 0;
};

class RemoteTransport {
 public:
  virtual ~RemoteTransport() = default;

  void setListener(RemoteTransportListener* listener) { listener_ = listener; }

  // Starts a session with the relay server for the device of that password. False when it
  // cannot even start; otherwise the outcome arrives as a link event.
  virtual bool connectToServer(const QString& server, const QString& password) = 0;
  virtual void disconnectFromServer() = 0;
  // Queues a numbered request with its data; false when nothing was queued.
  virtual bool send(int requestId, const QByteArray& data) = 0;

 protected:
  RemoteTransportListener* listener() const { return listener_; }

 private:
  RemoteTransportListener* listener_ = nullptr;
};

// The transport of a tool built without the network link: it never connects, so every remote
// starter finds the device not connected.
class NoNetworkTransport final : public RemoteTransport {
 public:
  bool connectToServer(const QString&, const QString&) override { return false; }
  void disconnectFromServer() override {}
  bool send(int, const QByteArray&) override { return false; }
};
