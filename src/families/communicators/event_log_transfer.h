#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "core/state_block.h"

// The communicators' event-log transfer. The device announces the log with "rfilesize:<n>", then
// sends one "logline:<entry>" reply per entry. The entries are gathered in the state block's
// receiving block (logFileBuffer, logFileSize bytes) and as text lines (LogFileData, LogPosition
// counting them); when no entry has come for a while the lines are saved as a .csv file.
//
// This object owns the receiving block; the state block only points at it. A new announcement
// frees the previous block, and nothing is ever written past the announced size.
class CommunicatorEventLog {
 public:
  static constexpr int kMaxLines = 2000;                 // LogFileData's lines
  static constexpr int32_t kMaxFileSize = 256 * 1024;    // what the receiving block may be
  static constexpr char kEntryKeyword[] = "logline:";

  enum class Outcome { Started, Empty, Refused, Taken, Overflow, NotActive };

  explicit CommunicatorEventLog(buffer& block) : block_(block) {}
  ~CommunicatorEventLog();
  CommunicatorEventLog(const CommunicatorEventLog&) = delete;
  CommunicatorEventLog& operator=(const CommunicatorEventLog&) = delete;

  // "rfilesize:<n>" (the text from the keyword on). The first line of the file is `heading`.
  Outcome announce(const QByteArray& fromKeyword, const QString& heading);
  // "logline:<entry>" (the text from the keyword on).
  Outcome entry(const QByteArray& fromKeyword);
  // Writes the first LogPosition lines to a new file under "Log Files" of the program folder and
  // empties the lines; the path written, or empty with `error` set. The transfer is over.
  QString save(const QDateTime& now, QString& error);
  // Ends a transfer that failed; the lines received are dropped.
  void abandon();

  bool active() const { return block_.logTransferActive != 0; }
  int32_t received() const { return received_; }
  const QStringList& LogFileData() const { return lines_; }
  int LogPosition() const { return int(lines_.size()); }

 private:
  void release();

  buffer& block_;
  std::unique_ptr<uint8_t[]> receiving_;
  int32_t received_ = 0;
  QStringList lines_;
};

// "{0}\log_{1}.{2:00}.{3:00}_{4:00}.{5:00}.csv" under the program folder; a second file of the
// same minute gets "_2", "_3", ... so that no saved log is overwritten.
QString eventLogFilePath(const QDateTime& now);
