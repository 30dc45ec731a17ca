// The transfer, the login and the status display on the real program path: the HID link and the
// command layer against the simulated device, its scenarios included.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "core/error_log.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/link_window.h"
#include "link/sim_port.h"
#include "link/status_display.h"
#include "sim/sim_server.h"
#include "support/program_folder_fixture.h"
#include "test_transfer_fixture.h"

namespace {
// Device type the Norvel family is registered under. The same number goes into pageType where a
// test needs a model page to count as open.
constexpr int kNorvel = 14;

// Keeps the last status button text, the one thing tests read from the view. It answers that there
// is no start page, while the link window beside it is built with one.
class NoStatusView final : public StatusView {
 public:
  void setStatusButtonText(const QString& text) override { button = text; }
  void setStatusButtonSize(int, int) override {}
  int statusButtonWidth() const override { return 0; }
  int quickStartWidth() const override { return 0; }
  void setToolbarProgressVisible(bool) override {}
  bool toolbarProgressVisible() const override { return false; }
  void setToolbarProgressMaximum(int) override {}
  void setToolbarProgressValue(int) override {}
  bool hasStartPage() const override { return false; }
  void setStartPageStateMessage(int, const QString&) override {}
  void setStartPageWarning(int, bool) override {}
  void setStartPageConfigAvailable(int, bool) override {}
  void setStartPageProgressVisible(int, bool) override {}
  void setStartPageProgress(int, int, int) override {}
  void setDeviceMenusEnabled(bool) override {}
  void logLine(int, const QString&) override {}
  QString button;
};

// Joins the whole path: the rig's transfer and login send through layerCommands to the command
// layer, the link and the simulated device, and replies come back through familyParser. The rig's
// operation timers are not connected to their ticks here, so a test calls each tick itself or
// makes the connection.
class SimTransferTest : public ProgramFolderTest, public StatusHost {
 protected:
  SimTransferTest() : rig(&layerCommands), display(*rig.block, view, *this) {}

  // The status display's lock and release go where the command layer's do.
  void DevicePageStatus(bool enabled) override { rig.host.DevicePageStatus(enabled); }

  // Registers the Norvel family before any attach, because familyParser looks the family up as
  // soon as the version reply arrives.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(socketDir.isValid());
    rig.families.add(kNorvel, rig.keepingFamily(Dump::kPanels, LoginFamily::Panels));
  }
  // Takes the path apart from the sending end. The command pointer is cleared first, so a late
  // command returns 0 instead of reaching a destroyed layer. The layer goes before the link it was
  // built on, and the link before the server it talks to.
  void TearDown() override {
    layerCommands.layer = nullptr;
    layer.reset();
    link.reset();
    server.reset();
    ProgramFolderTest::TearDown();
  }

  // Attaches a simulated device, a Norvel panel unless the options name another model: the attach
  // identifies it and its parser reads it.
  void attach(sim::Options options, int deviceType = kNorvel, const QByteArray& word = "NORVEL") {
    // imageOf leaves the model empty, so most tests get a Norvel. A test for another model must
    // pass a matching device type and word as well.
    if (options.model.isEmpty()) options.model = QStringLiteral("Norvel");
    // Set before the server starts, since familyParser compares replies with it. The word "NORVEL"
    // gives "NORVEL V", and a reply only has to contain that text.
    versionLine_ = word + " V";
    server = std::make_unique<sim::SimServer>(options);
    const QString socket = socketDir.filePath(QStringLiteral("device.sock"));
    ASSERT_TRUE(server->start(socket));
    // Created once the server is listening on the socket, so the port has something to connect to.
    link = std::make_unique<HIDControl>(std::make_unique<SimPort>(socket));
    // Connected before the layer exists, so the log also holds the lines of the link's first
    // exchanges.
    QObject::connect(link.get(), &HIDControl::LogEntryAdded,
                     [this](const QString& line, bool) { linkLog << line; });
    layer = std::make_unique<HidCommandLayer>(*link, *rig.block, linkWindow);
    // From here on the rig's commands reach the device; until now LayerCommands answered 0, as for
    // a missing link.
    layerCommands.layer = layer.get();
    layer->registerFamilyParser(deviceType, [this](const char* text) { familyParser(text); });
  }

  // The least of a family parser: the shared transfer replies, and the dump asked once the
  // version reply has identified the device.
  void familyParser(const char* text) {
    // The shared replies get the first look, and one they consume goes no further. Only a reply
    // they leave is tested for the version line, which starts the read.
    const QByteArray reply(text);
    if (rig.reply(reply)) return;
    if (reply.contains(versionLine_)) {
      layer->beginVersionLookup(kUsbConnection);
      rig.usb().pageLoaded = 1;
      // The controllers' read request carries the password; the others ask for the dump.
      if (rig.families.find(rig.usb().deviceType)->login == LoginFamily::Controllers)
        rig.login.HID_PassEnter();
      else
        rig.transfer.requestDump(5000);
    }
  }

  // Runs the event loop in slices of up to 5 ms, so link traffic is handled on this thread, and
  // ticks the status display by hand after each slice. The extra tick after the loop brings the
  // view up to date with the state that ended the wait, and the condition is then evaluated once
  // more for the result.
  bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      display.timer8_Tick();
    }
    display.timer8_Tick();
    return done();
  }
  // Waits for one code: 4 after a finished read, 20 after a failed one, 2 and 5 likewise for a
  // write, 19 when the login is given up and 60 when the link is lost. The code is sampled between
  // slices, so one that comes and goes within a slice is missed.
  bool statusBecomes(int code, int ms = 8000) {
    return waitFor([&] { return rig.usb().statusCode == code; }, ms);
  }
  // The condition never holds, so this runs for the full time. Use it before checking that
  // something did not happen, to give a late command or status the chance to show up.
  void settle(int ms = 300) {
    waitFor([] { return false; }, ms);
  }
  // Copies the bytes, so the result stays unchanged when the block is cleared or read again. The
  // size must not exceed kImageSize.
  QByteArray readImage(int size) const {
    return QByteArray(reinterpret_cast<const char*>(rig.block->readImage), size);
  }
  int deviceCommands() const { return int(server->commands().size()); }
  int deviceCount(const QString& command) const { return int(server->commands().count(command)); }

  // Attaching is enough to start the read, through familyParser. Status 4 is set by the decoder
  // from keepingFamily, after it has stored the dump in rig.kept, so a test may edit that image
  // once this returns.
  void readAtAttach(const sim::Options& options) {
    attach(options);
    ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
    ASSERT_FALSE(rig.host.locked);
  }
  // Sends the write lines as WriteHidTimer does, each once the device has taken the one before.
  void runWrite() {
    // The loop ends when the transfer, or the window after a lost link, stops the write timer.
    while (rig.WriteHidTimer.isActive()) {
      // Counted before the tick, so a command that arrives while events run is seen as new.
      const int before = deviceCommands();
      rig.transfer.WriteHidTimer_Tick();
      // When no command arrived within 2 s or the link has dropped, events run for another 50 ms.
      // That lets the loss reach the link window, which stops WriteHidTimer and so ends the loop.
      if (!waitFor([&] { return deviceCommands() > before || !link->HidConnected(); }, 2000) ||
          !link->HidConnected())
        waitFor([] { return false; }, 50);
    }
  }
  // Sends whatever rig.kept holds, because the family's encoder writes that image back; edits must
  // be made there first. An active timer shows that the lines were queued.
  void write() {
    rig.transfer.main_write_settings();
    ASSERT_TRUE(rig.WriteHidTimer.isActive());
    runWrite();
  }

  QTemporaryDir socketDir;
  // Declaration order matters from here on: the rig keeps a reference to layerCommands, and the
  // link window and the display refer to the rig, so each must be built after what it uses.
  LayerCommands layerCommands;
  TransferRig rig;
  RigLinkWindow linkWindow{rig, true};
  NoStatusView view;
  StatusDisplay display;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<HIDControl> link;
  std::unique_ptr<HidCommandLayer> layer;
  QStringList linkLog;
  QByteArray versionLine_;
};

// A test name from a scenario name.
std::string scenarioName(const char* scenario) {
  // GoogleTest does not accept a hyphen in a parameter name, so "short-dump" becomes "shortdump".
  return QString::fromLatin1(scenario).remove(QLatin1Char('-')).toStdString();
}

sim::Options imageOf(int size) {
  sim::Options options;
  options.imageSize = size;
  return options;
}

TEST_F(SimTransferTest, FullReadOfTheLargestImageEndsReadOkWithTheDevicesBytes) {
  readAtAttach(imageOf(int(kImageSize)));
  const QByteArray stored = server->storedImage();
  ASSERT_EQ(stored.size(), int(kImageSize));
  EXPECT_EQ(readImage(int(kImageSize)), stored);
  EXPECT_EQ(rig.usb().dumpLength, int(kImageSize));
  EXPECT_EQ(rig.state.FlagReadOrWrite, HidAction::Idle);
  EXPECT_FALSE(rig.timer3.isActive());
  EXPECT_EQ(view.button, " >> Read OK");

  // A read the user asks for identifies the device first, then reads it again.
  std::memset(rig.block->readImage, 0, kImageSize);
  // Clears the 4 left by the first read; otherwise the wait below would succeed at once, before
  // the second read had run.
  rig.usb().statusCode = 0;
  ASSERT_TRUE(rig.transfer.ReadSettingsFromDevice(kUsbConnection));
  // Checked before any event is processed, so the lock comes from the call itself and not from a
  // reply.
  EXPECT_TRUE(rig.host.locked);
  ASSERT_TRUE(statusBecomes(4));
  EXPECT_EQ(readImage(int(kImageSize)), stored);
  EXPECT_FALSE(rig.host.locked);
}

TEST_F(SimTransferTest, WriteOfTheLargestImageLeavesTheDeviceHoldingIt) {
  readAtAttach(imageOf(int(kImageSize)));
  // An edit somewhere before the end marker.
  rig.kept.image[100] ^= 0x5A;
  rig.kept.image[20000] ^= 0xA5;
  // Taken before the write, as the reference for what the device must hold afterwards.
  const QByteArray edited(reinterpret_cast<const char*>(rig.kept.image), int(kImageSize));
  write();
  ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode;
  EXPECT_EQ(server->storedImage(), edited);
  EXPECT_EQ(deviceCount(QStringLiteral("writeiapbuf")), 1);
  EXPECT_EQ(rig.usb().progressDone, 1281);
  EXPECT_FALSE(rig.host.locked);
  EXPECT_EQ(view.button, " >> Write OK");
}

struct ReadScenario {
  const char* scenario;
  QString message;  // the message shown, empty for none
  int dumpRequests;  // "getdatadump" the device received in all
};

class SimReadScenario : public SimTransferTest,
                        public ::testing::WithParamInterface<ReadScenario> {};

TEST_P(SimReadScenario, EndsReadErrorWithItsMessageAndReleasesTheWindow) {
  sim::Options options = imageOf(1024);
  options.scenario = QString::fromLatin1(GetParam().scenario);
  QElapsedTimer clock;
  clock.start();
  attach(options);
  ASSERT_TRUE(statusBecomes(20)) << rig.usb().statusCode;
  // The read ended from the device's replies alone, well within the line time-out.
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_FALSE(rig.host.locked);
  EXPECT_FALSE(rig.timer3.isActive());
  EXPECT_EQ(rig.state.FlagReadOrWrite, HidAction::Idle);
  // value(0) gives an empty string when no message was shown, so a row with an empty message
  // stands for none.
  EXPECT_EQ(rig.messages.texts.value(0), GetParam().message);
  // Leaves time for a further dump request, which the count below would then include.
  settle();
  EXPECT_EQ(deviceCount(QStringLiteral("getdatadump")), GetParam().dumpRequests);
  EXPECT_EQ(view.button, " >> Read ERROR");
}

const QString kCorrupted =
    QStringLiteral("Failed to read data. Please try again. Config structure is corrupted");

// A short or long dump is asked for three times in all, the first request and two repeats. The
// other three faults end the read on the first dump.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, SimReadScenario,
    ::testing::Values(ReadScenario{"short-dump", kCorrupted, 3},
                      ReadScenario{"long-dump", kCorrupted, 3},
                      ReadScenario{"wrong-end-marker", kCorrupted, 1},
                      ReadScenario{"bad-hex-dump", kCorrupted, 1},
                      ReadScenario{"oversized-dump", kCorrupted, 1}),
    [](const auto& info) { return scenarioName(info.param.scenario); });

TEST_F(SimTransferTest, SilentDeviceEndsReadErrorAtTheIdentificationTimeout) {
  sim::Options options = imageOf(1024);
  options.scenario = QStringLiteral("silent");
  attach(options);
  // A silent device produces no status to wait for, so the open link is the sign that a request
  // can be sent.
  ASSERT_TRUE(waitFor([&] { return link->HidConnected(); }, 3000));
  rig.usb().pageType = kNorvel;  // a model page is open: the time-out is announced
  ASSERT_TRUE(rig.transfer.ReadSettingsFromDevice(kUsbConnection));
  EXPECT_EQ(rig.timer3.interval(), 3000);
  settle();
  // The 300 ms of settling is far below the 3000 ms interval, and the timer is not connected here,
  // so the tick is called in its place.
  rig.transfer.timer3_Tick();  // the device never answered within the time-out
  ASSERT_TRUE(statusBecomes(20));
  EXPECT_FALSE(rig.host.locked);
  EXPECT_EQ(rig.messages.texts.last(), "Timeout: Failed to read data. Please try again.");
}

// The link reports the loss (a model page is open) and releases the window; the transfer keeps
// nothing of the half-received dump.
// The one place the timing itself is the point: the real read time-out releases the window.
TEST_F(SimTransferTest, SilentDeviceReleasesTheWindowWhenTheRealTimeoutRunsOut) {
  // Connects the timer that the other tests tick by hand, so the time-out arrives through the
  // event loop that waitFor runs.
  QObject::connect(&rig.timer3, &QTimer::timeout, [this] { rig.transfer.timer3_Tick(); });
  sim::Options options = imageOf(1024);
  options.scenario = QStringLiteral("silent");
  attach(options);
  ASSERT_TRUE(waitFor([&] { return link->HidConnected(); }, 3000));
  // Started before the request, so the measured time covers the whole time-out.
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(rig.transfer.ReadSettingsFromDevice(kUsbConnection));
  EXPECT_TRUE(rig.host.locked);
  ASSERT_TRUE(statusBecomes(20, 5000));
  EXPECT_FALSE(rig.host.locked);
  // Five percent of 3000 ms is 150 ms, so the earliest expiry is about 2850 ms, and 2800 leaves a
  // little room below it. The upper bound of 3600 allows for a late timer and the polling.
  EXPECT_GE(clock.elapsed(), 2800);  // a coarse timer may run out up to 5 % early
  EXPECT_LT(clock.elapsed(), 3600);
}

TEST_F(SimTransferTest, CablePulledMidReadEndsConnectionClosedAndKeepsNothingOfTheDump) {
  sim::Options options = imageOf(1024);
  options.scenario = QStringLiteral("pull-mid-read");
  std::memset(rig.block->readImage, 0x77, kImageSize);
  // Set before the attach, because the read and the loss both happen while the wait below runs
  // events.
  rig.usb().pageType = kNorvel;
  attach(options);
  ASSERT_TRUE(statusBecomes(60)) << rig.usb().statusCode;
  settle();
  // Checked again after settling, so that no late tick or reply has replaced the loss with another
  // status such as 20.
  EXPECT_EQ(rig.usb().statusCode, 60);
  EXPECT_FALSE(rig.host.locked);
  EXPECT_FALSE(rig.timer3.isActive());
  EXPECT_EQ(rig.state.FlagReadOrWrite, HidAction::Idle);
  // The block was filled with 0x77 beforehand; finding it still in the first byte shows that the
  // partial dump was not copied there.
  EXPECT_EQ(rig.block->readImage[0], 0x77);
  EXPECT_FALSE(rig.transfer.collector().active());
}

TEST_F(SimTransferTest, MissingAcknowledgementRepeatsOnceAtFiftyThenEndsWriteError) {
  sim::Options options = imageOf(512);
  options.scenario = QStringLiteral("no-ack");
  readAtAttach(options);
  write();
  settle();
  ASSERT_TRUE(rig.timer2.isActive());
  EXPECT_EQ(rig.timer2.interval(), 5000);
  // The first time-out queues the same write again, now with 50 ms between lines.
  rig.transfer.timer2_Tick();
  EXPECT_EQ(rig.WriteHidTimer.interval(), 50);
  runWrite();
  settle();
  // The second time-out gives up: the two commits counted below are the original and its one
  // repeat.
  rig.transfer.timer2_Tick();
  ASSERT_TRUE(statusBecomes(5));
  EXPECT_EQ(deviceCount(QStringLiteral("writeiapbuf")), 2);
  EXPECT_EQ(rig.messages.texts.last(), "Timeout: Unable to write data.");
  // The delay is back at the rig's start value, so a later write would not inherit the slower
  // pace.
  EXPECT_EQ(rig.writeDelay, 18);
  EXPECT_FALSE(rig.host.locked);
}

struct WriteScenario {
  const char* scenario;
  // Zero means the link was lost before the commit line was sent.
  int commits;  // "writeiapbuf" the device received
  int status;
};

class SimWriteScenario : public SimTransferTest,
                         public ::testing::WithParamInterface<WriteScenario> {};

// A refused write is not sent again; a pulled cable leaves no commit (the link reports the loss):
// the device keeps its image.
TEST_P(SimWriteScenario, EndsWriteErrorAndTheDeviceKeepsItsImage) {
  sim::Options options = imageOf(1024);
  options.scenario = QString::fromLatin1(GetParam().scenario);
  readAtAttach(options);
  const QByteArray before = server->storedImage();
  // Makes the written image differ from the stored one. Without this edit the final comparison
  // would also pass if the device had taken the write.
  rig.kept.image[10] ^= 1;
  rig.usb().pageType = kNorvel;
  write();
  ASSERT_TRUE(statusBecomes(GetParam().status)) << rig.usb().statusCode;
  EXPECT_FALSE(rig.host.locked);
  EXPECT_FALSE(rig.timer2.isActive());
  EXPECT_FALSE(rig.WriteHidTimer.isActive());
  EXPECT_TRUE(rig.writeBuffer.isEmpty());
  settle();
  EXPECT_EQ(deviceCount(QStringLiteral("writeiapbuf")), GetParam().commits);
  EXPECT_EQ(server->storedImage(), before);
}

// The refused write reaches its commit once and ends with 5; the pulled cable ends with 60 and no
// commit.
INSTANTIATE_TEST_SUITE_P(Scenarios, SimWriteScenario,
                         ::testing::Values(WriteScenario{"write-error", 1, 5},
                                           WriteScenario{"pull-mid-write", 0, 60}),
                         [](const auto& info) { return scenarioName(info.param.scenario); });

TEST_F(SimTransferTest, LoginRefusedThenPromptedThenAcceptedResumesTheRead) {
  sim::Options options = imageOf(1024);
  options.password = QStringLiteral("4321");
  rig.usb().pageType = kNorvel;
  attach(options);
  ASSERT_TRUE(waitFor([&] { return !rig.prompt.requests.isEmpty(); }, 5000));
  // Sent without asking the user: it is the start value of FirstPassHID. Its refusal is what
  // brings up the prompt, with two attempts left.
  EXPECT_EQ(deviceCount(QStringLiteral("cfgpsw:8517")), 1);  // the tool's own password first
  EXPECT_EQ(rig.prompt.requests.first().attemptsLine, "Remaining Attempts: 2");
  rig.prompt.answer(QStringLiteral("4321"));
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  EXPECT_EQ(readImage(1024), server->storedImage());
  EXPECT_FALSE(rig.host.locked);

  // No password in the USB link log or the error log.
  ErrorToFile(QStringLiteral("end of run"));
  // The marker line written just above makes sure that today's file exists and has content, so the
  // search for passwords cannot pass merely because the log is empty.
  const QByteArray errors = readFile(QStringLiteral("Log Files/Errors/") +
                                     QFileInfo(ErrorLog::fileNameFor(QDate::currentDate())).fileName());
  EXPECT_TRUE(errors.contains("end of run"));
  // Guards the search below in the same way, since an empty link log would contain no password
  // either.
  ASSERT_FALSE(linkLog.isEmpty());
  for (const char* secret : {"4321", "8517"}) {
    EXPECT_FALSE(errors.contains(secret)) << secret;
    EXPECT_TRUE(linkLog.filter(QLatin1String(secret)).isEmpty()) << secret;
  }
}

TEST_F(SimTransferTest, WrongPasswordThreeTimesEndsWhenThePromptIsClosed) {
  sim::Options options = imageOf(1024);
  options.scenario = QStringLiteral("wrong-password");
  options.password = QStringLiteral("4321");
  rig.usb().pageType = kNorvel;
  attach(options);
  for (const char* typed : {"1111", "2222"}) {
    // Waits on the pending answer and not on the list of requests: answer() clears it, so each
    // round needs a new prompt.
    ASSERT_TRUE(waitFor([&] { return bool(rig.prompt.pending); }, 5000)) << typed;
    rig.prompt.answer(QString::fromLatin1(typed));
  }
  ASSERT_TRUE(waitFor([&] { return bool(rig.prompt.pending); }, 5000));
  // The tool's own password used the first attempt and the two typed ones the rest, so the third
  // prompt shows 0.
  EXPECT_EQ(rig.prompt.requests.last().attemptsLine, "Remaining Attempts: 0");
  rig.prompt.answer(QString(), QString());
  ASSERT_TRUE(statusBecomes(19));
  EXPECT_FALSE(rig.host.locked);
  settle();
  // The one request is the read that ran into the login; giving up the login does not start it
  // again.
  EXPECT_EQ(deviceCount(QStringLiteral("getdatadump")), 1);
}

TEST_F(SimTransferTest, NonDigitPasswordIsRefusedBeforeAnythingIsSent) {
  sim::Options options = imageOf(1024);
  options.password = QStringLiteral("4321");
  rig.usb().pageType = kNorvel;
  attach(options);
  ASSERT_TRUE(waitFor([&] { return bool(rig.prompt.pending); }, 5000));
  // Lets commands still under way arrive before the count is taken, so that any increase
  // afterwards could only come from the answer.
  settle();
  const int before = deviceCommands();
  rig.prompt.answer(QStringLiteral("43;1"));
  settle();
  EXPECT_EQ(deviceCommands(), before);
  EXPECT_EQ(rig.usb().statusCode, 19);
  EXPECT_FALSE(rig.host.locked);
}

// Every family's row over the same rules: its end marker, its first login answer and its prompt.
struct FamilyCase {
  const char* model;
  const char* word;
  // Must be the type the device is identified as, since both the parser and the family are
  // registered under it.
  int deviceType;
  const DumpRules* dump;
  LoginFamily login;
  const char* firstAnswer;  // the tool's own password; nullptr: the device asks for none
  const char* prefill;      // of the prompt after the refusal of the tool's own password
};

class SimFamily : public SimTransferTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(SimFamily, LogsInReadsAndWritesItsImage) {
  const FamilyCase& c = GetParam();
  // For Norvel this repeats the entry made in SetUp, with the same rules and login.
  rig.families.add(c.deviceType, rig.keepingFamily(*c.dump, c.login));
  sim::Options options = imageOf(1024);
  options.model = QString::fromLatin1(c.model);
  // Without a first answer the device is given no password, and the prompt part below is skipped.
  // The Jeltra row takes this path, so its empty prefill is never compared.
  if (c.firstAnswer) options.password = QStringLiteral("4321");
  rig.usb().pageType = uint8_t(c.deviceType);
  attach(options, c.deviceType, c.word);
  if (c.firstAnswer) {
    ASSERT_TRUE(waitFor([&] { return bool(rig.prompt.pending); }, 5000));
    EXPECT_EQ(deviceCount(QStringLiteral("cfgpsw:") + QLatin1String(c.firstAnswer)), 1);
    EXPECT_EQ(rig.prompt.requests.last().prefill, c.prefill);
    rig.prompt.answer(QStringLiteral("4321"));
  }
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  EXPECT_EQ(rig.usb().deviceType, c.deviceType);
  EXPECT_EQ(readImage(1024), server->storedImage());
  // The rules hold the end marker as hex text, so it is decoded before being compared with the raw
  // image.
  EXPECT_TRUE(server->storedImage().endsWith(QByteArray::fromHex(c.dump->endMarker)));

  // Byte 500 lies well inside the 1024-byte image, away from the end marker that the device's
  // image must keep.
  rig.kept.image[500] ^= 0x3C;
  const QByteArray edited(reinterpret_cast<const char*>(rig.kept.image), 1024);
  write();
  ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode;
  EXPECT_EQ(server->storedImage(), edited);
  EXPECT_FALSE(rig.host.locked);
}

INSTANTIATE_TEST_SUITE_P(
    Families, SimFamily,
    ::testing::Values(
        FamilyCase{"Norvel", "NORVEL", 14, &Dump::kPanels, LoginFamily::Panels, "8517", "8517"},
        FamilyCase{"Sorvi", "SORVI", 19, &Dump::kPirUnits, LoginFamily::PirUnits, "8517", "8517"},
        FamilyCase{"Zelko", "ZELKO", 15, &Dump::kCommunicators, LoginFamily::Communicators, "9638",
                   "9638"},
        FamilyCase{"Jeltra", "JELTRA", 9, &Dump::kJeltraKembro, LoginFamily::None, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.model); });

TEST_F(SimTransferTest, ControllerReadCarriesThePasswordAndAsksForItWhenRefused) {
  constexpr int kDunvi = 10;
  // The Controllers login makes familyParser start with HID_PassEnter in place of a separate dump
  // request.
  rig.families.add(kDunvi, rig.keepingFamily(Dump::kControllers, LoginFamily::Controllers));
  sim::Options options = imageOf(1024);
  options.model = QStringLiteral("Dunvi");
  options.password = QStringLiteral("4321");
  attach(options, kDunvi, "DUNVI");
  ASSERT_TRUE(waitFor([&] { return bool(rig.prompt.pending); }, 5000));
  EXPECT_EQ(deviceCount(QStringLiteral("getdata:8517")), 1);  // the remembered password
  EXPECT_EQ(deviceCount(QStringLiteral("getdata:9638")), 1);  // then the controllers' default
  EXPECT_TRUE(rig.prompt.requests.last().modal);
  rig.prompt.answer(QStringLiteral("4321"));
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  EXPECT_EQ(readImage(1024), server->storedImage());
  // The accepted password replaces the start value, so it is the one remembered from now on.
  EXPECT_EQ(rig.FirstPassHID, "4321");
}

TEST_F(SimTransferTest, SorviWriteGoesAheadOnTheDevicesBusyCheckAnswer) {
  constexpr int kSorvi = 19;
  rig.families.add(kSorvi, rig.keepingFamily(Dump::kPirUnits, LoginFamily::PirUnits));
  sim::Options options = imageOf(1024);
  options.model = QStringLiteral("Sorvi");
  attach(options, kSorvi, "SORVI");
  ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
  // Begins at the deferred pre-write step and not at write(), so that the busy check runs before
  // any line is queued.
  rig.transfer.deferAction(HidAction::SorviPreWrite, 500);
  rig.transfer.requestBusyTimer_Tick();  // the pre-write step's own wait is over
  // Nothing ticks requestBusyTimer a second time, so only the device's answer can start the write
  // timer here.
  ASSERT_TRUE(waitFor([&] { return rig.WriteHidTimer.isActive(); }, 3000));
  EXPECT_FALSE(rig.requestBusyTimer.isActive());  // the answer came before its 300 ms
  EXPECT_EQ(deviceCount(QStringLiteral("getgprscfgstatus")), 1);
  // The write is already queued at this point, so only its lines are sent; write() would begin
  // another one.
  runWrite();
  ASSERT_TRUE(statusBecomes(2)) << rig.usb().statusCode;
}
}  // namespace
