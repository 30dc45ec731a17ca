// The write scenarios: a device that asks for the login in the middle of a write, and go-aheads
// that come when nothing waits for them.
//
//   "login-for-lines"        "getdatadump\r" is answered without a login; a "PFW:" line without
//                            the login gets the login refusal and is not kept.
//   "login-again-mid-write"  after the 20th line of a write the device forgets the login and its
//                            pending image, which starts again from zeros: a byte the tool does not
//                            send again stays 0 and shows in the committed image. Every line gets
//                            the login refusal until a "cfgpsw:" login is accepted.
//   "stray-login-ok"         after the 20th line "cfgpsw:ok\r\n", asked by nobody.
//   "stray-busy-answer"      after the 20th line "getgprscfgstatus:1\r\n", asked by nobody.
//   "late-busy-answer"       "getgprscfgstatus\r" gets no answer at once; "getgprscfgstatus:1\r\n"
//                            follows the 20th write line after it.
// Options::scenarioTimes counts the occurrences as for the other scenarios.
#include "device_logic.h"
#include "sim_write_scenarios.h"

namespace sim {

QStringList writeScenarioNames() {
  return {kLoginForLines, kLoginAgainMidWrite, kStrayLoginOk, kStrayBusyAnswer, kLateBusyAnswer};
}

std::optional<DeviceLogic::Outcome> DeviceLogic::writeScenario(const QByteArray& command) {
  if (command == "getdatadump" && scenarioIs(kLoginForLines)) return dump();
  if (command.startsWith("cfgpsw:") && loginLost_) {
    Outcome outcome = login(command.mid(7));
    if (outcome.replies.value(0).startsWith("cfgpsw:ok")) loginLost_ = false;
    return outcome;
  }
  if (command == "getgprscfgstatus" && scenarioIs(kLateBusyAnswer) && faultNow()) {
    linesToLateBusyAnswer_ = kMisbehaveAfterLine;
    return Outcome{};
  }
  if (!command.startsWith("PFW:")) return std::nullopt;
  if (loginLost_ || (scenarioIs(kLoginForLines) && !loggedIn_)) return Outcome{{loginRefusal()}};
  Outcome outcome = writeLine(command.mid(4));
  if (linesToLateBusyAnswer_ > 0 && --linesToLateBusyAnswer_ == 0)
    outcome.replies << "getgprscfgstatus:1\r\n";
  if (pendingLines_ != kMisbehaveAfterLine) return outcome;
  if (scenarioIs(kStrayLoginOk) && faultNow()) outcome.replies << "cfgpsw:ok\r\n";
  if (scenarioIs(kStrayBusyAnswer) && faultNow()) outcome.replies << "getgprscfgstatus:1\r\n";
  if (scenarioIs(kLoginAgainMidWrite) && faultNow()) forgetLoginAndLines();
  return outcome;
}

void DeviceLogic::forgetLoginAndLines() {
  loggedIn_ = false;
  loginLost_ = true;
  clearPendingWrite();
  // Every byte counts as written: what the tool leaves out is committed as the zero it is now.
  pendingWritten_.fill(true);
}

}  // namespace sim
