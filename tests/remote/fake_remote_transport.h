#pragma once

#include <QByteArray>
#include <QString>

#include <thread>
#include <vector>

#include "remote/remote_transport.h"

// The relay server and the device behind it, in process: it records every request and answers
// when the test says so, on the test's thread or on a thread of its own.
class FakeRemoteTransport final : public RemoteTransport {
 public:
  struct Sent {
    int requestId;
    QByteArray data;
  };

  bool connectToServer(const QString& server, const QString& password) override {
    if (!reachable) return false;
    this->server = server;
    this->password = password;
    linkEvent(RemoteTransportListener::LinkEvent::Connected);
    return true;
  }
  void disconnectFromServer() override { ++disconnects; }
  bool send(int requestId, const QByteArray& data) override {
    if (!acceptRequests) return false;
    sent.push_back({requestId, data});
    return true;
  }

  void linkEvent(RemoteTransportListener::LinkEvent event) {
    if (listener()) listener()->transportLinkChanged(event);
  }
  void reply(int requestId, const QByteArray& data, bool last = true) {
    if (listener()) listener()->transportReplyReceived({requestId, data, last});
  }
  // The same from the transport's own thread, as a network transport would deliver it.
  void replyFromThread(int requestId, const QByteArray& data, bool last = true) {
    std::thread network([=, this] { reply(requestId, data, last); });
    network.join();
  }
  int lastRequest() const { return sent.empty() ? 0 : sent.back().requestId; }

  bool reachable = true;
  bool acceptRequests = true;
  QString server, password;
  std::vector<Sent> sent;
  int disconnects = 0;
};
