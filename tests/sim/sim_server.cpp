/*
 * Serves one simulated device on a local socket from a thread of its own. SimServer is the face
 * other threads use; it passes work to SimWorker with blocking calls that run in the serving
 * thread. There, incoming bytes are joined into commands, DeviceLogic answers them, and the
 * replies are cut into reports that are written at once or queued for the pace timer. SimRecord is
 * shared by both sides and holds the command and reply history, the flags and the logic. start()
 * has to succeed in creating the thread before cable calls or notices have any effect.
 */
#include "sim_server.h"

#include "device_logic.h"
#include "report_wire.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace sim {

// What the serving thread records for the other threads.
struct SimRecord {
  // Guards commands and replies; the two flags are atomic and need no lock.
  mutable QMutex mutex;
  QStringList commands;
  QStringList replies;
  std::atomic<bool> verbose{false};
  std::atomic<bool> connected{false};
  std::unique_ptr<DeviceLogic> logic;

  void print(const char* direction, const QString& text) const {
    if (!verbose) return;
    std::fprintf(stdout, "%s %s\n", direction, text.toLocal8Bit().constData());
    // Flushed line by line, so the trace shows up at once even when stdout is a pipe.
    std::fflush(stdout);
  }
};

namespace {
constexpr int kIdleIntervalMs = 2;
constexpr const char* kSecretCommands[] = {"cfgpsw:", "getdata:", "writeconfig:", "iButton:",
                                           "clearlog:", "EnterPin:", "writeparam:"};
}  // namespace

// Keeps the command word readable and hides what follows: "cfgpsw:abc" becomes "cfgpsw:****", and
// "ropen:abc,log" becomes "ropen:****,log".
QString maskedCommand(const QByteArray& command) {
  for (const char* word : kSecretCommands)
    if (command.startsWith(word)) return QString::fromLatin1(word) + "****";
  // "ropen:<password>,<file>" carries a password; "ropen:<file>" does not.
  // "writeparam:<bytes>,<password>" likewise.
  if (command.startsWith("writeparam:") && command.contains(','))
    return QString::fromLatin1(command.left(command.indexOf(',') + 1)) + "****";
  if (command.startsWith("ropen:") && command.contains(','))
    return "ropen:****" + QString::fromLatin1(command.mid(command.indexOf(',')));
  return QString::fromLatin1(command);
}

// Lives in the serving thread: the listening socket, the one client and the report stream.
class SimWorker : public QObject {
 public:
  SimWorker(SimRecord* record, int paceMs) : record_(record), paceMs_(paceMs) {}

  bool listen(const QString& path) {
    // Set up here and not in the constructor, because listen() runs in the serving thread, and the
    // server and timers must be created in the thread that runs them.
    if (!server_) setUp();
    // A socket file left behind by a process that died would make listen() fail on Unix.
    QLocalServer::removeServer(path);
    return server_->listen(path);
  }

  void pull() {
    // Listening ends first, so the tool cannot connect again until the cable is plugged. Closing
    // the client lets written data go out; clientGone() then follows from its disconnected signal.
    if (server_) server_->close();
    if (client_) {
      client_->flush();
      client_->disconnectFromServer();
    }
  }

  // Runs in the serving thread, since timers and sockets must be stopped where they live. The
  // signals are cut before abort() so that clientGone() does not run during the teardown.
  void stop() {
    if (server_) server_->close();
    if (client_) {
      client_->disconnect(this);
      client_->abort();
      client_ = nullptr;  // a child of the server, deleted with it
    }
    delete server_;
    delete idleTimer_;
    delete paceTimer_;
    server_ = nullptr;
    idleTimer_ = paceTimer_ = nullptr;
  }

  void notice(const QByteArray& line) {
    if (client_) send(line);
  }

 private:
  void setUp() {
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, [this] { acceptClients(); });
    idleTimer_ = new QTimer(this);
    idleTimer_->setTimerType(Qt::PreciseTimer);
    idleTimer_->setInterval(kIdleIntervalMs);
    connect(idleTimer_, &QTimer::timeout, this, [this] { sendIdleReport(); });
    paceTimer_ = new QTimer(this);
    paceTimer_->setTimerType(Qt::PreciseTimer);
    paceTimer_->setInterval(paceMs_);
    connect(paceTimer_, &QTimer::timeout, this, [this] { sendNextPacedReport(); });
  }

  // One device, one tool. A new client replaces the one before: a tool that reconnects may do
  // so before its old connection's close has reached this thread.
  void acceptClients() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      if (client_) {
        // With the signals cut, abort() cannot reach clientGone(), so it is called once by hand.
        // That clears the old connection's state before the new client's bytes are read.
        client_->disconnect(this);
        client_->abort();
        clientGone();
      }
      client_ = socket;
      connect(client_, &QLocalSocket::readyRead, this, [this] { readCommands(); });
      connect(client_, &QLocalSocket::disconnected, this, [this] { clientGone(); });
      record_->connected = true;
      record_->print("--", "attached");
      idleTimer_->start();
    }
  }

  // Resets everything tied to the connection, so that neither a half-received command nor queued
  // reports reach the next client.
  void clientGone() {
    idleTimer_->stop();
    paceTimer_->stop();
    outgoing_.clear();
    pullWhenSent_ = false;
    joiner_.reset();
    record_->logic->connectionClosed();
    record_->connected = false;
    record_->print("--", "detached");
    // deleteLater() because this may be running inside the socket's own signal.
    if (client_) client_->deleteLater();
    client_ = nullptr;
  }

  void readCommands() {
    if (!client_) return;
    const int badBefore = joiner_.badReports();
    const QList<QByteArray> commands = joiner_.feed(client_->readAll());
    if (joiner_.badReports() != badBefore) record_->print("!!", "malformed output report dropped");
    for (const QByteArray& command : commands) {
      if (!client_) return;  // pulled by an earlier command
      answer(command);
    }
  }

  void answer(const QByteArray& command) {
    {
      // Recorded before it is handled, so whoever sees the reply also finds the command in the
      // history. The lock is released before the logic runs.
      QMutexLocker lock(&record_->mutex);
      record_->commands << QString::fromLatin1(command);
    }
    record_->print("<-", record_->logic->shown(command));
    const DeviceLogic::Outcome outcome = record_->logic->handle(command);
    for (const QByteArray& reply : outcome.replies) send(reply);
    if (outcome.pullCable) pullAfterSending();
  }

  // The history gets the reply when it is handed over for sending; with a pace set, its reports
  // may still be waiting in the queue.
  void send(const QByteArray& reply) {
    const QString shown = QString::fromLatin1(reply).trimmed();
    {
      QMutexLocker lock(&record_->mutex);
      record_->replies << shown;
    }
    record_->print("->", shown);
    for (const QByteArray& report : inputReports(reply)) {
      if (paceMs_ <= 0) write(report);
      else outgoing_ << report;
    }
    // A running timer is left alone, since starting it again would delay reports already queued.
    // At a pace of 10 ms, three reports leave after about 10, 20 and 30 ms.
    if (paceMs_ > 0 && !paceTimer_->isActive()) paceTimer_->start();
  }

  void sendNextPacedReport() {
    if (outgoing_.isEmpty()) {
      paceTimer_->stop();
      // The cable goes one tick after the last report, when the queue is found empty.
      if (pullWhenSent_) pull();
      return;
    }
    write(outgoing_.takeFirst());
  }

  void pullAfterSending() {
    record_->print("--", "cable pulled");
    // Pulling at once would lose the queued reports, because clientGone() clears them.
    if (paceMs_ > 0 && !outgoing_.isEmpty()) pullWhenSent_ = true;
    else pull();
  }

  // An interrupt endpoint has nothing to queue while the host does not poll it: idle reports go
  // out only while the tool keeps up, so a tool that stops reading does not pile them up here.
  void sendIdleReport() {
    if (client_ && client_->bytesToWrite() == 0) write(idleReport());
  }

  void write(const QByteArray& bytes) {
    // After pull() the socket may still be closing while the idle timer runs; bytes offered then
    // are dropped.
    if (client_ && client_->state() == QLocalSocket::ConnectedState) client_->write(bytes);
  }

  // Owned by SimServer, which ends the thread before the record goes.
  SimRecord* record_;
  int paceMs_;
  QLocalServer* server_ = nullptr;
  QLocalSocket* client_ = nullptr;
  QTimer* idleTimer_ = nullptr;
  QTimer* paceTimer_ = nullptr;
  QList<QByteArray> outgoing_;
  bool pullWhenSent_ = false;
  CommandJoiner joiner_;
};

SimServer::SimServer(Options options) : options_(std::move(options)), record_(std::make_unique<SimRecord>()) {}

// The order matters: stop() needs the thread's event loop still running, and the worker may be
// deleted from here only once the thread has finished.
SimServer::~SimServer() {
  if (!thread_) return;
  QMetaObject::invokeMethod(worker_, [this] { worker_->stop(); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete worker_;
}

// Refuses a second start, an unknown model or an unknown scenario before anything is created. The
// logic is made before the thread runs because the worker uses it without a null check. If
// listening alone fails, the thread stays and plugCable() can try the same path again.
bool SimServer::start(const QString& socketPath) {
  if (thread_) return false;
  const auto model = modelOf(options_);
  if (!model) return false;
  if (!options_.scenario.isEmpty() && !scenarioNames().contains(options_.scenario)) return false;
  record_->logic = std::make_unique<DeviceLogic>(options_, *model);
  socketPath_ = socketPath;
  thread_ = std::make_unique<QThread>();
  worker_ = new SimWorker(record_.get(), options_.replyReportIntervalMs);
  worker_->moveToThread(thread_.get());
  thread_->start();
  return plugCable();
}

// Adds the line end itself. On return the notice has been written or queued; without a client it
// is dropped and not recorded. Like the other blocking calls here, it would deadlock if made from
// the serving thread.
void SimServer::sendNotice(const QByteArray& line) {
  if (thread_)
    QMetaObject::invokeMethod(worker_, [this, line] { worker_->notice(line + "\r\n"); }, Qt::BlockingQueuedConnection);
}

void SimServer::pullCable() {
  if (thread_) QMetaObject::invokeMethod(worker_, [this] { worker_->pull(); }, Qt::BlockingQueuedConnection);
}

// False before start() or when listening fails. The lambda may write to the local variable because
// the call waits for it to finish.
bool SimServer::plugCable() {
  bool listening = false;
  if (thread_)
    QMetaObject::invokeMethod(
        worker_, [this, &listening] { listening = worker_->listen(socketPath_); }, Qt::BlockingQueuedConnection);
  return listening;
}

QStringList SimServer::commands() const {
  QMutexLocker lock(&record_->mutex);
  return record_->commands;
}

QStringList SimServer::replies() const {
  QMutexLocker lock(&record_->mutex);
  return record_->replies;
}

UserListSnapshot SimServer::userList() const {
  // Before start() has made the logic, this and the two readers below return an empty result.
  return record_->logic ? record_->logic->userList() : UserListSnapshot{};
}

QByteArray SimServer::storedImage() const {
  return record_->logic ? record_->logic->storedImage() : QByteArray();
}

QByteArray SimServer::voiceFlash(int address, int length) const {
  return record_->logic ? record_->logic->voiceFlash().bytes(address, length) : QByteArray();
}

bool SimServer::clientConnected() const { return record_->connected; }

void SimServer::setVerbose(bool verbose) { record_->verbose = verbose; }

}  // namespace sim
