// The Vesk read and write over a pseudo-terminal pair: the link opens the slave as its port, the
// simulated Vesk plays the device on the master.
#include <gtest/gtest.h>

#include <memory>

#include "core/state_block.h"
#include "families/communicators/vesk_serial.h"
#include "link/serial_port.h"
#include "sim/vesk_serial_device.h"
#include "support/program_folder_fixture.h"
#include "support/pty_pair.h"

namespace {

// Exercises the Vesk serial read and write with both ends in one process, the simulated device on
// the master and the link on the slave. A read fills the shared state block, vesk_RenewVariables
// copies the record into the connection's configuration image, and the write follows from there. A
// test has to start the device before it reads, except where no port is expected to open.
class VeskSerialTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    // The index counts from 1: with a single path in the list, 1 opens it and 2 gives PortNotSet.
    SerialSettings::COM_INDEX = 1;
    SerialSettings::BAUD_RATE = 9600;
    clearStateBlock(*block_);
  }
  void TearDown() override {
    // The device was built on the pair's master end, so it goes first, while pty_ is still there.
    device_.reset();
    link_.close();
    ProgramFolderTest::TearDown();
  }
  void startDevice(bool silent = false) {
    device_ = std::make_unique<sim::VeskSerialDevice>(pty_.master(), "1.20.0", silent);
  }
  ConnectionRecord& usb() { return block_->connections[kUsbConnection]; }

  PtyPair pty_;
  // Replaces the machine's own port list with the slave path, asked for when the link needs it.
  SerialLink link_{[this] { return QStringList{pty_.slavePath()}; }};
  std::unique_ptr<buffer> block_ = std::make_unique<buffer>();
  std::unique_ptr<RawImageRecord> record_ = std::make_unique<RawImageRecord>();
  // Built from the three members above, which therefore have to be declared before it.
  VeskSerial vesk_{*block_, link_, *record_};
  std::unique_ptr<sim::VeskSerialDevice> device_;
};

TEST_F(VeskSerialTest, ReadsTheRecordKeepsThePortOpenAndWritesTheSameBytesBack) {
  startDevice();
  ASSERT_EQ(vesk_.read(), VeskSerial::Result::Done);
  EXPECT_TRUE(link_.isOpen());
  EXPECT_EQ(usb().deviceType, VeskSerial::kVesk);
  EXPECT_EQ(usb().versionKnown, 1);
  EXPECT_EQ(QByteArray(usb().firmwareText), QByteArray("1.20.0"));
  EXPECT_EQ(usb().dumpLength, VeskSerial::kRecordBytes);
  const QByteArray stored = device_->storedRecord();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block_->readImage), VeskSerial::kRecordBytes), stored);
  EXPECT_EQ(vesk_.image().size, VeskSerial::kRecordBytes);

  vesk_.vesk_RenewVariables(kUsbConnection);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(usb().configImage), VeskSerial::kRecordBytes), stored);
  ASSERT_TRUE(vesk_.vesk_write_settings());
  EXPECT_EQ(device_->storedRecord(), stored);
  // The whole exchange is compared in order; the write carries 14 bytes as 28 upper-case hex
  // digits.
  EXPECT_EQ(device_->commands(),
            (QStringList{"getvertion", "getdatadump", "setdatadump:" + stored.left(14).toHex().toUpper()}));
}

TEST_F(VeskSerialTest, AnUnansweredVersionRequestGivesThePortBack) {
  startDevice(/*silent=*/true);
  EXPECT_EQ(vesk_.read(), VeskSerial::Result::NoAnswer);
  EXPECT_FALSE(link_.isOpen());
  EXPECT_EQ(usb().versionKnown, 0);
  EXPECT_FALSE(vesk_.vesk_write_settings());  // nothing was read, nothing is written
}

TEST_F(VeskSerialTest, NoPortMeansNoRead) {
  SerialSettings::COM_INDEX = 2;  // there is only one port
  EXPECT_EQ(vesk_.read(), VeskSerial::Result::PortNotSet);
}

}  // namespace
