#pragma once

#include "sim_options.h"
#include "sim_user_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace sim {

class SimWorker;
struct SimRecord;

// Serves one simulated device on a Unix-domain socket from a thread of its own: the socket
// carries the HID link's 49-byte reports back to back, the device being attached while a client
// is connected. Idle reports of length 0 go out every 2 ms, as a device's interrupt endpoint
// sends them. All public members may be called from any thread.
class SimServer {
 public:
  explicit SimServer(Options options);
  ~SimServer();  // stops and joins its thread
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  bool start(const QString& socketPath);  // listens; false on failure (unknown model too)
  void pullCable();   // closes the connection and stops listening: the device vanishes
  bool plugCable();   // listens again at the same path: the device can be found again
  // The device sends a line of its own accord (a PIN notice, a Tessel ID); "\r\n" is added.
  void sendNotice(const QByteArray& line);
  // Every command received so far, "\r" stripped; passwords as sent, for the test that checks
  // them (the printed log masks them).
  QStringList commands() const;
  QStringList replies() const;   // every reply sent so far, line end stripped
  QByteArray storedImage() const;  // the configuration image the device holds now
  UserListSnapshot userList() const;  // the controller's user-number list and its records' times
  QByteArray voiceFlash(int address, int length) const;  // bytes of the voice flash now
  bool clientConnected() const;
  void setVerbose(bool verbose);  // print each command and reply on stdout (passwords masked)

 private:
  Options options_;
  std::unique_ptr<SimRecord> record_;
  std::unique_ptr<QThread> thread_;
  SimWorker* worker_ = nullptr;
  QString socketPath_;
};

// A command as it may appear in a log: the parameter of a command that carries a password or
// PIN is replaced by "****".
QString maskedCommand(const QByteArray& command);

}  // namespace sim
