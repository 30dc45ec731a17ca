// A device whose SIM card asks for its PIN, through the window's real link: the entry window,
// a wrong PIN asked again, the accepted PIN.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "support/window_sim_fixture.h"
#include "ui/shell/pin_request.h"

namespace {

class PinSimTest : public WindowSimTest {
 protected:
  // The newest PIN window of a mode, once it is there.
  PinRequest* pinWindow(PinWindowMode mode) {
    PinRequest* found = nullptr;
    waitFor([&] {
      for (PinRequest* pin : window->findChildren<PinRequest*>())
        if (pin->modeId() == mode && pin->isVisible()) found = pin;
      return found != nullptr;
    });
    return found;
  }
  void answer(PinRequest* pin, const char* text) {
    pin->pinBox()->setText(QString::fromLatin1(text));
    pin->button_Click();
  }
};

TEST_F(PinSimTest, TheSimPinIsAskedForAskedAgainWhenWrongAndAcceptedWhenRight) {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.scenario = QStringLiteral("sim-pin");
  options.simPin = QStringLiteral("2468");
  attach(options);

  PinRequest* entry = pinWindow(PinWindowMode::Request);
  ASSERT_TRUE(entry);
  EXPECT_EQ(window->linkWindow.IsPinRequestOpened, PinWindowOpen);
  answer(entry, "1357");
  PinRequest* again = pinWindow(PinWindowMode::WrongPin);
  ASSERT_TRUE(again);
  EXPECT_EQ(commandCount(QStringLiteral("EnterPin:1357;")), 1);
  answer(again, "2468");
  ASSERT_TRUE(pinWindow(PinWindowMode::Accepted));
  EXPECT_EQ(commandCount(QStringLiteral("EnterPin:2468;")), 1);
  EXPECT_EQ(window->linkWindow.IsPinRequestOpened, PinNotAsked);
  // The answer ended the PIN's own watch; the read's follow-up chain, if still running, goes on.
  EXPECT_NE(window->timer10.waiter(), ReplyWatchTimer::Waiter::Command);
}

}  // namespace
