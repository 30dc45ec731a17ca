/*
 * arm and end set waiter and timer together, so stop can spare a watch that belongs to another
 * request.
 */
#include "link/reply_watch_timer.h"

void ReplyWatchTimer::arm(Waiter who, int milliseconds) {
  waiter_ = who;
  QTimer::start(milliseconds);
}

bool ReplyWatchTimer::stop(Waiter who) {
  // Asks waiter() and not waiter_, because a single-shot timer that has fired leaves the old
  // waiter recorded though nobody waits.
  if (waiter() != Waiter::None && waiter() != who) return false;
  end();
  return true;
}

void ReplyWatchTimer::end() {
  waiter_ = Waiter::None;
  QTimer::stop();
}
