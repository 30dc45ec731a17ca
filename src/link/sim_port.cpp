/*
 * Presents a Unix stream socket as a device that can be listed, opened, read and written in whole
 * reports. enumerate finds the device by connecting to it and keeps that connection, which open
 * then moves into a SimHandle. The port remembers the handle only weakly, so the device counts as
 * open until the handle fails or its last owner lets go. While nothing answers, a watch on the
 * socket's folder and a short retry timer tell when another attempt is worthwhile.
 */
#include "link/sim_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include <QFileInfo>

namespace {
// After a file appears, the socket is tried at the link's own pace for about a second.
constexpr int kRetryIntervalMs = 4;
constexpr int kRetriesAfterAnnouncement = 250;
}  // namespace

class SimHandle final : public DeviceHandle {
 public:
  // Takes over the descriptor: the handle closes it, and nobody else may.
  explicit SimHandle(int descriptor) : descriptor_(descriptor) {}
  ~SimHandle() override { ::close(descriptor_); }

  ReadStatus read(HidReport& report, int& received, int timeoutMs) override {
    // A report may arrive split up on a stream socket: gather it whole before handing it on.
    while (filled_ < kReportSize) {
      // The timeout applies to each wait, not to the whole report, so a report in pieces can take
      // longer. On a timeout the bytes gathered so far stay in pending_ and the next read carries
      // on from them.
      pollfd waiting{descriptor_, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, timeoutMs);
      if (ready == 0) return ReadStatus::TimedOut;
      if (ready < 0) {
        if (errno == EINTR) continue;
        return fail();
      }
      // Asks only for what this report still lacks, so the start of the next one stays in the
      // socket.
      const ssize_t count = ::recv(descriptor_, pending_.data() + filled_, kReportSize - filled_, 0);
      // Zero bytes means that the other end has closed the connection, which is as final as an
      // error.
      if (count <= 0) {
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return fail();
      }
      filled_ += static_cast<int>(count);
    }
    report = pending_;
    received = kReportSize;
    filled_ = 0;
    return ReadStatus::Report;
  }

  bool write(const HidReport& report) override {
    size_t sent = 0;
    while (sent < report.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
      // would by default end the process. The loop is needed because send may take only part of a
      // report.
      const ssize_t count =
          ::send(descriptor_, report.data() + sent, report.size() - sent, MSG_NOSIGNAL);
      if (count < 0) {
        if (errno == EINTR) continue;
        failed_ = true;
        return false;
      }
      sent += static_cast<size_t>(count);
    }
    return true;
  }

  bool failed() const override { return failed_; }

 private:
  ReadStatus fail() {
    failed_ = true;
    return ReadStatus::Failed;
  }

  int descriptor_;
  HidReport pending_{};
  int filled_ = 0;
  // Once true it stays true, which lets enumerate and open stop counting this handle as the open
  // device even while someone still holds it.
  std::atomic<bool> failed_{false};
};

SimPort::SimPort(QString socketPath) : socketPath_(std::move(socketPath)) { watchTheSocketsFolder(); }

SimPort::~SimPort() {
  // connectedDescriptor_ is a connection not yet handed out; one that was opened belongs to its
  // handle, which may outlive the port.
  for (const int descriptor : {connectedDescriptor_, changes_, retryTimer_, folderWatch_})
    if (descriptor >= 0) ::close(descriptor);
}

void SimPort::watchTheSocketsFolder() {
  // The folder is watched, not the socket, because inotify can only watch a path that exists and
  // the socket may be created later.
  const QByteArray folder = QFileInfo(socketPath_).absolutePath().toLocal8Bit();
  folderWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  retryTimer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  changes_ = ::epoll_create1(EPOLL_CLOEXEC);
  bool watching = folderWatch_ >= 0 && retryTimer_ >= 0 && changes_ >= 0 &&
                  ::inotify_add_watch(folderWatch_, folder.constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) >= 0;
  // Both sources are joined in changes_, so that one descriptor becomes readable for a new file as
  // well as for a due retry.
  for (const int source : {folderWatch_, retryTimer_}) {
    epoll_event readable{};
    readable.events = EPOLLIN;
    readable.data.fd = source;
    watching = watching && ::epoll_ctl(changes_, EPOLL_CTL_ADD, source, &readable) == 0;
  }
  if (watching) return;
  // Without a watch the link asks on every tick, as it must.
  for (int* descriptor : {&changes_, &retryTimer_, &folderWatch_}) {
    // All three go together, so a negative changes_ alone tells the other methods that there is no
    // watch.
    if (*descriptor >= 0) ::close(*descriptor);
    *descriptor = -1;
  }
}

bool SimPort::changeAnnounced() {
  if (changes_ < 0) return false;
  bool fileAppeared = false;
  // The events are only drained, not examined: any file created, moved in or changed in its
  // attributes within the folder counts. The alignment is what the kernel's event records need.
  alignas(inotify_event) char events[4096];
  while (::read(folderWatch_, events, sizeof events) > 0) fileAppeared = true;
  uint64_t expirations = 0;
  // Reading the timer also clears its readable state; if it has not expired, the read fails at
  // once and retryDue is false.
  const bool retryDue = ::read(retryTimer_, &expirations, sizeof expirations) == sizeof expirations;
  if (fileAppeared) retriesLeft_ = kRetriesAfterAnnouncement;
  return fileAppeared || retryDue;
}

void SimPort::retrySoon() {
  if (changes_ < 0 || retriesLeft_ <= 0) return;
  --retriesLeft_;
  itimerspec once{};
  // With no interval set the timer fires once, so each failed attempt must arm the next: 250
  // retries at 4 ms make about 1000 ms.
  once.it_value.tv_nsec = kRetryIntervalMs * 1000000L;
  ::timerfd_settime(retryTimer_, 0, &once, nullptr);
}

int SimPort::connectToDevice() const {
  const QByteArray path = socketPath_.toLocal8Bit();
  sockaddr_un address{};
  // The path must be shorter than sun_path, so that the zeroed address keeps a terminating zero
  // after the copy.
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

std::vector<DeviceListing> SimPort::enumerate() {
  const DeviceListing device{socketPath_, socketPath_};
  // Drained on every pass, so the descriptor never stays readable under a listed device.
  const bool announced = changeAnnounced();
  if (auto open = current_.lock()) {
    if (!open->failed()) return {device};
    current_.reset();
  }
  // Connecting is itself the test for the device, and a connection from an earlier pass is reused.
  if (connectedDescriptor_ < 0) connectedDescriptor_ = connectToDevice();
  if (connectedDescriptor_ >= 0) {
    retriesLeft_ = 0;
    return {device};
  }
  // Only a pass set off by a new file or a due retry arms the timer, so ordinary passes do not use
  // up the retries.
  if (announced) retrySoon();
  return {};
}

std::shared_ptr<DeviceHandle> SimPort::open(const DeviceListing&, OpenFailure& failure) {
  if (auto open = current_.lock(); open && !open->failed()) {
    failure.reason = QStringLiteral("the simulated device is already open");
    return nullptr;
  }
  if (connectedDescriptor_ < 0) connectedDescriptor_ = connectToDevice();
  if (connectedDescriptor_ < 0) {
    failure.vanished = true;
    failure.reason = QString::fromLocal8Bit(std::strerror(errno));
    return nullptr;
  }
  auto handle = std::make_shared<SimHandle>(connectedDescriptor_);
  // The handle owns the descriptor now; keeping it here would have the destructor close it a
  // second time.
  connectedDescriptor_ = -1;
  current_ = handle;
  return handle;
}
