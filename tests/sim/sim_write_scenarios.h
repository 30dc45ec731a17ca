#pragma once

#include <QStringList>

namespace sim {

// Scenarios of the write that try who may run the tool's pending action (Options::scenario).
inline constexpr char kLoginForLines[] = "login-for-lines";  // the dump needs no login, every
                                                             // write line without one is refused
inline constexpr char kLoginAgainMidWrite[] = "login-again-mid-write";  // after line 20 the device
                                                             // forgets the login and the lines
inline constexpr char kStrayLoginOk[] = "stray-login-ok";    // "cfgpsw:ok" unasked after line 20
inline constexpr char kStrayBusyAnswer[] = "stray-busy-answer";  // "getgprscfgstatus:1" after line 20
inline constexpr char kLateBusyAnswer[] = "late-busy-answer";    // the busy check answered only
                                                                 // after 20 further write lines

// The line of a write after which these devices misbehave.
inline constexpr int kMisbehaveAfterLine = 20;

QStringList writeScenarioNames();

}  // namespace sim
