#pragma once

#include <QElapsedTimer>

#include "link/device_port.h"

struct udev;
struct udev_monitor;

// The maker's USB identifiers, as the tool matches its devices.
inline constexpr unsigned short kKavroVendorId = 0x9D7C;
inline constexpr unsigned short kKavroProductId = 0x9174;
inline const QString KavroVid = QStringLiteral("9D7C");
inline const QString KavroPid = QStringLiteral("9174");
// The rule shipped with the tool that lets the logged-in user open the device.
inline const QString kUdevRuleName = QStringLiteral("70-tunewright.rules");

// The system's HID devices through hidapi (hidraw). The list of matching devices is read once and
// again only when the system announces a hidraw device coming or going, so the check on every
// link tick costs one non-blocking receive.
class HidapiPort final : public DevicePort {
 public:
  HidapiPort();
  ~HidapiPort() override;

  std::vector<DeviceListing> enumerate() override;
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override;
  QString accessAdvice() const override;
  int changeDescriptor() const override;

 private:
  bool hotplugAnnounced();
  void listDevices();

  struct udev* udev_ = nullptr;
  struct udev_monitor* monitor_ = nullptr;
  std::vector<DeviceListing> devices_;
  bool listStale_ = true;
  QElapsedTimer sinceListed_;  // without hot-plug notifications the list is read every 2 s
};
