/*
 * Sends the commands of the panel page's buttons and arms timer10 to watch for the reply. A device
 * that is not identified gets a message instead of a command, and the watch starts only after a
 * successful send.
 */
#include "families/panels/panel_commands.h"

#include "core/prompts.h"

namespace {
constexpr int kReadLogAction = HidAction::ReadLog;
constexpr int kClearLogAction = HidAction::ClearLog;
}  // namespace

bool PanelPageCommands::linked() {
  if (link_.usb().linkState == LinkIdentified) return true;
  prompts().showMessage(
      host_.text("CoNotSetMsg_str", "Comunication with Board Not Set! Check connection."),
      host_.text("information_str", "Information"), Prompts::Icon::Information);
  return false;
}

void PanelPageCommands::sendWithWatchdog(const QByteArray& command, int action, int watchdogMs) {
  // A failed send returns before anything is changed, so the state of an operation already under
  // way is kept.
  if (!link_.send(command)) return;
  link_.state().FlagReadOrWrite = action;
  timers_.FlAdditionalMod = 0;
  link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, watchdogMs);
}

void PanelPageCommands::button103_Click() {
  if (linked()) sendWithWatchdog(QByteArrayLiteral("ropen:system.log\r"), kReadLogAction, kLogWatchdogMs);
}

void PanelPageCommands::button118_Click() {
  if (linked()) sendWithWatchdog(QByteArrayLiteral("clearsystemlog\r"), kClearLogAction, kLogWatchdogMs);
}

void PanelPageCommands::button6_Click() {
  if (!linked()) return;
  // Unlike the log commands, this clears the step even when the send fails, and it leaves
  // FlagReadOrWrite alone.
  timers_.FlAdditionalMod = 0;
  if (link_.send(QByteArrayLiteral("getsivetstatus\r"))) link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Lan, kLanWatchdogMs);
}
