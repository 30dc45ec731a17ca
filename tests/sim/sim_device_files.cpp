// The files a device keeps, written from the protocol's description: a log is opened with
// "ropen:<name>" (the controllers put their password before the name), announced by
// "FILEInfo->" and "rfilesize:", and sent as "rfd:" pieces ending in an "rfe:" piece; the Contact
// ID logs come as "EVDATA[n]:" lines on "geteventlog", or as 10-byte pieces of "events.log".
#include "sim_device_files.h"

#include <algorithm>

#include "device_models.h"

namespace sim {

namespace {

QByteArray line(const QByteArray& text) { return text + "\r\n"; }

// 1,000 bytes in records of 10 make 100 records, numbered 0 to 99, so the number 100 of the
// kEvents100 fault is the first one outside the area.
constexpr int kEventArea = 1000;
constexpr int kEventRecord = 10;

}  // namespace

// An empty list and nullopt differ: nullopt says the command is not a file command, while an empty
// list says it is one and the device stays silent.
std::optional<QList<QByteArray>> DeviceFilesSim::handle(const QByteArray& command, const DeviceModel& model) {
  // The communicators and managed devices move their logs in ways of their own.
  if (model.family == Family::Communicator || model.family == Family::Managed) return std::nullopt;
  // A panel command that is no image command goes on to the log commands below.
  if (model.family == Family::Panel)
    if (auto replies = imageCommand(command)) return replies;
  if (command.startsWith("ropen:")) {
    // "ropen:1234,system.log" gives "system.log"; without a comma all that follows "ropen:" is the
    // name.
    QByteArray name = command.mid(6);
    if (name.contains(',')) name = name.mid(name.indexOf(',') + 1);
    // This log skips openFile(), so no size lines come first. Padding with zeros to 1,000 bytes
    // makes even an empty log come as 100 pieces.
    if (name == "events.log") return pieces(options_.eventLogs[0].leftJustified(kEventArea, '\0'), kEventRecord);
    return openFile(name);
  }
  if (command == "clearsystemlog" || command == "clearnotificationslog") {
    // Both clears empty the same bytes, because openFile() serves "system.log" and "notif.log"
    // from one buffer.
    options_.systemLog.clear();
    return QList<QByteArray>{line(command == "clearsystemlog" ? "systemlogclear:ok" : "notificationslogclear:ok")};
  }
  if (command.startsWith("clearlog:")) {  // the Dunvi's and Feskal's clear, with the password
    options_.systemLog.clear();
    return QList<QByteArray>{line("systemlogclear:ok")};
  }
  if (command == "clearlog") {
    options_.eventLogs[0].clear();
    return QList<QByteArray>{line("logclear:ok")};
  }
  if (command.startsWith("clearevents")) {
    // A bare "clearevents" means server 1 and "clearevents:2" means server 2. A number outside 1
    // to 3, or text that toInt() reads as 0, clears nothing and gets the same answer.
    const int server = command.startsWith("clearevents:") ? command.mid(12).toInt() : 1;
    if (server >= 1 && server <= 3) options_.eventLogs[server - 1].clear();
    return QList<QByteArray>{line("clearevents:ok")};
  }
  if (command == "geteventlog") {
    QList<QByteArray> replies;
    for (int server = 1; server <= options_.eventServers; ++server) replies += eventRecords(server);
    return replies;
  }
  // Twelve characters are "geteventlog" and one more: "geteventlog2" gives '2' - '0' = 2. Any
  // character but 1, 2 or 3 leads to an empty list, thus silence.
  if (command.startsWith("geteventlog") && command.size() == 12) return eventRecords(command.back() - '0');
  return std::nullopt;
}

// Sends two lines that announce the size, then the content in pieces.
QList<QByteArray> DeviceFilesSim::openFile(const QByteArray& name) {
  if (faultIs(kFilesNotFound) || (name != "system.log" && name != "notif.log")) return {line("File Not Found")};
  const QByteArray& content = options_.systemLog;
  const qint64 announced = faultIs(kFilesSizePastCap) ? 16 * 1024 * 1024 + 1 : content.size();
  // Only whole records count: 130 bytes in records of 64 make 2. A record size of 0 is caught here
  // to avoid a division by zero.
  const int records = options_.recordSize > 0 ? int(content.size() / options_.recordSize) : 0;
  QList<QByteArray> replies{
      line("FILEInfo->rfilesize:" + QByteArray::number(announced) + ",used:" + QByteArray::number(records) +
           ",recsize:" + QByteArray::number(options_.recordSize)),
      line("rfilesize:" + QByteArray::number(announced))};
  // An empty file ends after the announcement, without an "rfe:" piece. The oversized announcement
  // is sent alone too, since no content stands behind it.
  if (announced == 0 || faultIs(kFilesSizePastCap)) return replies;
  return replies + pieces(content, options_.pieceSize);
}

// The images: "ListExtFlash" answered by one "FL<n>: <name>.jpg,<size>;" line an image and
// "FLEND"; "RfileFlash:<name>.jpg" by "FR:" pieces and a last "FE:" piece; "DfileFlash:<name>.jpg"
// by "DfileFlash:OK", or "DfileFlash:ERROR" for a name the flash does not hold.
std::optional<QList<QByteArray>> DeviceFilesSim::imageCommand(const QByteArray& command) {
  // Returns an iterator into options_.images itself, so that "DfileFlash:" can erase through it.
  // With duplicate names the first image is found.
  auto find = [this](const QByteArray& file) {
    return std::find_if(options_.images.begin(), options_.images.end(),
                        [&](const auto& image) { return image.first + ".jpg" == file; });
  };
  if (command == "ListExtFlash") {
    QList<QByteArray> replies;
    // The numbers come from the position in the list, so they close up after an image is deleted.
    for (int i = 0; i < options_.images.size(); ++i)
      replies << line("FL" + QByteArray::number(i + 1) + ": " + options_.images[i].first + ".jpg," +
                      QByteArray::number(options_.images[i].second.size()) + ";");
    return replies << line("FLEND");
  }
  if (command.startsWith("RfileFlash:")) {
    if (faultIs(kImageSilent)) return QList<QByteArray>{};
    const auto image = find(command.mid(11));
    if (image == options_.images.end()) return QList<QByteArray>{line("File Not Found")};
    return pieces(image->second, options_.pieceSize, "FR:", "FE:");
  }
  if (command.startsWith("DfileFlash:")) {
    const auto image = find(command.mid(11));
    if (image == options_.images.end()) return QList<QByteArray>{line("DfileFlash:ERROR")};
    options_.images.erase(image);
    return QList<QByteArray>{line("DfileFlash:OK")};
  }
  return std::nullopt;
}

// Cuts the content into numbered-by-offset lines and gives the last one its own key. With 70 bytes
// and pieces of 32, count is (70 + 31) / 32 = 3, at offsets 0, 32 and 64, the last with 6 bytes.
// The piece size must be above 0, as it is a divisor; empty content gives no lines.
QList<QByteArray> DeviceFilesSim::pieces(const QByteArray& content, int pieceSize, const QByteArray& key,
                                         const QByteArray& lastKey) {
  QList<QByteArray> replies;
  const int count = int((content.size() + pieceSize - 1) / pieceSize);
  for (int i = 0; i < count; ++i) {
    // Pieces are counted from 0, so a faultPiece of 2 lets two pieces out and 0 lets none out.
    if (faultIs(kFilesSilentAfterPiece) && i >= options_.faultPiece) break;
    const QByteArray bytes = content.mid(qsizetype(i) * pieceSize, pieceSize);
    qint64 offset = qint64(i) * pieceSize;
    QByteArray hex = bytes.toHex().toUpper();
    // These faults change only the text of one piece. The byte count stays true, so with
    // kFilesShortHex it no longer matches the digits that follow.
    if (i == options_.faultPiece) {
      if (faultIs(kFilesNegativeOffset)) offset = -10;
      if (faultIs(kFilesPastEndOffset)) offset = content.size() + 100;
      if (faultIs(kFilesShortHex)) hex.truncate(hex.size() / 2);
    }
    replies << line((i + 1 == count ? lastKey : key) + QByteArray::number(offset) + ':' + QByteArray::number(bytes.size()) + ':' + hex);
  }
  return replies;
}

// Server 1 has no number in its key: "EVDATA[0]:" against "EVDATA2[0]:" for server 2.
QList<QByteArray> DeviceFilesSim::eventRecords(int server) {
  if (server < 1 || server > 3) return {};
  const QByteArray key = server == 1 ? "EVDATA" : "EVDATA" + QByteArray::number(server);
  // leftJustified() pads but does not cut; the loop below reads the first 1,000 bytes of a longer
  // log.
  const QByteArray area = options_.eventLogs[server - 1].leftJustified(kEventArea, '\0');
  QList<QByteArray> replies;
  // The out-of-range records are extra ones, sent ahead of the regular 100.
  if (faultIs(kEventsNegative)) replies << line(key + "[-1]:" + QByteArray(10, '\x77').toHex());
  if (faultIs(kEvents100)) replies << line(key + "[100]:" + QByteArray(10, '\x77').toHex());
  for (int n = 0; n < kEventArea / kEventRecord; ++n) {
    QByteArray record = area.mid(n * kEventRecord, kEventRecord);
    if (n == 0 && faultIs(kEventsLong)) record += "\x55\x66";
    replies << line(key + '[' + QByteArray::number(n) + "]:" + record.toHex().toUpper());
  }
  return replies;
}

}  // namespace sim
