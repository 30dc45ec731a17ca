// The simulated device's own wire behaviour, seen from a plain socket: what it must get right
// before the tool's link is tested against it.
#include "sim/config_image.h"
#include "sim/sim_server.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

namespace {

// A report is one zero byte, one length byte and 47 payload bytes: 1 + 1 + 47 = 49. takeReport()
// holds the device to the same limit of 47.
constexpr int kReport = 49;

// A bare client of the device socket: sends output reports, reads input reports and joins their
// payloads into messages at the line feed, as the tool's link does.
class ReportClient {
 public:
  // Blocks up to two seconds, so the result also serves the tests that expect no device to be
  // there and want false.
  bool connectTo(const QString& path) {
    socket_.connectToServer(path);
    return socket_.waitForConnected(2000);
  }

  // The length byte is given apart from the payload so that a test can announce a length that does
  // not match. The payload must fit in the 47 bytes after the length byte.
  void sendReport(const QByteArray& payload, int lengthByte) {
    QByteArray report(kReport, '\0');
    report[1] = static_cast<char>(lengthByte);
    // Overwrites as many zeros as the payload is long, so the report stays 49 bytes and the unused
    // tail stays zero.
    report.replace(2, payload.size(), payload);
    socket_.write(report);
    // Hands the bytes to the socket now, since these tests do not run the event loop that would
    // otherwise write them.
    socket_.flush();
  }

  // Cuts the message into pieces of 46 bytes, one less than a report can hold. A message of 100
  // bytes goes out as 46, 46 and 8; an empty one sends nothing.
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
      // One read can complete several messages. They stay queued here, and the following calls
      // return them in order without reading again.
      if (!messages_.isEmpty()) return messages_.takeFirst();
      // A closed socket ends the wait at once instead of using up the time.
      if (!readSome(50)) break;
    }
    // The last readSome() may have completed a message just as the time ran out or the device
    // closed, so the queue is looked at once more.
    return messages_.isEmpty() ? QByteArray() : messages_.takeFirst();
  }

  // Reads for the given time; false when the device closed the socket.
  bool readSome(int ms) {
    // Bytes that arrived before the closing can still be read, so a disconnected socket counts as
    // finished after its buffer is empty too.
    if (socket_.state() != QLocalSocket::ConnectedState && socket_.bytesAvailable() == 0) return false;
    // The result is not needed: after a time-out readAll() gives nothing and the loop below has no
    // new report to take.
    socket_.waitForReadyRead(ms);
    bytes_ += socket_.readAll();
    // The socket is a byte stream and does not keep report boundaries. With 120 bytes buffered,
    // two reports are taken and the remaining 22 bytes wait for the next read.
    while (bytes_.size() >= kReport) {
      takeReport(bytes_.left(kReport));
      bytes_.remove(0, kReport);
    }
    return socket_.state() == QLocalSocket::ConnectedState || socket_.bytesAvailable() > 0;
  }

  // Keeps reading while it waits, so reports that come before the closing still reach the counters
  // and the message queue. It tells of the closing after the last buffered byte has been read.
  bool closedWithin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
      if (!readSome(20)) return true;
    return false;
  }

  // A whole report raises exactly one of these three counters: idle for length 0, bad for a wrong
  // first byte or length, and the last for one that carries payload.
  int idleReports = 0;
  int badReports = 0;
  int reportsOfMessages = 0;

 private:
  void takeReport(const QByteArray& report) {
    // Without the unsigned cast a length byte of 200 could read as -56 where char is signed, and
    // it would pass the check against 47.
    const int length = static_cast<unsigned char>(report[1]);
    // This check comes before the one for idle reports, so a report of length 0 with a non-zero
    // first byte counts as bad.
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
    // The whole payload is already in partial_, so this relies on a line feed being the last byte
    // of its report. Text behind it in the same report would stay with this message.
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

// `times` bounds how often the scenario strikes: with 2 the faulty dump tests get two spoilt dumps
// and then a whole one. With the default 0 the wrong-password test sees four logins in a row
// refused.
sim::Options scenarioDevice(const char* model, const char* scenario, int times = 0) {
  sim::Options options = device(model);
  options.scenario = scenario;
  options.scenarioTimes = times;
  return options;
}

// Runs a server and one client in the same process. The client waits inside blocking socket calls,
// so the server has to answer without the event loop of the test's thread.
class SimWireTest : public ::testing::Test {
 protected:
  // Takes the options by value, so a test may go on changing its own copy after the server has
  // started. A failed ASSERT here returns from serve() and not from the test that called it.
  void serve(sim::Options options) {
    server_ = std::make_unique<sim::SimServer>(std::move(options));
    ASSERT_TRUE(server_->start(socketPath()));
    ASSERT_TRUE(client_.connectTo(socketPath()));
  }
  QString socketPath() const { return dir_.filePath("device.sock"); }

  // Declared first and so destroyed last: the client and the server are gone before the folder
  // with their socket file is removed.
  QTemporaryDir dir_;
  std::unique_ptr<sim::SimServer> server_;
  ReportClient client_;
};

struct IdentificationCase {
  const char* model;
  const char* firmware;
  // Held without the line end; the test adds "\r\n" before comparing.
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
  // The server records a command without the carriage return that ended it.
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

// The word alone does not tell the model: Mavrel answers as VORN, Tavel as ZU and Ulmar as RASKO,
// with the version as the other clue. Model "V" has no word, so its reply starts with the space.
// "zelko" is in lower case here and "Zelko" in the dump cases, and both must be accepted.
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

// A device made for a layout index carries the firmware of that row of the tables the tool reads.
TEST_F(SimWireTest, TakesTheFirmwareOfALayoutFromTheVersionTables) {
  QFile tables(dir_.filePath("versions.dat"));
  ASSERT_TRUE(tables.open(QIODevice::WriteOnly));
  // The Mavrel section comes first to show that rows are counted within the model's own section.
  // Counted from 0 there, index 1 is "Ver from 1.3 to 1.4", whose lower end gives V1.03.0; counted
  // over the whole file it would be "Ver 1.00 only".
  tables.write("# comment\n[Vertions_Mavrel]\nVer 7.00 only | 0 | 0 | 7\n\n[Vertions_Norvel]\n"
               "Ver 1.00 only | 0 | 0 | 1\nVer from 1.3 to 1.4 | 3 | 4 | 1\n");
  // Closing writes out the buffered text, which must be on disk before the server reads the
  // tables.
  tables.close();
  sim::Options options = device("Norvel");
  options.versionTables = tables.fileName();
  options.layoutIndex = 1;
  serve(options);
  client_.send("getvertion\r");
  EXPECT_EQ(client_.nextMessage(), "NORVEL V1.03.0\r\n");
  options.layoutIndex = 2;  // the table has no such row
  // An index past the last row makes start() fail instead of falling back to another version. A
  // second socket name is used because the first server still holds device.sock.
  EXPECT_FALSE(sim::SimServer(options).start(dir_.filePath("other.sock")));
}

TEST_F(SimWireTest, SendsIdleReportsEveryTwoMillisecondsEvenWhenSilent) {
  // A silent device still sends idle reports and still records the command, as the checks at the
  // end show; it leaves out the reply.
  sim::Options options = scenarioDevice("Norvel", "silent");
  serve(options);
  client_.send("getvertion\r");
  // About 100 come in 200 ms; the bound is generous so that a loaded machine does not fail it.
  QElapsedTimer clock;
  clock.start();
  while (client_.idleReports < 40 && clock.elapsed() < 10000) client_.readSome(20);
  EXPECT_GE(client_.idleReports, 40);
  EXPECT_EQ(client_.reportsOfMessages, 0);
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

TEST_F(SimWireTest, JoinsCommandsAcrossReportsAndSplitsThemAtTheCarriageReturn) {
  sim::Options options = device("Norvel");
  // A fixed start value makes the replies exact. The two requests below read 7 and then 8.
  options.upTime = 7;
  serve(options);
  client_.sendReport("getver", 6);
  // These 15 bytes finish the first command, hold a whole second one and begin a third, so the
  // device must both join across reports and split within one.
  client_.sendReport("tion\ruptime\rupt", 15);
  client_.sendReport("ime\r", 4);
  EXPECT_EQ(client_.nextMessage(), "NORVEL V1.05.0\r\n");
  EXPECT_EQ(client_.nextMessage(), "UPT 7\r\n");
  EXPECT_EQ(client_.nextMessage(), "UPT 8\r\n");
  EXPECT_EQ(server_->commands(), (QStringList{"getvertion", "uptime", "uptime"}));
}

// A tool that reconnects is the device's one client; the connection before it is closed.
TEST_F(SimWireTest, ANewClientReplacesTheOneBefore) {
  serve(device("Norvel"));
  ReportClient again;
  ASSERT_TRUE(again.connectTo(socketPath()));
  // The fixture's client connected first, so it is the one the device has to drop when `again`
  // arrives.
  EXPECT_TRUE(client_.closedWithin(2000));
  again.send("getvertion\r");
  EXPECT_EQ(again.nextMessage(), "NORVEL V1.05.0\r\n");
}

TEST_F(SimWireTest, DropsOutputReportsWithABadLength) {
  serve(device("Norvel"));
  // A complete command under length 0: had the device gone by the payload instead of the length
  // byte, it would be recorded twice below.
  client_.sendReport("getvertion\r", 0);
  // Length 60 is more than the 47 bytes that fit. If any x were kept, it would stand in front of
  // the next command and spoil it.
  client_.sendReport(QByteArray(47, 'x'), 60);
  client_.send("getvertion\r");
  EXPECT_EQ(client_.nextMessage(), "NORVEL V1.05.0\r\n");
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

// One configuration dump as the device sent it.
struct Dump {
  // Stays -1 when the header is missing or malformed, so a comparison with an expected size fails.
  int announced = -1;   // N of "Max index=<N>"
  QByteArray hex;       // the hex texts of all lines joined
  QList<int> indexes;   // the line numbers in the order sent
  QList<QByteArray> lineEnds;  // the line end of each dump line, as sent
  // Stays false when the reading stopped for another reason: no further line in time, a closed
  // socket or a line of another kind.
  bool endedWithHiden = false;
};

// Collects a dump up to its "hiden" line. A line has the form "hidcf:<number>:<hex>", and the last
// one has "hiden" in place of "hidcf". Whatever was read before an early stop is returned, which
// lets the tests measure a dump that was cut off.
Dump readDump(ReportClient& client) {
  Dump dump;
  const QByteArray header = client.nextMessage();
  if (!header.startsWith("Max index=") || !header.endsWith("\r\n")) return dump;
  // "Max index=" is ten characters long, so the number starts at position 10.
  dump.announced = header.mid(10).trimmed().toInt();
  // The first line may take the default two seconds, but later ones must follow within 300 ms. A
  // dump cut off on an open connection therefore ends soon after its last line.
  for (QByteArray line = client.nextMessage(); !line.isEmpty(); line = client.nextMessage(300)) {
    const QList<QByteArray> parts = line.trimmed().split(':');
    if (parts.size() != 3 || (parts[0] != "hidcf" && parts[0] != "hiden")) break;
    dump.indexes << parts[1].toInt();
    // The line end is what follows the hex text in the untrimmed line. The search runs from the
    // back because a short hex text may also occur earlier: in "hidcf:12:12\r\n" the first "12" is
    // the line number.
    dump.lineEnds << line.mid(line.lastIndexOf(parts[2]) + parts[2].size());
    dump.hex += parts[2];
    if (parts[0] == "hiden") {
      dump.endedWithHiden = true;
      break;
    }
  }
  return dump;
}

// The write lines of a whole image and the commit, as the tool sends them.
void sendImage(ReportClient& client, const QByteArray& image, int lines = -1) {
  // With the default of -1, `sent` never equals `lines` and the whole image goes out. Just the
  // write lines are sent here; the tests send "writeiapbuf" themselves. An image of 40 bytes gives
  // lines at offsets 0, 16 and 32, the last with 8 bytes.
  for (int offset = 0, sent = 0; offset < image.size() && sent != lines; offset += 16, ++sent) {
    const QByteArray piece = image.mid(offset, 16);
    // A full line at a four-digit offset is 45 bytes long: 12 for "PFW:1008>16<", 32 hex digits
    // and the carriage return. It therefore fits in one report of send().
    client.send("PFW:" + QByteArray::number(offset) + '>' + QByteArray::number(piece.size()) + '<' +
                piece.toHex().toUpper() + '\r');
  }
}

// Works on its own copy, which must hold at least 100 bytes. Bytes 0 to 99 are overwritten and
// nothing is recomputed, so a CRC stored near the end no longer matches.
QByteArray withChangedBytes(QByteArray image) {
  for (int i = 0; i < 100; ++i) image[i] = static_cast<char>(i);
  return image;
}

TEST(SimImage, ComputesTheCrc16Arc) {
  // 0xBB3D is the well-known check value of CRC-16/ARC for this text. The empty input below gives
  // the start value, 0.
  EXPECT_EQ(sim::crc16Arc("123456789"), 0xBB3D);
  EXPECT_EQ(sim::crc16Arc(""), 0);
}

struct DumpCase {
  const char* model;
  int size;
  bool crc;
  // The last four bytes of the image, written as the hex digits that end the dump.
  const char* marker;
  const char* lineEnd = "\r\n";
};

class SimDumpTest : public SimWireTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(SimDumpTest, DumpsItsImageInLinesOf18BytesEndingInTheFamilyMarker) {
  const DumpCase& c = GetParam();
  sim::Options options = device(c.model);
  options.imageSize = c.size;
  options.imageCrc = c.crc;
  options.dumpLineEnd = c.lineEnd;
  serve(options);
  client_.send("getdatadump\r");
  const Dump dump = readDump(client_);
  const QByteArray image = QByteArray::fromHex(dump.hex);
  // These two are ASSERTs because the checks below index into the image by c.size and would read
  // past a shorter one.
  ASSERT_EQ(dump.announced, c.size);
  ASSERT_EQ(dump.hex.size(), 2 * c.size);
  EXPECT_TRUE(dump.endedWithHiden);
  // Rounds up to whole lines of 18 bytes: 1000 bytes give 1017 / 18 = 56 lines, the last with 10
  // bytes, and 360 bytes give exactly 20.
  EXPECT_EQ(dump.indexes.size(), (c.size + 17) / 18);
  for (int i = 0; i < dump.indexes.size(); ++i) {
    EXPECT_EQ(dump.indexes[i], i);
    EXPECT_EQ(dump.lineEnds[i], c.lineEnd);
  }
  EXPECT_EQ(dump.hex, dump.hex.toUpper());
  EXPECT_EQ(image, server_->storedImage());
  EXPECT_TRUE(dump.hex.endsWith(c.marker));
  if (c.crc) {
    // The last eight bytes are the CRC, its complement and the marker, and the CRC covers what
    // comes before them. In an image of 4096 bytes it covers 0 to 4087 and stands at 4088.
    const int crcAt = c.size - 8;
    const std::uint16_t crc = sim::crc16Arc(QByteArrayView(image).first(crcAt));
    // The ~ works on an int, and storing the result in 16 bits drops the upper half: 0xBB3D gives
    // 0x44C2.
    const std::uint16_t complement = ~crc;
    QByteArray expected;
    expected.append(char(crc >> 8)).append(char(crc & 0xFF));
    expected.append(char(complement >> 8)).append(char(complement & 0xFF));
    EXPECT_EQ(image.mid(crcAt, 4), expected);  // high byte first, then the complement
  }
  EXPECT_EQ(client_.badReports, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, SimDumpTest,
                         ::testing::Values(DumpCase{"Norvel", 20480, true, "223355AA"},
                                           DumpCase{"Sorvi", 4096, true, "223355AA"},
                                           DumpCase{"Dunvi", 1000, false, "223355AA"},
                                           DumpCase{"Jeltra", 2048, true, "023355AA"},
                                           DumpCase{"Zelko", 300, false, "0488151A"},
                                           DumpCase{"Wendo", 360, false, "0488151A", "\n"}));

TEST_F(SimWireTest, StoresWriteLinesOnlyOnTheCommitAndAcknowledgesIt) {
  serve(device("Norvel"));
  const QByteArray before = server_->storedImage();
  const QByteArray changed = withChangedBytes(before);
  sendImage(client_, changed);
  EXPECT_TRUE(client_.nextMessage(200).isEmpty());  // write lines get no reply
  // The lines are held apart until the commit, so a transfer that breaks off leaves the stored
  // image as it was.
  EXPECT_EQ(server_->storedImage(), before);
  client_.send("writeiapbuf\r");
  EXPECT_EQ(client_.nextMessage(), "Raruvo Vuvozizir\r\n");
  EXPECT_EQ(server_->storedImage(), changed);
}

// Tries three commits that must fail, for a wrong CRC, missing lines and a malformed line, and
// checks at the end that none of them touched the stored image.
TEST_F(SimWireTest, RefusesACommitOfAnUnsoundOrIncompleteImage) {
  sim::Options options = device("Sorvi");
  options.imageCrc = true;
  serve(options);
  const QByteArray before = server_->storedImage();
  sendImage(client_, withChangedBytes(before));  // the CRC no longer matches
  client_.send("writeiapbuf\r");
  EXPECT_EQ(client_.nextMessage(), "CRC ERROR\r\n");
  // These 160 bytes would cover the 100 changed ones, so together with the lines of the refused
  // commit they would make a sound image. The "write:error" below shows that the refusal dropped
  // those lines.
  sendImage(client_, before, 10);  // only the first ten lines
  client_.send("writeiapbuf\r");
  EXPECT_EQ(client_.nextMessage(), "write:error\r\n");
  // The complete image sent after this line does not make up for it: one malformed line fails the
  // whole transfer.
  client_.send("PFW:0>2<a1b2\r");  // lower-case hex is not the protocol's
  sendImage(client_, before);
  client_.send("writeiapbuf\r");
  EXPECT_EQ(client_.nextMessage(), "write:error\r\n");
  EXPECT_EQ(server_->storedImage(), before);
}

TEST_F(SimWireTest, PanelAsksForTheLoginWithThreeFieldsAndCountsTheTries) {
  sim::Options options = device("Norvel");
  options.password = "851700";
  options.secondPassword = "963800";
  serve(options);
  client_.send("getdatadump\r");
  // The last field counts the tries left. The refused read request leaves it at 3, and the
  // incomplete login below takes it to 2.
  EXPECT_EQ(client_.nextMessage(), "cfgpsw:error:1:6:3\r\n");
  client_.send("cfgpsw:851700\r");  // the second password is missing
  EXPECT_EQ(client_.nextMessage(), "cfgpsw:error:1:6:2\r\n");
  client_.send("cfgpsw:851700;963800\r");
  EXPECT_EQ(client_.nextMessage(), "cfgpsw:ok\r\n");
  client_.send("getdatadump\r");
  EXPECT_EQ(readDump(client_).announced, 4096);
}

TEST_F(SimWireTest, WrongPasswordScenarioRefusesEveryLoginUntilTheTriesRunOut) {
  sim::Options options = scenarioDevice("Sorvi", "wrong-password");
  // The loop sends this very password, so the refusals come from the scenario and not from a
  // mismatch.
  options.password = "8517";
  options.passwordTries = 2;
  serve(options);
  // Four attempts against two tries show that the reply stays the same after the tries have run
  // out.
  for (int attempt = 0; attempt < 4; ++attempt) {
    client_.send("cfgpsw:8517\r");
    EXPECT_EQ(client_.nextMessage(), "cfgpsw:error\r\n");
  }
  client_.send("getdatadump\r");
  EXPECT_EQ(client_.nextMessage(), "cfgpsw:error\r\n");
}

TEST_F(SimWireTest, ControllerTakesThePasswordWithTheReadRequest) {
  sim::Options options = device("Dunvi");
  options.password = "9638";
  serve(options);
  client_.send("getdata:1234\r");
  EXPECT_EQ(client_.nextMessage(), "getdata:wrong psw\r\n");
  client_.send("getdata:9638\r");
  // For this model the right password gets no "ok" of its own; the dump itself is the answer.
  EXPECT_EQ(readDump(client_).announced, 4096);
  EXPECT_EQ(server_->commands(), (QStringList{"getdata:1234", "getdata:9638"}));
}

struct RequestCase {
  const char* model;
  const char* scenario;
  const char* password;
  const char* command;
  const char* reply;  // empty: none
};

class SimRequestTest : public SimWireTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SimRequestTest, AnswersASingleRequestInItsFamilyForm) {
  const RequestCase& c = GetParam();
  sim::Options options = scenarioDevice(c.model, c.scenario);
  options.password = c.password;
  serve(options);
  client_.send(QByteArray(c.command) + '\r');
  // Where a reply is expected the test waits up to two seconds. Where none is, 200 ms of silence
  // are enough, which keeps those rows quick.
  EXPECT_EQ(client_.nextMessage(*c.reply ? 2000 : 200), *c.reply ? QByteArray(c.reply) + "\r\n" : QByteArray());
}

// The GPRS status is 1 normally and 0 while GPRS is active. Jeltra gives no reply to a login, and
// Feskal refuses a commit that no "writeconfig" with the password came before.
INSTANTIATE_TEST_SUITE_P(
    Requests, SimRequestTest,
    ::testing::Values(RequestCase{"Sorvi", "", "", "getgprscfgstatus", "getgprscfgstatus:1"},
                      RequestCase{"Sorvi", "gprs-active", "", "getgprscfgstatus", "getgprscfgstatus:0"},
                      RequestCase{"Norvel", "", "", "uptime", "UPT 3600"},
                      RequestCase{"Norvel", "", "8517", "iButton:8517;9638", "iButton:ok"},
                      RequestCase{"Norvel", "", "8517", "iButton:1234", "iButton:error"},
                      RequestCase{"Wendo", "", "9638", "getdatadump", "cfgpsw:error"},
                      RequestCase{"Wendo", "", "9638", "cfgpsw:9638", "cfgpsw:ok"},
                      RequestCase{"Feskal", "", "9638", "writeconfig:9638", "writeconfig:ok"},
                      RequestCase{"Feskal", "", "9638", "writeconfig:8517", "writeconfig:wrong psw"},
                      RequestCase{"Feskal", "", "9638", "writeiapbuf", "writeconfig:psw"},
                      RequestCase{"Jeltra", "", "9638", "cfgpsw:9638", ""},
                      RequestCase{"Norvel", "", "", "nosuchcommand", ""}));

struct FaultyDumpCase {
  const char* scenario;
  int announced;
  // A line of 18 bytes is 36 digits, so -36 means one line too few and 36 one too many.
  int hexDifference;  // hex digits sent less the 2N announced
  bool markerRight;
  bool allHex;
};

class SimFaultyDumpTest : public SimWireTest, public ::testing::WithParamInterface<FaultyDumpCase> {};

// The fault happens as often as asked; the next dump is whole.
TEST_P(SimFaultyDumpTest, SpoilsTheDumpTheGivenNumberOfTimes) {
  const FaultyDumpCase& c = GetParam();
  sim::Options options = scenarioDevice("Norvel", c.scenario, 2);
  options.imageSize = 1000;
  serve(options);
  for (int time = 0; time < 2; ++time) {
    client_.send("getdatadump\r");
    const Dump dump = readDump(client_);
    EXPECT_EQ(dump.announced, c.announced);
    EXPECT_EQ(dump.hex.size() - 2 * c.announced, c.hexDifference);
    EXPECT_EQ(dump.hex.endsWith("223355AA"), c.markerRight);
    // fromHex() skips characters that are not hex digits, so a text that holds one comes back
    // shorter and no longer equals what was sent.
    EXPECT_EQ(QByteArray::fromHex(dump.hex).toHex().toUpper() == dump.hex, c.allHex);
  }
  client_.send("getdatadump\r");
  EXPECT_EQ(readDump(client_).hex, server_->storedImage().toHex().toUpper());
}

// In the oversized dump the announced size is what is wrong: 20498 is one line of 18 bytes more
// than 20480, and the data sent agrees with it. The marker and the digits stay right.
INSTANTIATE_TEST_SUITE_P(Scenarios, SimFaultyDumpTest,
                         ::testing::Values(FaultyDumpCase{"short-dump", 1000, -36, true, true},
                                           FaultyDumpCase{"long-dump", 1000, 36, true, true},
                                           FaultyDumpCase{"wrong-end-marker", 1000, 0, false, true},
                                           FaultyDumpCase{"bad-hex-dump", 1000, 0, true, false},
                                           FaultyDumpCase{"oversized-dump", 20498, 0, true, true}));

TEST_F(SimWireTest, StartingDeviceAnswersStartedBeforeItsVersion) {
  // The scenario lasts for one request, so the second one gets the ordinary version reply.
  sim::Options options = scenarioDevice("Pelko", "starting", 1);
  serve(options);
  client_.send("getvertion\r");
  EXPECT_EQ(client_.nextMessage(), "PELKO STARTED\r\n");
  client_.send("getvertion\r");
  EXPECT_EQ(client_.nextMessage(), "PELKO V1.02.0\r\n");
}

class SimPacedTest : public SimWireTest, public ::testing::WithParamInterface<int> {};

// Back to back or paced, the pull comes after the part of the dump sent.
TEST_P(SimPacedTest, PullMidReadClosesPartWayAndTheDeviceIsGoneUntilPluggedAgain) {
  sim::Options options = scenarioDevice("Norvel", "pull-mid-read");
  // 720 bytes make 40 lines and 1440 hex digits, so a pull half way leaves 720 digits.
  options.imageSize = 720;
  options.replyReportIntervalMs = GetParam();
  serve(options);
  client_.send("getdatadump\r");
  const Dump dump = readDump(client_);
  EXPECT_EQ(dump.announced, 720);
  EXPECT_EQ(dump.hex.size(), 720);  // 20 of the 40 lines
  EXPECT_FALSE(dump.endedWithHiden);
  EXPECT_TRUE(client_.closedWithin(2000));
  ReportClient again;
  // The pull does more than drop the client: new connections fail too until plugCable() is called.
  EXPECT_FALSE(again.connectTo(socketPath()));
  ASSERT_TRUE(server_->plugCable());
  EXPECT_TRUE(again.connectTo(socketPath()));
}

INSTANTIATE_TEST_SUITE_P(Pace, SimPacedTest, ::testing::Values(0, 1));

TEST_F(SimWireTest, PullMidWriteLeavesTheImageAndForgetsTheLines) {
  // The scenario strikes once, so the commit after plugging in again gets the device's ordinary
  // answer.
  sim::Options options = scenarioDevice("Norvel", "pull-mid-write", 1);
  serve(options);
  const QByteArray before = server_->storedImage();
  sendImage(client_, withChangedBytes(before));
  client_.send("writeiapbuf\r");
  EXPECT_TRUE(client_.closedWithin(2000));
  EXPECT_EQ(server_->storedImage(), before);
  ASSERT_TRUE(server_->plugCable());
  ReportClient again;
  ASSERT_TRUE(again.connectTo(socketPath()));
  again.send("writeiapbuf\r");  // the lines before the pull are gone
  EXPECT_EQ(again.nextMessage(), "write:error\r\n");
  EXPECT_EQ(server_->storedImage(), before);
}

struct CommitCase {
  const char* scenario;
  const char* reply;  // empty: none
  // Kept apart from the reply because the two can disagree: "no-ack" stores the image and says
  // nothing, so silence does not mean that the write failed.
  bool stored;
};

class SimCommitTest : public SimWireTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(SimCommitTest, AnswersTheCommitAsTheScenarioSays) {
  const CommitCase& c = GetParam();
  sim::Options options = scenarioDevice("Norvel", c.scenario);
  serve(options);
  const QByteArray before = server_->storedImage();
  const QByteArray changed = withChangedBytes(before);
  sendImage(client_, changed);
  client_.send("writeiapbuf\r");
  // The expected text includes the line end, since an empty message stands for no reply within 300
  // ms.
  EXPECT_EQ(client_.nextMessage(300), QByteArray(c.reply));
  EXPECT_EQ(server_->storedImage(), c.stored ? changed : before);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SimCommitTest,
                         ::testing::Values(CommitCase{"", "Raruvo Vuvozizir\r\n", true},
                                           CommitCase{"write-error", "write:error\r\n", false},
                                           CommitCase{"commit-busy", "writeiapbuf:error\r\n", false},
                                           CommitCase{"crc-error", "CRC ERROR\r\n", false},
                                           CommitCase{"cfg-err", "Cfg err\r\n", false},
                                           CommitCase{"no-ack", "", true}));

// After "Cfg err" the tool commits again without sending the lines again.
TEST_F(SimWireTest, KeepsTheLinesForTheCommitRepeatedAfterCfgErr) {
  serve(scenarioDevice("Sorvi", "cfg-err", 1));
  const QByteArray changed = withChangedBytes(server_->storedImage());
  // Sent once for both commits. After "CRC ERROR" the device drops the lines, but after "Cfg err"
  // it has to keep them.
  sendImage(client_, changed);
  client_.send("writeiapbuf\r");
  EXPECT_EQ(client_.nextMessage(), "Cfg err\r\n");
  client_.send("writeiapbuf\r");
  EXPECT_EQ(client_.nextMessage(), "Raruvo Vuvozizir\r\n");
  EXPECT_EQ(server_->storedImage(), changed);
}

// What devsim prints of a command: no password or PIN reaches its output.
TEST(SimLog, MasksEveryPasswordAndPinOfACommand) {
  // In "ropen" the part before the comma is masked and the file name stays readable; with no comma
  // there is nothing to mask. For "EnterPin" the closing semicolon goes as well.
  const std::pair<const char*, const char*> cases[] = {
      {"cfgpsw:8517", "cfgpsw:****"},
      {"cfgpsw:851700;963800", "cfgpsw:****"},
      {"getdata:9638", "getdata:****"},
      {"writeconfig:9638", "writeconfig:****"},
      {"iButton:8517;9638", "iButton:****"},
      {"clearlog:8517", "clearlog:****"},
      {"EnterPin:1234;", "EnterPin:****"},
      {"ropen:8517,system.log", "ropen:****,system.log"},
      {"ropen:system.log", "ropen:system.log"},
      {"PFW:0>2<A1B2", "PFW:0>2<A1B2"},
  };
  for (const auto& [command, shown] : cases) EXPECT_EQ(sim::maskedCommand(command), shown) << command;
}

}  // namespace
