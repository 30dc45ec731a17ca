#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "families/kit/summary_page.h"
#include "link/usb_drive.h"

// What an older USB-drive device differs in: its page code (which also picks the drive size the
// search looks for), its version check and how much of "sys.cfg" its configuration is.
struct DriveFamily {
  int pageType;
  // The family's older version check: non-zero when the text is one of its versions (the
  // matched row counted from 1).
  std::function<int(const char* versionLine, ConnectionRecord& usb)> versionCheck;
  int imageBytes;   // bytes of "sys.cfg" the configuration is
  bool wholeBlock;  // true: the file must hold all of them; false: up to that many are read
};

// The drive families' three operations. Each finds the drive again, reports its own messages and
// stores its status code in the USB record; they write nothing out of the image's bounds.
class DriveFamilyAccess {
 public:
  DriveFamilyAccess(UsbDriveLink& drive, buffer& block) : drive_(drive), block_(block) {}

  // "version.ini" and "sys.cfg" into readImage and the family's record: status 4, else 20.
  bool readSettings(const DriveFamily& family, RawImageRecord& image);
  // The record's bytes back over the start of "sys.cfg" (what follows them in the file stays):
  // status 2, else 5.
  bool writeSettings(const DriveFamily& family, const RawImageRecord& image);
  // "clock.cfg": "<year>.<month>.<day> <hour>:<minute>" and a zero byte; status 16, else 19.
  bool setClock(const DriveFamily& family, const QString& year, const QString& month,
                const QString& day, const QString& hour, const QString& minute);

  static QByteArray clockFileContent(const QString& year, const QString& month, const QString& day,
                                     const QString& hour, const QString& minute);

  const ConnectionRecord& usbRecord() const { return block_.connections[kUsbConnection]; }

 private:
  ConnectionRecord& usb() { return block_.connections[kUsbConnection]; }
  bool findDrive(const DriveFamily& family);
  bool fail(const QString& message, int status);

  UsbDriveLink& drive_;
  buffer& block_;
};

// One drive device as the window shows it: its record, its read-only page and its operations.
class DriveUnit {
 public:
  DriveUnit(DriveFamilyAccess& access, const DriveFamily& family, RawImageRecord& image,
            QString model);

  // The page code of the shown connection becomes the device's.
  void showPage(ConnectionRecord& shown);
  // Shows the image the unit keeps for the shown connection.
  void showImage(const ConnectionRecord& shown) { page_->showImage(model_, shown, image_); }
  // Reads the drive and shows what was read.
  bool readSettings();
  bool writeSettings() { return access_.writeSettings(family_, image_); }
  bool setClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                const QString& minute) {
    return access_.setClock(family_, year, month, day, hour, minute);
  }
  SummaryPage& page() { return *page_; }
  RawImageRecord& image() { return image_; }

 private:
  DriveFamilyAccess& access_;
  const DriveFamily& family_;
  RawImageRecord& image_;
  QString model_;
  std::unique_ptr<SummaryPage> page_;
};
