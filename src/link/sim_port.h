#pragma once

#include <memory>

#include "link/device_port.h"

class SimHandle;

// The simulated device: a client of the Unix-domain socket it listens on, which carries the
// 49-byte reports back to back in both directions. The device is listed while a connection to
// the socket stands; the socket closing is the cable being pulled.
//
// Like the system's port it announces changes, so that the link rests while no device is there:
// its change descriptor turns readable when a file appears in the socket's folder (the device
// starting to listen), and then, while the socket does not yet take a connection, every few
// milliseconds for a short while, because the file is made a moment before the listening starts.
class SimPort final : public DevicePort {
 public:
  explicit SimPort(QString socketPath);
  ~SimPort() override;

  std::vector<DeviceListing> enumerate() override;
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override;
  int changeDescriptor() const override { return changes_; }

 private:
  int connectToDevice() const;
  void watchTheSocketsFolder();
  // Drains what made the change descriptor readable; true when a file appeared or a retry is due.
  bool changeAnnounced();
  void retrySoon();

  QString socketPath_;
  std::weak_ptr<SimHandle> current_;
  int connectedDescriptor_ = -1;  // connected, not yet handed to open()
  int folderWatch_ = -1;          // inotify on the socket's folder
  int retryTimer_ = -1;           // timerfd of the retries after an announcement
  int changes_ = -1;              // epoll over both, what the link waits on
  int retriesLeft_ = 0;
};
