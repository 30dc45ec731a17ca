/*
 * Formats the time of a check and gives its fixed answer.
 */
#include "updates/tool_update.h"

namespace ToolUpdate {

QString checkDateText(const QDateTime& when) {
  return when.toString(QStringLiteral("yyyy/MM/dd  HH:mm"));
}

bool newerVersionAvailable() { return false; }

}  // namespace ToolUpdate
