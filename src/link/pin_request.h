#pragma once

#include <QByteArray>
#include <QString>

// A SIM card that still asks for its PIN says so in the replies of a GSM device. The parser
// keeps the one PIN state of the USB connection and asks the window for the PIN windows; the
// window sends the PIN the user types.

// The four windows and how each shows (the PIN box, which picture, where the message sits).
enum class PinWindowMode { Request = 0, WrongPin = 1, SimLocked = 2, Accepted = 3 };

// `IsPinRequestOpened`: 0 no PIN window pending, 1 the entry window is open, 2 the SIM-locked
// notice was shown.
enum PinRequestState { PinNotAsked = 0, PinWindowOpen = 1, SimLockedShown = 2 };

struct PinWindowRequest {
  PinWindowMode mode;
  QString message;
  QString button;
  QString title;  // "[USB CONNECTION] " and the word of the window
  QString label;  // the PIN box's label; empty where there is no box
};

class PinRequestHost {
 public:
  virtual ~PinRequestHost() = default;
  // Opens a modeless window owned by the main window. The request and wrong-PIN windows send
  // the PIN; closed without one they free the request (PinRequestWindowClosed).
  virtual void openPinWindow(const PinWindowRequest& request) = 0;
  // timer10, the reply watchdog of the PIN command.
  virtual void stopReplyWatchdog() = 0;
};

class SimPinRequests {
 public:
  SimPinRequests(int& IsPinRequestOpened, PinRequestHost& host)
      : IsPinRequestOpened_(IsPinRequestOpened), host_(host) {}

  // Each of the four replies is looked for anywhere in the text, in this order, and each found
  // one acts: "SIM_PIN_ENTER", "WrongPin", "EnterPin:OK", "ENTER_PUK".
  void ParsePinRequests(const char* receivedPacket);

 private:
  int& IsPinRequestOpened_;
  PinRequestHost& host_;
};

// "EnterPin:<pin>;\r" for what the user typed; empty when it is not all digits, since anything
// else (";", a line end) would change the command.
QByteArray pinCommand(const QString& pin);
