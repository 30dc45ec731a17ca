#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

#include "core/state_block.h"
#include "families/kit/sub_parsers.h"
#include "link/device_commands.h"
#include "link/keyword_rules.h"
#include "link/login.h"
#include "link/transfer.h"
#include "link/transfer_family.h"


// A family parser as data: which shared parsers get every reply, the transfer's rules (dump, login,
// write hooks), and the family's own keywords.
struct FamilyTable {
  const char* name;  // for the error log
  HandOff handOff;
  TransferFamily transfer;
  KeywordTable keywords;
};

// What every family parser works with; the window owns all of it.
struct FamilyLink {
  buffer& block;
  // The sender of the moment: the command layer behind it comes and goes with the link.
  std::function<DeviceCommands&()> commandsNow;
  ConfigurationTransfer& transfer;
  DeviceLogin& login;
  SharedReplyParsers& subParsers;
  // Before every version lookup: the USB connection's password and start states are cleared and
  // the link stops asking for the version.
  std::function<void(int connection)> beginVersionLookup;

  DeviceCommands& commands() { return commandsNow(); }
  ConnectionRecord& usb() { return block.connections[kUsbConnection]; }
  TransferState& state() { return transfer.state(); }
  TransferTimers& timers() { return transfer.timers(); }
  // Queues a command; true when it could be queued.
  bool send(const QByteArray& command) { return commands().WriteToHid(command) == 1; }
};

// The road of one USB reply through a family parser: the shared parsers in the family's order,
// then the transfer's replies, then the family's own keywords.
class FamilyEngine {
 public:
  explicit FamilyEngine(FamilyLink& link) : link_(link) {}

  void parse(const FamilyTable& table, const char* text);

  FamilyLink& link() { return link_; }

 private:
  FamilyLink& link_;
};
