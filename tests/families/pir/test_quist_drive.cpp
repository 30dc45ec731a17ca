// The Quist PIR unit on its USB drive (a test folder): its 512-byte block read and written back.
#include <gtest/gtest.h>

#include "families/controllers/drive_test_folder.h"
#include "families/pir/quist_drive.h"

namespace {

using QuistDriveTest = DriveFamilyTest;

TEST_F(QuistDriveTest, TheFirst512BytesAreReadAndOnlyTheyAreWrittenBack) {
  const QByteArray file = patternBytes(1024, 5);
  const QString folder = drives->addDrive("sdb", DriveTestFolder::kSmallDrive,
                                          {{"sys.cfg", file}, {"version.ini", "QUIST V3.01\r\n"}});
  usb().pageType = 6;  // whatever page was shown, the Quist read looks for its own drive
  ASSERT_TRUE(access.readSettings(quistDrive(), image)) << prompts.texts.join('|').toStdString();
  EXPECT_EQ(usb().pageType, 1);
  EXPECT_EQ(usb().layoutIndex, 1);
  EXPECT_EQ(usb().statusCode, 4);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block->readImage), 512), file.left(512));
  ASSERT_EQ(image.size, 512);

  image.image[0] ^= 0xFF;  // one byte the page changed
  ASSERT_TRUE(access.writeSettings(quistDrive(), image));
  QByteArray expected = file;
  expected[0] = char(expected[0] ^ 0xFF);
  EXPECT_EQ(DriveTestFolder::read(folder + "/sys.cfg"), expected);
}

TEST_F(QuistDriveTest, AFileShorterThanTheBlockIsRefused) {
  drives->addDrive("sdb", DriveTestFolder::kSmallDrive,
                   {{"sys.cfg", patternBytes(300, 5)}, {"version.ini", "V4.00"}});
  EXPECT_FALSE(access.readSettings(quistDrive(), image));
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_TRUE(prompts.texts.value(0).contains("fewer than its configuration's 512"));
}

TEST_F(QuistDriveTest, ALargeDriveIsNotAQuist) {
  drives->addDrive("sdb", DriveTestFolder::kLargeDrive,
                   {{"sys.cfg", patternBytes(1024, 5)}, {"version.ini", "V4.00"}});
  EXPECT_FALSE(access.readSettings(quistDrive(), image));
  EXPECT_EQ(usb().statusCode, 20);
}

}  // namespace
