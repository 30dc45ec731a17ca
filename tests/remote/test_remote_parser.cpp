/*
 * Feeds raw replies to the parser and compares the signals it raises, written as text in order of
 * arrival, with an expected list. A table covers the text replies, one form per case, including
 * malformed ones that must raise nothing. Two further tests cover binary diagnostic frames, which
 * also depend on the request id the fixture holds as outstanding, so that id has to be set before
 * the reply is parsed.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <string>

#include "remote/remote_parser.h"
#include "remote/remote_requests.h"

namespace {

// A parser whose events are written down as text, in the order they come.
class ParserEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    parser.RequestValidation = [this](int id) { return id == outstanding; };
    // A stand-in check of the frame: the test's diagnostic frames carry 'D' after their length.
    parser.IsDiagnosticRequest = [](QByteArrayView frame) {
      // The size test comes first, so that a frame of two bytes or fewer is never indexed at 2.
      return frame.size() > 2 && frame[2] == 'D';
    };
    // These connections have no context object, so each lambda runs directly during the emit and
    // the list is already filled when Parse returns.
    QObject::connect(&parser, &RemoteParser::EventToPrint, [this](const QString& text) {
      events << "event " + text;
    });
    QObject::connect(&parser, &RemoteParser::ProvideDatabaseInfo, [this](bool has, int len, int max) {
      events << QStringLiteral("database info %1 %2 %3").arg(has).arg(len).arg(max);
    });
    QObject::connect(&parser, &RemoteParser::SetDatabaseBusy, [this] { events << "database busy"; });
    QObject::connect(&parser, &RemoteParser::ProvideDatabaseDeleteStatus,
                     [this](bool ok) { events << QStringLiteral("delete %1").arg(ok); });
    QObject::connect(&parser, &RemoteParser::ProvideDatabaseWriteStatus,
                     [this](bool ok) { events << QStringLiteral("write %1").arg(ok); });
    QObject::connect(&parser, &RemoteParser::StartAutoRequestDelay, [this] { events << "delay"; });
    QObject::connect(&parser, &RemoteParser::ProvideDiagnosticPacket,
                     [this](const QByteArray& frame, int connection) {
                       events << QStringLiteral("diagnostic %1 %2").arg(frame.size()).arg(connection);
                     });
    QObject::connect(&parser, &RemoteParser::ParseRemoteTesselId,
                     [this](const QByteArray&, int connection) {
                       events << QStringLiteral("tessel %1").arg(connection);
                     });
    // Records the bytes themselves, which shows where the parser cuts: "state servicemode:off"
    // must arrive from "servicemode" on.
    QObject::connect(&parser, &RemoteParser::ParseServiceModeState,
                     [this](const QByteArray& fromKey, int) {
                       events << "service " + QString::fromLatin1(fromKey);
                     });
    QObject::connect(&parser, &RemoteParser::ParseDevTime,
                     [this](const QByteArray&, int) { events << "clock"; });
    QObject::connect(&parser, &RemoteParser::ProvideInfoToLogManagement, [this](int size, int packet) {
      events << QStringLiteral("log info %1 %2").arg(size).arg(packet);
    });
  }

  RemoteParser parser;
  int outstanding = 0;
  QStringList events;
};

// The name becomes part of the test's name, so it must be unique and use only letters, digits or
// underscores. The reply is a C string and ends at its first zero byte, so binary frames cannot go
// in this table.
struct ReplyCase {
  const char* name;
  const char* reply;
  QStringList events;
};

class RemoteReplyFormsTest : public ParserEvents, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(RemoteReplyFormsTest, RaisesTheEventsOfTheReply) {
  parser.Parse({0, GetParam().reply, true});
  EXPECT_EQ(events, GetParam().events);
}

// A packet count of 3 is reported as 1 and a count of 0 as 0, because the signal carries a bool.
// "WRITEDATABASE:12:OK" counts as a failed write although it ends in OK.
INSTANTIATE_TEST_SUITE_P(
    Forms, RemoteReplyFormsTest,
    ::testing::Values(
        ReplyCase{"Event", "EVENT:Zone 3: alarm\r\n", {"event Zone 3: alarm\r\n"}},
        ReplyCase{"DatabaseInfo", "DATABASEINFO:3:52:1000\r\n", {"database info 1 52 1000"}},
        ReplyCase{"DatabaseInfoWithoutPackets", "DATABASEINFO:0:56:500", {"database info 0 56 500"}},
        ReplyCase{"DatabaseInfoShort", "DATABASEINFO:3:52\r\n", {}},
        ReplyCase{"DatabaseInfoNotANumber", "DATABASEINFO:x:52:1000\r\n", {}},
        ReplyCase{"DatabaseBusy", "GETDATABASE:BUSY\r\n", {"database busy"}},
        ReplyCase{"DeleteOk", "WRITEDATABASE:DELETE:OK\r\n", {"delete 1"}},
        ReplyCase{"DeleteFailed", "WRITEDATABASE:DELETE:ERROR\r\n", {"delete 0"}},
        ReplyCase{"WriteOk", "WRITEDATABASE:OK\r\n", {"write 1"}},
        ReplyCase{"WriteNotOk", "WRITEDATABASE:12:OK", {"write 0"}},
        ReplyCase{"LogInfo", "LOGINFO:6400:1000\r\n", {"log info 6400 1000"}},
        ReplyCase{"LogInfoNegative", "LOGINFO:-1:1000\r\n", {}},
        ReplyCase{"TesselId", " Tessel ID: 7F0A 91BE C35D 06A8 E2F7 4B1C 58D3 A96E\r\n", {"tessel 1"}},
        ReplyCase{"ServiceMode", "state servicemode:off\r\n", {"service servicemode:off\r\n"}},
        ReplyCase{"Clock", "clck 12:30:01\r\n", {"clock"}},
        ReplyCase{"Unknown", "nothing of ours\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParserEvents, ADiagnosticAnswerIsRecognisedOnlyWhileItsRequestIsOutstanding) {
  // The first two bytes hold the length, high byte first: 5 for "D1234", 7 bytes in all. The size
  // is passed explicitly because the leading zero would end a C string, and the literal is split
  // so that the D is not read as another hex digit of \x05.
  const QByteArray answer("\x00\x05" "D1234", 7);
  parser.Parse({54, answer, true});
  EXPECT_TRUE(events.isEmpty());
  outstanding = 54;
  parser.Parse({54, answer, true});
  EXPECT_EQ(events, QStringList({"delay", "diagnostic 7 1"}));
  events.clear();
  // The id stays outstanding for these three, so each is turned down for its frame and not for its
  // id.
  parser.Parse({54, QByteArray("\x00\x05" "X1234", 7), true});       // fails the frame check
  parser.Parse({54, QByteArray("\x00\xFD" "D1234", 7), true});       // length 253 and over
  parser.Parse({54, QByteArray("\x00", 1), true});
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(ParserEvents, TheTextOfADiagnosticBlockIsStillRead) {
  outstanding = RemoteRequest::DiagnosticMethod;
  // One reply raises both kinds of event: the whole 14 bytes go out as a diagnostic packet, then
  // the "clck" inside them raises the clock event.
  parser.Parse({55, QByteArray("\x00\x05" "D clck 1:2:3", 14), true});
  EXPECT_EQ(events, QStringList({"delay", "diagnostic 14 1", "clock"}));
}

}  // namespace
