#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

// One reply as a keyword action sees it.
struct FamilyReply {
  const char* text;  // the zero-terminated text as dispatched
  QByteArray bytes;  // the same text
  qsizetype at;      // where the rule's keyword starts
  QByteArray fromKeyword() const { return bytes.mid(at); }
};

// A reply recognised by a keyword found anywhere in the text, and optionally by a finer test of
// the whole reply. The first rule that applies acts; the order of the rules is the protocol.
struct KeywordRule {
  QByteArray keyword;
  std::function<void(const FamilyReply&)> action;
  std::function<bool(const QByteArray& reply)> when;  // empty: the keyword alone decides
};
using KeywordTable = std::vector<KeywordRule>;

// The first rule of the table that applies to the reply, or nullptr; `at` is where its keyword
// starts.
const KeywordRule* matchKeyword(const KeywordTable& table, const QByteArray& reply, qsizetype& at);
