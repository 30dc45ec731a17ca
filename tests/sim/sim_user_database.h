#pragma once

// The controllers' user database as the device keeps it: N slots of 52-byte records, read with
// "ropen:<password>,telnum.dbm", written slot by slot with "dwrite:" once "writeparam:" allowed
// it, each write checked against the CRC-8 of the slot's stored bytes 0..47 and refused with the
// slot's current content when the tool's belief is out of date. Written from the protocol's
// description; it uses none of the tool's code.
//
//   "ropen:<pw>,telnum.dbm\r" -> "FILEInfo->rfilesize:<N*52>,used:<u>,recsize:52\r\n", then for
//                            every used slot in order four "rfn:<slot>:<offset>:<hex>\r\n" pieces
//                            (16, 16, 16 and 4 bytes); a slot is used once it holds anything
//                            but the empty record. A wrong password: "ropen:wrong psw\r\n".
//   "writeparam:<n>,<pw>\r"  -> n 0: every slot emptied, "writeparam:delete\r\n"; otherwise
//                            "writeparam:ok\r\n" and writes are allowed until the cable goes.
//                            A wrong password: "writeparam:wrong psw\r\n".
//   "dwrite:<slot>:<crc>:<hex>\r" -> without the write allowed "dwrite:pass\r\n"; a slot past N
//                            "dwrite:error:idx\r\n"; a crc other than the stored bytes' CRC-8
//                            "dwrite:error:crc\r\n" and the slot's content as "rfc:" pieces;
//                            otherwise the first 52 bytes are stored, "dwrite:ok:<slot>\r\n".
// A slot never written holds the empty record (zeros, output 1, bytes 36..47 FF).

#include "sim_options.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace sim {

// Scenarios of the user database (Options::scenario; Options::scenarioTimes counts them).
inline constexpr char kUserDbBusy[] = "dwrite-busy";             // "dwrite:busy"
inline constexpr char kUserDbPass[] = "dwrite-pass";             // "dwrite:pass", the allowance gone
inline constexpr char kUserDbErrorBare[] = "dwrite-error-bare";  // "dwrite:error" with no reason
inline constexpr char kUserDbErrorIdx[] = "dwrite-error-idx";    // "dwrite:error:idx"
inline constexpr char kUserDbOkBare[] = "dwrite-ok-bare";        // stored, "dwrite:ok" with no slot
inline constexpr char kUserDbOtherSlot[] = "rfc-other-slot";     // a refusal's pieces of another
                                                                 // slot come first
inline constexpr char kUserDbSilent[] = "dwrite-silent";         // "dwrite:" gets no reply
inline constexpr char kUserDbLengthZero[] = "recsize-zero";      // the read announces recsize:0
inline constexpr char kUserDbChanged[] = "other-user";           // Options::otherUserSlot changes
                                                                 // right after each read
QStringList userDatabaseScenarioNames();

class UserDatabaseDevice {
 public:
  // Whether the scenario of that name applies to this command.
  using ScenarioNow = std::function<bool(const char* name)>;
  explicit UserDatabaseDevice(const Options& options);

  // The replies to a user-database command; nothing when the command is not one.
  std::optional<QList<QByteArray>> handle(const QByteArray& command, const ScenarioNow& scenarioNow);
  void connectionClosed() { writeAllowed_ = false; }

 private:
  QList<QByteArray> read(const QByteArray& password, const ScenarioNow& scenarioNow);
  QList<QByteArray> writeEnable(const QByteArray& parameters);
  QList<QByteArray> write(const QByteArray& parameters, const ScenarioNow& scenarioNow);
  QList<QByteArray> pieces(const char* key, int slot) const;
  bool passwordRight(const QByteArray& password) const;
  bool used(int slot) const;

  QByteArray password_;
  int otherUserSlot_;
  std::vector<std::vector<uint8_t>> slots_;
  bool writeAllowed_ = false;
};

}  // namespace sim
