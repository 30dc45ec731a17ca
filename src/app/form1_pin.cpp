// The window's side of the SIM PIN request: the families hand every USB reply to the parser, and
// the PIN windows it asks for are opened here, modeless, sending through the USB link.
#include "app/form1.h"
#include "ui/shell/pin_request.h"

class Form1::PinSide final : public PinRequestHost {
 public:
  explicit PinSide(Form1& window) : window_(window) {}

  void openPinWindow(const PinWindowRequest& request) override {
    auto* pinWindow =
        new PinRequest(request.message, request.mode, request.button, request.title, request.label, &window_);
    QObject::connect(pinWindow, &PinRequest::SendHidMsg, &window_,
                     [this](const QString& text) { window_.SendMsgToDevice(text); });
    QObject::connect(pinWindow, &PinRequest::CloseWindow, &window_, [this] { window_.PinRequestWindowClosed(); });
    pinWindow->show();
  }
  void stopReplyWatchdog() override { window_.timer10.stop(ReplyWatchTimer::Waiter::Command); }

 private:
  Form1& window_;
};

void Form1::preparePinRequests() {
  if (pinRequests) return;
  pinSide = std::make_shared<PinSide>(*this);
  pinRequests = std::make_unique<SimPinRequests>(linkWindow.IsPinRequestOpened, *pinSide);
  subParsers.ParsePinRequests = [this](const char* text, int connection) {
    if (connection == kUsbConnection) ParsePinRequests(text);
  };
}

void Form1::ParsePinRequests(const char* receivedPacket) { pinRequests->ParsePinRequests(receivedPacket); }
