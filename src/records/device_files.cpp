/*
 * Takes the text replies a device sends during file transfers and turns them into progress, stored
 * data, user messages and follow-up commands. A reply passes a text gate, is matched against an
 * ordered keyword table, and the matching handler acts on it. The handlers share the action code
 * in FlagReadOrWrite, the USB connection record, the host's single log reader and one watch timer,
 * which is stopped when an awaited reply arrives and armed again while more is expected. The menu
 * commands at the end start log reads and clears by sending a command and setting that action code
 * and watch.
 */
#include "records/device_files.h"

#include <QList>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "records/log_management.h"
#include "records/user_database_replies.h"

namespace {

// The texts a device file reply is recognised by; anything else is not one.
constexpr const char* kGateTexts[] = {
    "FILEInfo->", "rfilesize:", "rfc:", "rfn:", "rfd:", "rfe:", "EVDATA", "EVDATA2", "EVDATA3",
    "logclear:", "clearevents:", "File Not Found", "systemlogclear:", "writeparam:delete",
    "writeparam:ok", "dwrite:pass", "dwrite:error", "dwrite:ok", "dwrite:busy", "ropen:busy",
    "notificationslogclear:", "FL", "FLEND", "FR:", "FE:", "DfileFlash:",
};
// Pins the number of texts, so adding or dropping one does not compile until this count is changed
// with it.
static_assert(std::size(kGateTexts) == 26);

// These codes are compared with a connection's deviceType in the reply handlers and with its
// pageType in the menu commands.
constexpr int kJeltra = 9, kKembro = 12, kMavrel = 7, kNorvel = 14, kZelko = 15, kDunvi = 10,
              kFeskal = 13, kTavel = 6, kUlmar = 16, kSorvi = 19;
// The three belong together: 100 records of 10 bytes fill the 1000-byte area exactly. The bounds
// checks before both copies into cidLogs rest on that.
constexpr int kCidArea = 1000, kCidRecord = 10, kCidRecords = 100;
// Below this layout index a Sorvi is refused both reading and clearing the log from the menu.
constexpr int kSorviNotificationLayout = 7;
// From this layout index a Sorvi's event log is read again after a successful clear.
constexpr int kSorviEventReread = 3;
// From this layout index the event log read ends only with server 3's last record.
constexpr int kNorvelThreeServers = 11;

// A reply's fields: from its key's first occurrence to its end, line end trimmed, split at ':'.
QList<QByteArray> fieldsOf(const FamilyReply& reply) { return reply.fromKeyword().trimmed().split(':'); }

// Only the start is compared, and in lower case, so "ok" with more text behind it counts, while an
// empty or missing field is a failure.
bool succeeded(const QByteArray& result) { return result.startsWith("ok"); }

// A whole number of 0 or more, or -1.
qint64 wholeNumber(const QByteArray& text) {
  // Empty text and text that is no number leave ok false and so give -1, the same answer as a
  // negative number. Callers need only test for less than 0.
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok && value >= 0 ? value : -1;
}

// Hex digit pairs to bytes, at most `limit`; empty optional when a pair is not hex.
std::optional<QByteArray> hexBytes(const QByteArray& hex, qint64 limit) {
  QByteArray bytes;
  // Stops at the limit or at the last whole pair, whichever comes first, so the result can be
  // shorter than the limit. "0A1F3" with a limit of 10 gives the two bytes 0A and 1F, and the odd
  // digit at the end is ignored.
  for (qint64 i = 0; i < limit && 2 * i + 1 < hex.size(); ++i) {
    bool ok = false;
    const uint value = hex.mid(2 * i, 2).toUInt(&ok, 16);
    // Both characters are checked as well as the conversion, because a number parser can accept a
    // pair such as "+5", which is not two hex digits.
    if (!ok || !isxdigit(uchar(hex[2 * i])) || !isxdigit(uchar(hex[2 * i + 1]))) return std::nullopt;
    bytes += char(value);
  }
  return bytes;
}

}  // namespace

// One "rfd:", "rfe:", "FR:" or "FE:" piece.
struct DeviceFiles::Piece {
  // The defaults of -1 make a piece invalid until both numbers are filled in; 0 is a real offset
  // and a real length.
  qint64 offset = -1;
  qint64 length = -1;
  QByteArray hex;
  bool valid() const { return offset >= 0 && length >= 0; }
  bool empty() const { return offset == 0 && length == 0; }

  // The piece of a reply, or nullopt when it has not exactly its four fields.
  static std::optional<Piece> of(const FamilyReply& reply) {
    const QList<QByteArray> fields = fieldsOf(reply);
    // "rfd:64:4:0A0B0C0D" splits into the key, offset 64, length 4 and the hex text, which makes
    // four. The hex is passed on unchecked, and nothing here compares its size with the length.
    if (fields.size() != 4) return std::nullopt;
    Piece piece{wholeNumber(fields[1]), wholeNumber(fields[2]), fields[3]};
    if (!piece.valid()) {
      // Only the first 40 characters are logged, which keeps a piece's long hex data out of the
      // error file.
      ErrorToFile(QStringLiteral("ParseLogDataPackets: a piece without a valid offset or length: %1")
                      .arg(QString::fromLatin1(reply.fromKeyword().trimmed().left(40))));
      return std::nullopt;
    }
    return piece;
  }
};

// The table's functions hold this object's address, so the table serves only the object that built
// it. Building it merely captures that address and calls no handler.
DeviceFiles::DeviceFiles(DeviceFilesLink link, DeviceFilesHost& host)
    : link_(std::move(link)), host_(host), cases_(makeCases()) {}

// A text may stand anywhere in the reply. The gate is narrower than the table in places: the
// table's key is "writeparam:", but of those replies only "writeparam:delete" and "writeparam:ok"
// are gate texts.
bool DeviceFiles::passesGate(const QByteArray& reply) {
  for (const char* text : kGateTexts)
    if (reply.contains(text)) return true;
  return false;
}

// The order matters because some keys lie inside others. "FLEND" must precede "FL",
// "systemlogclear:" and "notificationslogclear:" must precede "logclear:", and "FILEInfo->" must
// precede "rfilesize:", which its reply also contains. Moved behind, the longer key's handler
// would lose its replies to the shorter one.
KeywordTable DeviceFiles::makeCases() {
  // Builds a guard that looks at the action code when a reply arrives, not when the table is made.
  // The short image keys "FL", "FR:" and "FE:" thus count only while their own image operation is
  // running; an empty guard sets no such condition.
  auto when = [this](int action) { return [this, action](const QByteArray&) { return actionIs(action); }; };
  auto act = [this](void (DeviceFiles::*handler)(const FamilyReply&)) {
    return [this, handler](const FamilyReply& reply) { (this->*handler)(reply); };
  };
  // The route is made afresh for each reply, so it carries the action code and window state of
  // that moment.
  auto userDatabase = [this](const FamilyReply& reply) { ParseUserDatabaseReply(reply.bytes, userDatabaseRoute()); };
  return {
      {"FLEND", act(&DeviceFiles::imageListEnd), when(HidAction::ListImages)},
      {"FL", act(&DeviceFiles::imageListEntry), when(HidAction::ListImages)},
      {"FR:", [this](const FamilyReply& r) { imagePiece(r, false); }, when(HidAction::ReadImage)},
      {"FE:", [this](const FamilyReply& r) { imagePiece(r, true); }, when(HidAction::ReadImage)},
      {"DfileFlash:", act(&DeviceFiles::imageDeleted), when(HidAction::DeleteImage)},
      {"FILEInfo->", act(&DeviceFiles::fileInformation), {}},
      {"File Not Found", act(&DeviceFiles::fileNotFound), {}},
      {"systemlogclear:", act(&DeviceFiles::logCleared), {}},
      {"notificationslogclear:", act(&DeviceFiles::logCleared), {}},
      {"logclear:", [this](const FamilyReply& r) { eventLogCleared(r, false); }, {}},
      {"clearevents:", [this](const FamilyReply& r) { eventLogCleared(r, true); }, {}},
      {"rfilesize:", act(&DeviceFiles::fileSize), {}},
      {"rfc:", userDatabase, {}},
      {"rfn:", userDatabase, {}},
      {"rfd:", [this](const FamilyReply& r) { logPiece(r, false); }, {}},
      {"rfe:", [this](const FamilyReply& r) { logPiece(r, true); }, {}},
      {"EVDATA", act(&DeviceFiles::eventRecord), {}},
      {"writeparam:", userDatabase, {}},
      {"dwrite:", userDatabase, {}},
      {"ropen:busy", userDatabase, {}},
  };
}

// The packet must end in a zero byte, since the copy runs up to the first one. Null, a reply that
// fails the gate and a reply no rule takes are all dropped without touching the watch or the
// action code.
void DeviceFiles::ParseLogDataPackets(const char* packet) {
  if (!packet) return;
  const QByteArray reply(packet);
  if (!passesGate(reply)) return;
  qsizetype at = -1;
  if (const KeywordRule* rule = matchKeyword(cases_, reply, at)) rule->action(FamilyReply{packet, reply, at});
}

// ---- helpers

void DeviceFiles::message(const QString& text, const char* captionName, const char* caption, int icon) const {
  // Indexed by the class's own Icon values, so the order here must stay Information, Warning,
  // Error.
  static constexpr Prompts::Icon icons[] = {Prompts::Icon::Information, Prompts::Icon::Warning, Prompts::Icon::Error};
  prompts().showMessage(text, host_.text(captionName, caption), icons[icon]);
}

QString DeviceFiles::deviceLine(const char* joint) const {
  return host_.getDeviceString() + QLatin1String(joint) + host_.getDeviceVersiontring();
}

// Leaves the watch alone: the handlers here that call it have stopped the watch first. The reader
// is disposed of last, so a caller must not use its reader pointer afterwards.
void DeviceFiles::failTransfer(bool database) {
  message(database ? QStringLiteral("Failed to read Database File") : QStringLiteral("Failed to read Log File"),
          "error_str", "Error", Error);
  link_.usb().setStatus(StatusCode::ReadFailed);
  host_.disposeLogReader();
}

// The user-database cases go to the one function that knows them, with the window or the older
// list behind it.
UserDatabaseReplyRoute DeviceFiles::userDatabaseRoute() {
  UserDatabaseReplyRoute route;
  route.action = link_.state.FlagReadOrWrite;
  route.UDatabaseEnabled = host_.UDatabaseEnabled();
  route.usb = &link_.usb();
  // The route gets the few operations it needs as functions that hold this object, so it must not
  // outlive it.
  route.stopWatchdog = [this] { stopWatch(); };
  route.UDatabaseMsgReceived = [this](const QByteArray& text, int delay) { host_.UDatabaseMsgReceived(text, delay); };
  route.setListCapacity = [this](int records) { host_.setUserListCapacity(records); };
  route.HID_WriteUserData = [this] { host_.HID_WriteUserData(); };
  route.readFailed = [this] { failTransfer(true); };
  route.databaseCleared = [this] {
    message(host_.text("DataCleared", "Database is cleared successfully."), "information_str", "Information",
            Information);
    host_.DevicePageStatus(true);
  };
  return route;
}

// ---- image files

void DeviceFiles::imageListEnd(const FamilyReply&) {
  stopWatch();
  message(QStringLiteral("Image Files List Upload finished."), "information_str", "Information", Information);
  host_.DevicePageStatus(true);
  // Back to idle, so the guards turn away any further "FL" or "FLEND" reply.
  link_.state.FlagReadOrWrite = HidAction::Idle;
}

void DeviceFiles::imageListEntry(const FamilyReply& reply) {
  stopWatch();
  // Skips the two letters of "FL"; the rest of the line is the entry. Entries without ".jpg" in
  // lower case are not listed but still extend the wait, since the list goes on after them.
  const QString entry = QString::fromLatin1(reply.bytes.mid(reply.at + 2).trimmed());
  if (entry.contains(QLatin1String(".jpg"))) host_.addImageEntry(entry);
  armWatch(kSizeWatchMs);
}

void DeviceFiles::imagePiece(const FamilyReply& reply, bool last) {
  const std::optional<Piece> piece = Piece::of(reply);
  // A closing piece with offset 0 and length 0 carries no data and does not end the transfer. Like
  // a malformed piece it returns before the watch is stopped, so the wait runs on.
  if (!piece || (last && piece->empty())) return;
  // The total stays as it was and only the position moves. Offsets are 64-bit and the progress is
  // 32-bit, hence the cap before the cast.
  link_.usb().setProgress(link_.usb().progressTotal, int32_t(std::min<qint64>(piece->offset, INT32_MAX)));
  LogManagement* reader = host_.logReader();
  if (!reader) return;
  stopWatch();
  if (!last) {
    reader->UploadData(false, piece->offset, piece->length, piece->hex);
    armWatch(kPieceWatchMs);
    return;
  }
  // The reader has to know that this is an image before the closing upload, whose result decides
  // between success and failure.
  reader->set_IsImageFile(true);
  if (reader->UploadData(true, piece->offset, piece->length, piece->hex)) {
    link_.usb().setStatus(StatusCode::LogRead);
    host_.disposeLogReader();
  } else {
    failTransfer(false);
  }
}

void DeviceFiles::imageDeleted(const FamilyReply& reply) {
  stopWatch();
  // sizeof counts the literal's closing zero byte, so one is taken off: 12 - 1 skips the 11
  // characters of the key.
  const QByteArray result = reply.bytes.mid(reply.at + qsizetype(sizeof "DfileFlash:") - 1).trimmed();
  if (result.toUpper().startsWith("OK")) {
    message(QStringLiteral("Image file is removed successfully."), "information_str", "Information", Information);
    // The reply's own text is not searched for a name; the entry to remove is the one remembered
    // in imageFile.
    host_.removeImageEntry(imageFile);
  } else {
    message(QStringLiteral("Error: Failed to remove image file."), "error_str", "Error", Error);
  }
  // Reached on success and failure alike, so the page is never left locked by a refused delete.
  host_.DevicePageStatus(true);
}

// ---- the file's size and information

void DeviceFiles::fileInformation(const FamilyReply& reply) {
  // While a user list is read, this reply belongs to the database code and none of the parsing
  // below applies.
  if (actionIs(HidAction::ReadUserData)) {
    ParseUserDatabaseReply(reply.bytes, userDatabaseRoute());
    return;
  }
  const QByteArray from = reply.fromKeyword().trimmed();
  // Expects the parts in a fixed order. In "FILEInfo->rfilesize:4096,used:10,recsize:32" the size
  // key is at 8, so the size starts at 20 and ends before the comma at 24, which gives 4096. The
  // same cuts give 10 used records of 32 bytes. The first comma of the whole reply must come after
  // the size key, or the reply is ignored.
  const qsizetype sizeAt = from.indexOf("->rfilesize:");
  const qsizetype comma = from.indexOf(',');
  const qsizetype usedAt = from.indexOf("used:");
  const qsizetype recAt = from.indexOf(",recsize:");
  if (sizeAt < 0 || comma < sizeAt || usedAt < 0 || recAt < usedAt) return;
  const qint64 size = wholeNumber(from.mid(sizeAt + 12, comma - sizeAt - 12));
  const qint64 used = wholeNumber(from.mid(usedAt + 5, recAt - usedAt - 5));
  const qint64 recsize = wholeNumber(from.mid(recAt + 9));
  if (size < 0 || used < 0 || recsize < 0) return;
  if (recsize == 0) return;
  // A size of 0 is let through here because fileSize reports an empty file as a finished read, not
  // as an error.
  if (size != 0 && !acceptableDeviceFileSize(size)) {
    stopWatch();
    failTransfer(false);
    return;
  }
  if (actionIs(HidAction::ReadLog)) {
    LogManagement* reader = host_.logReader();
    if (reader) {
      reader->set_SoftInfo(host_.softwareInfo());
      reader->set_DevInfo(deviceLine(""));
    } else {
      reader = &host_.createLogReader(host_.softwareInfo(), deviceLine(" "));
    }
    // Record size and count reach the reader only from this reply. fileSize keeps an existing
    // reader, so what is set here lasts into the transfer.
    reader->set_RecordSize(int(std::min<qint64>(recsize, INT32_MAX)));
    reader->set_RecordsCount(int(std::min<qint64>(used, INT32_MAX)));
  }
}

// Ends the transfer whatever the action was: the status becomes a failed read, although the user
// is shown it as plain information.
void DeviceFiles::fileNotFound(const FamilyReply&) {
  link_.usb().setStatus(StatusCode::ReadFailed);
  stopWatch();
  host_.disposeLogReader();
  message(host_.text("logFileNotFound_str", "Log File is not found."), "information_str", "Information", Information);
}

void DeviceFiles::fileSize(const FamilyReply& reply) {
  const QList<QByteArray> fields = fieldsOf(reply);
  const qint64 size = fields.size() > 1 ? wholeNumber(fields[1]) : -1;
  // A size that cannot be read is ignored with the watch still running.
  if (size < 0) return;
  stopWatch();
  const bool database = actionIs(HidAction::ReadUserData);
  const bool transfer = database || actionIs(HidAction::ReadLog);
  ConnectionRecord& usb = link_.usb();
  // An empty file is a completed read: the status is the same as after a full transfer, and no
  // watch is armed because no pieces will follow.
  if (size == 0) {
    if (actionIs(HidAction::ReadLog)) {
      message(host_.text("logFileEmpty_str", "Log File is empty."), "information_str", "Information", Information);
      usb.setStatus(StatusCode::LogRead);
    } else if (database) {
      message(host_.text("DataEmpty", "Database is empty."), "information_str", "Information", Information);
      usb.setStatus(StatusCode::DatabaseRead);
      host_.resetUserListPage();
    }
    host_.disposeLogReader();
    return;
  }
  if (!acceptableDeviceFileSize(size)) {
    failTransfer(database);
    return;
  }
  usb.setProgress(int32_t(size), 0);
  usb.setStatus(StatusCode::ReadingLog);
  // Only logs and user lists go through the reader. A Contact ID read gets none here, as
  // storeEventPiece writes its pieces straight into the connection record.
  if (transfer) {
    LogManagement* reader = host_.logReader();
    if (!reader) reader = &host_.createLogReader(host_.softwareInfo(), deviceLine(""));
    reader->set_SoftInfo(host_.softwareInfo());
    reader->set_DevInfo(deviceLine(""));
    reader->set_FileSize(size);
    // Replaces the ReadingLog status set just above, which stands for the other actions.
    if (database) usb.setStatus(StatusCode::ReadingDatabase);
  }
  armWatch(kSizeWatchMs);
}

// ---- pieces

void DeviceFiles::logPiece(const FamilyReply& reply, bool last) {
  const std::optional<Piece> piece = Piece::of(reply);
  if (!piece || (last && piece->empty())) return;
  ConnectionRecord& usb = link_.usb();
  usb.setProgress(usb.progressTotal, int32_t(std::min<qint64>(piece->offset, INT32_MAX)));
  // Contact ID files are told from other logs only by the action code, so a command that opens the
  // events file must set ReadEventLog, or its pieces would miss this branch.
  if (actionIs(HidAction::ReadEventLog)) {
    storeEventPiece(*piece);
    if (!last) return;
    // storeEventPiece arms the watch again after a stored piece, so it is stopped once more when
    // the piece was the last one.
    stopWatch();
    if (usb.deviceType == kTavel || usb.deviceType == kUlmar || usb.deviceType == kSorvi) host_.FillCIDdataTable(0);
    else if (usb.deviceType == kJeltra || usb.deviceType == kKembro) host_.FillCIDdataTableJeltra(0);
    usb.setStatus(StatusCode::EventLogRead);
    return;
  }
  const bool database = actionIs(HidAction::ReadUserData);
  LogManagement* reader = host_.logReader();
  // Without a reader or a fitting action the piece is dropped before the watch is touched.
  if (!reader || !(database || actionIs(HidAction::ReadLog))) return;
  stopWatch();
  if (!last) {
    reader->UploadData(false, piece->offset, piece->length, piece->hex);
    armWatch(kPieceWatchMs);
    return;
  }
  // The settings below must be in place before the closing upload: the database flag and the
  // function that receives the records, or the Sorvi's log preparation.
  if (database) {
    reader->set_IsDatabaseFile(true);
    reader->add_ProvideRecords([this](const QByteArray& records) { host_.GenerateDatabaseTable(records); });
  } else if (usb.deviceType == kSorvi) {
    reader->PrepareLogStruct();
  }
  if (!reader->UploadData(true, piece->offset, piece->length, piece->hex)) {
    failTransfer(database);
    return;
  }
  usb.setStatus(database ? StatusCode::DatabaseRead : StatusCode::LogRead);
  host_.disposeLogReader();
}

// A Contact ID piece goes to server 1's area at its byte offset, never past the area's end.
void DeviceFiles::storeEventPiece(const Piece& piece) {
  // The offset is already known to be 0 or more, because Piece::of refuses negative numbers. A
  // dropped piece does not renew the watch.
  if (piece.length == 0 || piece.offset >= kCidArea) {
    ErrorToFile(QStringLiteral("ParseLogDataPackets: Contact ID piece at %1 of %2 bytes dropped")
                    .arg(piece.offset).arg(piece.length));
    return;
  }
  // The limit is the smaller of the stated length and the room left. A piece at offset 992 with
  // length 32 is cut to 1000 - 992 = 8 bytes, so the copy below cannot pass the end of the area.
  const std::optional<QByteArray> bytes = hexBytes(piece.hex, std::min<qint64>(piece.length, kCidArea - piece.offset));
  if (!bytes) {
    ErrorToFile(QStringLiteral("ParseLogDataPackets: Contact ID piece at %1 is not hex").arg(piece.offset));
    return;
  }
  stopWatch();
  std::copy(bytes->begin(), bytes->end(), link_.usb().cidLogs[0] + piece.offset);
  armWatch(kPieceWatchMs);
}

// ---- Contact ID records

void DeviceFiles::eventRecord(const FamilyReply& reply) {
  const QList<QByteArray> fields = fieldsOf(reply);
  if (fields.size() != 2) return;
  // Plain "EVDATA" means server 1. The longer keys need no rules of their own in the table, since
  // both contain "EVDATA".
  const int server = reply.bytes.contains("EVDATA2") ? 2 : reply.bytes.contains("EVDATA3") ? 3 : 1;
  const QByteArray& key = fields[0];
  const qsizetype open = key.indexOf('['), close = key.indexOf(']');
  bool numeric = false;
  // The record number stands between the brackets of the key; without brackets or with no number
  // in them, record 0 is taken.
  const int n = open >= 0 && close > open ? key.mid(open + 1, close - open - 1).toInt(&numeric) : 0;
  const int record = numeric ? n : 0;
  if (record < 0 || record >= kCidRecords) {
    ErrorToFile(QStringLiteral("ParseLogDataPackets: Contact ID record %1 is outside the log").arg(record));
    return;
  }
  const std::optional<QByteArray> bytes = hexBytes(fields[1], kCidRecord);
  if (!bytes) {
    ErrorToFile(QStringLiteral("ParseLogDataPackets: Contact ID record %1 is not hex").arg(record));
    return;
  }
  // "EVDATA2[37]" goes to cidLogs[1] at byte 370. Record 99 starts at 990 and ends at 1000, the
  // area's end. A reply with fewer than 10 bytes overwrites only as many as it brings.
  std::copy(bytes->begin(), bytes->end(), link_.usb().cidLogs[server - 1] + record * kCidRecord);
  stopWatch();
  // The log counts as complete when record 99 arrives; the records received are not counted.
  if (record == kCidRecords - 1) eventLogComplete(server);
  else armWatch(kPieceWatchMs);
}

// Servers are numbered from 1 here and from 0 in the host's grids, hence the subtraction.
void DeviceFiles::eventLogComplete(int server) {
  ConnectionRecord& usb = link_.usb();
  if (usb.deviceType == kTavel || usb.deviceType == kUlmar || usb.deviceType == kSorvi) {
    host_.FillCIDdataTable(server - 1);
    usb.setStatus(StatusCode::EventLogRead);
  } else if (usb.deviceType == kMavrel || usb.deviceType == kNorvel) {
    host_.FillCIDdataTableNorvel(server - 1);
    // Below layout 11 one finished log ends the read. From 11 on, servers 1 and 2 only fill their
    // grids, and the status waits for server 3.
    if (usb.layoutIndex < kNorvelThreeServers || server == 3) usb.setStatus(StatusCode::EventLogRead);
    // The next server's log is still to come: a device that never sends it must not leave the
    // read waiting for ever.
    else armWatch(kPieceWatchMs);
  }
}

// ---- clears

void DeviceFiles::logCleared(const FamilyReply& reply) {
  stopWatch();
  const QList<QByteArray> fields = fieldsOf(reply);
  // value(1) gives an empty field when the reply has no result, which then counts as a failed
  // clear instead of reading past the list.
  if (succeeded(fields.value(1))) {
    link_.usb().setStatus(StatusCode::LogCleared);
    return;
  }
  link_.usb().setStatus(StatusCode::LogClearFailed);
  message(host_.text("LogClearErr_str", "Log File Clear Error."), "information_str", "Information", Information);
}

void DeviceFiles::eventLogCleared(const FamilyReply& reply, bool perServer) {
  stopWatch();
  if (!succeeded(fieldsOf(reply).value(1))) {
    clearFailed();
    return;
  }
  const ConnectionRecord& usb = link_.usb();
  // Two records are in play: the device type for a whole clear comes from the USB connection,
  // while the Sorvi's layout comes from the page being shown.
  const ConnectionRecord& shown = link_.block.connections[host_.SelectedDevicePage()];
  const bool rereadingSorvi = shown.deviceType == kSorvi && shown.layoutIndex >= kSorviEventReread;
  if (perServer) {
    const int action = link_.state.FlagReadOrWrite;
    // The clear's action code tells which server to read again. On a Sorvi of layout 3 or later,
    // ClearEvents2 leads to "geteventlog2" and any code other than the second or third server's to
    // "geteventlog1"; other devices get the plain command.
    const QByteArray command = !rereadingSorvi ? "geteventlog\r"
                               : action == HidAction::ClearEvents3 ? "geteventlog3\r"
                               : action == HidAction::ClearEvents2 ? "geteventlog2\r"
                                                                   : "geteventlog1\r";
    // Sent without sendWatched, so the action code stays that of the clear. The records still
    // arrive, because the "EVDATA" rule has no guard.
    if (link_.send(command)) armWatch(kEventWatchMs);
    return;
  }
  if (usb.deviceType == kJeltra || usb.deviceType == kKembro) {
    // The events file is opened as a new transfer, so an old reader goes first; the action code
    // then steers its pieces to storeEventPiece.
    host_.disposeLogReader();
    sendWatched("ropen:events.log\r", HidAction::ReadEventLog, kEventWatchMs, false);
  } else if (usb.deviceType == kMavrel || usb.deviceType == kNorvel) {
    sendWatched("geteventlog\r", HidAction::ReadEventLog, kEventWatchMs, false);
  } else if (rereadingSorvi) {
    if (link_.send("geteventlog\r")) armWatch(kEventWatchMs);
  } else {
    // Nothing is read again: the clear itself ends the operation.
    link_.usb().setStatus(StatusCode::LogCleared);
  }
}

// Unlike logCleared, this also puts the action code back to idle, so no reply is taken for part of
// the failed clear.
void DeviceFiles::clearFailed() {
  link_.state.FlagReadOrWrite = HidAction::Idle;
  message(host_.text("failedClearCidLog_str", "Failed to clear CID Events Log."), "warning_str", "Warning", Warning);
  link_.usb().setStatus(StatusCode::LogClearFailed);
}

// ---- the menu commands

bool DeviceFiles::linked() const {
  // Tests the connection of the selected page, USB or remote, and tells the user itself, so
  // callers just return on false.
  if (link_.block.connections[host_.SelectedDevicePage()].linkState == LinkIdentified) return true;
  message(host_.text("CoNotSetMsg_str", "Comunication with Board Not Set! Check connection."), "information_str",
          "Information", Information);
  return false;
}

// The command goes out first. If it is not queued, the page, the action code and the watch stay as
// they were, and the caller that locked the page itself must free it again.
bool DeviceFiles::sendWatched(const QByteArray& command, int action, int watchMs, bool lockPage) {
  if (!link_.send(command)) return false;
  if (lockPage) host_.DevicePageStatus(false);
  link_.state.FlagReadOrWrite = action;
  armWatch(watchMs);
  return true;
}

void DeviceFiles::CommandLOGREAD_Click() {
  if (!linked()) return;
  const bool remote = host_.SelectedDevicePage() == kRemoteConnection;
  const ConnectionRecord& shown = link_.block.connections[host_.SelectedDevicePage()];
  switch (shown.pageType) {
    case kMavrel: case kJeltra: case kKembro: case kNorvel: case kZelko:
      if (remote) host_.RemoteReadLog();
      else {
        // fileInformation and fileSize reuse a reader they find, so an old one is removed before
        // the new read begins.
        host_.disposeLogReader();
        sendWatched("ropen:system.log\r", HidAction::ReadLog, kLogWatchMs, true);
      }
      break;
    case kDunvi: case kFeskal:
      if (!remote) host_.disposeLogReader();
      host_.GetLogHID110();
      break;
    case kSorvi:
      // Checked before the remote case, so an older layout is refused over either connection.
      if (shown.layoutIndex < kSorviNotificationLayout) {
        message(host_.text("ToolStrings[244]", "This option is not available for specified device"),
                "information_str", "Information", Information);
      } else if (remote) {
        host_.RemoteReadLog();
      } else {
        host_.disposeLogReader();
        host_.deferAfterBusyCheck(HidAction::ReadLog);
      }
      break;
    default: break;
  }
}

void DeviceFiles::CommandLOGDELETE_Click() {
  if (!linked()) return;
  const bool remote = host_.SelectedDevicePage() == kRemoteConnection;
  const ConnectionRecord& shown = link_.block.connections[host_.SelectedDevicePage()];
  const int page = shown.pageType;
  if (page == kSorvi && shown.layoutIndex < kSorviNotificationLayout) {
    message(host_.text("ToolStrings[244]", "This option is not available for specified device"), "information_str",
            "Information", Information);
    return;
  }
  const bool known = page == kMavrel || page == kNorvel || page == kZelko || page == kJeltra || page == kKembro ||
                     page == kDunvi || page == kFeskal || page == kSorvi;
  // Stands before the remote branch, so a page type outside the list sends nothing remotely
  // either. It also means the switch below needs no default.
  if (!known) return;
  if (remote) {
    host_.RemoteClearLog(0, 0);
    return;
  }
  switch (page) {
    case kMavrel: case kNorvel: case kZelko:
      sendWatched("clearsystemlog\r", HidAction::ClearLog, kLogWatchMs, true);
      break;
    case kJeltra: case kKembro:
      // Passes the current action code back in, so it stays unchanged; the clear replies have no
      // guard and are handled under any action.
      sendWatched("clearlog\r", link_.state.FlagReadOrWrite, kLogWatchMs, true);
      break;
    case kDunvi: case kFeskal: host_.ClearLogHID110(); break;
    case kSorvi: host_.deferAfterBusyCheck(HidAction::ClearLog); break;
  }
}
