// The window's side of the shared reply parsers: the USB families hand every reply to the slots
// filled here, and the remote link's events reach the same parsers with connection 1.
#include "app/form1.h"
#include "core/prompts.h"
#include "families/kit/tab_path.h"
#include "families/panels/panel_pages.h"
#include "link/hid_control.h"
#include "link/identification.h"
#include "remote/remote_manager.h"
#include "remote/remote_parser.h"
#include "remote/remote_requests.h"
#include "wizard/quick_start_guide.h"

// Builds the handler object that serves both connections and fills the USB parser slots with it.
// familyLink and followUps must already exist, since they are dereferenced here. Call it once: a
// second call would connect the timer again, and each timeout would then run the tick twice.
void Form1::prepareSharedReplies() {
  sharedReplies = std::make_unique<SharedReplyHandlers>(
      *familyLink, *followUps, FlAdditionalMod,
      SharedReplyHandlers::Host{[this](bool enabled) { linkWindow.DevicePageStatus(enabled); },
                                [this](const char* name, const char* english) {
                                  return linkWindow.text(name, QString::fromUtf8(english));
                                },
                                [this](int connection) { showLiveValues(connection); },
                                &FlagReadOrWriteRemote,
                                [this] {
                                  // Without a remote manager the request is dropped and no message
                                  // is printed.
                                  if (RemoteManager* manager = remoteManager()) {
                                    PrintRemoteMsg(QStringLiteral("Requesting peripheral devices info..."), false);
                                    manager->SendMessageToRemote(RemoteRequest::Peripherals);
                                  }
                                }});
  SharedReplyHandlers& handlers = *sharedReplies;
  // The slots capture the handler object itself, not the unique_ptr that owns it, so they can be
  // used only while sharedReplies keeps this very object. Code that replaces it must fill the
  // slots again.
  subParsers.ParseNstPacket = [&handlers](const char* text, int c) { handlers.ParseNstPacket(text, c); };
  subParsers.ParseTesselId = [&handlers](const char* text, int c) { handlers.ParseTesselId(text, c); };
  subParsers.ParseTemperatureInfo = [&handlers](const char* text, int c) { handlers.ParseTemperatureInfo(text, c); };
  subParsers.ParseServiceModeState = [&handlers](const char* text, int c) { handlers.ParseServiceModeState(text, c); };
  subParsers.ParseSivetSettings = [&handlers](const char* text, int c) { handlers.ParseSivetSettings(text, c); };
  subParsers.ParsePolledReply = [&handlers](const char* text, int c) { handlers.ParsePolledReply(text, c); };
  AutoRequestTimer.callOnTimeout(this, &Form1::AutoRequestTimer_Tick);
}

// The remote parser may raise its events on the link's own thread: with the window as the
// receiver they are queued to the UI thread, where the pages may be touched.
void Form1::connectRemoteSharedReplies(RemoteParser& parser) {
  using Parse = void (SharedReplyHandlers::*)(const char*, int);
  // Turns a handler method into a slot. sharedReplies is tested when the event is delivered, not
  // when it is connected, because a queued event can arrive while there are no handlers. The text
  // pointer is good only for the length of the call.
  const auto to = [this](Parse parse) {
    return [this, parse](const QByteArray& reply, int connection) {
      if (sharedReplies) (sharedReplies.get()->*parse)(reply.constData(), connection);
    };
  };
  connect(&parser, &RemoteParser::ParseRemoteTesselId, this, to(&SharedReplyHandlers::ParseTesselId));
  connect(&parser, &RemoteParser::ParseServiceModeState, this, to(&SharedReplyHandlers::ParseServiceModeState));
  connect(&parser, &RemoteParser::ParseTemperature, this, to(&SharedReplyHandlers::ParseTemperatureInfo));
  connect(&parser, &RemoteParser::ParseSivetInfo, this, to(&SharedReplyHandlers::ParseSivetSettings));
}

// ---- the live-status tabs

void Form1::connectLiveTabs() {
  // The tabs are created once, so their signal is connected inside this check. The two page sets
  // below can be met again on a later call, where the unique connection keeps one click from
  // running its slot twice.
  if (!unitLiveTabs) {
    unitLiveTabs = std::make_unique<UnitLiveTabs>();
    connect(unitLiveTabs.get(), &UnitLiveTabs::serviceModeClicked, this, &Form1::serviceModeButton_Click);
  }
  if (panelPages)
    connect(panelPages, &PanelPageSet::serviceModeClicked, this, &Form1::serviceModeButton_Click, Qt::UniqueConnection);
  if (communicatorPages)
    connect(communicatorPages, &CommunicatorPageSet::refreshLan, this, &Form1::button6_Click, Qt::UniqueConnection);
}

// Every page set shows the values of the connection on screen; the other connection's values
// wait until it is shown.
void Form1::showLiveValues(int connection) {
  // ShowModelPage calls this again for the connection it puts on screen, which is when values held
  // back here reach the pages.
  if (connection != SelectedDevicePage || !sharedReplies) return;
  const LiveValues& values = sharedReplies->values(connection);
  if (panelPages) panelPages->showLive(values);
  if (unitLiveTabs) unitLiveTabs->showLive(values);
  if (communicatorPages) communicatorPages->showLive(values);
}

// The service-mode button asks the USB device to switch; the remote link has no request for it.
void Form1::serviceModeButton_Click() {
  if (SelectedDevicePage != kUsbConnection) {
    prompts().showMessage(Texts::notAvailableForGPRS_str(), Texts::information_str(), Prompts::Icon::Information);
    return;
  }
  // Asks for the opposite of the mode last held for USB: with serviceMode true it requests false.
  // The message appears when the request is not taken.
  if (!sharedReplies->requestServiceMode(!sharedReplies->values(kUsbConnection).serviceMode))
    prompts().showMessage(Texts::CoNotSetMsg_str(), Texts::information_str(), Prompts::Icon::Information);
}

// ---- polling of the shown page

PollingView Form1::pollingView() {
  // Gathers a snapshot, so that choosePollingRequest decides from plain values. The device fields
  // come from the USB record even while the remote page is shown; SelectedDevicePage tells the two
  // cases apart.
  const ConnectionRecord& usb = record(kUsbConnection);
  PollingView view;
  view.configLockTimedOut = usb.configLockTimedOut != 0;
  // DevicePageStatus sets isMovraActive to 0 while an operation locks the window and back to 1 on
  // release.
  view.windowReleased = isMovraActive != 0;
  view.SelectedDevicePage = SelectedDevicePage;
  view.usbConnected = usbtool && usbtool->HidConnected();
  view.linkState = usb.linkState;
  view.deviceType = usb.deviceType;
  view.layoutIndex = usb.layoutIndex;
  view.wirelessRows = sharedReplies->values(kUsbConnection).wirelessZones;
  // The path keeps its default while the remote connection is shown, because the tab on screen
  // then says nothing about the USB device.
  if (const FamilyPageOps* ops = familyPages.find(usb.deviceType); ops && ops->pageSet && SelectedDevicePage == kUsbConnection)
    view.shownPath = shownTabPath(ops->pageSet());
  view.wizardOpen = usb.wizardOpen != 0;
  if (const QuickStartGuide* guide = quickStartGuide()) {
    view.guideExists = true;
    view.guideNeedsWireless = guide->IsRFInfoRequired();
    view.guideNeedsExtension = guide->IsExtInfoRequired();
  }
  // Norvel has its management tab among the panel pages, Sorvi among the unit tabs. For other
  // types the flag keeps its default.
  if (usb.deviceType == DeviceNorvel && panelPages)
    view.serviceModeVisible = panelPages->management().serviceModeGroupVisible();
  else if (usb.deviceType == DeviceSorvi && unitLiveTabs)
    view.serviceModeVisible = unitLiveTabs->management().serviceModeGroupVisible();
  return view;
}

void Form1::AutoRequestTimer_Tick() {
  const PollingTick tick = choosePollingRequest(pollingView());
  if (tick.stopTimer) {
    AutoRequestTimer.stop();
    return;
  }
  // The permission is applied before the request and does not depend on it: a tick may change it
  // and send nothing.
  if (tick.wirelessPermission)
    if (RFManagement* manager = RFlist.find(record(kUsbConnection).deviceType, kUsbConnection))
      manager->setRFrequestEnabled(*tick.wirelessPermission);
  bool sent = false;
  // The keypad query goes before a text request. It counts as sent once called, while a text
  // request counts only when WriteToHid returns 1.
  if (tick.keypads) {
    ubrin_tikrinimas();
    sent = true;
  } else if (!tick.request.isEmpty()) {
    sent = hidCommands().WriteToHid(tick.request) == 1;
  }
  // Reported only after a send, so a refused write is not taken for a polling request under way.
  if (sent) sharedReplies->pollingRequestSent();
}
