#pragma once

#include <QString>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

// A pseudo-terminal pair for the serial link's tests: the link opens the slave as its port and
// the test plays the device on the master. Both ends close with the pair.
class PtyPair {
 public:
  PtyPair() {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) slavePath_ = QString::fromLocal8Bit(name);
  }
  ~PtyPair() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return !slavePath_.isEmpty(); }
  int master() const { return master_; }
  int slave() const { return slave_; }
  const QString& slavePath() const { return slavePath_; }

  // One command read on the master up to and with its "\r"; empty when none came in time.
  std::string readCommand(int timeoutMs = 3000) const {
    std::string command;
    char c = 0;
    pollfd wait{master_, POLLIN, 0};
    while (command.empty() || command.back() != '\r') {
      if (::poll(&wait, 1, timeoutMs) <= 0 || ::read(master_, &c, 1) != 1) return {};
      command += c;
    }
    return command;
  }

 private:
  int master_ = -1, slave_ = -1;
  QString slavePath_;
};
