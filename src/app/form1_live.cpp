// The window's side of the shared reply parsers: the USB families hand every reply to the slots
// filled here, and the remote link's events reach the same parsers with connection 1.
#include "app/form1.h"
#include "families/kit/tab_path.h"
#include "link/hid_control.h"
#include "remote/remote_parser.h"

void Form1::prepareSharedReplies() {
  sharedReplies = std::make_unique<SharedReplyHandlers>(
      *familyLink, *followUps, FlAdditionalMod,
      SharedReplyHandlers::Host{[this](bool enabled) { linkWindow.DevicePageStatus(enabled); },
                                [this](const char* name, const char* english) {
                                  return linkWindow.text(name, QString::fromUtf8(english));
                                },
                                {}});
  SharedReplyHandlers& handlers = *sharedReplies;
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

// ---- polling of the shown page

PollingView Form1::pollingView() {
  const ConnectionRecord& usb = record(kUsbConnection);
  PollingView view;
  view.configLockTimedOut = usb.configLockTimedOut != 0;
  view.windowReleased = isMovraActive != 0;
  view.SelectedDevicePage = SelectedDevicePage;
  view.usbConnected = usbtool && usbtool->HidConnected();
  view.linkState = usb.linkState;
  view.deviceType = usb.deviceType;
  view.layoutIndex = usb.layoutIndex;
  view.wirelessRows = sharedReplies->values(kUsbConnection).wirelessZones;
  if (const FamilyPageOps* ops = familyPages.find(usb.deviceType); ops && ops->pageSet && SelectedDevicePage == kUsbConnection)
    view.shownPath = shownTabPath(ops->pageSet());
  return view;
}

void Form1::AutoRequestTimer_Tick() {
  const PollingTick tick = choosePollingRequest(pollingView());
  if (tick.stopTimer) {
    AutoRequestTimer.stop();
    return;
  }
  if (tick.wirelessPermission)
    if (RFManagement* manager = RFlist.find(record(kUsbConnection).deviceType, kUsbConnection))
      manager->setRFrequestEnabled(*tick.wirelessPermission);
  bool sent = false;
  if (tick.keypads) {
    ubrin_tikrinimas();
    sent = true;
  } else if (!tick.request.isEmpty()) {
    sent = hidCommands().WriteToHid(tick.request) == 1;
  }
  if (sent) sharedReplies->pollingRequestSent();
}
