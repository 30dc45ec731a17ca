#pragma once

#include <QByteArray>
#include <QList>

namespace sim {

// The HID link's 49-byte report: byte 0 report ID (0), byte 1 payload length, bytes 2..48 payload.
constexpr int kReportSize = 49;
constexpr int kMaxInputPayload = 47;   // device -> tool
constexpr int kMaxOutputPayload = 46;  // tool -> device
constexpr int kMaxCommandLength = 4096;  // a longer run without "\r" is garbage and dropped

QByteArray idleReport();
// One reply cut into input reports of at most 47 payload bytes, back to back.
QList<QByteArray> inputReports(const QByteArray& reply);

// Joins the tool's output reports, arriving as a byte stream in any pieces, into commands at the
// "\r" that ends each one. Reports with a bad ID or length are dropped and counted.
class CommandJoiner {
 public:
  QList<QByteArray> feed(const QByteArray& bytes);  // the commands completed, "\r" stripped
  void reset();
  int badReports() const { return badReports_; }

 private:
  void takeReport(const QByteArray& report, QList<QByteArray>& commands);
  QByteArray pendingBytes_;
  QByteArray command_;
  int badReports_ = 0;
};

}  // namespace sim
