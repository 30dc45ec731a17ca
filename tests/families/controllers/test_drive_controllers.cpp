// The Gaveth and Brelt controllers on their USB drives (test folders): recognised and read,
// written back and their clock set.
#include <gtest/gtest.h>

#include "families/controllers/drive_controllers.h"
#include "families/controllers/drive_test_folder.h"

namespace {

using DriveControllerTest = DriveFamilyTest;

// Two drives are present with 540-byte files made from different arguments, 9 on sdc and 3 on sdd.
// Comparing the image with config therefore proves that the bytes came from the large drive. The
// file names on sdd are in mixed case, so the search must not depend on case.
TEST_F(DriveControllerTest, AGavethDriveIsRecognisedAndReadWhole) {
  const QByteArray config = patternBytes(540, 3);
  drives->addDrive("sdc", DriveTestFolder::kSmallDrive, {{"sys.cfg", patternBytes(540, 9)}});
  drives->addDrive("sdd", DriveTestFolder::kLargeDrive, {{"SYS.CFG", config}, {"Version.ini", "V1.02\r\nbuild 7\r\n"}});
  bool opened = false;
  OldUsbPages pages;
  // The read happens inside the callback for a recognised Gaveth, so opened stays false if
  // recognition ends on another device or on none.
  pages.gaveth = [&] { opened = access.readSettings(gavethDrive(), image); };
  EXPECT_EQ(link.RunConfigReadOldUSB(usb(), pages), OldUsbDevice::Gaveth);
  ASSERT_TRUE(opened) << prompts.texts.join('|').toStdString();
  EXPECT_EQ(readImage(540), config);
  // readImage is given its length by the test, while this check takes it from image.size, so a
  // wrong size fails here even if the bytes are right.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image.image), image.size), config);
  EXPECT_EQ(image.layoutIndex, 2);
  EXPECT_EQ(usb().layoutIndex, 2);
  EXPECT_EQ(usb().pageType, 3);
  EXPECT_EQ(usb().deviceType, 3);
  EXPECT_EQ(usb().linkState, LinkIdentified);
  // From "V1.02\r\nbuild 7\r\n" only "1.02" is kept: the leading V goes, and so does everything
  // from the first line end.
  EXPECT_STREQ(usb().firmwareText, "1.02");
  EXPECT_EQ(usb().statusCode, 4);
  EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(DriveControllerTest, ABreltDriveIsReadAndWrittenBackByteForByte) {
  const QString folder = drives->addDrive("sdb", DriveTestFolder::kLargeDrive,
                                          {{"sys.cfg", patternBytes(360, 1)}, {"version.ini", "BRELT V2.7\n"}});
  ASSERT_TRUE(access.readSettings(breltDrive(), image));
  EXPECT_EQ(usb().layoutIndex, 1);
  EXPECT_EQ(image.size, 360);
  // The device changed nothing; the write puts the same bytes back.
  DriveTestFolder::write(folder + "/sys.cfg", QByteArray(360, '\x55'));
  // The file was overwritten with 0x55 after the read, so a write that reports success without
  // storing anything fails the comparison below.
  ASSERT_TRUE(access.writeSettings(breltDrive(), image));
  EXPECT_EQ(DriveTestFolder::read(folder + "/sys.cfg"), patternBytes(360, 1));
  EXPECT_EQ(usb().statusCode, 2);
}

TEST_F(DriveControllerTest, MissingFilesAndUnknownVersionsFailTheReadWithTheirOwnMessages) {
  // The files on the drive, and a part of the one message that the failed read must show.
  struct Case {
    std::vector<std::pair<QString, QByteArray>> files;
    const char* message;
  };
  const Case cases[] = {
      {{{"sys.cfg", patternBytes(540, 0)}}, "version.ini could not be read"},
      {{{"version.ini", "V1.01"}}, "sys.cfg could not be read"},
      {{{"sys.cfg", QByteArray()}, {"version.ini", "V1.01"}}, "sys.cfg could not be read"},
      {{{"sys.cfg", patternBytes(540, 0)}, {"version.ini", "V7.01"}}, "\"V7.01\" of this device is not supported"},
      {{{"sys.cfg", patternBytes(540, 0)}, {"version.ini", "ver 1.01"}}, "is not supported"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case starts without the drives, prompts and status of the one before. A leftover drive
    // could be read instead, and a leftover 20 would hide a read that set no status.
    drives->list.clear();
    drives->addDrive(QStringLiteral("sd%1").arg(n++), DriveTestFolder::kLargeDrive, c.files);
    prompts.texts.clear();
    usb().statusCode = 0;
    EXPECT_FALSE(access.readSettings(gavethDrive(), image)) << c.message;
    EXPECT_EQ(usb().statusCode, 20) << c.message;
    ASSERT_EQ(prompts.texts.size(), 1) << c.message;
    EXPECT_TRUE(prompts.texts[0].contains(QString::fromUtf8(c.message))) << prompts.texts[0].toStdString();
  }
  // With no drive at all the message is a different one. value(0) gives an empty string if nothing
  // was prompted, so the check fails instead of indexing out of range.
  drives->list.clear();
  prompts.texts.clear();
  EXPECT_FALSE(access.readSettings(gavethDrive(), image));
  EXPECT_EQ(prompts.texts.value(0), "Comunication with Board Not Set! Check connection.");
}

TEST_F(DriveControllerTest, AGavethFileLargerThanItsConfigurationIsReadOnlyUpToIt) {
  drives->addDrive("sdb", DriveTestFolder::kLargeDrive,
                   {{"sys.cfg", patternBytes(30000, 2)}, {"version.ini", "V1.00"}});
  ASSERT_TRUE(access.readSettings(gavethDrive(), image));
  // Of the 30000 bytes in the file only the first 1024 are counted, in the image and in the
  // connection record alike.
  EXPECT_EQ(image.size, 1024);
  EXPECT_EQ(usb().dumpLength, 1024);
}

TEST_F(DriveControllerTest, TheClockFileHoldsTheDateAndTimeAndAZeroByte) {
  const QString folder = drives->addDrive("sdb", DriveTestFolder::kLargeDrive, {{"sys.cfg", patternBytes(540, 0)}});
  ASSERT_TRUE(access.setClock(gavethDrive(), "2026", "12", "21", "09", "05"));
  // The text is 16 characters long. The explicit length of 17 keeps the closing zero byte, which a
  // plain string conversion would drop.
  EXPECT_EQ(DriveTestFolder::read(folder + "/clock.cfg"), QByteArray("2026.12.21 09:05\0", 17));
  EXPECT_EQ(usb().statusCode, 16);
  drives->list.clear();
  EXPECT_FALSE(access.setClock(breltDrive(), "2026", "12", "21", "09", "05"));
  EXPECT_EQ(usb().statusCode, 19);
}

TEST_F(DriveControllerTest, NothingReadIsNothingWritten) {
  const QString folder = drives->addDrive("sdb", DriveTestFolder::kLargeDrive, {{"sys.cfg", patternBytes(540, 4)}});
  // A size of zero stands for a read that never took place. The write must be refused and the file
  // on the drive must keep its old bytes.
  image.size = 0;
  EXPECT_FALSE(access.writeSettings(gavethDrive(), image));
  EXPECT_EQ(DriveTestFolder::read(folder + "/sys.cfg"), patternBytes(540, 4));
  EXPECT_EQ(usb().statusCode, 5);
}

}  // namespace
