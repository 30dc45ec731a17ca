// The firmware manager's steps as status codes: a Sorvi's new firmware counts as known when the
// shipped version table holds it.
#include <gtest/gtest.h>

#include "app/form1.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"

namespace {

class SorviFirmwareTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
  }
};

TEST_F(SorviFirmwareTest, ADownloadStepNamesAKnownSorviFirmwareOnlyWhenItsTableHoldsIt) {
  Form1 window;
  ConnectionRecord& usb = window.record(kUsbConnection);
  const struct {
    int deviceType;
    QList<int> version;
    int status;
  } cases[] = {{19, {1, 7, 0}, 72}, {19, {9, 99, 0}, 74}, {19, {1, 7}, 74}, {14, {1, 7, 0}, 74}};
  for (const auto& c : cases) {
    usb.deviceType = uint8_t(c.deviceType);
    usb.statusCode = 0;
    window.RenewFWmanagerStatus(2, 0, 0, c.version);
    EXPECT_EQ(usb.statusCode, c.status) << c.deviceType << " " << c.version.size();
  }
}

}  // namespace
