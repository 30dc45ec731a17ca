/*
 * Collects one transferred file in a buffer and, on the last piece, hands it to the finish step.
 * The announced size has to be set first, because pieces are written by offset into a buffer that
 * does not grow on its own. The finish step goes by the kind flags: a database file goes to the
 * callback, an image is saved as it is, and a log becomes lines that are sorted and saved. A
 * cancelled or failed save is dealt with towards the user and still counts as a finished transfer.
 */
#include "records/log_management.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/whole_file.h"
#include "core/prompts.h"
#include "records/log_records.h"

namespace {

QString logFolder() { return ProgramFolder::file(QStringLiteral("Log Files")); }

// Gives -1 for a character that is no hex digit, which UploadData checks before it combines two
// digits.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

QString freeLogFileName(const QString& folder, const QString& stem, const QString& suffix,
                        const QDateTime& moment) {
  const QString base =
      moment.isNull() ? stem : stem + QLatin1Char('_') + moment.toString(QStringLiteral("yyyy.MM.dd_hh.mm"));
  const QDir dir(folder);
  QString name = base + suffix;
  // With a.jpg and a_2.jpg present the result is a_3.jpg. The name is only free at this moment;
  // nothing reserves it.
  for (int n = 2; dir.exists(name); ++n) name = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
  return dir.filePath(name);
}

LogManagement::LogManagement(QString softwareInfo, QString deviceInfo, LogSaving& saving, QObject* parent)
    : QObject(parent), SoftwareInfo_(std::move(softwareInfo)), DeviceInfo_(std::move(deviceInfo)),
      saving_(saving) {}

bool LogManagement::set_FileSize(qint64 size) {
  if (size < 0 || size > kMaxDeviceFileSize) return false;
  // Added bytes are zeros, so a piece that never arrives reads as zeros in the finished file; a
  // smaller size cuts the end off.
  recordsData_.resize(size, '\0');
  return true;
}

void LogManagement::PrepareLogStruct() {
  const QString path = ProgramFolder::file(QStringLiteral("Resources/log_config.dat"));
  if (!QFileInfo::exists(path)) return;
  // Set before the loading and kept even if that yields no texts: the records are still binary
  // then, and each valid one is shown as a datadump.
  IsUsingLogStruct_ = true;
  logStructList_ = loadEventTexts(path);
}

bool LogManagement::UploadData(bool IsEndPacket, qint64 dataOffset, qint64 dataLenght, QByteArrayView packetData) {
  if (recordsData_.isEmpty() || dataOffset < 0 || dataLenght < 0) return false;
  // Two digits make a byte, so the smaller of the announced length and the pairs present counts:
  // length 4 with 6 digits stores 3 bytes. Bytes that would fall behind the end of the buffer are
  // dropped by the loop condition.
  const qint64 count = std::min(dataLenght, packetData.size() / 2);
  for (qint64 i = 0; i < count && dataOffset + i < recordsData_.size(); ++i) {
    const int high = hexDigit(packetData[2 * i]);
    const int low = hexDigit(packetData[2 * i + 1]);
    // Bytes stored before the bad pair stay in the buffer, but the file is not finished, even if
    // this was the last piece.
    if (high < 0 || low < 0) {
      ErrorToFile(QStringLiteral("UploadData: a piece at %1 holds a pair that is not hex").arg(dataOffset));
      return false;
    }
    recordsData_[dataOffset + i] = char(high * 16 + low);
  }
  return !IsEndPacket || finish(false);
}

bool LogManagement::TCPUploadData(bool IsEndPacket, int PaketoNr, const QByteArray& data) {
  // Widened before multiplying, so a high packet number cannot overflow an int. With a packet size
  // of 512, packet 3 starts at 1536; the packet size must therefore be set before the first
  // packet.
  const qint64 at = qint64(PaketoNr) * maxPacketSize_;
  // Unlike a USB piece, a packet that does not fit whole is refused rather than cut.
  if (PaketoNr < 0 || at + data.size() > recordsData_.size()) {
    ErrorToFile(QStringLiteral("TCPUploadData: packet %1 lies outside the file").arg(PaketoNr));
    return false;
  }
  std::copy(data.begin(), data.end(), recordsData_.begin() + at);
  return !IsEndPacket || finish(true);
}

bool LogManagement::finish(bool overRemote) {
  // An exception from the callback, the parsing or the saving ends here as an error-log line and a
  // false result, instead of reaching the code that feeds in the pieces.
  try {
    if (isDatabaseFile_) {
      if (ProvideRecords_) ProvideRecords_(recordsData_);
      return true;
    }
    SaveLogToFile(isImageFile_ ? QStringList() : logLines(overRemote));
    return true;
  } catch (const std::exception& error) {
    ErrorToFile(error, "LogManagement");
    return false;
  }
}

QStringList LogManagement::logLines(bool overRemote) const {
  if (IsUsingLogStruct_) return GenerateRecordsUsingStruct(recordsData_, logStructList_, GetRFID_);
  return textRecords(overRemote);
}

QStringList LogManagement::textRecords(bool overRemote) const {
  QStringList lines;
  if (recSize_ <= 0) return lines;
  const qint64 whole = recordsData_.size() / recSize_;
  // The announced record count limits USB logs only; a remote log takes every whole record. 1000
  // bytes at record size 64 hold 15 records, and the last 40 bytes are left out.
  const qint64 count = overRemote ? whole : std::min<qint64>(recCount_, whole);
  for (qint64 i = 0; i < count; ++i)
    lines << textRecordLine(QByteArrayView(recordsData_).sliced(i * recSize_, recSize_));
  return lines;
}

QByteArray LogManagement::logFileText(QStringList lines) const {
  QCollator collator;
  collator.setIgnorePunctuation(true);
  // Not every collation backend ignores punctuation, so the hyphens are taken out of the keys
  // themselves: "-corrupted log record-" lines follow the dated ones everywhere.
  auto key = [](QString line) { return line.remove(QLatin1Char('-')); };
  // Only the comparison uses the keys, so the saved lines keep their hyphens. Lines that compare
  // equal stay in file order.
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(key(a), key(b)) < 0; });
  const QStringList head{QStringLiteral("Software: ") + SoftwareInfo_, QStringLiteral("Device: ") + DeviceInfo_,
                         QString(), QString(60, QLatin1Char('*')), QStringLiteral("Log Entries:"), QString()};
  QByteArray text;
  for (const QString& line : head + lines) text += line.toUtf8() + "\r\n";
  return text;
}

void LogManagement::SaveLogToFile(const QStringList& logRecords) {
  const QString information = saving_.text("information_str", "Information");
  const QString error = saving_.text("error_str", "Error");
  // The list is empty for an image as well, so only a log is turned away here.
  if (!isImageFile_ && logRecords.isEmpty()) {
    prompts().showMessage(QStringLiteral("File is empty."), information, Prompts::Icon::Information);
    return;
  }
  const QString folder = logFolder();
  QDir().mkpath(folder);
  const QString proposed =
      isImageFile_ ? freeLogFileName(folder, imageName_, QStringLiteral(".jpg"))
                   : freeLogFileName(folder, modelName_ + QStringLiteral("_log"), QStringLiteral(".txt"),
                                     QDateTime::currentDateTime());
  const QString filter = isImageFile_ ? QStringLiteral("Image Files (*.jpg);;All Files (*.*)")
                                      : QStringLiteral("Text Files (*.txt);;All Files (*.*)");
  QString path = saving_.askFileName(folder, proposed, filter);
  if (path.isEmpty()) return;
  const QString suffix = isImageFile_ ? QStringLiteral(".jpg") : QStringLiteral(".txt");
  // "report" becomes "report.txt" for a log, while "report.csv" stays as typed and, by the check
  // further down, is saved but not opened.
  if (QFileInfo(path).suffix().isEmpty()) path += suffix;
  const QString problem = writeFile(path, isImageFile_ ? recordsData_ : logFileText(logRecords));
  if (!problem.isEmpty()) {
    prompts().showMessage(isImageFile_ ? QStringLiteral("Error: ") + problem : QStringLiteral("Failed to save log to file"),
                          error, isImageFile_ ? Prompts::Icon::Error : Prompts::Icon::Warning);
    return;
  }
  // Set only after a complete write; a default program that fails to open the file does not take
  // it back.
  savedPath_ = path;
  const QString opened = QFileInfo(path).suffix().toLower();
  if (opened != QLatin1String("txt") && opened != QLatin1String("jpg")) return;
  const QString notOpened = saving_.openWithDefaultProgram(path);
  if (!notOpened.isEmpty()) prompts().showMessage(notOpened, error, Prompts::Icon::Warning);
}

QString LogManagement::writeFile(const QString& path, const QByteArray& content) {
  const QString failure = writeWholeFile(path, content);
  // The cause is logged here because for a log the user sees only a general message.
  if (!failure.isEmpty()) ErrorToFile(QStringLiteral("SaveLogToFile: %1: %2").arg(path, failure));
  return failure;
}
