/*
 * Finds a device that shows itself as a small removable drive and exchanges files with it.
 * SystemVolumeSource joins the mount table with the block device folder into a list sorted by
 * device name, and UsbDriveLink compares that list with the partition length that belongs to the
 * record's page code. DiskCk() has to succeed before files can be reached, because it sets
 * drivePath_, on which reading, writing and telling the model depend. RunConfigReadOldUSB() goes
 * the whole way: search by size, tell the model from the files, call that model's page function.
 */
#include "link/usb_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>

#include "core/error_log.h"
#include "core/prompts.h"

namespace {

constexpr qint64 kSectorBytes = 512;
constexpr qint64 kSmallDrive = 8 * 1024;   // Quist, Lumsey, Tavel, Ulmar, Sorvi
constexpr qint64 kLargeDrive = 16 * 1024;  // Gaveth, Brelt
constexpr int kLargeDrivePage = 4;
constexpr int kSmallDrivePage = 1;
constexpr int kVersionLineLimit = 31;

// "\040" and the like stand for a blank, tab, newline or backslash in a mount table field.
QString unescapeMountField(const QByteArray& field) {
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    // A backslash counts as an escape only with three octal digits behind it, otherwise it is kept
    // as it stands. "\040" is 4 * 8 = 32, a blank.
    const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                       std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                                   [](char c) { return c >= '0' && c <= '7'; });
    if (octal) {
      out += static_cast<char>(field.mid(i + 1, 3).toInt(nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return QString::fromUtf8(out);
}

// A file that cannot be opened or holds no positive number counts as 0 sectors; the volume then
// has length 0, which matches no device.
qint64 sectorsIn(const QString& sizeFile) {
  QFile file(sizeFile);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  bool ok = false;
  const qint64 sectors = file.readAll().trimmed().toLongLong(&ok);
  return ok && sectors > 0 ? sectors : 0;
}

bool flagIn(const QString& file) {
  QFile flag(file);
  return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

// The leading decimal digits after the first "V" of the version line; none reads as 0.
std::optional<int> majorVersion(const QByteArray& firstLine) {
  // "V5.12" gives 5, since the digits stop at the dot. A line without a V gives no number at all,
  // which the caller treats differently from 0.
  const qsizetype v = firstLine.indexOf('V');
  if (v < 0) return std::nullopt;
  int number = 0;
  for (qsizetype i = v + 1; i < firstLine.size() && firstLine[i] >= '0' && firstLine[i] <= '9'; ++i) {
    number = number * 10 + (firstLine[i] - '0');
    if (number > 1000000) break;  // no version is that high; stops an overflow
  }
  return number;
}

}  // namespace

std::vector<MountEntry> parseMountTable(const QByteArray& table) {
  std::vector<MountEntry> entries;
  for (const QByteArray& line : table.split('\n')) {
    // simplified() folds tabs and runs of blanks into one blank, so the split yields no empty
    // fields between others. Escapes are decoded after the split, or a blank inside a mount point
    // would cut it in two.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 2) continue;
    entries.push_back({unescapeMountField(fields[0]), unescapeMountField(fields[1])});
  }
  return entries;
}

SystemVolumeSource::SystemVolumeSource(QString mountTable, QString blockDevices)
    : mountTable_(std::move(mountTable)), blockDevices_(std::move(blockDevices)) {}

namespace {
// The name the block device folder has: "/dev/disk/by-label/X" reads as the node it stands for.
QString blockName(const QString& device) {
  // The canonical path is empty when the node does not exist; the given name is then used as it
  // stands.
  const QString real = QFileInfo(device).canonicalFilePath();
  return QFileInfo(real.isEmpty() ? device : real).fileName();
}

// DiskNumber1 and the index given to GetDriveInfo() are positions in this list, so its order must
// not depend on the order of mounting.
void sortByDevice(std::vector<MountedVolume>& volumes) {
  std::sort(volumes.begin(), volumes.end(),
            [](const MountedVolume& a, const MountedVolume& b) { return a.device < b.device; });
}
}  // namespace

bool SystemVolumeSource::describeBlockDevice(const QString& device, MountedVolume& volume) const {
  const QString block = QDir(blockDevices_).filePath(blockName(device));
  if (!QFileInfo(block).isDir()) return false;
  // A whole disk holds its own removable flag; a partition's is its disk's, one folder up.
  const QString ownFlag = block + QStringLiteral("/removable");
  // Entries of the block device folder can be symbolic links, so the link is resolved before going
  // one folder up: from ".../sdb/sdb1" that leads to the flag of sdb.
  const QString diskFlag = QFileInfo(block).canonicalFilePath() + QStringLiteral("/../removable");
  volume.device = device;
  volume.removable = QFileInfo::exists(ownFlag) ? flagIn(ownFlag) : flagIn(diskFlag);
  // 16 sectors * 512 = 8,192 bytes, the length of a small drive.
  volume.partitionLength = sectorsIn(block + QStringLiteral("/size")) * kSectorBytes;
  return true;
}

std::vector<MountEntry> SystemVolumeSource::mountEntries() const {
  QFile table(mountTable_);
  if (!table.open(QIODevice::ReadOnly)) {
    ErrorToFile(QStringLiteral("The mount table %1 could not be read: %2").arg(mountTable_, table.errorString()));
    return {};
  }
  return parseMountTable(table.readAll());
}

std::vector<MountedVolume> SystemVolumeSource::volumes() const {
  std::vector<MountedVolume> found;
  for (const MountEntry& entry : mountEntries()) {
    // Entries such as proc or tmpfs name no device node.
    if (!entry.device.startsWith(QStringLiteral("/dev/"))) continue;
    // A device mounted in several places appears once, with the mount point that comes first in
    // the table.
    if (std::any_of(found.begin(), found.end(),
                    [&](const MountedVolume& v) { return v.device == entry.device; }))
      continue;
    MountedVolume volume;
    if (!describeBlockDevice(entry.device, volume)) continue;
    volume.mountPoint = entry.mountPoint;
    found.push_back(volume);
  }
  sortByDevice(found);
  return found;
}

std::vector<MountedVolume> SystemVolumeSource::unmountedVolumes() const {
  QStringList mounted;
  // Links are resolved to the node's name here, so a drive mounted by its label is still
  // recognized as mounted when compared with the folder's names.
  for (const MountEntry& entry : mountEntries())
    if (entry.device.startsWith(QStringLiteral("/dev/"))) mounted << blockName(entry.device);
  std::vector<MountedVolume> found;
  for (const QString& name : QDir(blockDevices_).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    MountedVolume volume;
    if (mounted.contains(name) || !describeBlockDevice(QStringLiteral("/dev/") + name, volume)) continue;
    found.push_back(volume);
  }
  sortByDevice(found);
  return found;
}

UsbDriveLink::UsbDriveLink(std::shared_ptr<const VolumeSource> source) : source_(std::move(source)) {}

qint64 UsbDriveLink::expectedPartitionLength(int pageType) {
  switch (pageType) {
    case 1: case 2: case 6: case 16: case 19: return kSmallDrive;
    case 3: case 4: return kLargeDrive;
    default: return 0;
  }
}

namespace {
bool hasLength(const MountedVolume& volume, qint64 expected) {
  // The devices report their size in 32 bits; a page without a drive device matches nothing.
  return expected != 0 && (volume.partitionLength & 0xFFFFFFFFLL) == expected;
}
}  // namespace

// The index applies to a list fetched anew by this call, and one past its end gives 0. Unlike
// DiskCk(), this does not ask whether the volume is removable.
uint8_t UsbDriveLink::GetDriveInfo(uint8_t ucDriveIndex, const ConnectionRecord& usb) const {
  const std::vector<MountedVolume> volumes = source_->volumes();
  return ucDriveIndex < volumes.size() &&
                 hasLength(volumes[ucDriveIndex], expectedPartitionLength(usb.pageType))
             ? 1
             : 0;
}

int8_t UsbDriveLink::DiskCk(const ConnectionRecord& usb) {
  const std::vector<MountedVolume> volumes = source_->volumes();
  const qint64 expected = expectedPartitionLength(usb.pageType);
  // DiskNumber1 has eight bits, so only positions 0 to 255 can be reported.
  for (size_t i = 0; i < volumes.size() && i <= UINT8_MAX; ++i) {
    if (!volumes[i].removable || !hasLength(volumes[i], expected)) continue;
    // Both members change only on a match; after a failed search drivePath_ still names the drive
    // found before.
    DiskNumber1 = static_cast<uint8_t>(i);
    drivePath_ = volumes[i].mountPoint;
    return 1;
  }
  return 0;
}

// Accepts both device sizes, so it needs no page code and leaves the found drive alone.
QString UsbDriveLink::unmountedDeviceDrive() const {
  for (const MountedVolume& volume : source_->unmountedVolumes())
    if (volume.removable && (hasLength(volume, kSmallDrive) || hasLength(volume, kLargeDrive))) return volume.device;
  return {};
}

int32_t UsbDriveLink::IsOldUSBConnected(ConnectionRecord& usb) {
  for (int page : {kLargeDrivePage, kSmallDrivePage}) {
    // DiskCk() takes the expected length from the page code, so the record is changed before each
    // try.
    usb.pageType = static_cast<uint8_t>(page);
    if (DiskCk(usb)) return 1;
  }
  return 0;
}

QString UsbDriveLink::deviceFile(const QString& name) const {
  const QDir drive(drivePath_);
  // The folder's own names are compared because the drive may be mounted with case-sensitive
  // names. Hidden files are listed as well, and the first match wins.
  for (const QString& entry : drive.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return drive.filePath(entry);
  return drive.filePath(name);
}

std::optional<QByteArray> UsbDriveLink::readDeviceFile(const QString& name) const {
  // QDir takes an empty path for the program's current folder, so without this test a file there
  // could be read as the device's.
  if (drivePath_.isEmpty()) return std::nullopt;
  QFile file(deviceFile(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray content = file.readAll();
  // readAll() returns whatever it got before an error, so only the error state tells a partial
  // file from a whole one.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return content;
}

bool UsbDriveLink::writeDeviceFile(const QString& name, const QByteArray& content) const {
  if (drivePath_.isEmpty()) return false;
  // Written beside the old file on the same drive and renamed over it: a write cut short leaves
  // the device's previous file whole.
  // Unbuffered, so a write the drive refuses is seen here and not lost in a later flush.
  QSaveFile file(deviceFile(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    ErrorToFile(QStringLiteral("%1 could not be written: %2").arg(file.fileName(), file.errorString()));
    return false;
  }
  if (file.write(content) != content.size()) {
    ErrorToFile(QStringLiteral("%1 was cut short: %2").arg(file.fileName(), file.errorString()));
    file.cancelWriting();
    return false;
  }
  // Only commit() puts the new content in the old file's place, so its failure is a failed write
  // even though each byte was accepted before.
  if (!file.commit()) {
    ErrorToFile(QStringLiteral("%1 could not be replaced: %2").arg(file.fileName(), file.errorString()));
    return false;
  }
  return true;
}

OldUsbDevice UsbDriveLink::recognizeDrive() const {
  // None stands for a drive whose files do not give an answer, Unknown for a version number that
  // was read but fits no model. The caller shows its message only for Unknown.
  if (!QFileInfo(drivePath_).isDir()) return OldUsbDevice::None;
  const QFileInfo config(deviceFile(QStringLiteral("sys.cfg")));
  QFile configFile(config.filePath());
  if (!config.isFile() || !configFile.open(QIODevice::ReadOnly)) return OldUsbDevice::None;
  // The exact size of sys.cfg settles Gaveth and Brelt; version.ini is opened only for other
  // sizes.
  const qint64 size = configFile.size();
  configFile.close();
  static constexpr std::array<qint64, 3> kGavethSizes = {536, 540, 548};
  static constexpr std::array<qint64, 3> kBreltSizes = {212, 360, 440};
  if (std::find(kGavethSizes.begin(), kGavethSizes.end(), size) != kGavethSizes.end())
    return OldUsbDevice::Gaveth;
  if (std::find(kBreltSizes.begin(), kBreltSizes.end(), size) != kBreltSizes.end())
    return OldUsbDevice::Brelt;
  QFile version(deviceFile(QStringLiteral("version.ini")));
  if (!version.open(QIODevice::ReadOnly)) return OldUsbDevice::None;
  // The limit keeps a file without line ends from being read whole; a V beyond it is not seen.
  const QByteArray firstLine = version.readLine(kVersionLineLimit + 1);
  const std::optional<int> major = majorVersion(firstLine);
  if (!major) return OldUsbDevice::None;
  // "V6.1" gives 6 and so Lumsey, while "V2" and "V8" end as Unknown.
  if (*major == 3 || *major == 4) return OldUsbDevice::Quist;
  if (*major >= 5 && *major <= 7) return OldUsbDevice::Lumsey;
  return OldUsbDevice::Unknown;
}

OldUsbDevice UsbDriveLink::RunConfigReadOldUSB(ConnectionRecord& usb, const OldUsbPages& pages) {
  // The first size with a matching drive decides: even when its model comes out as None the other
  // size is not tried, and the record keeps the page code that found it. With no drive at all the
  // code is left at 1.
  for (int page : {kLargeDrivePage, kSmallDrivePage}) {
    usb.pageType = static_cast<uint8_t>(page);
    if (!DiskCk(usb)) continue;
    const OldUsbDevice device = recognizeDrive();
    const std::function<void()>* open = nullptr;
    switch (device) {
      case OldUsbDevice::Gaveth: open = &pages.gaveth; break;
      case OldUsbDevice::Brelt: open = &pages.brelt; break;
      case OldUsbDevice::Quist: open = &pages.quist; break;
      case OldUsbDevice::Lumsey: open = &pages.lumsey; break;
      case OldUsbDevice::Unknown:
        prompts().showMessage(kOldDeviceUnknownText, QStringLiteral("Error"), Prompts::Icon::Error);
        break;
      case OldUsbDevice::None: break;
    }
    // Calling an empty std::function throws, so a page the caller left unset is skipped; the
    // device is returned all the same.
    if (open && *open) (*open)();
    return device;
  }
  return OldUsbDevice::None;
}
