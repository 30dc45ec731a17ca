// The command layer of the main window over the real link, against the simulated device.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTextEdit>
#include <QObject>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "app/form1.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/sim_port.h"
#include "link/version_tables.h"
#include "sim/sim_server.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"
#include "test_hid_support.h"
#include "ui/shell/hid_manager_window.h"
#include "ui/shell/indication_management.h"

namespace {

// Runs the main window's command layer over a socket to a simulated device. A test usually starts
// the device, then the tool, then attaches; startTool stops the link's timers, and tickUntil or
// direct tick calls move the link on. What the layer learns or drops shows in the USB connection
// record, the window's timers and linkWindow, and what it sent shows in the server's command list.
// The removal tests pull the cable in different states, and the dispatch tests feed messages
// straight to HidParserControl with no device at all. Some later tests go through the window's own
// start-up and its log window.
const QString kConnectionLost = QStringLiteral("Connection with board lost.");
const QString kReconnecting = QStringLiteral("Please wait while device reconnects.");

class CommandLayerTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    socket_ = path("device.sock");
  }
  void TearDown() override {
    // The window goes first, so its link is closed while the server still exists, and both are
    // gone before the program folder is torn down.
    form_.reset();
    server_.reset();
    ProgramFolderTest::TearDown();
  }

  void startDevice(const QString& model, const QString& scenario = {}, int scenarioTimes = 0) {
    sim::Options options;
    options.model = model;
    options.scenario = scenario;
    options.scenarioTimes = scenarioTimes;
    server_ = std::make_unique<sim::SimServer>(options);
    ASSERT_TRUE(server_->start(socket_));
  }
  // Has to run before link(), layer() or usbRecord() is used, as all three reach through the form.
  // The port is handed over to the window.
  void startTool() {
    form_ = std::make_unique<Form1>();
    form_->startHidLink(std::make_unique<SimPort>(socket_));
    // Stopped so that the link moves only when a test ticks it; otherwise the counts of commands
    // sent would depend on timing.
    link().HIDtimer.stop();
    link().Respondtimer.stop();
    // A family's version parser as the families build it: look the firmware up and stop asking.
    for (int type : {DeviceNorvel, DevicePelko})
      layer().registerFamilyParser(type, [this](const char* text) {
        // Text without " V" carries no version and is ignored, so the asking goes on.
        if (!std::strstr(text, " V")) return;
        ConnectionRecord& usb = usbRecord();
        // The lookup is announced to the layer before the table is searched; the table itself
        // depends on the device type and the text.
        layer().beginVersionLookup(kUsbConnection);
        lookUpVersion(usb, VersionTables::rows(VersionTables::tableForDevice(usb.deviceType, text)), text);
      });
  }
  void attach() { ASSERT_TRUE(tickUntil(link(), [&] { return link().HidConnected(); })); }
  // The count covers the whole session, including the getvertion sent on attaching, so one further
  // command means waiting for 2.
  bool waitForCommands(int count, int timeoutMs = 3000) {
    return tickUntil(link(), [&] { return server_->commands().size() >= count; }, timeoutMs);
  }
  // The layer sets the link state, and the family parser's lookup settles the version. Waiting for
  // both means the layout and firmware text can be read afterwards.
  bool waitForIdentification() {
    return tickUntil(link(), [&] { return usbRecord().linkState == LinkIdentified && usbRecord().versionKnown; });
  }

  HIDControl& link() { return *form_->usbtool; }
  HidCommandLayer& layer() { return *form_->hidLink(); }
  ConnectionRecord& usbRecord() { return form_->record(kUsbConnection); }

  QString socket_;
  RecordingPrompts prompts_;
  std::unique_ptr<sim::SimServer> server_;
  std::unique_ptr<Form1> form_;
};

TEST_F(CommandLayerTest, AttachAsksForTheVersionWithinOneTickAndAgainOnEveryReidentifyTick) {
  // A silent device takes commands but never answers, so nothing ends the asking.
  startDevice("Norvel", "silent");
  startTool();
  // A type left over from an earlier device, set so that its reset to DeviceNone on attaching can
  // be seen.
  usbRecord().deviceType = DeviceMavrel;
  link().HIDtimer_Tick();
  ASSERT_TRUE(link().HidConnected());
  EXPECT_EQ(form_->linkWindow.usbPanelState, LinkWindow::UsbConnected);
  EXPECT_TRUE(form_->linkWindow.usbLabelConnected);
  EXPECT_EQ(form_->linkWindow.usbLabelText, "CONNECTED");
  EXPECT_EQ(usbRecord().deviceType, DeviceNone);
  EXPECT_TRUE(link().Respondtimer.isActive());
  EXPECT_EQ(link().Respondtimer.interval(), 3000);
  ASSERT_TRUE(waitForCommands(1));

  // Starts at 2 because attaching has already sent the first request.
  for (int repeat = 2; repeat <= 3; ++repeat) {
    link().Respondtimer_Tick();
    EXPECT_TRUE(link().Respondtimer.isActive());
    ASSERT_TRUE(waitForCommands(repeat));
  }
  EXPECT_EQ(server_->commands(), QStringList({"getvertion", "getvertion", "getvertion"}));
}

TEST_F(CommandLayerTest, TheFirstVersionReplyIdentifiesTheDeviceReachesItsParserAndStopsTheAsking) {
  startDevice("Norvel");
  startTool();
  attach();
  ASSERT_TRUE(waitForIdentification());
  EXPECT_EQ(usbRecord().deviceType, DeviceNorvel);
  EXPECT_EQ(usbRecord().readingMode, ReadingFull);
  EXPECT_EQ(usbRecord().layoutIndex, 5);
  EXPECT_STREQ(usbRecord().firmwareText, "1.05.0");
  EXPECT_FALSE(link().Respondtimer.isActive());
  // The reply came before the repeat was due, so the version was asked for once only.
  EXPECT_EQ(server_->commands(), QStringList{"getvertion"});
}

TEST_F(CommandLayerTest, AManagedDeviceStillStartingIsAskedAgainAfterHalfASecond) {
  startDevice("Pelko", "starting", 1);
  startTool();
  attach();
  ASSERT_TRUE(waitForCommands(1));
  const auto first = std::chrono::steady_clock::now();
  // The limit of 2 seconds is below the 3-second re-identify interval, so that timer cannot be
  // what sends the second request.
  ASSERT_TRUE(waitForCommands(2, 2000));
  // 450 instead of 500 leaves room for the first command being noticed a little after it was sent.
  EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(450));
  ASSERT_TRUE(waitForIdentification());
  EXPECT_EQ(usbRecord().deviceType, DevicePelko);
}

TEST_F(CommandLayerTest, WithoutADeviceNothingIsSentAndTheUserIsToldWhenHeAsks) {
  startTool();
  link().HIDtimer_Tick();
  EXPECT_EQ(form_->WriteToHid("getvertion\r", 11), 0);
  EXPECT_FALSE(form_->hidCommands().SendDataToHid("raw\r"));
  form_->SendMsgToDevice("uptime\r");
  // The watchdog waits for a reply, so it must not run when nothing could be sent.
  EXPECT_FALSE(form_->timer10.isActive());
  EXPECT_EQ(form_->CheckHidConnection(), 0);
  // Exactly one message: the three failed sends before it were silent, and only CheckHidConnection
  // tells the user.
  ASSERT_EQ(prompts_.texts, QStringList{"Comunication with Board Not Set! Check connection."});
  EXPECT_EQ(prompts_.captions, QStringList{"Information"});
  EXPECT_EQ(prompts_.lastIcon, Prompts::Icon::Information);
}

TEST_F(CommandLayerTest, CommandsAreCopiedWhenQueuedAndAMessageArmsTheReplyWatchdog) {
  startDevice("Norvel", "silent");
  startTool();
  attach();
  ASSERT_TRUE(waitForCommands(1));
  char command[] = "getlanguage\r";
  EXPECT_EQ(form_->WriteToHid(command, std::strlen(command)), 1);
  // The buffer is overwritten before the link is ticked again. The device must still receive
  // getlanguage, which proves that the queue does not point into the caller's memory.
  std::memset(command, 'x', std::strlen(command));
  EXPECT_TRUE(form_->hidCommands().SendDataToHid("raw\r"));
  // Neither WriteToHid nor SendDataToHid arms the watchdog; SendMsgToDevice does.
  EXPECT_FALSE(form_->timer10.isActive());
  form_->SendMsgToDevice("uptime\r");
  EXPECT_TRUE(form_->timer10.isActive());
  EXPECT_EQ(form_->timer10.interval(), HidCommandLayer::kReplyWatchdogMs);
  EXPECT_EQ(form_->CheckHidConnection(), 1);
  // Four commands: the getvertion of the attach and the three queued here.
  ASSERT_TRUE(waitForCommands(4));
  EXPECT_EQ(server_->commands(), QStringList({"getvertion", "getlanguage", "raw", "uptime"}));
  EXPECT_TRUE(prompts_.texts.isEmpty());
}

// ---- removal of the device, in each state of the connection

struct RemovalCase {
  const char* name;
  // False starts a silent device, so the removal finds one that is attached but was never
  // identified.
  bool identified;
  bool startPage;
  int pageType;
  // Two values matter besides 0: 84 survives the removal, because the device is expected back, and
  // 1 is cleared to 0.
  int reflashState;
  bool bootMode;
  // expected
  int panel;
  int header;
  // Whether the removal sets status 60 in the USB record; if not, the code and its change flag
  // must both stay 0.
  bool status60;
  QString message;
  bool pageReleased;
  int reflashAfter;
};

class RemovalTest : public CommandLayerTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, GivesTheStatesCodeMessageAndStoppedTimersAndDropsThePendingAction) {
  const RemovalCase& c = GetParam();
  startDevice("Norvel", c.identified ? "" : "silent");
  startTool();
  attach();
  if (c.identified) {
    ASSERT_TRUE(waitForIdentification());
  }
  // A bare object is enough, because here it matters that the key has an entry: without one the
  // panel ends in state 0 instead of 2.
  if (c.startPage) form_->controlsList[Form1::StartPageKey] = new QObject;
  Form1LinkWindow& window = form_->linkWindow;
  usbRecord().pageType = c.pageType;
  // Cleared after identification, which changes the status too, so that whatever is found later
  // comes from the removal.
  usbRecord().statusChanged = 0;
  usbRecord().statusCode = 0;
  // From here on, values are set that differ from what a full removal leaves behind. One that is
  // kept, such as the pending action 4 of a device never identified, is then told apart from one
  // that was cleared.
  usbRecord().pendingStartAction = 4;
  form_->HidFirmwareIsReflashingStateId = c.reflashState;
  form_->FlagReadOrWrite = 3;
  window.devicePageEnabled = false;
  form_->bootModeOn = c.bootMode;
  form_->writeBuffer = QStringList{"PFW:0000"};
  QTimer* operationTimers[] = {&form_->timer2, &form_->timer3, &form_->timer10, &form_->WriteHidTimer,
                               &form_->ClockRefreshTimer};
  for (QTimer* timer : operationTimers) timer->start();
  form_->FlAdditionalMod = 3;  // a follow-up chain on its way
  window.IsAutoCheckFwRequered = false;

  server_->pullCable();
  // The loss takes effect only once a tick of the link notices it, so nothing can be checked right
  // after the cable is pulled.
  ASSERT_TRUE(tickUntil(link(), [&] { return !link().HidConnected(); }));

  EXPECT_EQ(window.usbPanelState, c.panel);
  EXPECT_EQ(window.headerState, c.header);
  EXPECT_FALSE(window.usbLabelConnected);
  EXPECT_EQ(window.usbLabelText, "NOT CONNECTED");
  EXPECT_FALSE(link().Respondtimer.isActive());
  EXPECT_EQ(form_->FlagReadOrWrite, 0);
  EXPECT_EQ(usbRecord().statusChanged, c.status60 ? 1 : 0);
  EXPECT_EQ(usbRecord().statusCode, c.status60 ? 60 : 0);
  // The message does not simply follow status 60: after a boot reset the status is set in silence,
  // and during a restart the reconnect text appears without the status.
  EXPECT_EQ(prompts_.texts, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
  EXPECT_EQ(window.devicePageEnabled, c.pageReleased);
  EXPECT_EQ(form_->HidFirmwareIsReflashingStateId, c.reflashAfter);
  // The transfer's own timers stop with the dropped action whatever the state; the watchdog
  // and the clock refresh stop with the loss of an identified device.
  for (QTimer* timer : {&form_->timer2, &form_->timer3, &form_->WriteHidTimer})
    EXPECT_FALSE(timer->isActive());
  for (QTimer* timer : std::initializer_list<QTimer*>{&form_->timer10, &form_->ClockRefreshTimer})
    EXPECT_EQ(timer->isActive(), !c.identified);
  // The chain's next step went with the device, and the next Sorvi gets its firmware check.
  EXPECT_EQ(form_->FlAdditionalMod, c.identified ? 0 : 3);
  EXPECT_EQ(window.IsAutoCheckFwRequered, c.identified);
  EXPECT_EQ(usbRecord().linkState, c.identified ? LinkLost : LinkNone);
  EXPECT_EQ(usbRecord().pendingStartAction, c.identified ? 0 : 4);
  EXPECT_TRUE(form_->writeBuffer.isEmpty());
  // Boot mode ends only together with status 60. A device never identified keeps it at 1, while
  // the row with the boot reset ends at 0.
  EXPECT_EQ(form_->bootModeOn, c.bootMode && !c.status60 ? 1 : 0);
}

// The rows differ in one or two inputs to show what each decides. Page type 14 against 0 decides
// the header and status 60; state 84 gives panel 3 and the reconnect text; state 1 gives the usual
// loss but leaves the page disabled.
INSTANTIATE_TEST_SUITE_P(
    States, RemovalTest,
    ::testing::Values(
        RemovalCase{"NeverIdentified", false, true, 14, 0, true, 0, 0, false, {}, false, 0},
        RemovalCase{"ModelPage", true, true, 14, 0, false, 2, 2, true, kConnectionLost, true, 0},
        RemovalCase{"ModelPageAfterBootReset", true, true, 14, 0, true, 2, 2, true, {}, true, 0},
        RemovalCase{"ModelPageWhileRestartingWithNewFirmware", true, true, 14, 84, false, 3, 3, false,
                    kReconnecting, false, 84},
        RemovalCase{"ModelPageWhileFlashing", true, true, 14, 1, false, 2, 2, true, kConnectionLost, false, 0},
        RemovalCase{"StartPage", true, true, 0, 0, false, 2, 0, false, {}, true, 0},
        RemovalCase{"StartPageWhileRestartingWithNewFirmware", true, true, 0, 84, false, 3, 0, false,
                    kReconnecting, false, 84},
        RemovalCase{"NoStartPage", true, false, 14, 0, false, 0, 0, false, {}, true, 0}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// ---- one received message on its way to the family parser

class DispatchTest : public CommandLayerTest {
 protected:
  void SetUp() override {
    CommandLayerTest::SetUp();
    startTool();
    // Set by hand, as no device is attached to be identified; it selects the parser registered
    // below.
    usbRecord().deviceType = DeviceMavrel;
    layer().registerFamilyParser(DeviceMavrel, [this](const char* text) {
      // Recorded before the hook runs, so a message whose parsing throws is still in the list.
      parsed << QByteArray(text);
      if (onParse) onParse(text);
    });
    layer().setDiagnosticCheck([this](const char* text, int length) {
      diagnosticLengths << length;
      // True claims the message, and the family parser then does not see it.
      return std::strncmp(text, "taken", 5) == 0;
    });
  }
  QList<QByteArray> parsed;
  QList<int> diagnosticLengths;
  std::function<void(const char*)> onParse;
};

TEST_F(DispatchTest, A2047ByteMessageIsParsedWholeAndA2048ByteOneIsCutByOneAndLogged) {
  form_->HidParserControl(QByteArray(2047, 'a'));
  EXPECT_FALSE(todaysErrorLog().contains("HID Parser: string is too long."));
  form_->HidParserControl(QByteArray(2048, 'b'));
  ASSERT_EQ(parsed.size(), 2);
  EXPECT_EQ(parsed[0].size(), 2047);
  EXPECT_EQ(parsed[1], QByteArray(2047, 'b'));
  EXPECT_TRUE(todaysErrorLog().contains("HID Parser: string is too long."));
  // The check is given one less than the text's length: 2047 gives 2046, and the 2048-byte message
  // is cut to 2047 first and gives the same.
  EXPECT_EQ(diagnosticLengths, (QList<int>{2046, 2046}));
  // What is cut is the head of it: the reply at its end is parsed.
  form_->HidParserControl(QByteArray(3000, 'j') + "reply\r\n");
  ASSERT_EQ(parsed.size(), 3);
  EXPECT_TRUE(parsed[2].endsWith("reply\r\n"));
}

TEST_F(DispatchTest, AMessageTheDiagnosticCheckTakesReachesNoFamilyParser) {
  form_->HidParserControl("taken\r\n");
  form_->HidParserControl("text reply\r\n");
  // Again one less than the lengths of 7 and 12 bytes.
  EXPECT_EQ(diagnosticLengths, (QList<int>{6, 11}));
  EXPECT_EQ(parsed, QList<QByteArray>{"text reply\r\n"});
}

TEST_F(DispatchTest, AReplyArrivingWhileAParserRunsIsDroppedAndAFailingParserFreesTheNext) {
  onParse = [this](const char* text) {
    // Calls the dispatcher from inside a running parser, as a reply arriving in the middle of
    // parsing would.
    if (std::strcmp(text, "first\r\n") == 0) form_->HidParserControl("during\r\n");
    if (std::strcmp(text, "fails\r\n") == 0) throw std::runtime_error("parser failed");
  };
  form_->HidParserControl("first\r\n");
  form_->HidParserControl("fails\r\n");
  form_->HidParserControl("after\r\n");
  // The nested message is missing and not merely late. That "after" is parsed shows the busy mark
  // is released even when a parser throws; the exception is caught and logged, or it would end
  // this test.
  EXPECT_EQ(parsed, (QList<QByteArray>{"first\r\n", "fails\r\n", "after\r\n"}));
  EXPECT_TRUE(todaysErrorLog().contains("parser failed"));
}

TEST_F(DispatchTest, IdentificationDecidesTheParserOfTheSameReplyAndAnUnreadableOneGoesNoFurther) {
  form_->HidParserControl("VORN Vx.1\r\n");
  EXPECT_TRUE(parsed.isEmpty());
  // Not even the diagnostic check saw it: an unreadable version stops the message first, although
  // the device type already has a parser.
  EXPECT_TRUE(diagnosticLengths.isEmpty());
  EXPECT_TRUE(todaysErrorLog().contains("VORN Vx.1"));
  usbRecord().deviceType = DeviceNone;
  form_->HidParserControl("uptime 5\r\n");
  EXPECT_TRUE(parsed.isEmpty());
  form_->HidParserControl("AUDIO V7.10.0\r\n");
  // The type was DeviceNone when this call began, so the reply must first set the type and then be
  // given to the parser of that type.
  EXPECT_EQ(parsed, QList<QByteArray>{"AUDIO V7.10.0\r\n"});
}

}  // namespace

namespace {

// The window's own start-up creates the link over the simulated device the environment names.
TEST_F(CommandLayerTest, TheShownWindowFindsTheSimulatedDeviceItsEnvironmentNames) {
  startDevice("Quarn");
  // Must be set before show(), which creates the link here in place of startHidLink, and is unset
  // afterwards so that later tests do not pick it up.
  qputenv("TUNEWRIGHT_DEVICE_SIM", socket_.toLocal8Bit());
  form_ = std::make_unique<Form1>();
  form_->show();
  qunsetenv("TUNEWRIGHT_DEVICE_SIM");
  ASSERT_TRUE(form_->usbtool);
  ASSERT_TRUE(tickUntil(link(), [&] { return usbRecord().linkState == LinkIdentified; }));
  EXPECT_EQ(usbRecord().deviceType, DeviceNorvel);
  // Quarn shares its device type with Norvel; the variant flag tells them apart, and the page
  // below still shows the name Quarn.
  EXPECT_EQ(usbRecord().variantFlag, 1);
  EXPECT_EQ(form_->linkWindow.usbPanelState, LinkWindow::UsbConnected);
  EXPECT_EQ(&form_->hidCommands(), static_cast<DeviceCommands*>(form_->hidLink()));

  // Once its family has read the firmware, the start page and the header name the device.
  IndicationManagement* page = form_->startPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(tickUntil(link(), [&] { return page->usbDevFw()->text() == usbRecord().firmwareText; }));
  // Two empty texts would also have satisfied the wait above, so the firmware text must be shown
  // to hold something.
  EXPECT_FALSE(QByteArray(usbRecord().firmwareText).isEmpty());
  EXPECT_EQ(page->usbDevName()->text(), "Quarn");
  EXPECT_EQ(form_->linkWindow.headerState, LinkWindow::UsbConnected);
  EXPECT_EQ(page->headerStateWord()->text(), page->usbStateWord()->text());
}

}  // namespace

namespace {

// The USB log window opens once from the status strip and shows what the link says: the status
// texts always, the device's own messages in the advanced view.
TEST_F(CommandLayerTest, TheUsbLogWindowOpensOnceAndShowsTheDevicesMessagesInTheAdvancedView) {
  startDevice("Norvel");
  startTool();
  form_->CommandLOG_Click();
  HidManagerWindow* log = form_->usbLogWindow;
  ASSERT_TRUE(log);
  // Done before attaching, so that the version reply already arrives with the advanced view on.
  log->button4_Click();
  attach();
  ASSERT_TRUE(waitForIdentification());
  form_->PrintHidMsg(QStringLiteral("Read OK"), false);
  form_->CommandLOG_Click();  // the same window, not cleared
  EXPECT_EQ(form_->usbLogWindow, log);
  // The log text is brought up to date by this tick, called here by hand before the text is read.
  log->timer1_Tick();
  const QString text = log->log()->toPlainText();
  EXPECT_TRUE(text.contains(" >> ")) << text.toStdString();
  EXPECT_TRUE(text.contains("NORVEL V1.05.0"));
  EXPECT_TRUE(text.contains(" Read OK"));
  EXPECT_FALSE(text.contains("getvertion"));  // the tool's own commands are not logged
  form_->disposeHidLink();
  // The log window goes with the link, so the local pointer must not be used after this.
  EXPECT_FALSE(form_->usbLogWindow);
}

TEST_F(CommandLayerTest, KeypadRevisionsAreShownOnlyForTheConnectionOnShow) {
  startTool();
  copyToField(form_->record(kRemoteConnection).taskelRevision[3], "2.0");
  form_->SelectedDevicePage = kUsbConnection;
  form_->RenewRevision(kRemoteConnection);
  // The revision is in the record, but the other connection is on show, so the label stays
  // untouched.
  EXPECT_EQ(form_->linkWindow.keypadLabels[3], QString());
  form_->SelectedDevicePage = kRemoteConnection;
  form_->RenewRevision(kRemoteConnection);
  EXPECT_EQ(form_->linkWindow.keypadLabels[3], "Taskel  v2.0");
}

}  // namespace
