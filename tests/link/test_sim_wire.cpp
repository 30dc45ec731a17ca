// The simulated device's own wire behaviour, seen from a plain socket: what it must get right
// before the tool's link is tested against it.
#include "sim/config_image.h"
#include "sim/sim_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

namespace {

constexpr int kReport = 49;

// A bare client of the device socket: sends output reports, reads input reports and joins their
// payloads into messages at the line feed, as the tool's link does.
class ReportClient {
 public:
  bool connectTo(const QString& path) {
    socket_.connectToServer(path);
    return socket_.waitForConnected(2000);
  }

  void sendReport(const QByteArray& payload, int lengthByte) {
    QByteArray report(kReport, '\0');
    report[1] = static_cast<char>(lengthByte);
    report.replace(2, payload.size(), payload);
    socket_.write(report);
    socket_.flush();
  }

  void send(const QByteArray& message) {
    for (qsizetype at = 0; at < message.size(); at += 46) {
      const QByteArray piece = message.mid(at, 46);
      sendReport(piece, int(piece.size()));
    }
  }

  // The next whole message, or empty when none came within the time.
  QByteArray nextMessage(int timeoutMs = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
      if (!messages_.isEmpty()) return messages_.takeFirst();
      if (!readSome(50)) break;
    }
    return messages_.isEmpty() ? QByteArray() : messages_.takeFirst();
  }

  // Reads for the given time; false when the device closed the socket.
  bool readSome(int ms) {
    if (socket_.state() != QLocalSocket::ConnectedState && socket_.bytesAvailable() == 0) return false;
    socket_.waitForReadyRead(ms);
    bytes_ += socket_.readAll();
    while (bytes_.size() >= kReport) {
      takeReport(bytes_.left(kReport));
      bytes_.remove(0, kReport);
    }
    return socket_.state() == QLocalSocket::ConnectedState || socket_.bytesAvailable() > 0;
  }

  bool closedWithin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
      if (!readSome(20)) return true;
    return false;
  }

  int idleReports = 0;
  int badReports = 0;
  int reportsOfMessages = 0;

 private:
  void takeReport(const QByteArray& report) {
    const int length = static_cast<unsigned char>(report[1]);
    if (report[0] != '\0' || length > 47) {
      ++badReports;
      return;
    }
    if (length == 0) {
      ++idleReports;
      return;
    }
    ++reportsOfMessages;
    const QByteArray payload = report.mid(2, length);
    partial_ += payload;
    if (payload.contains('\n')) {
      messages_ << partial_;
      partial_.clear();
    }
  }

  QLocalSocket socket_;
  QByteArray bytes_;
  QByteArray partial_;
  QList<QByteArray> messages_;
};

sim::Options device(const char* model, const char* firmware = "") {
  sim::Options options;
  options.model = model;
  options.firmware = firmware;
  return options;
}

class SimWireTest : public ::testing::Test {
 protected:
  void serve(sim::Options options) {
    server_ = std::make_unique<sim::SimServer>(std::move(options));
    ASSERT_TRUE(server_->start(socketPath()));
    ASSERT_TRUE(client_.connectTo(socketPath()));
  }
  QString socketPath() const { return dir_.filePath("device.sock"); }

  QTemporaryDir dir_;
  std::unique_ptr<sim::SimServer> server_;
  ReportClient client_;
};

struct IdentificationCase {
  const char* model;
  const char* firmware;
  const char* reply;  // what the device answers "getvertion\r" with
};

class SimIdentificationTest : public SimWireTest,
                              public ::testing::WithParamInterface<IdentificationCase> {};

// Every reply holds the word the tool's identification looks for and the version after " V".
TEST_P(SimIdentificationTest, AnswersTheVersionRequestWithItsModelWord) {
  const IdentificationCase& c = GetParam();
  serve(device(c.model, c.firmware));
  client_.send("getvertion\r");
  EXPECT_EQ(client_.nextMessage(), QByteArray(c.reply) + "\r\n");
  EXPECT_EQ(client_.badReports, 0);
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

INSTANTIATE_TEST_SUITE_P(
    Models, SimIdentificationTest,
    ::testing::Values(IdentificationCase{"Jeltra", "1.03.0", "JELTRA V1.03.0"},
                      IdentificationCase{"Kembro", "", "KEMBRO V1.02.0"},
                      IdentificationCase{"Wendo", "2.04.0", "WENDO V2.04.0"},
                      IdentificationCase{"zelko", "3.07.0", "ZELKO V3.07.0"},
                      IdentificationCase{"Rondel", "1.00.0", "RONDEL V1.00.0"},
                      IdentificationCase{"Dunvi", "2.03.1", "DUNVI V2.03.1"},
                      IdentificationCase{"V", "2.03.1", " V2.03.1"},
                      IdentificationCase{"Feskal", "1.04.1", "FESKAL V1.04.1"},
                      IdentificationCase{"Kestl", "1.04.1", "KESTL V1.04.1"},
                      IdentificationCase{"Norvel", "", "NORVEL V1.05.0"},
                      IdentificationCase{"Quarn", "1.09.2", "QUARN V1.09.2"},
                      IdentificationCase{"Audio", "7.10.0", "AUDIO V7.10.0"},
                      IdentificationCase{"Rasko", "1.02.0", "RASKO V1.02.0"},
                      IdentificationCase{"Sorvi", "1.07.0", "SORVI V1.07.0"},
                      IdentificationCase{"Pyxet", "1.02.0", "PYXET V1.02.0"},
                      IdentificationCase{"Pelko", "1.02.0", "PELKO V1.02.0"},
                      IdentificationCase{"Caskor", "1.01.0", "CASKOR V1.01.0"},
                      IdentificationCase{"Vorn", "17.01.0", "VORN V17.01.0"},
                      IdentificationCase{"Zu", "4.02.0", "ZU V4.02.0"},
                      IdentificationCase{"Mavrel", "7.10.0", "VORN V7.10.0"},
                      IdentificationCase{"Tavel", "5.06.0", "ZU V5.06.0"},
                      IdentificationCase{"Ulmar", "1.02.0", "RASKO V1.02.0"}));

TEST_F(SimWireTest, SendsIdleReportsEveryTwoMillisecondsEvenWhenSilent) {
  sim::Options options = device("Norvel");
  options.scenario = "silent";
  serve(options);
  client_.send("getvertion\r");
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 200) client_.readSome(20);
  EXPECT_GE(client_.idleReports, 40);  // about 100 in 200 ms; a loaded machine may lag
  EXPECT_EQ(client_.reportsOfMessages, 0);
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

TEST_F(SimWireTest, JoinsCommandsAcrossReportsAndSplitsThemAtTheCarriageReturn) {
  sim::Options options = device("Norvel");
  options.upTime = 7;
  serve(options);
  client_.sendReport("getver", 6);
  client_.sendReport("tion\ruptime\rupt", 15);
  client_.sendReport("ime\r", 4);
  EXPECT_EQ(client_.nextMessage(), "NORVEL V1.05.0\r\n");
  EXPECT_EQ(client_.nextMessage(), "UPT 7\r\n");
  EXPECT_EQ(client_.nextMessage(), "UPT 8\r\n");
  EXPECT_EQ(server_->commands(), (QStringList{"getvertion", "uptime", "uptime"}));
}

TEST_F(SimWireTest, DropsOutputReportsWithABadLength) {
  serve(device("Norvel"));
  client_.sendReport("getvertion\r", 0);
  client_.sendReport(QByteArray(47, 'x'), 60);
  client_.send("getvertion\r");
  EXPECT_EQ(client_.nextMessage(), "NORVEL V1.05.0\r\n");
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

}  // namespace
