/*
 * Turns the PIN replies found in a received text into PIN windows, and the PIN a user types into
 * the command that answers them. ParsePinRequests tests the text for each reply in turn. One int,
 * held by reference and so shared with its owner, remembers what was last shown, so a repeated PIN
 * request or lock notice does not open its window twice. Replies that answer a PIN command stop
 * the reply watchdog before anything is shown.
 */
#include "link/pin_request.h"

#include <cstring>

namespace {
QString title(const char* word) { return QStringLiteral("[USB CONNECTION] ") + QLatin1String(word); }
}  // namespace

void SimPinRequests::ParsePinRequests(const char* receivedPacket) {
  if (!receivedPacket) return;
  const auto holds = [receivedPacket](const char* word) { return std::strstr(receivedPacket, word); };
  // Only state 1 blocks this window, so a request that comes after the SIM-locked notice (state 2)
  // opens it again.
  if (holds("SIM_PIN_ENTER") && IsPinRequestOpened_ != PinWindowOpen) {
    IsPinRequestOpened_ = PinWindowOpen;
    host_.openPinWindow({PinWindowMode::Request,
                         QStringLiteral("System has detected that the inserted SIM card is with enabled PIN "
                                        "code request. It is necessary to disable PIN code request on the "
                                        "SIM card to ensure that it will operate correctly."),
                         QStringLiteral("Enter"), title("System Request"), QStringLiteral("PIN code")});
  }
  // The state is left alone here: if it was 1, a repeated SIM_PIN_ENTER still opens no second
  // entry window.
  if (holds("WrongPin")) {
    host_.stopReplyWatchdog();
    host_.openPinWindow({PinWindowMode::WrongPin,
                         QStringLiteral("Provided PIN code is incorrect. Please try again."),
                         QStringLiteral("Enter"), title("System Notification"), QStringLiteral("PIN code")});
  }
  if (holds("EnterPin:OK")) {
    host_.stopReplyWatchdog();
    IsPinRequestOpened_ = PinNotAsked;
    host_.openPinWindow({PinWindowMode::Accepted,
                         QStringLiteral("PIN code request on the SIM card has been disabled successfully"),
                         QStringLiteral("OK"), title("System Notification"), QString()});
  }
  if (holds("ENTER_PUK")) {
    host_.stopReplyWatchdog();
    if (IsPinRequestOpened_ != SimLockedShown) {
      IsPinRequestOpened_ = SimLockedShown;
      host_.openPinWindow({PinWindowMode::SimLocked,
                           QStringLiteral("SIM card has been locked because of too many incorrect PIN codes. "
                                          "Please remove SIM card from the system and unlock it with Your "
                                          "mobile phone."),
                           QStringLiteral("OK"), title("System Notification"), QString()});
    }
  }
}

QByteArray pinCommand(const QString& pin) {
  if (pin.isEmpty()) return {};
  // "1234" becomes "EnterPin:1234;\r", while "12;4" gives an empty array. Only ASCII digits get
  // through, so the Latin-1 conversion below cannot lose a character.
  for (const QChar c : pin)
    if (c < u'0' || c > u'9') return {};
  return "EnterPin:" + pin.toLatin1() + ";\r";
}
