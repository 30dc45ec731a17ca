// The window's drive devices: the USB-drive link opens the Quist and Gaveth pages and reads them,
// and the write command writes them back to their drives.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "app/form1.h"
#include "families/controllers/drive_test_folder.h"
#include "ui/shell/main_window_shell.h"

namespace {

// Runs the real window against USB drives that are folders on disk, so reading and writing a unit
// can be checked by comparing files. SetUp() prepares the window and then gives it a drive link
// over the shared `drives` object, to which each test adds its drive before calling the window.
// From there a configuration goes from sys.cfg into the window's read image and back through the
// write command, with statusCode telling how each step ended.
class Form1DriveTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    window = std::make_unique<Form1>();
    window->PreparingMovra();
    window->usbDrive = UsbDriveLink(drives);
  }
  void TearDown() override {
    // The window is destroyed while the program folder still exists. The version tables are
    // static, so they are loaded again last and do not carry this test's folder into later ones.
    window.reset();
    ProgramFolderTest::TearDown();
    VersionTables::load();
  }

  std::shared_ptr<DriveTestFolder> drives = std::make_shared<DriveTestFolder>();
  std::unique_ptr<Form1> window;
  RecordingPrompts prompts;
};

struct DriveCase {
  const char* name;
  qint64 driveLength;
  // May exceed imageSize: the Quist's file has 1024 bytes, of which only the first 512 are
  // compared as its image.
  int configBytes;
  const char* version;
  int pageType;
  int imageSize;
};

class Form1DriveUnitTest : public Form1DriveTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(Form1DriveUnitTest, IsRecognisedReadAndWrittenBackUnchanged) {
  const DriveCase& c = GetParam();
  const QByteArray config = patternBytes(c.configBytes, 11);
  const QString folder = drives->addDrive("sdb", c.driveLength, {{"sys.cfg", config}, {"version.ini", c.version}});
  window->RunConfigReadOldUSB();
  ConnectionRecord& usb = window->record(kUsbConnection);
  ASSERT_EQ(usb.statusCode, 4) << prompts.texts.join('|').toStdString();
  EXPECT_EQ(usb.pageType, c.pageType);
  EXPECT_EQ(usb.deviceType, c.pageType);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->buf99->readImage), c.imageSize),
            config.left(c.imageSize));
  // What was read may be written back: the toolbar's Write is offered as after a HID read.
  window->timer11_Tick();
  EXPECT_TRUE(window->shell->writeSettingsButton()->isEnabled());

  // The page shows the drive's image, and the toolbar's Read reads the drive again.
  EXPECT_TRUE(window->unitPages->isVisibleTo(window.get()));
  // A different pattern from the first, so the comparison below fails if the window merely keeps
  // showing the earlier image.
  const QByteArray changed = patternBytes(c.configBytes, 29);
  DriveTestFolder::write(folder + "/sys.cfg", changed);
  // The first read left 4 here; clearing it means the 4 expected next can only come from the new
  // read.
  usb.statusCode = 0;
  window->CommandREAD_Click();
  ASSERT_EQ(usb.statusCode, 4) << prompts.texts.join('|').toStdString();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->buf99->readImage), c.imageSize),
            changed.left(c.imageSize));
  DriveTestFolder::write(folder + "/sys.cfg", config);
  window->CommandREAD_Click();

  // The file is blanked after the original was read again, so the pattern found after the write
  // must have come from the window.
  DriveTestFolder::write(folder + "/sys.cfg", QByteArray(c.configBytes, '\0'));
  window->CommandWRITE_Click();
  EXPECT_EQ(usb.statusCode, 2) << prompts.texts.join('|').toStdString();
  const QByteArray written = DriveTestFolder::read(folder + "/sys.cfg");
  EXPECT_EQ(written.left(c.imageSize), config.left(c.imageSize));
  // The write keeps the file's full length, so the Quist's file still has 1024 bytes and is not
  // cut to its 512-byte image.
  EXPECT_EQ(written.size(), c.configBytes);
}

INSTANTIATE_TEST_SUITE_P(Drives, Form1DriveUnitTest,
                         ::testing::Values(DriveCase{"Quist", DriveTestFolder::kSmallDrive, 1024, "V3.01", 1, 512},
                                           DriveCase{"Gaveth", DriveTestFolder::kLargeDrive, 536, "V1.03", 3, 536},
                                           DriveCase{"Brelt", DriveTestFolder::kLargeDrive, 440, "V3.4", 4, 440}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form1DriveTest, TheClockOfTheShownDriveDeviceIsWrittenToItsDrive) {
  const QString folder = drives->addDrive("sdb", DriveTestFolder::kLargeDrive,
                                          {{"sys.cfg", patternBytes(548, 0)}, {"version.ini", "V1.00"}});
  EXPECT_TRUE(window->gaveth_set_clock("2027", "01", "02", "03", "04"));
  // The text has 16 characters and the file also holds the terminating zero byte. The explicit
  // length of 17 is needed, as QByteArray would otherwise stop before that byte.
  EXPECT_EQ(DriveTestFolder::read(folder + "/clock.cfg"), QByteArray("2027.01.02 03:04\0", 17));
  EXPECT_EQ(window->record(kUsbConnection).statusCode, 16);
}

TEST_F(Form1DriveTest, TheUsersPageButtonsAskForTheLinkFirst) {
  // No drive was added, so the button must end in a single prompt.
  window->button37_Click();
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_EQ(prompts.texts[0], "Comunication with Board Not Set! Check connection.");
  EXPECT_EQ(prompts.captions[0], "Information");
  EXPECT_FALSE(window->controllerUsersPage->saveToDeviceButton()->isEnabled());
}

}  // namespace
