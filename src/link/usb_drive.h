#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/state_block.h"

// A mounted volume as the system reports it (or an unmounted one, without its mount point).
struct MountedVolume {
  QString device;         // "/dev/sdb1"
  QString mountPoint;     // where its files are; empty while not mounted
  bool removable = false;
  qint64 partitionLength = 0;  // bytes of the partition (or whole disk), not of its file system
};

// Where the volumes come from: the system, or in tests a table of folders.
class VolumeSource {
 public:
  virtual ~VolumeSource() = default;
  // The mounted block-device volumes, in device name order, each device once.
  virtual std::vector<MountedVolume> volumes() const = 0;
  // The block devices the system lists that nothing has mounted, in device name order.
  virtual std::vector<MountedVolume> unmountedVolumes() const { return {}; }
};

// One line of a mount table: device and mount point, with "\040"-style escapes decoded.
struct MountEntry {
  QString device;
  QString mountPoint;
};

// Linux: the mount table, and the block devices' removable flag and size in sectors of 512 bytes.
class SystemVolumeSource final : public VolumeSource {
 public:
  explicit SystemVolumeSource(QString mountTable = QStringLiteral("/proc/self/mounts"),
                              QString blockDevices = QStringLiteral("/sys/class/block"));
  std::vector<MountedVolume> volumes() const override;
  std::vector<MountedVolume> unmountedVolumes() const override;

 private:
  // The block device's removable flag and length; false when the system lists no such device.
  bool describeBlockDevice(const QString& device, MountedVolume& volume) const;
  std::vector<MountEntry> mountEntries() const;

  QString mountTable_;
  QString blockDevices_;
};

std::vector<MountEntry> parseMountTable(const QByteArray& table);

// The older devices that show themselves as a tiny removable drive.
enum class OldUsbDevice { None, Gaveth, Brelt, Quist, Lumsey, Unknown };

// The model pages and reads the drive hands over to, one per device.
struct OldUsbPages {
  std::function<void()> gaveth, brelt, quist, lumsey;
};

inline const QString kOldDeviceUnknownText = QStringLiteral(
    "Tunewright cant define the connected device automatically. Please select device in "
    "File->Select Device->[device] and try to connect anew.");

// The USB-drive link: finds the device's drive by its partition size for the page code of the
// USB connection record, tells the model from the files on it, and reads and writes those files
// (names matched without regard to case). It holds no connection: each call looks again.
class UsbDriveLink {
 public:
  explicit UsbDriveLink(std::shared_ptr<const VolumeSource> source =
                            std::make_shared<SystemVolumeSource>());

  // The partition length a page code's device has; 0 for a page without a drive device.
  static qint64 expectedPartitionLength(int pageType);

  // 1 when a removable volume of the expected size is there (the first in device order), which
  // becomes DiskNumber1; else 0 and DiskNumber1 stays.
  int8_t DiskCk(const ConnectionRecord& usb);
  // 1 when volume ucDriveIndex has the expected partition length, else 0.
  uint8_t GetDriveInfo(uint8_t ucDriveIndex, const ConnectionRecord& usb) const;
  // 1 when a 16 KB or an 8 KB device drive is there; the page code is left at the last tried
  // (4 when a 16 KB drive was found, else 1).
  int32_t IsOldUSBConnected(ConnectionRecord& usb);
  // Finds the drive (16 KB devices first), tells the model and opens its page; a device that
  // cannot be told gets the message, a drive it cannot read ends silently.
  OldUsbDevice RunConfigReadOldUSB(ConnectionRecord& usb, const OldUsbPages& pages);

  // The folder of the drive found last; empty before a search succeeded.
  QString drivePath() const { return drivePath_; }
  // The path of a file of the drive by its bare name, in whatever case the device wrote it;
  // the name as given when no such file is there.
  QString deviceFile(const QString& name) const;
  std::optional<QByteArray> readDeviceFile(const QString& name) const;
  // The node of a removable drive of a device's size that the system lists but nothing has
  // mounted, so its files cannot be reached; empty when there is none.
  QString unmountedDeviceDrive() const;
  // Overwrites the file in place: the drive has no room for a second copy, and the device
  // watches its own file names. False when the file could not be written whole.
  bool writeDeviceFile(const QString& name, const QByteArray& content) const;

  uint8_t DiskNumber1 = 0;

 private:
  OldUsbDevice recognizeDrive() const;

  std::shared_ptr<const VolumeSource> source_;
  QString drivePath_;
};
