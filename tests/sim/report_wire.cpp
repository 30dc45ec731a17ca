/*
 * Converts between byte strings and the link's fixed-size reports in both directions.
 * inputReports() needs no state, while CommandJoiner keeps half a report and half a command
 * between calls to feed().
 */
#include "report_wire.h"

namespace sim {

QByteArray idleReport() { return QByteArray(kReportSize, '\0'); }

// A 100-byte reply becomes payloads of 47, 47 and 6 bytes, the last padded with zeros; an empty
// reply gives no report.
QList<QByteArray> inputReports(const QByteArray& reply) {
  QList<QByteArray> reports;
  for (qsizetype at = 0; at < reply.size(); at += kMaxInputPayload) {
    const QByteArray piece = reply.mid(at, kMaxInputPayload);
    QByteArray report(kReportSize, '\0');
    report[1] = static_cast<char>(piece.size());
    report.replace(2, piece.size(), piece);
    reports << report;
  }
  return reports;
}

QList<QByteArray> CommandJoiner::feed(const QByteArray& bytes) {
  QList<QByteArray> commands;
  pendingBytes_ += bytes;
  qsizetype at = 0;
  for (; at + kReportSize <= pendingBytes_.size(); at += kReportSize)
    takeReport(pendingBytes_.mid(at, kReportSize), commands);
  pendingBytes_.remove(0, at);
  return commands;
}

// The count of bad reports survives a reset.
void CommandJoiner::reset() {
  pendingBytes_.clear();
  command_.clear();
}

void CommandJoiner::takeReport(const QByteArray& report, QList<QByteArray>& commands) {
  const int length = static_cast<unsigned char>(report[1]);
  if (report[0] != '\0' || length < 1 || length > kMaxOutputPayload) {
    ++badReports_;
    return;
  }
  for (const char byte : report.mid(2, length)) {
    if (byte != '\r') {
      command_.append(byte);
      if (command_.size() > kMaxCommandLength) command_.clear();
      continue;
    }
    // A "\r" with nothing before it yields no command.
    if (!command_.isEmpty()) commands << command_;
    command_.clear();
  }
}

}  // namespace sim
