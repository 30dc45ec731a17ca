#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "remote/remote_requests.h"
#include "remote/remote_transport.h"

class RemoteParser;

// The remote connection as the main window holds it (key 0 of its long-lived objects): the
// session with the relay server, the device state, the one request in flight with its time-out,
// and the remote connection log. It lives on the window's thread; whatever the transport reports
// from another thread is handled there.
class RemoteManager : public QObject, private RemoteTransportListener {
  Q_OBJECT

 public:
  static constexpr int kRequestTimeoutMs = 30000;

  struct LogLine {
    QString text;
    bool advanced = false;
  };

  RemoteManager(QObject* owner, RemoteParser* parser);
  ~RemoteManager() override;

  // Until a network transport is given, the manager has one that never connects.
  void setTransport(std::unique_ptr<RemoteTransport> transport);
  RemoteParser* parser() const { return parser_; }

  void set_RemoteServerIp(const QString& address) { serverAddress_ = address; }
  QString RemoteServerIp() const { return serverAddress_; }
  // The device's configuration password; kept for the session and never written to a log.
  void set_Password(const QString& password) { password_ = password; }
  QString Password() const { return password_; }
  void set_StartupVisible(bool visible) { startupVisible_ = visible; }
  bool StartupVisible() const { return startupVisible_; }

  int DeviceState() const { return deviceState_; }
  bool Connect();
  void Disconnect();

  // The data the next request carries ("<address>:<size>", a diagnostic frame, ...).
  void setRequestData(const QByteArray& data) { requestData_ = data; }
  // Sends a numbered request with the data set before; while it waits for its reply the device
  // state is "request pending". False, and nothing pending, when the transport refused it.
  bool SendMessageToRemote(int requestId);
  bool IsRequestOutstanding(int requestId) const {
    return requestId != 0 && (pendingRequest_ == requestId || answering_ == requestId);
  }

  void PrintMsg(const QString& text, bool advanced);
  const QList<LogLine>& log() const { return log_; }

  // The reply time-out of the request in flight.
  QTimer requestTimer;
  void requestTimer_Tick();

  // Questions the manager asks the main window.
  std::function<QObject*()> GetParentWindow;
  std::function<int()> GetActiveRfid;
  std::function<bool(int connection)> CheckActivePage;
  std::function<bool()> CheckDisconnectionAckRequired;
  std::function<int(int connection)> GetActiveDevType;

 signals:
  void ConnectionStateUpdated(int state);
  void DeviceStateChanged(int state);
  void PrepareBackForWizard();

 private:
  void transportLinkChanged(LinkEvent event) override;
  void transportReplyReceived(const RemoteReply& reply) override;
  void linkChanged(LinkEvent event);
  void replyReceived(const RemoteReply& reply);
  void setDeviceState(int state);
  void endPendingRequest();

  RemoteParser* parser_;
  std::unique_ptr<RemoteTransport> transport_;
  QString serverAddress_;
  QString password_;
  bool startupVisible_ = false;
  int deviceState_ = RemoteDeviceState::NotConnected;
  int pendingRequest_ = 0;
  int answering_ = 0;  // the request whose last reply is being read
  QByteArray requestData_;
  QList<LogLine> log_;
};
