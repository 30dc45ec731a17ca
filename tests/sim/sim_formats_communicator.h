#pragma once

#include <QByteArray>
#include <QList>

#include "sim_options.h"

namespace sim {

// The communicators' own commands: the event log and the set-clock answer. Empty for a command
// they do not answer.
QList<QByteArray> communicatorReplies(const Options& options, const QByteArray& command);

// The event log entries the device holds, as configured or its own three.
QList<QByteArray> eventLogEntries(const Options& options);

}  // namespace sim
