#include "link/hidapi_port.h"

#include <hidapi.h>
#include <libudev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include <atomic>
#include <mutex>

#include "core/error_log.h"

namespace {
constexpr int kRelistWithoutHotplugMs = 2000;
constexpr int kPayloadWithoutReportId = kReportSize - 1;

// hidapi must be initialised once before any other call, from one thread.
void initialiseHidapiOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (hid_init() != 0) ErrorToFile(QStringLiteral("hidapi could not be initialised."));
  });
}

class HidapiHandle final : public DeviceHandle {
 public:
  explicit HidapiHandle(hid_device* device) : device_(device) {}
  ~HidapiHandle() override { hid_close(device_); }

  ReadStatus read(HidReport& report, int& received, int timeoutMs) override {
    // hidapi hands over the report without its ID byte; the link keeps the 49-byte form.
    report.fill(0);
    const int count = hid_read_timeout(device_, report.data() + 1, kPayloadWithoutReportId, timeoutMs);
    if (count < 0) {
      failed_ = true;
      return ReadStatus::Failed;
    }
    if (count == 0) return ReadStatus::TimedOut;
    received = count + 1;
    return ReadStatus::Report;
  }

  bool write(const HidReport& report) override {
    // Report ID 0 first, as hidapi expects for a device without numbered reports.
    if (hid_write(device_, report.data(), report.size()) >= 0) return true;
    failed_ = true;
    return false;
  }

  bool failed() const override { return failed_; }

 private:
  hid_device* device_;
  std::atomic<bool> failed_{false};
};

QString openErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Where the device manager runs, its notifications come after it has applied the access rules;
// without it (a container, a minimal system) the kernel's own are all there is.
const char* hotplugSource() {
  return QFile::exists(QStringLiteral("/run/udev/control")) ? "udev" : "kernel";
}
}  // namespace

HidapiPort::HidapiPort() {
  initialiseHidapiOnce();
  udev_ = udev_new();
  if (udev_) monitor_ = udev_monitor_new_from_netlink(udev_, hotplugSource());
  if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
                   udev_monitor_enable_receiving(monitor_) < 0)) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
  if (monitor_) {
    // Receiving must never block the UI thread.
    const int descriptor = udev_monitor_get_fd(monitor_);
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  } else {
    ErrorToFile(QStringLiteral("USB hot-plug notifications are not available; the device list is "
                               "read every 2 seconds."));
  }
}

HidapiPort::~HidapiPort() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

bool HidapiPort::hotplugAnnounced() {
  if (!monitor_) return sinceListed_.isValid() && sinceListed_.elapsed() >= kRelistWithoutHotplugMs;
  bool announced = false;
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    announced = true;
    udev_device_unref(device);
  }
  return announced;
}

void HidapiPort::listDevices() {
  devices_.clear();
  hid_device_info* found = hid_enumerate(kKavroVendorId, kKavroProductId);
  for (hid_device_info* info = found; info; info = info->next) {
    const QString path = QString::fromLocal8Bit(info->path);
    devices_.push_back({path, path});
  }
  hid_free_enumeration(found);
  sinceListed_.start();
}

std::vector<DeviceListing> HidapiPort::enumerate() {
  if (hotplugAnnounced()) listStale_ = true;
  if (listStale_) {
    listStale_ = false;
    listDevices();
  }
  return devices_;
}

std::shared_ptr<DeviceHandle> HidapiPort::open(const DeviceListing& device, OpenFailure& failure) {
  const QByteArray path = device.path.toLocal8Bit();
  // hidapi does not say why an open failed; the node itself does.
  if (::access(path.constData(), R_OK | W_OK) != 0) {
    const int error = errno;
    failure.vanished = error == ENOENT || error == ENODEV;
    failure.reason = openErrorText(error);
    if (failure.vanished) listStale_ = true;
    return nullptr;
  }
  hid_device* opened = hid_open_path(path.constData());
  if (!opened) {
    failure.reason = QStringLiteral("hidapi could not open it");
    return nullptr;
  }
  return std::make_shared<HidapiHandle>(opened);
}

int HidapiPort::changeDescriptor() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

QString HidapiPort::accessAdvice() const {
  return QStringLiteral("Install the udev rule %1 (in /etc/udev/rules.d or /usr/lib/udev/rules.d), "
                        "then unplug and reattach the device.")
      .arg(kUdevRuleName);
}
