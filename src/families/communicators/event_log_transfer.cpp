/*
 * Collects an announced event log in two forms, as raw bytes in a block of the announced size and
 * as text lines, and writes the lines to a file. announce drops whatever an earlier transfer left
 * and opens a new one, entry appends while it is active, and save or abandon closes it. Closing
 * clears the active flag but keeps the receiving block allocated until the next announce or the
 * destructor, so the state block's pointer stays valid.
 */
#include "families/communicators/event_log_transfer.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/whole_file.h"

namespace {
constexpr char kLogFolder[] = "Log Files";

// Cuts at the first colon only, so "logline:12:30 door" gives "12:30 door". Without a colon
// indexOf returns -1 and the whole text is kept.
QByteArray valueAfterColon(const QByteArray& fromKeyword) {
  QByteArray value = fromKeyword.mid(fromKeyword.indexOf(':') + 1);
  while (value.endsWith('\n') || value.endsWith('\r')) value.chop(1);
  return value;
}
}  // namespace

CommunicatorEventLog::~CommunicatorEventLog() { release(); }

void CommunicatorEventLog::release() {
  // The block only points at what this object owns; it must never point at freed memory.
  if (block_.logFileBuffer == receiving_.get()) block_.logFileBuffer = nullptr;
  receiving_.reset();
  block_.logFileSize = 0;
  block_.logTransferActive = 0;
  received_ = 0;
}

CommunicatorEventLog::Outcome CommunicatorEventLog::announce(const QByteArray& fromKeyword,
                                                              const QString& heading) {
  release();
  lines_.clear();
  const QByteArray digits = valueAfterColon(fromKeyword).trimmed();
  bool ok = false;
  const qlonglong size = digits.toLongLong(&ok);
  // The size must pass here before it is narrowed to int32_t and allocated. toLongLong accepts a
  // leading plus sign, so that is refused separately.
  if (!ok || size < 0 || size > kMaxFileSize || digits.startsWith('+')) {
    ErrorToFile(QStringLiteral("Event log refused: announced size \"%1\" is not 0..%2 bytes")
                    .arg(QString::fromLatin1(digits.left(32)))
                    .arg(kMaxFileSize));
    return Outcome::Refused;
  }
  // An empty log leaves no heading, no block and no active transfer, so later entries get
  // NotActive.
  if (size == 0) return Outcome::Empty;
  receiving_ = std::make_unique<uint8_t[]>(std::size_t(size));
  block_.logFileBuffer = receiving_.get();
  block_.logFileSize = int32_t(size);
  block_.logTransferActive = 1;
  lines_ << heading;
  return Outcome::Started;
}

CommunicatorEventLog::Outcome CommunicatorEventLog::entry(const QByteArray& fromKeyword) {
  if (!active() || !receiving_) return Outcome::NotActive;
  const QByteArray text = valueAfterColon(fromKeyword);
  // Each entry counts with exactly one newline, whatever line ending it came with. With 10 bytes
  // announced, two entries "abcd" take 5 each and fit; a third would make 15 and ends the transfer
  // as Overflow.
  const QByteArray stored = text + '\n';
  // The heading is already in lines_, so it uses one of the kMaxLines places, but it is not
  // counted in received_.
  if (received_ + stored.size() > block_.logFileSize || lines_.size() >= kMaxLines) {
    ErrorToFile(QStringLiteral("Event log dropped: more than the announced %1 bytes arrived")
                    .arg(block_.logFileSize));
    abandon();
    return Outcome::Overflow;
  }
  std::memcpy(receiving_.get() + received_, stored.constData(), std::size_t(stored.size()));
  received_ += int32_t(stored.size());
  lines_ << QString::fromLatin1(text);
  return Outcome::Taken;
}

void CommunicatorEventLog::abandon() {
  block_.logTransferActive = 0;
  lines_.clear();
}

QString CommunicatorEventLog::save(const QDateTime& now, QString& error) {
  error.clear();
  if (!QDir().mkpath(ProgramFolder::writable(QLatin1String(kLogFolder)))) {
    error = QStringLiteral("Can not create the folder \"%1\".").arg(QLatin1String(kLogFolder));
    return {};
  }
  const QString path = eventLogFilePath(now);
  QByteArray content;
  // The entries were decoded as Latin-1, so encoding them the same way gives back the bytes
  // received.
  for (const QString& line : lines_) content += line.toLatin1() + '\n';
  error = writeWholeFile(path, content);
  if (!error.isEmpty()) return {};
  // Reached only after a successful write; on failure the lines and the active flag stay, so save
  // can be called again.
  lines_.clear();
  block_.logTransferActive = 0;
  return path;
}

QString eventLogFilePath(const QDateTime& now) {
  const QString stem = QStringLiteral("%1/log_%2.%3.%4_%5.%6")
                           .arg(QLatin1String(kLogFolder))
                           .arg(now.date().year())
                           .arg(now.date().month(), 2, 10, QLatin1Char('0'))
                           .arg(now.date().day(), 2, 10, QLatin1Char('0'))
                           .arg(now.time().hour(), 2, 10, QLatin1Char('0'))
                           .arg(now.time().minute(), 2, 10, QLatin1Char('0'));
  QString path = ProgramFolder::writable(stem + QStringLiteral(".csv"));
  // For 9:07 the name ends in "_09.07.csv"; if that exists, "_09.07_2.csv" is tried, then "_3",
  // until a name is free.
  for (int copy = 2; QFile::exists(path); ++copy)
    path = ProgramFolder::writable(stem + QStringLiteral("_%1.csv").arg(copy));
  return path;
}
