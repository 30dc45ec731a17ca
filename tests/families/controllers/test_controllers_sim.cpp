// The Jeltra, Kembro, Dunvi and Feskal controllers against the simulated device through the real
// link: each is identified, read and written back unchanged; the Dunvi and Feskal password road.
#include <gtest/gtest.h>

#include "families/controllers/controller_family.h"
#include "families/controllers/family_sim_rig.h"

namespace {

// Drives the controller family through the link, transfer and login code against a simulated
// device, from attach and version lookup to a finished read, and then back with a write. The host
// double records what the window would be asked to do and holds on to the clock callback for the
// test to answer. Status 4 marks the end of a read and has to be reached before a write starts;
// status 2 marks the end of the write. The password and clock tests judge the outcome mainly by
// the commands that the device received.
class RecordingControllerHost final : public ControllerHost {
 public:
  void ShowAudioWindow(int connection, int deviceType) override { calls << QStringLiteral("audio:%1:%2").arg(connection).arg(deviceType); }
  void startVoiceSlotScan(int deviceType) override { calls << QStringLiteral("scan:%1").arg(deviceType); }
  void PrepareUDatabase(int connection, int pageType) override { calls << QStringLiteral("users:%1:%2").arg(connection).arg(pageType); }
  // Nothing is answered here: the callback is kept, so a test can reply when it wants and more
  // than once.
  void askClock(const ClockRequest& request, std::function<void(const ClockAnswer&)> answer) override {
    clockRequests << request;
    clockAnswer = std::move(answer);
  }
  QStringList calls;
  QList<ClockRequest> clockRequests;
  std::function<void(const ClockAnswer&)> clockAnswer;
};

struct ControllerCase {
  const char* model;
  int deviceType;
  int layoutIndex;
  const char* afterRead;  // what the window is asked once the read is decoded
};

class ControllerSimTest : public FamilySimTest {
 protected:
  // The family joins the registry before any attach, because attach() installs what the registry
  // then holds. The four image records share one type, so a swapped order would still compile.
  ControllerSimTest() : family(familyLink, host, rig.prompt, {jeltra, dunvi, kembro, feskal}, userDatabase) {
    family.addTo(registry);
  }

  static sim::Options unit(const char* model) {
    sim::Options options;
    options.model = QString::fromLatin1(model);
    options.imageSize = 2500;
    return options;
  }
  // Returns with the image read and decoded; on failure the message lists the commands sent so
  // far, which shows how far the exchange got.
  void readAtAttach(const sim::Options& options) {
    attach(options);
    ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode << " " << server->commands().join('|').toStdString();
  }
  // Meant to be called once per test, as it expects a single writeiapbuf among all the commands
  // since the attach.
  void writeBack() {
    const QByteArray stored = server->storedImage();
    // Cleared so that the wait for 2 can be met only by this write.
    rig.usb().statusCode = 0;
    rig.transfer.main_write_settings();
    runWrite();
    ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode << " " << server->commands().join('|').toStdString();
    EXPECT_EQ(deviceCount("writeiapbuf"), 1);
    EXPECT_EQ(server->storedImage(), stored);
  }

  // The family is built from these members, so it has to stay declared after them.
  RecordingControllerHost host;
  UserDatabaseSwitches userDatabase;
  RawImageRecord jeltra{}, dunvi{}, kembro{}, feskal{};
  ControllerFamily family;
};

class ControllerUnitTest : public ControllerSimTest, public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(ControllerUnitTest, IsIdentifiedReadAndWrittenBackUnchanged) {
  const ControllerCase& c = GetParam();
  readAtAttach(unit(c.model));
  EXPECT_EQ(rig.usb().deviceType, c.deviceType);
  EXPECT_EQ(rig.usb().layoutIndex, c.layoutIndex);
  const QByteArray stored = server->storedImage();
  EXPECT_EQ(readImage(stored.size()), stored);
  EXPECT_EQ(host.calls.join(' '), c.afterRead);
  EXPECT_EQ(family.page(c.deviceType).sizeText(), "2500 bytes");
  writeBack();
  // Only these two types ask for write permission, and with no other password accepted they send
  // 8517.
  if (c.deviceType == DeviceDunvi || c.deviceType == DeviceFeskal) {
    EXPECT_EQ(server->commands().filter("writeconfig:").join('|'), "writeconfig:8517");
  }
}

// Several names lead to one type: Rondel is handled as 9 like Jeltra, V as 10 like Dunvi, and
// Kestl as 13 like Feskal.
INSTANTIATE_TEST_SUITE_P(
    Units, ControllerUnitTest,
    ::testing::Values(ControllerCase{"Jeltra", 9, 3, "audio:0:9 scan:9"},
                      ControllerCase{"Rondel", 9, 3, "audio:0:9 scan:9"},
                      ControllerCase{"Kembro", 12, 2, "audio:0:12 scan:12"},
                      ControllerCase{"Dunvi", 10, 3, "users:0:10"},
                      ControllerCase{"V", 10, 3, "users:0:10"},
                      ControllerCase{"Feskal", 13, 4, "users:0:13"},
                      ControllerCase{"Kestl", 13, 4, "users:0:13"}),
    [](const auto& info) { return std::string(info.param.model); });

TEST_F(ControllerSimTest, TheVersionSetsTheUserDatabaseSwitchesOnTheWayToTheRead) {
  sim::Options options = unit("Dunvi");
  // A Dunvi left at its usual firmware has layout 3, whose mode is 0, so the 2 below has to come
  // from this version.
  options.firmware = QStringLiteral("2.06.0");
  readAtAttach(options);
  EXPECT_EQ(userDatabase.UDatabaseEnabled, 2);
  EXPECT_FALSE(userDatabase.UdatabaseModified);
}

TEST_F(ControllerSimTest, AWrongPasswordIsAnsweredWith9638ThenThePromptUntilOneIsAccepted) {
  sim::Options options = unit("Dunvi");
  options.password = QStringLiteral("4321");
  attach(options);
  ASSERT_TRUE(waitFor([&] { return rig.prompt.pending != nullptr; }));
  // Both built-in passwords are tried in this order before the user is asked; the device accepts
  // neither, as it was given 4321.
  EXPECT_EQ(server->commands().filter("getdata:").join('|'), "getdata:8517|getdata:9638");
  ASSERT_EQ(rig.prompt.requests.size(), 1);
  EXPECT_TRUE(rig.prompt.requests[0].modal);
  EXPECT_EQ(rig.usb().passwordRequired, 1);
  rig.prompt.answer(QStringLiteral("4321"));
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  EXPECT_EQ(readImage(2500), server->storedImage());
  // The accepted password is remembered for the session, and the write below depends on it.
  EXPECT_EQ(rig.FirstPassHID, "4321");

  // The write permission is asked with the accepted password.
  writeBack();
  EXPECT_EQ(server->commands().filter("writeconfig:").join('|'), "writeconfig:4321");
}

TEST_F(ControllerSimTest, ARefusedWritePermissionAsksThePasswordAndAsksAgainWithIt) {
  sim::Options options = unit("Feskal");
  options.password = QStringLiteral("8517");
  readAtAttach(options);
  // The read has already succeeded with 8517; replacing the remembered password now makes the
  // write permission the first thing to be refused.
  rig.FirstPassHID = QStringLiteral("1111");
  rig.transfer.main_write_settings();
  ASSERT_TRUE(waitFor([&] { return rig.prompt.pending != nullptr; }));
  EXPECT_TRUE(rig.prompt.requests.last().modal);
  // The password that was refused is offered again as the starting text.
  EXPECT_EQ(rig.prompt.requests.last().prefill, "1111");

  // A password with anything but digits is refused before it is sent.
  rig.prompt.answer(QStringLiteral("85;17"));
  EXPECT_EQ(rig.messages.texts.last(), "A password may hold digits only.");
  // Still one command, so the rejected entry was not sent to the device.
  EXPECT_EQ(server->commands().filter("writeconfig:").size(), 1);

  // The rejected entry ended that attempt, so the write is started afresh and sends 1111 a second
  // time before it prompts again.
  rig.transfer.main_write_settings();
  ASSERT_TRUE(waitFor([&] { return rig.prompt.pending != nullptr; }));
  // Taken before the answer, since the accepted password lets the write begin and the image must
  // be compared with its earlier state.
  const QByteArray stored = server->storedImage();
  rig.prompt.answer(QStringLiteral("8517"));
  runWrite();
  ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode;
  EXPECT_EQ(server->commands().filter("writeconfig:").join('|'),
            "writeconfig:1111|writeconfig:1111|writeconfig:8517");
  EXPECT_EQ(server->storedImage(), stored);
}

TEST_F(ControllerSimTest, AControllerThatLostItsClockIsGivenTheTimeTheUserConfirms) {
  sim::Options options = unit("Feskal");
  options.scenario = QStringLiteral("clock-not-set");
  readAtAttach(options);
  // The read still reaches status 4 with the clock unset, and the question comes once.
  ASSERT_EQ(host.clockRequests.size(), 1);
  EXPECT_EQ(host.clockRequests[0].firstLine, "The device clock is not set.");
  // Text that is not a number never reaches the command.
  host.clockAnswer(ClockAnswer{true, "2027", "01", "02", "03\r", "04"});
  EXPECT_EQ(rig.messages.texts.last(), "Corrupted date and time settings.");
  // An answer with its first field false is a cancel and sends nothing, even though its numbers
  // are valid.
  host.clockAnswer(ClockAnswer{false, "2027", "01", "02", "03", "04"});
  host.clockAnswer(ClockAnswer{true, "2027", "01", "02", "03", "04"});
  ASSERT_TRUE(waitFor([&] { return deviceCount("setclock2027.01.02 03:04") == 1; }, 2000));
  // Of the three answers only the confirmed, numeric one led to a command.
  EXPECT_EQ(server->commands().filter("setclock").size(), 1);
  EXPECT_EQ(rig.usb().statusCode, 16);
}

TEST_F(ControllerSimTest, AnUnknownFirmwareIsReportedAndNotRead) {
  sim::Options options = unit("Kembro");
  options.firmware = QStringLiteral("9.01.0");
  attach(options);
  ASSERT_TRUE(statusBecomes(20));
  // The version is checked before the read starts, so no dump may be requested for a firmware that
  // has no layout.
  EXPECT_EQ(deviceCount("getdatadump"), 0);
  EXPECT_TRUE(rig.messages.texts.last().contains("9.01.0"));
}

}  // namespace
