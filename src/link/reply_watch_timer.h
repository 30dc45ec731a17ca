#pragma once

#include <QTimer>

// timer10, the USB link's one reply watchdog, which the follow-up chains carry as well. Whoever
// starts it records what it waits for, so that a reply nobody asked for (a PIN notice, a Tessel
// ID, a login answer) cannot end a chain or another request's watch: a handler stops the timer
// only for its own waiter, or when nobody waits.
class ReplyWatchTimer : public QTimer {
 public:
  enum class Waiter {
    None,
    Chain,        // a follow-up chain (FlAdditionalMod not 0)
    Command,      // the reply of a command the window sent (a PIN, a page command)
    Operation,    // a device operation's reply: a log, image or user database read, a clear
    Lan,          // a step of the LAN module's refresh
    ServiceMode,  // the answer to a service-mode change
    Clock,        // the Zelko's answer to a clock setting
  };

  // Starts (or restarts) the watch for `who`.
  void arm(Waiter who, int milliseconds);
  // Stops the watch when `who` is the one waiting, or when nobody waits; true when the timer is
  // idle afterwards.
  bool stop(Waiter who);
  // Ends whatever waits: its tick, a lost link.
  void end();

  Waiter waiter() const { return isActive() ? waiter_ : Waiter::None; }
  bool idle() const { return !isActive(); }

 private:
  Waiter waiter_ = Waiter::None;
};
