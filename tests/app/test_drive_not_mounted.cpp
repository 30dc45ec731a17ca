// A USB-drive device that the system lists but nothing has mounted: the start page says so when
// the user connects, read from the system's own tables (here a fake mount table and block list).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <memory>

#include "app/form1.h"
#include "link/usb_drive.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/indication_management.h"

namespace {

struct DriveCase {
  const char* what;
  const char* sectors;    // the disk's size in 512-byte sectors
  const char* removable;  // its removable flag
  bool mounted;
  bool noticed;
};

class UnmountedDrive : public ProgramFolderTest, public ::testing::WithParamInterface<DriveCase> {
 protected:
  void writeTo(const QString& relative, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
};

TEST_P(UnmountedDrive, TheStartPageSaysADeviceDriveIsPluggedInButNotMounted) {
  const DriveCase& c = GetParam();
  // sdb is the drive under test, sda a fixed disk that is always mounted.
  writeTo("sys/devices/sdb/size", QByteArray(c.sectors) + "\n");
  writeTo("sys/devices/sdb/removable", QByteArray(c.removable) + "\n");
  writeTo("sys/devices/sda/removable", "0\n");
  writeTo("sys/devices/sda/sda1/size", "2000000\n");
  QDir().mkpath(path("sys/class/block"));
  ASSERT_TRUE(QFile::link("../../devices/sdb", path("sys/class/block/sdb")));
  ASSERT_TRUE(QFile::link("../../devices/sda/sda1", path("sys/class/block/sda1")));
  writeTo("mounts", QByteArray("/dev/sda1 / ext4 rw 0 0\n") + (c.mounted ? "/dev/sdb /media/u/DRIVE vfat rw 0 0\n" : ""));

  RecordingPrompts shown;
  Form1 window;
  window.createStartPage();
  window.usbDrive =
      UsbDriveLink(std::make_shared<SystemVolumeSource>(path("mounts"), path("sys/class/block")));
  window.oldUsbPages = {[] {}, [] {}, [] {}, [] {}};
  window.OpeningUsbComManagement();

  const IndicationManagement* page = window.startPage();
  if (c.noticed) {
    EXPECT_EQ(page->usbStateLine()->text(),
              QStringLiteral("A device drive (/dev/sdb) is plugged in but not mounted. Mount it (desktops do so "
                             "on their own), then connect again."))
        << c.what;
    EXPECT_TRUE(page->usbWarning()->isVisibleTo(window.startPage()->panels())) << c.what;
  } else {
    EXPECT_EQ(page->usbStateLine()->text(), QString()) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drives, UnmountedDrive,
    ::testing::Values(DriveCase{"an 8 KB device drive, not mounted", "16", "1", false, true},
                      DriveCase{"a 16 KB device drive, not mounted", "32", "1", false, true},
                      DriveCase{"an 8 KB device drive, mounted", "16", "1", true, false},
                      DriveCase{"a memory stick, not mounted", "8000000", "1", false, false},
                      DriveCase{"a fixed disk of a device's size, not mounted", "16", "0", false, false}));

}  // namespace
