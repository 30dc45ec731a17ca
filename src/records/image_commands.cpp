// The panel page's image buttons: the commands that list, read and delete the camera images the
// device keeps in its external flash (their replies are in device_files.cpp).
#include "core/status_codes.h"
#include "records/device_files.h"
#include "records/log_management.h"

bool DeviceFiles::imageCommandAllowed() const {
  if (!linked()) return false;
  // The images are read over USB only; the remote link carries no image command.
  if (!remoteShown()) return true;
  message(host_.text("notAvailableForGPRS_str", "Not available for Remote Configuration."), "information_str",
          "Information", Information);
  return false;
}

// An entry reads "<any text>:<one character><name>.<suffix>,<size>;...".
QString DeviceFiles::imageNameOf(const QString& entry) const {
  if (entry.isEmpty() || entry == QLatin1String("N/A")) {
    message(QStringLiteral("Please select file to download."), "information_str", "Information", Information);
    return {};
  }
  const qsizetype colon = entry.indexOf(QLatin1Char(':'));
  const qsizetype dot = colon < 0 ? -1 : entry.indexOf(QLatin1Char('.'), colon + 2);
  const QString name = dot < 0 ? QString() : entry.mid(colon + 2, dot - colon - 2);
  // The name goes into a command line: a line end in it would end the command early.
  const bool printable = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x20; });
  if (name.isEmpty() || !printable) {
    message(QStringLiteral("Corrupted selected value."), "information_str", "Information", Information);
    return {};
  }
  return name;
}

void DeviceFiles::ListExtFlash() {
  if (!imageCommandAllowed()) return;
  host_.resetImageList();
  host_.disposeLogReader();
  sendWatched("ListExtFlash\r", HidAction::ListImages, kImageWatchMs, true);
}

void DeviceFiles::RfileFlash(const QString& entry) {
  if (!imageCommandAllowed()) return;
  const QString name = imageNameOf(entry);
  if (name.isEmpty()) return;
  const qsizetype comma = entry.indexOf(QLatin1Char(','));
  const qsizetype semicolon = entry.indexOf(QLatin1Char(';'), comma + 1);
  bool numeric = false;
  const qint64 size = comma < 0 ? 0 : entry.mid(comma + 1, semicolon < 0 ? -1 : semicolon - comma - 1).toLongLong(&numeric);
  if (!numeric) {
    message(QStringLiteral("Corrupted selected value."), "information_str", "Information", Information);
    return;
  }
  host_.disposeLogReader();
  if (!acceptableDeviceFileSize(size)) {
    failTransfer(false);
    return;
  }
  if (!sendWatched("RfileFlash:" + name.toLatin1() + ".jpg\r", HidAction::ReadImage, kImageWatchMs, true)) return;
  ConnectionRecord& usb = link_.usb();
  usb.setProgress(int32_t(size), 0);
  usb.setStatus(StatusCode::ReadingLog);
  LogManagement& reader = host_.createLogReader(host_.softwareInfo(), deviceLine(" "));
  reader.set_FileSize(size);
  reader.set_IsImageFile(true);
  reader.set_ImageName(name);
}

void DeviceFiles::DfileFlash(const QString& entry) {
  if (!imageCommandAllowed()) return;
  const QString name = imageNameOf(entry);
  if (name.isEmpty()) return;
  host_.disposeLogReader();
  if (sendWatched("DfileFlash:" + name.toLatin1() + ".jpg\r", HidAction::DeleteImage, kImageWatchMs, true))
    imageFile = entry;
}
