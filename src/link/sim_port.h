#pragma once

#include <memory>

#include "link/device_port.h"

class SimHandle;

// The simulated device: a client of the Unix-domain socket it listens on, which carries the
// 49-byte reports back to back in both directions. The device is listed while a connection to
// the socket stands; the socket closing is the cable being pulled.
class SimPort final : public DevicePort {
 public:
  explicit SimPort(QString socketPath);
  ~SimPort() override;

  std::vector<DeviceListing> enumerate() override;
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override;

 private:
  int connectToDevice() const;

  QString socketPath_;
  std::weak_ptr<SimHandle> current_;
  int connectedDescriptor_ = -1;  // connected, not yet handed to open()
};
