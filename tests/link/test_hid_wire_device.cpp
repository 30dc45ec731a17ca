/*
 * Plays the device end of a Unix-domain stream socket on one background thread, which takes a
 * client, writes queued and idle reports to it and cuts the incoming bytes back into 49-byte
 * reports. Callers on other threads queue reports and copy out received ones under a mutex, while
 * the flags and the client descriptor are atomics. A client can connect once start() has
 * succeeded, and stop() joins the thread before it closes the descriptors that thread uses.
 */
#include "test_hid_wire_device.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kReport = 49;
constexpr auto kIdleInterval = std::chrono::milliseconds(2);
}  // namespace

WireDevice::WireDevice(QString socketPath) : path_(std::move(socketPath)) {}

WireDevice::~WireDevice() { stop(); }

bool WireDevice::start() {
  const QByteArray path = path_.toLocal8Bit();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most one byte less than the array holds keeps the zeroed last byte as the
  // terminator.
  std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof(address.sun_path) - 1));
  ::unlink(path.constData());
  listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 1) != 0)
    return false;
  thread_ = std::thread([this] { serve(); });
  return true;
}

void WireDevice::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (client_ >= 0) ::close(client_);
  client_ = -1;
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

QByteArray WireDevice::inputReport(const QByteArray& payload, int lengthByte) {
  QByteArray report(kReport, '\0');
  report[1] = static_cast<char>(lengthByte);
  std::memcpy(report.data() + 2, payload.constData(), std::min<qsizetype>(payload.size(), kReport - 2));
  return report;
}

void WireDevice::send(const QByteArray& report) {
  std::lock_guard lock(mutex_);
  outgoing_.push_back(report);
}

void WireDevice::pullCable() { pull_ = true; }

std::vector<WireDevice::Received> WireDevice::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void WireDevice::serve() {
  auto nextIdle = Clock::now();
  while (!stop_) {
    // The thread that uses the descriptor also closes it. A pull asked for while no client is
    // connected stays pending and drops the next one accepted.
    if (pull_ && client_ >= 0) {
      ::close(client_);
      client_ = -1;
      pull_ = false;
    }
    if (client_ < 0) {
      acceptClient();
      continue;
    }
    sendPending();
    if (idleReports_ && Clock::now() >= nextIdle) {
      const QByteArray idle(kReport, '\0');
      ::send(client_, idle.constData(), idle.size(), MSG_NOSIGNAL);
      nextIdle = Clock::now() + kIdleInterval;
    }
    receiveReports();
  }
}

void WireDevice::acceptClient() {
  pollfd waiting{listener_, POLLIN, 0};
  if (::poll(&waiting, 1, 5) > 0) {
    client_ = ::accept(listener_, nullptr, nullptr);
    partial_.clear();
  }
}

void WireDevice::sendPending() {
  std::deque<QByteArray> reports;
  {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short, so a slow socket write does not hold up a caller of send().
    reports.swap(outgoing_);
  }
  for (const QByteArray& report : reports) ::send(client_, report.constData(), report.size(), MSG_NOSIGNAL);
}

void WireDevice::receiveReports() {
  pollfd waiting{client_, POLLIN, 0};
  if (::poll(&waiting, 1, 1) <= 0) return;
  char bytes[512];
  const ssize_t count = ::recv(client_, bytes, sizeof bytes, 0);
  if (count <= 0) {
    ::close(client_);
    client_ = -1;
    return;
  }
  partial_.append(bytes, count);
  std::lock_guard lock(mutex_);
  // A stream keeps no report boundaries: 120 bytes give two reports and leave 22 in partial_ for
  // the next call.
  while (partial_.size() >= kReport) {
    received_.push_back({partial_.left(kReport), Clock::now()});
    partial_.remove(0, kReport);
  }
}
