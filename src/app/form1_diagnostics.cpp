// The main window's side of the diagnostic service: the object-list request and its time-out,
// the check of every USB message, the routing of answers to the windows, the windows' requests.
#include <algorithm>
#include <cstring>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/names.h"
#include "core/prompts.h"
#include "families/panels/panel_pages.h"
#include "remote/owner_thread.h"
#include "remote/remote_manager.h"
#include "texts/texts.h"

namespace {

// Asks a device for its object list, opens a diagnostic window when the first valid answer
// arrives, and hands answers to the windows that match the page type and connection. USB messages
// pass through CheckHIDForDiagnosticPackets into ParseDiagnosticMsg, and the windows' own commands
// go out through sendDiagnosticCommand. All of them use one DiagnosticChannel, made on first use
// together with the timer that reports an unanswered USB list request.
constexpr int kUsbAnswerTimeoutMs = 7000;
// The window asks again only after the remote manager has given its request up.
constexpr int kRemoteAnswerTimeoutMs = RemoteManager::kRequestTimeoutMs + 1000;
// An answer opens a new window for this page type alone; other types need one that already exists.
constexpr int kDiagnosticWindowPage = DeviceNorvel;

void notConnected() {
  prompts().showMessage(Texts::CoNotSetMsg_str(), Texts::information_str(), Prompts::Icon::Information);
}

}  // namespace

DiagnosticChannel& Form1::diagnosticChannel() {
  // Created once on demand. The timer is wired in the same branch, so its tick is connected a
  // single time however often the channel is fetched.
  if (!diagnosticChannel_) {
    DiagnosticChannel::Hooks hooks;
    hooks.record = [this](int connection) -> ConnectionRecord& { return record(connection); };
    hooks.writeToHid = [this](const QByteArray& bytes) {
      // Exactly 1 from WriteToHid counts as sent; any other value is a failure to the channel.
      return hidCommands().WriteToHid(bytes.constData(), uint32_t(bytes.size())) == 1;
    };
    hooks.hidConnected = [this] { return HidDeviceConnected(); };
    hooks.remoteRequest = [this](int request, const QByteArray& frame) {
      return RemoteDiagnosticRequest(request, frame);
    };
    hooks.printRemote = [this](const QString& text) { PrintRemoteMsg(text, true); };
    diagnosticChannel_ = std::make_unique<DiagnosticChannel>(std::move(hooks));
    timer12.setSingleShot(true);
    timer12.callOnTimeout(this, &Form1::timer12_Tick);
  }
  return *diagnosticChannel_;
}

void Form1::RequestDiagnosticAssocTree() {
  try {
    if (selectedRecord().linkState != LinkIdentified) return notConnected();
    const DiagnosticFrame frame = BuildDiagnosticRequest(DiagRead, kObjectList);
    // A remote request leaves here without starting timer12, which times the USB list request
    // alone.
    if (SelectedDevicePage != kUsbConnection) {
      diagnosticChannel().send(SelectedDevicePage, frame, kRemoteDiagnosticList);
      return;
    }
    if (!CheckHidConnection()) return;
    // The channel must have its key before the list is requested; without it the user gets the
    // same message as for a missing connection.
    if (!diagnosticChannel().keyAvailable(kUsbConnection)) return notConnected();
    // The timer starts only after a successful send, so a failed one does not raise a time-out
    // message 3 seconds later.
    if (diagnosticChannel().send(kUsbConnection, frame, kRemoteDiagnosticList) ==
        DiagnosticChannel::Sent::Ok)
      timer12.start(3000);
  } catch (const std::exception& error) {
    ErrorToFile(error, "RequestDiagnosticAssocTree");
  }
}

bool Form1::CheckHIDForDiagnosticPackets(const char* text, int length) {
  const std::optional<DiagnosticFrame> frame = diagnosticChannel().CheckHIDForDiagnosticPackets(text, length);
  // False leaves the message to the ordinary parsers. True means it was a diagnostic frame, even
  // if its content is refused on decoding.
  if (!frame) return false;
  // Copies frame->length bytes, not the frame's whole storage.
  ParseDiagnosticMsg(QByteArray(reinterpret_cast<const char*>(frame->bytes.data()), qsizetype(frame->length)),
                     kUsbConnection);
  return true;
}

void Form1::ParseDiagnosticMsg(const QByteArray& frame, int connection) {
  // On another thread the call is queued for the window's own thread and ends here. Frame and
  // connection are captured by value because the caller's may be gone by the time it runs.
  if (postToOwnerThread(this, [=, this] { ParseDiagnosticMsg(frame, connection); })) return;
  try {
    if (connection != kUsbConnection && connection != kRemoteConnection) return;
    const std::optional<DiagnosticAnswer> answer = DecodeDiagnosticAnswer(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(frame.constData()), std::size_t(frame.size())));
    if (!answer) return;  // refused whole and logged; nothing shown changes
    const int pageType = record(connection).pageType;
    std::vector<DiagnosticCenter*> windows;
    // Collects plain pointers; DiagnosticList keeps ownership of the windows.
    for (const auto& window : DiagnosticList)
      if (window->DeviceTipas() == pageType && window->ConnectionId() == connection) windows.push_back(window.get());
    if (windows.empty()) {
      if (pageType != kDiagnosticWindowPage) return;
      DiagnosticSession::Hooks hooks;
      hooks.sendRead = [this, connection](uint32_t code) {
        return diagnosticChannel().SendDiagnosticRequest(connection, code);
      };
      // Reads the record when asked, so an open window sees the current link state and not the one
      // it was opened with.
      hooks.linkState = [this, connection] { return int(record(connection).linkState); };
      hooks.openedFromMenu = [this] { return FlOpenDiagWindow == 1; };
      hooks.showFailure = [](const QString& text) {
        prompts().showMessage(text, QStringLiteral("Error"), Prompts::Icon::Error);
      };
      hooks.viewContext.deviceName = [this, connection](const QByteArray& name) {
        return ::ZoneNameUnicode(name, record(connection).textWindowBase);
      };
      hooks.viewContext.peripheralName = [this](const char* key) {
        // The two lists run in parallel: the index of the matching key picks the translated name.
        // An unknown key is returned as its own text.
        for (std::size_t i = 0; i < settings::kWirelessInfo.size(); ++i)
          if (std::strcmp(settings::kWirelessInfo[i].key, key) == 0) return movra.WirelessStr[i];
        return QString::fromLatin1(key);
      };
      // A USB window waits 7000 ms; a remote one waits a second longer than the remote manager's
      // own limit. Without panel pages the last argument is null.
      DiagnosticList.push_back(std::make_unique<DiagnosticCenter>(
          pageType, connection, connection == kUsbConnection ? kUsbAnswerTimeoutMs : kRemoteAnswerTimeoutMs,
          std::move(hooks), [this, connection](const DiagnosticFrame& request) {
            sendDiagnosticCommand(connection, request);
          },
          panelPages ? panelPages->tabControl9() : nullptr));
      // Adds the new window to the recipients, so the answer that caused it to open is also the
      // first it parses.
      windows.push_back(DiagnosticList.back().get());
    }
    // Stopped only once an answer has been decoded and has a window to go to.
    timer12.stop();
    for (DiagnosticCenter* window : windows) window->DiagnosticParser(*answer);
  } catch (const std::exception& error) {
    ErrorToFile(error, "ParseDiagnosticMsg");
  }
}

void Form1::sendDiagnosticCommand(int connection, const DiagnosticFrame& frame) {
  // The HID check concerns the cable alone, so a remote command skips it. A USB command is not
  // sent when the check fails.
  if (connection != kUsbConnection) {
    diagnosticChannel().send(connection, frame, kRemoteDiagnosticMethod);
    return;
  }
  if (CheckHidConnection()) diagnosticChannel().send(connection, frame, kRemoteDiagnosticMethod);
}

void Form1::ShowDiagnosticWindow() {
  const int pageType = selectedRecord().pageType;
  // Also hides the windows that do not match, so switching connection or page never leaves another
  // device's window in view.
  for (const auto& window : DiagnosticList)
    window->setVisible(window->DeviceTipas() == pageType && window->ConnectionId() == SelectedDevicePage);
}

void Form1::RefreshDiagnostic() {
  const int pageType = selectedRecord().pageType;
  const bool open = std::any_of(DiagnosticList.begin(), DiagnosticList.end(), [&](const auto& window) {
    return window->DeviceTipas() == pageType && window->ConnectionId() == SelectedDevicePage;
  });
  // Without a window for this page and connection, no request is sent and the flag keeps its
  // value.
  if (!open) return;
  RequestDiagnosticAssocTree();
  // Cleared after the request; windows read this flag through their openedFromMenu hook.
  FlOpenDiagWindow = 0;
}

// Reached when no usable answer stopped the timer within its 3 seconds; the request is not
// repeated here.
void Form1::timer12_Tick() {
  timer12.stop();
  prompts().showMessage(Texts::FailedReadWriteData(), QStringLiteral("Error"), Prompts::Icon::Error);
}
