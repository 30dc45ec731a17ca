/*
 * Passes one reply on in stages: the shared parsers get it first, a reply the transfer takes ends
 * there, and only the rest reaches the keyword rules.
 */
#include "families/kit/family_engine.h"

#include "link/transfer_replies.h"

void FamilyEngine::parse(const FamilyTable& table, const char* text) {
  if (!text) return;
  ConnectionRecord& usb = link_.usb();
  handOffReply(link_.subParsers, table.handOff, text, kUsbConnection, usb.deviceType);
  const QByteArray reply(text);
  if (carryTransferReply(link_.transfer, link_.login, table.transfer, reply)) return;
  qsizetype at = -1;
  if (const KeywordRule* rule = matchKeyword(table.keywords, reply, at))
    rule->action(FamilyReply{text, reply, at});
}
