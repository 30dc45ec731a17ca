/*
 * Walks the rules in order; `at` is written only when one applies, so nullptr leaves it unchanged.
 */
#include "link/keyword_rules.h"

const KeywordRule* matchKeyword(const KeywordTable& table, const QByteArray& reply, qsizetype& at) {
  for (const KeywordRule& rule : table) {
    const qsizetype found = reply.indexOf(rule.keyword);
    if (found < 0 || (rule.when && !rule.when(reply))) continue;
    at = found;
    return &rule;
  }
  return nullptr;
}
