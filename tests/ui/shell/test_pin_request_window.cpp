// The SIM PIN window: what each mode shows, what its button sends, and when closing it frees the
// request.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "support/recording_prompts.h"
#include "ui/shell/pin_request.h"

namespace {

// Both lambdas hold this, so a recorder must stay in place until its window has sent its last
// signal.
struct PinWindowEvents {
  explicit PinWindowEvents(PinRequest& window) {
    QObject::connect(&window, &PinRequest::SendHidMsg, [this](const QString& text) { sent << text; });
    QObject::connect(&window, &PinRequest::CloseWindow, [this] { ++closed; });
  }
  QStringList sent;
  int closed = 0;
};

// The window has no parent and comes back as a raw pointer. It may be gone once closed, so tests
// that look at it afterwards keep it in a QPointer.
PinRequest* openWindow(PinWindowMode mode) {
  auto* window = new PinRequest(QStringLiteral("message"), mode, QStringLiteral("Enter"),
                                QStringLiteral("[USB CONNECTION] System Request"), QStringLiteral("PIN code"));
  window->show();
  return window;
}

TEST(PinRequestWindow, EachModeShowsItsBoxAndPicture) {
  const struct {
    PinWindowMode mode;
    bool box;
    bool secondPicture;
  } cases[] = {{PinWindowMode::Request, true, false},
               {PinWindowMode::WrongPin, true, false},
               {PinWindowMode::SimLocked, false, false},
               {PinWindowMode::Accepted, false, true}};
  for (const auto& c : cases) {
    QPointer<PinRequest> window = openWindow(c.mode);
    EXPECT_EQ(window->pinBox()->isVisible(), c.box) << int(c.mode);
    // Checked in every mode, even where the box is hidden.
    EXPECT_EQ(window->pinBox()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window->secondPicture()->isVisible(), c.secondPicture) << int(c.mode);
    EXPECT_EQ(window->firstPicture()->isVisible(), !c.secondPicture) << int(c.mode);
    EXPECT_EQ(window->windowTitle(), "[USB CONNECTION] System Request");
    window->close();
    // Whether closing deletes the window or just hides it is left open; either passes.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
  }
}

TEST(PinRequestWindow, SendsADigitPinAndClosesWithoutFreeingTheRequest) {
  RecordingPrompts shown;
  QPointer<PinRequest> window = openWindow(PinWindowMode::Request);
  PinWindowEvents events(*window);
  window->button_Click();  // nothing typed
  EXPECT_EQ(shown.texts, QStringList{"Can not proceed: PIN code is not provided."});
  EXPECT_EQ(shown.captions.value(0), "Warning");
  // The semicolon is a telling choice: it follows the PIN in the message sent, as in
  // "EnterPin:1234;", so one inside the PIN would end it early.
  window->pinBox()->setText(QStringLiteral("12;4"));
  window->button_Click();
  EXPECT_EQ(shown.texts.value(1), "A PIN code may hold digits only.");
  EXPECT_TRUE(events.sent.isEmpty());
  // After either refusal the window stays open for another try.
  EXPECT_TRUE(window->isVisible());

  window->pinBox()->setText(QStringLiteral("1234"));
  window->button_Click();
  EXPECT_EQ(events.sent, QStringList{"EnterPin:1234;\r"});
  // The window closes here because the PIN was sent, so CloseWindow must stay silent; it is kept
  // for a window closed without an answer.
  EXPECT_EQ(events.closed, 0);
  EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST(PinRequestWindow, ClosingAnEntryWindowUnsentFreesTheRequestAndANoticeFreesNothing) {
  const struct {
    PinWindowMode mode;
    int closed;
  } cases[] = {{PinWindowMode::Request, 1}, {PinWindowMode::WrongPin, 1},
               {PinWindowMode::SimLocked, 0}, {PinWindowMode::Accepted, 0}};
  for (const auto& c : cases) {
    // A raw pointer is enough here, as the window is not touched again after close().
    PinRequest* window = openWindow(c.mode);
    PinWindowEvents events(*window);
    window->close();
    EXPECT_EQ(events.closed, c.closed) << int(c.mode);
    EXPECT_TRUE(events.sent.isEmpty());
  }
  // A notice's button only closes it.
  QPointer<PinRequest> notice = openWindow(PinWindowMode::Accepted);
  PinWindowEvents events(*notice);
  notice->button_Click();
  // The same button that sends a PIN in the entry modes must send nothing from a notice.
  EXPECT_TRUE(events.sent.isEmpty());
  EXPECT_TRUE(notice.isNull() || !notice->isVisible());
}

}  // namespace
