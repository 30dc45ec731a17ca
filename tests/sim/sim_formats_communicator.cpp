/*
 * Answers the set-clock and event log commands, taking the log from the options or, when they hold
 * none, from three built-in entries.
 */
#include "sim_formats_communicator.h"

namespace sim {

QList<QByteArray> eventLogEntries(const Options& options) {
  if (!options.eventLog.isEmpty()) return options.eventLog;
  return {"2026-12-01 08:00:01,Alarm,Zone 1", "2026-12-01 08:05:12,Restore,Zone 1",
          "2026-12-02 19:30:00,Arm,User 2"};
}

QList<QByteArray> communicatorReplies(const Options& options, const QByteArray& command) {
  if (command.startsWith("setclock-")) return {"setclock:ok\r\n"};
  if (command != "geteventlog") return {};
  const QList<QByteArray> entries = eventLogEntries(options);
  qint64 size = 0;
  // The announced size counts one byte more than each entry's text; the "logline:" key is left
  // out.
  for (const QByteArray& entry : entries) size += entry.size() + 1;
  // Zero or more replaces the computed size.
  if (options.eventLogAnnounced >= 0) size = options.eventLogAnnounced;
  QList<QByteArray> replies{"rfilesize:" + QByteArray::number(size) + "\r\n"};
  for (const QByteArray& entry : entries) replies << "logline:" + entry + "\r\n";
  return replies;
}

}  // namespace sim
