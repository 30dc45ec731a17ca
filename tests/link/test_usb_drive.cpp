/*
 * Checks how a device's drive is found by its partition length, how the model is told from the
 * files on it, and how those files are read and written. Most tests lay out plain folders in a
 * temporary directory, list them as volumes with a made-up length and let the link search that
 * list; the system source is tested against a fake mount table and block device tree instead. The
 * search goes by the page code in the connection record, and the presence check and the
 * recognition leave their own code there. Device files can be reached only after a search has
 * found a drive.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/state_block.h"
#include "link/usb_drive.h"
#include "support/file_size_limit.h"
#include "support/recording_prompts.h"

namespace {

// Volumes that are plain folders of a temporary directory, as a test lays out a device's drive.
class FolderVolumes final : public VolumeSource {
 public:
  // Hands out the list as it stands at the call, so drives added after the link was built are
  // still found.
  std::vector<MountedVolume> volumes() const override { return list; }
  std::vector<MountedVolume> list;
};

class UsbDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    clearStateBlockRecord();
  }
  void clearStateBlockRecord() { usb_ = ConnectionRecord{}; }

  // A removable drive of the given partition length holding the given files.
  QString addDrive(const QString& device, qint64 length,
                   const std::vector<std::pair<QString, QByteArray>>& files, bool removable = true) {
    // The folder stands for the mount point, and the length is only a number in the list: a drive
    // of 16384 bytes may hold any files or none. The order of the calls is the order in the list,
    // which the tests compare with DiskNumber1.
    const QString folder = root_.filePath(device);
    QDir().mkpath(folder);
    for (const auto& [name, content] : files) writeTo(folder + QStringLiteral("/") + name, content);
    volumes_->list.push_back({QStringLiteral("/dev/") + device, folder, removable, length});
    return folder;
  }
  // Makes the parent folders first, so a name such as "sys.cfg/inside" yields a folder called
  // sys.cfg. A failed assertion leaves only this function; the caller goes on.
  static void writeTo(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  QTemporaryDir root_;
  // Has to stay declared before link_, which is built from it; the fixture keeps its own pointer
  // to add drives later.
  std::shared_ptr<FolderVolumes> volumes_ = std::make_shared<FolderVolumes>();
  UsbDriveLink link_{volumes_};
  ConnectionRecord usb_{};
};

// ---- finding the volumes of the system

TEST_F(UsbDriveTest, TheSystemSourceReadsTheMountTableAndTheBlockDevices) {
  // A fake /proc/self/mounts and /sys: sdb a whole removable disk of 16 sectors, sdc1 a
  // partition of 32 sectors on a removable disk, sda1 on a fixed disk, and mounts of no device.
  const QString sys = root_.filePath(QStringLiteral("sys"));
  // Sizes are in sectors of 512 bytes: 16 make 8192 and 32 make 16384. The partition sdc1 has no
  // removable file of its own, so its flag has to come from the disk folder above it.
  writeTo(sys + "/devices/sdb/removable", "1\n");
  writeTo(sys + "/devices/sdb/size", "16\n");
  writeTo(sys + "/devices/sdc/removable", "1\n");
  writeTo(sys + "/devices/sdc/size", "4096\n");
  writeTo(sys + "/devices/sdc/sdc1/size", "32\n");
  writeTo(sys + "/devices/sda/removable", "0\n");
  writeTo(sys + "/devices/sda/sda1/size", "32\n");
  QDir().mkpath(sys + "/class/block");
  // The links are relative, as in the real /sys: from class/block two steps up lead to the folder
  // that holds devices. There is none for sdq, so its mount must be left out.
  for (const auto& [name, target] : {std::pair{"sdb", "../../devices/sdb"},
                                     std::pair{"sdc1", "../../devices/sdc/sdc1"},
                                     std::pair{"sda1", "../../devices/sda/sda1"}})
    ASSERT_TRUE(QFile::link(QString::fromLatin1(target), sys + "/class/block/" + name));
  const QString mounts = root_.filePath(QStringLiteral("mounts"));
  // The table writes a space in a path as \040, which has to be decoded. sdb is mounted twice and
  // counts once, with its first mount point.
  writeTo(mounts,
          "proc /proc proc rw 0 0\n"
          "/dev/sdc1 /media/user/DEVICE\\040DRIVE vfat rw 0 0\n"
          "/dev/sda1 / ext4 rw 0 0\n"
          "tmpfs /run tmpfs rw 0 0\n"
          "/dev/sdb /media/user/PIR vfat rw 0 0\n"
          "/dev/sdb /media/user/again vfat rw 0 0\n"
          "/dev/sdq /media/user/gone vfat rw 0 0\n");
  const auto found = SystemVolumeSource(mounts, sys + "/class/block").volumes();
  // Seven mounts leave three volumes. They come ordered by device name, not as in the table, where
  // sdc1 stands before sda1.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].device, QStringLiteral("/dev/sda1"));
  EXPECT_FALSE(found[0].removable);
  EXPECT_EQ(found[1].device, QStringLiteral("/dev/sdb"));
  EXPECT_EQ(found[1].mountPoint, QStringLiteral("/media/user/PIR"));
  EXPECT_TRUE(found[1].removable);
  EXPECT_EQ(found[1].partitionLength, 8192);
  EXPECT_EQ(found[2].mountPoint, QStringLiteral("/media/user/DEVICE DRIVE"));
  EXPECT_TRUE(found[2].removable);
  EXPECT_EQ(found[2].partitionLength, 16384);  // the partition, not its disk
}

TEST_F(UsbDriveTest, AMissingMountTableGivesNoVolumes) {
  EXPECT_TRUE(SystemVolumeSource(root_.filePath("none"), root_.filePath("none")).volumes().empty());
}

// ---- the drive search

TEST_F(UsbDriveTest, TheDriveOfThePagesSizeIsFoundAndTheFirstOfTwoIsTaken) {
  addDrive("sdb", 4 * 1024 * 1024, {});           // a stick, not a device
  addDrive("sdc", 8192, {}, false);               // fixed: never taken
  const QString first = addDrive("sdd", 8192, {});
  addDrive("sde", 8192, {});
  // Page code 16 looks for a drive of 8192 bytes. The stick at index 0 has the wrong length and
  // the fixed drive at index 1 is passed over, so index 2 is taken.
  usb_.pageType = 16;
  ASSERT_EQ(link_.DiskCk(usb_), 1);
  EXPECT_EQ(link_.DiskNumber1, 2);
  EXPECT_EQ(link_.drivePath(), first);
  // Asks about one drive by its index: 3 is the second drive that fits, 0 is the stick.
  EXPECT_EQ(link_.GetDriveInfo(3, usb_), 1);
  EXPECT_EQ(link_.GetDriveInfo(0, usb_), 0);
  usb_.pageType = 3;  // a 16 KB device: none there, the last drive found stays
  EXPECT_EQ(link_.DiskCk(usb_), 0);
  EXPECT_EQ(link_.DiskNumber1, 2);
  usb_.pageType = 7;  // a page without a drive device
  EXPECT_EQ(link_.DiskCk(usb_), 0);
  EXPECT_EQ(link_.GetDriveInfo(200, usb_), 0);
}

// One drive length with the answer expected and the page code left in the record afterwards.
struct PresenceCase {
  const char* name;
  qint64 length;
  int connected;
  int pageAfter;
};

class UsbPresenceTest : public UsbDriveTest, public ::testing::WithParamInterface<PresenceCase> {};

// The codes show the order of the tries: 4, the large drive, comes first and 1, the small one,
// second. A drive of 16384 bytes stops the search at 4, while a drive that fits neither leaves 1
// behind although nothing was found.
TEST_P(UsbPresenceTest, LeavesThePageCodeOfTheLastTry) {
  addDrive("sdb", GetParam().length, {});
  EXPECT_EQ(link_.IsOldUSBConnected(usb_), GetParam().connected);
  EXPECT_EQ(usb_.pageType, GetParam().pageAfter);
}

// LowBitsOnly is 4 GiB plus 8192 bytes: its low 32 bits are 8192, and it is expected to count as a
// small drive.
INSTANTIATE_TEST_SUITE_P(Sizes, UsbPresenceTest,
                         ::testing::Values(PresenceCase{"Small", 8192, 1, 1},
                                           PresenceCase{"Large", 16384, 1, 4},
                                           PresenceCase{"Other", 32768, 0, 1},
                                           PresenceCase{"LowBitsOnly", 0x100000000LL + 8192, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- telling the model and opening its page

struct RecognitionCase {
  const char* name;
  qint64 length;
  // Names and contents of the files on the drive; a name with a slash makes a folder.
  std::vector<std::pair<QString, QByteArray>> files;
  OldUsbDevice device;
  int pageAfter;
};

// Lets the test framework print a case by its name; it is found because it shares the namespace of
// the type.
void PrintTo(const RecognitionCase& c, std::ostream* os) { *os << c.name; }

class UsbRecognitionTest : public UsbDriveTest,
                           public ::testing::WithParamInterface<RecognitionCase> {};

TEST_P(UsbRecognitionTest, OpensTheModelsPageOrSaysWhy) {
  addDrive("sdb", GetParam().length, GetParam().files);
  RecordingPrompts shown;
  QStringList opened;
  // Each callback notes its page, so the list shows both which page was opened and how often.
  const OldUsbPages pages{[&] { opened << "gaveth"; }, [&] { opened << "brelt"; },
                          [&] { opened << "quist"; }, [&] { opened << "lumsey"; }};
  EXPECT_EQ(link_.RunConfigReadOldUSB(usb_, pages), GetParam().device);
  EXPECT_EQ(usb_.pageType, GetParam().pageAfter);
  // None and Unknown are missing here on purpose: for them no page may open.
  const std::map<OldUsbDevice, QString> pageOf = {{OldUsbDevice::Gaveth, "gaveth"},
                                                  {OldUsbDevice::Brelt, "brelt"},
                                                  {OldUsbDevice::Quist, "quist"},
                                                  {OldUsbDevice::Lumsey, "lumsey"}};
  if (pageOf.count(GetParam().device)) {
    EXPECT_EQ(opened, QStringList({pageOf.at(GetParam().device)}));
  } else {
    EXPECT_TRUE(opened.isEmpty());
  }
  // An unknown version is reported once as an error, whereas a drive that is not recognised at all
  // stays silent.
  if (GetParam().device == OldUsbDevice::Unknown) {
    ASSERT_EQ(shown.texts.size(), 1);
    EXPECT_EQ(shown.texts[0], kOldDeviceUnknownText);
    EXPECT_EQ(shown.captions[0], QStringLiteral("Error"));
    EXPECT_EQ(shown.lastIcon, Prompts::Icon::Error);
  } else {
    EXPECT_TRUE(shown.texts.isEmpty());
  }
}

const QByteArray kConfig1024(1024, '\x5A');

INSTANTIATE_TEST_SUITE_P(
    Drives, UsbRecognitionTest,
    ::testing::Values(
        RecognitionCase{"GavethWithoutVersion", 16384, {{"sys.cfg", QByteArray(540, 'g')}}, OldUsbDevice::Gaveth, 4},
        RecognitionCase{"BreltUpperCaseName", 16384, {{"SYS.CFG", QByteArray(360, 'b')}}, OldUsbDevice::Brelt, 4},
        RecognitionCase{"QuistBySmallDrive", 8192, {{"sys.cfg", kConfig1024}, {"version.ini", "V4.3\r\nbuild 7\r\n"}}, OldUsbDevice::Quist, 1},
        RecognitionCase{"LumseyMixedCase", 8192, {{"Sys.Cfg", kConfig1024}, {"VERSION.INI", "fw V6.0"}}, OldUsbDevice::Lumsey, 1},
        RecognitionCase{"GavethSizeOnSmallDrive", 8192, {{"sys.cfg", QByteArray(548, 'g')}}, OldUsbDevice::Gaveth, 1},
        RecognitionCase{"UnknownVersion", 8192, {{"sys.cfg", kConfig1024}, {"version.ini", "V8.1"}}, OldUsbDevice::Unknown, 1},
        RecognitionCase{"VersionWithoutDigits", 8192, {{"sys.cfg", kConfig1024}, {"version.ini", "Vx"}}, OldUsbDevice::Unknown, 1},
        RecognitionCase{"NoCapitalV", 8192, {{"sys.cfg", kConfig1024}, {"version.ini", "ver 5"}}, OldUsbDevice::None, 1},
        RecognitionCase{"VBeyondTheFirst31Characters", 8192, {{"sys.cfg", kConfig1024}, {"version.ini", QByteArray(31, ' ') + "V4"}}, OldUsbDevice::None, 1},
        RecognitionCase{"NoConfigFile", 8192, {{"version.ini", "V4.3"}}, OldUsbDevice::None, 1},
        RecognitionCase{"ConfigButNoVersion", 8192, {{"sys.cfg", kConfig1024}}, OldUsbDevice::None, 1},
        RecognitionCase{"ConfigIsAFolder", 8192, {{"sys.cfg/inside", "x"}, {"version.ini", "V4"}}, OldUsbDevice::None, 1},
        RecognitionCase{"DriveOfOtherSize", 65536, {{"sys.cfg", QByteArray(540, 'g')}}, OldUsbDevice::None, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The small drive is listed first and could be opened as Quist, yet the large size is tried first,
// so index 1 wins. Its 212 byte file is another length that means Brelt.
TEST_F(UsbDriveTest, ALargeDriveIsTakenBeforeASmallOne) {
  addDrive("sdb", 8192, {{"sys.cfg", kConfig1024}, {"version.ini", "V4"}});
  addDrive("sdc", 16384, {{"sys.cfg", QByteArray(212, 'b')}});
  int opened = 0;
  OldUsbPages pages;
  pages.brelt = [&] { ++opened; };
  EXPECT_EQ(link_.RunConfigReadOldUSB(usb_, pages), OldUsbDevice::Brelt);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(link_.DiskNumber1, 1);
}

// ---- the device's files

TEST_F(UsbDriveTest, TheDevicesFilesAreReadAndWrittenWhateverTheirCase) {
  const QString drive = addDrive("sdb", 16384, {{"SYS.CFG", QByteArray(540, 'g')}, {"Version.ini", "V2.1\r\n"}});
  usb_.pageType = 3;
  ASSERT_EQ(link_.DiskCk(usb_), 1);
  EXPECT_EQ(link_.readDeviceFile("version.ini"), std::optional<QByteArray>("V2.1\r\n"));
  EXPECT_FALSE(link_.readDeviceFile("telnum.dbm").has_value());

  const QByteArray image(540, 'n');
  ASSERT_TRUE(link_.writeDeviceFile("sys.cfg", image));
  // The text has 16 characters and the closing zero byte makes 17. The length is given because the
  // array would otherwise end before that zero.
  ASSERT_TRUE(link_.writeDeviceFile("clock.cfg", QByteArray("2026.12.21 22:05\0", 17)));
  // Three names, not four: the write to sys.cfg went into the existing SYS.CFG. Sorting by name
  // puts capitals before small letters, hence clock.cfg last.
  const QStringList files = QDir(drive).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, QStringList({"SYS.CFG", "Version.ini", "clock.cfg"}));
  EXPECT_EQ(link_.readDeviceFile("Sys.cfg"), std::optional<QByteArray>(image));
  EXPECT_EQ(link_.readDeviceFile("CLOCK.CFG")->size(), 17);
}

TEST_F(UsbDriveTest, AWriteCutOffByAFileSizeLimitLeavesTheOldFileWhole) {
  const QByteArray old(4096, 'o');
  const QString drive = addDrive("sdb", 16384, {{"sys.cfg", old}});
  usb_.pageType = 3;
  ASSERT_EQ(link_.DiskCk(usb_), 1);
  // Starts as true so that the false expected below can only come from the write.
  bool written = true;
  {
    // The inner block keeps the limit object to the write alone. 4096 bytes cannot fit into 1000,
    // so the write breaks off partway.
    const FileSizeLimit full(1000);
    written = link_.writeDeviceFile("sys.cfg", QByteArray(4096, 'n'));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(link_.readDeviceFile("sys.cfg"), std::optional<QByteArray>(old));
  // Nothing half written may stay on the drive beside the old file.
  EXPECT_EQ(QDir(drive).entryList(QDir::Files), QStringList{"sys.cfg"});
}

// No DiskCk has run here, so there is no drive path; both calls must report failure rather than
// use some other folder.
TEST_F(UsbDriveTest, NoFileIsReadOrWrittenBeforeADriveWasFound) {
  EXPECT_FALSE(link_.readDeviceFile("sys.cfg").has_value());
  EXPECT_FALSE(link_.writeDeviceFile("sys.cfg", "x"));
}

}  // namespace
