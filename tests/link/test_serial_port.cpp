#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "core/error_log.h"
#include "link/serial_hex.h"
#include "link/serial_port.h"
#include "support/program_folder_fixture.h"
#include "support/pty_pair.h"

namespace {

// A pseudo-terminal pair: the link opens the slave as its port, the responder plays the device
// on the master.
class SerialPortTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    SerialSettings::COM_INDEX = 1;
    SerialSettings::BAUD_RATE = 9600;
  }
  void TearDown() override {
    if (responder_.joinable()) responder_.join();
    link_.close();
    ProgramFolderTest::TearDown();
  }

  // Reads one command up to its "\r" from the master, then sends each piece of the reply with a
  // short pause between pieces.
  void respond(std::vector<std::string> pieces) {
    responder_ = std::thread([this, pieces = std::move(pieces)] {
      const std::string command = pty_.readCommand();
      if (command.empty()) return;
      received_ = command;
      for (const std::string& piece : pieces) {
        for (size_t sent = 0; sent < piece.size();) {
          const ssize_t n = ::write(pty_.master(), piece.data() + sent, piece.size() - sent);
          if (n <= 0) return;
          sent += static_cast<size_t>(n);
        }
        ::usleep(50 * 1000);
      }
    });
  }

  PtyPair pty_;
  SerialLink link_{[this] { return QStringList({QStringLiteral("/dev/ttyS-none"), pty_.slavePath()}); }};
  std::thread responder_;
  std::string received_;
  SerialLink::ReplyBuffer reply_{};
  int bytec_ = -1;
};

TEST_F(SerialPortTest, OpensTheChosenPortAt9600EightNoneOne) {
  SerialSettings::COM_INDEX = 2;
  ASSERT_EQ(link_.com_port(), 1);
  EXPECT_EQ(link_.portPath(), pty_.slavePath());
  termios line{};
  ASSERT_EQ(tcgetattr(pty_.slave(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(line.c_cflag & PARENB);
  EXPECT_FALSE(line.c_cflag & CSTOPB);
  EXPECT_FALSE(line.c_cflag & CRTSCTS);
  EXPECT_FALSE(line.c_iflag & (IXON | IXOFF));
  // Opening again while the link holds the port works: the old handle is closed first.
  SerialSettings::BAUD_RATE = 115200;
  ASSERT_EQ(link_.com_port(), 1);
  ASSERT_EQ(tcgetattr(pty_.slave(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B115200);
}

TEST_F(SerialPortTest, APortNumberWithoutAPortFailsToOpen) {
  for (int index : {3, 33, 0}) {
    SerialSettings::COM_INDEX = index;
    EXPECT_EQ(link_.com_port(), 0) << index;
    EXPECT_FALSE(link_.isOpen());
  }
  SerialSettings::COM_INDEX = 1;  // listed, but no such device
  EXPECT_EQ(link_.com_port(), 0);
}

TEST_F(SerialPortTest, ACommandIsSentAndItsReplyArrivesInPieces) {
  SerialSettings::COM_INDEX = 2;
  ASSERT_EQ(link_.com_port(), 1);
  respond({"TEL ", "1.2\r\n", "next"});
  link_.WriteToWart("getver\r");
  EXPECT_EQ(link_.WaitData(10, '\n', reply_, bytec_), SerialLink::ReplyArrived);
  EXPECT_EQ(bytec_, 9);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply_.data()), 9), "TEL 1.2\r\n");
  responder_.join();
  EXPECT_EQ(received_, "getver\r");
}

TEST_F(SerialPortTest, SilenceEndsAfterTheIdleReads) {
  SerialSettings::COM_INDEX = 2;
  ASSERT_EQ(link_.com_port(), 1);
  link_.WriteToWart("getver\r");
  QElapsedTimer waited;
  waited.start();
  EXPECT_EQ(link_.WaitData(2, '\n', reply_, bytec_), SerialLink::ReplyTimedOut);
  EXPECT_EQ(bytec_, 0);
  // Two idle reads: each the port's read time-out and the pause after it.
  EXPECT_GE(waited.elapsed(), 350);
  EXPECT_LT(waited.elapsed(), 2000);
}

TEST_F(SerialPortTest, AReplyTooLongForTheBufferIsAnErrorAndItsRestIsDropped) {
  SerialSettings::COM_INDEX = 2;
  ASSERT_EQ(link_.com_port(), 1);
  respond({std::string(4999, 'A') + "\n", "OK\n"});
  link_.WriteToWart("dump\r");
  EXPECT_EQ(link_.WaitData(10, '\n', reply_, bytec_), SerialLink::ReplyTooLong);
  EXPECT_EQ(bytec_, 0);
  QFile log(ErrorLog::fileNameFor(QDate::currentDate()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("longer than 4096 bytes"));
  // What follows is the next reply, not the tail of the long one.
  EXPECT_EQ(link_.WaitData(10, '\n', reply_, bytec_), SerialLink::ReplyArrived);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply_.data()), bytec_), "OK\n");
}

TEST_F(SerialPortTest, WaitingWithoutAnOpenPortTimesOut) {
  EXPECT_EQ(link_.WaitData(1, '\n', reply_, bytec_), SerialLink::ReplyTimedOut);
  link_.WriteToWart("ignored\r");
}

TEST(StrHexToIntTest, TurnsTwoHexDigitsIntoAByte) {
  EXPECT_EQ(StrHexToInt("4F"), 79);
  EXPECT_EQ(StrHexToInt("4f"), 79);
  EXPECT_EQ(StrHexToInt("0A"), 10);
  EXPECT_EQ(StrHexToInt("ff"), 255);
  EXPECT_EQ(StrHexToInt("00"), 0);
  EXPECT_EQ(StrHexToInt("9Z1"), 0x93);  // no error for a non-digit: "Z" gives its low bits
  static_assert(StrHexToInt("7e") == 0x7E);
}

// The group named for a port refused for want of permission is the device node's group owner.
struct GroupCase {
  const char* name;
  const char* ownerGroup;  // the node's group owner; nullptr: no node at all
  const char* named;
};

class SerialPortGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(SerialPortGroupTest, NamesTheNodesGroupOwnerElseDialout) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString node = dir.filePath(QStringLiteral("ttyUSB0"));
  if (GetParam().ownerGroup) {
    QFile file(node);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const group* owner = ::getgrnam(GetParam().ownerGroup);
    if (!owner) GTEST_SKIP() << "no group " << GetParam().ownerGroup << " on this machine";
    // Changing a file's group to one the user is not in needs root; elsewhere the user's own
    // groups still show the lookup.
    if (::chown(QFile::encodeName(node).constData(), static_cast<uid_t>(-1), owner->gr_gid) != 0)
      GTEST_SKIP() << "cannot give the file to group " << GetParam().ownerGroup;
  }
  EXPECT_EQ(serialPortGroup(node), QString::fromLatin1(GetParam().named));
}

INSTANTIATE_TEST_SUITE_P(Nodes, SerialPortGroupTest,
                         ::testing::Values(GroupCase{"Dialout", "dialout", "dialout"},
                                           GroupCase{"Uucp", "uucp", "uucp"},
                                           GroupCase{"Tty", "tty", "tty"},
                                           GroupCase{"MissingNode", nullptr, "dialout"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
