#include "families/kit/family_engine.h"

#include "link/transfer_replies.h"

void FamilyEngine::parse(const FamilyTable& table, const char* text) {
  if (!text) return;
  ConnectionRecord& usb = link_.usb();
  handOffReply(link_.subParsers, table.handOff, text, kUsbConnection, usb.deviceType);
  const QByteArray reply(text);
  if (carryTransferReply(link_.transfer, link_.login, table.transfer, reply)) return;
  qsizetype at = -1;
  if (const KeywordRule* rule = match(table.keywords, reply, at))
    rule->action(FamilyReply{text, reply, at});
}

const KeywordRule* FamilyEngine::match(const KeywordTable& table, const QByteArray& reply,
                                       qsizetype& at) {
  for (const KeywordRule& rule : table) {
    const qsizetype found = reply.indexOf(rule.keyword);
    if (found < 0 || (rule.when && !rule.when(reply))) continue;
    at = found;
    return &rule;
  }
  return nullptr;
}
