/*
 * Loads the user-number table from a USB drive and writes it back. Both directions find the drive
 * first, then check the version file and only then handle the list file, whose bytes pass through
 * the shared user-data area of kUserDataSize bytes. The outcome is left as a status in the USB
 * connection's record. Failures go through fail(), except an unknown version, which is logged
 * without a message box.
 */
#include "records/brelt_user_list.h"

#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "link/identification.h"
#include "texts/texts.h"

namespace {
// The line end has to lie within these characters, so the line itself can have at most 30.
constexpr int kVersionLineLimit = 31;
const QString kListFile = QStringLiteral("telnum.dbm");
const QString kVersionFile = QStringLiteral("version.ini");
// Shared by reading and saving, so that both use the same record layout.
const UserListForm kBreltForm{kNumberRecordSize, false};

// The first line of "version.ini": up to its line feed or, without one, its carriage return;
// nothing when the file's first 31 characters hold neither.
std::optional<QByteArray> versionLine(const QByteArray& content) {
  const QByteArray head = content.left(kVersionLineLimit);
  qsizetype end = head.indexOf('\n');
  // Tried only when there is no line feed. With a CR LF ending the carriage return stays in the
  // result: "A\r\n" gives "A\r".
  if (end < 0) end = head.indexOf('\r');
  if (end < 0) return std::nullopt;
  return head.left(end);
}
}  // namespace

BreltUserList::BreltUserList(UsbDriveLink& drive, buffer& block, VersionCheck isBreltVersion)
    : drive_(drive), block_(block), isBreltVersion_(std::move(isBreltVersion)) {}

// The result is always false, so a caller can report the failure and leave in one statement.
bool BreltUserList::fail(const QString& message, int status) {
  ErrorToFile(message);
  prompts().showMessage(message, QStringLiteral("Error"), Prompts::Icon::Error);
  usb().setStatus(status);
  return false;
}

// The page type is set first because DiskCk() is given the same record. Only a result of 1 counts
// as found.
bool BreltUserList::findDrive() {
  usb().pageType = DeviceBrelt;
  return drive_.DiskCk(usb()) == 1;
}

bool BreltUserList::brelt_read_telnum(UserListTable& table) {
  usb().setStatus(StatusCode::ReadingDatabase);
  if (!findDrive()) return fail(Texts::CoNotSetMsg_str(), StatusCode::ReadFailed);
  const std::optional<QByteArray> version = drive_.readDeviceFile(kVersionFile);
  // A missing file and one without a usable first line end in the same message here; saving tells
  // the two apart.
  const std::optional<QByteArray> line = version ? versionLine(*version) : std::nullopt;
  if (!line) return fail(Texts::FileVerIniCorupptedMsg_str(), StatusCode::ReadFailed);
  // An unset check counts as a refusal; calling an empty std::function would throw.
  if (!isBreltVersion_ || isBreltVersion_(line->constData(), usb()) == 0) {
    // No message is given for it, but the page must not stay busy.
    ErrorToFile(QStringLiteral("Users list: \"%1\" is not a Brelt version").arg(QString::fromLatin1(*line)));
    usb().setStatus(StatusCode::ReadFailed);
    return false;
  }
  return USERdataTable(table);
}

bool BreltUserList::USERdataTable(UserListTable& table) {
  const std::optional<QByteArray> content = drive_.readDeviceFile(kListFile);
  if (!content) return fail(Texts::telnumNotFound(), StatusCode::ReadFailed);
  // Has to come before the copy, which would otherwise run past the end of the area. A file of
  // exactly kUserDataSize bytes still fits.
  if (std::size_t(content->size()) > kUserDataSize)
    return fail(Texts::database(1), StatusCode::ReadFailed);
  std::memcpy(block_.userDataArea, content->constData(), std::size_t(content->size()));
  // Covers only the bytes just copied, so what a longer list left behind in the area is not taken
  // for records.
  const auto bytes = std::span(block_.userDataArea, std::size_t(content->size()));
  table = GenerateDatabaseTable(bytes, kBreltForm, Texts::both_str());
  usb().setStatus(StatusCode::DatabaseRead);
  return true;
}

bool BreltUserList::brelt_save_tofile(const UserListTable& table) {
  if (!findDrive()) return fail(Texts::CoNotSetMsg_str(), StatusCode::WriteFailed);
  const std::optional<QByteArray> version = drive_.readDeviceFile(kVersionFile);
  if (!version) return fail(Texts::VerIniNotFoundMsg_str(), StatusCode::WriteFailed);
  if (!versionLine(*version)) return fail(Texts::FileVerIniCorupptedMsg_str(), StatusCode::WriteFailed);
  // The whole list is built and its size checked before the area or the file is changed, so a
  // refused row leaves both as they were.
  const ListBuildResult list = BuildListRecords(table, kBreltForm, Texts::both_str(), true);
  if (!list.ok()) return fail(RefusedRowText(list), StatusCode::WriteRefused);
  if (std::size_t(list.bytes.size()) > kUserDataSize)
    return fail(Texts::database(1), StatusCode::WriteFailed);
  std::memcpy(block_.userDataArea, list.bytes.constData(), std::size_t(list.bytes.size()));
  if (!drive_.writeDeviceFile(kListFile, list.bytes)) return fail(Texts::telnumNotFound(), StatusCode::WriteFailed);
  usb().setStatus(StatusCode::WriteFinished);
  return true;
}
