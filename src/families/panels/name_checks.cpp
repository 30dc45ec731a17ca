/*
 * Runs the zone names and then the output names through one helper, which stops at the first
 * refused name.
 */
#include "families/panels/name_checks.h"

#include "core/prompts.h"

namespace {
// True means a name was refused, the opposite of NorvelConfigValidation's result.
bool refusedIn(const QList<NamedEntry>& entries, const PanelNameRules& rules, const char* textName,
               const char* english, bool outputs) {
  for (const NamedEntry& entry : entries) {
    if (rules.CheckNameRestriction(entry.name) == 0) continue;
    QString message = rules.text(textName, english);
    message.replace(QStringLiteral("XX"), entry.row);
    // The page is changed before the message appears, so the table in question is already showing.
    // selectPage may be left empty; the other two functions may not, as calling an empty
    // std::function throws.
    if (rules.selectPage) rules.selectPage(outputs);
    prompts().showMessage(message, rules.text("warning_str", "Warning"), Prompts::Icon::Warning);
    return true;
  }
  return false;
}
}  // namespace

bool NorvelConfigValidation(int32_t writeScope, const QList<NamedEntry>& zones,
                            const QList<NamedEntry>& outputs, const PanelNameRules& rules) {
  if (writeScope != 0) return true;
  if (refusedIn(zones, rules, "restrictedZoneName_str",
                "Specified Zone name is restricted (Zone: XX). Please choose another.", false))
    return false;
  return !refusedIn(outputs, rules, "restrictedOutputName_str",
                    "Specified Output name is restricted (Output: XX). Please choose another.", true);
}
