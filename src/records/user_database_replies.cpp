/*
 * Sorts a device reply by the key text it contains and passes it to a callback of the route.
 * ParseUserDatabaseReply tries the keys in a fixed order and the first match decides; a helper
 * then cuts the text from that key on and picks the callback by UDatabaseEnabled and the pending
 * action. Nothing is kept between replies, so the outcome rests on the bytes and the route alone.
 * Callbacks may be empty, which is why each is tested before it is called.
 */
#include "records/user_database_replies.h"

#include "core/error_log.h"
#include "core/state_block.h"
#include "core/status_codes.h"
#include "records/log_management.h"

namespace {

constexpr int kUserListRead = 13;
constexpr int kShortAcknowledgement = 10;  // "dwrite:ok" and a little: no slot in it
constexpr int kWritePause = 2;
constexpr int kSlowWritePause = 150;

// Without the key, indexOf gives -1 and mid returns the whole reply, so callers make sure the key
// is there first.
QByteArray fromKey(const QByteArray& reply, const char* key) { return reply.mid(reply.indexOf(key)); }

// The three numbers of "FILEInfo->rfilesize:<size>,used:<used>,recsize:<recsize>".
struct FileInformation {
  int size = 0;
  int used = 0;
  int recordSize = 0;
};
std::optional<FileInformation> fileInformationOf(const QByteArray& reply) {
  const QByteArray text = fromKey(reply, "FILEInfo->").trimmed();
  // For "FILEInfo->rfilesize:5200,used:3,recsize:52" size is 8, so the first number starts at 8 +
  // 12 = 20 and runs to the comma at 24.
  const qsizetype size = text.indexOf("->rfilesize:");
  const qsizetype comma = text.indexOf(',');
  const qsizetype used = text.indexOf("used:");
  const qsizetype recsize = text.indexOf(",recsize:");
  // A missing comma or recsize is -1 and fails the order tests too; past this line the lengths
  // given to mid cannot be negative.
  if (size < 0 || comma < size || used < 0 || recsize < used) return std::nullopt;
  bool ok[3] = {};
  const FileInformation info{text.mid(size + 12, comma - size - 12).toInt(&ok[0]),
                             text.mid(used + 5, recsize - used - 5).toInt(&ok[1]), text.mid(recsize + 9).toInt(&ok[2])};
  if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
  return info;
}

void stop(const UserDatabaseReplyRoute& route) {
  if (route.stopWatchdog) route.stopWatchdog();
}

// Does nothing while the window is not in use, so callers need not test that themselves.
void toWindow(const UserDatabaseReplyRoute& route, const QByteArray& text, int delay = 0) {
  if (route.UDatabaseEnabled != 0 && route.UDatabaseMsgReceived) route.UDatabaseMsgReceived(text, delay);
}

bool fileInformation(const QByteArray& reply, const UserDatabaseReplyRoute& route) {
  if (route.action != kUserListRead) return false;
  // The window checks the numbers itself: one it cannot use ends its read with its own status.
  if (route.UDatabaseEnabled != 0) {
    stop(route);
    toWindow(route, fromKey(reply, "FILEInfo->").trimmed());
    return true;
  }
  const std::optional<FileInformation> info = fileInformationOf(reply);
  // This also guards the division below. A size of 0 is valid, skips the limit check and gives
  // capacity 0; 5200 with records of 52 gives 100.
  if (!info || info->size < 0 || info->recordSize <= 0) return true;  // ignored
  if (info->size != 0 && !acceptableDeviceFileSize(info->size)) {
    stop(route);
    if (route.readFailed) route.readFailed();
  } else if (route.setListCapacity) {
    route.setListCapacity(info->size / info->recordSize);
  }
  return true;
}

void writeEnable(const QByteArray& reply, const UserDatabaseReplyRoute& route) {
  stop(route);
  const QByteArray text = fromKey(reply, "writeparam:");
  // 11 is the length of "writeparam:".
  const QByteArray result = text.mid(11).trimmed();
  if (result.startsWith("delete")) {
    toWindow(route, text);
    if (route.databaseCleared) route.databaseCleared();
  } else if (result.startsWith("ok")) {
    if (route.UDatabaseEnabled != 0) toWindow(route, text);
    else if (route.HID_WriteUserData) route.HID_WriteUserData();
  }
}

void recordWrite(const QByteArray& reply, const UserDatabaseReplyRoute& route) {
  const QByteArray text = fromKey(reply, "dwrite:");
  const QByteArray result = text.mid(7).trimmed();
  if (result.startsWith("pass") || result.startsWith("error")) {
    toWindow(route, text);
  } else if (result.startsWith("ok")) {
    // Every acknowledgement reaches the window in use; one that names its slot keeps the pause.
    const bool namesSlot = text.trimmed().size() > kShortAcknowledgement;
    // "dwrite:ok" has 9 characters and names no slot, so no pause is asked for; a text of 12 does,
    // and asks for 2, or 150 when UDatabaseEnabled is 2.
    if (route.UDatabaseEnabled != 0) {
      toWindow(route, text, namesSlot ? (route.UDatabaseEnabled == 2 ? kSlowWritePause : kWritePause) : 0);
    } else if (!namesSlot) {
      // For the older list only the short acknowledgement ends the write.
      if (route.usb) route.usb->setStatus(StatusCode::DatabaseWritten);
      stop(route);
    }
  } else if (result.startsWith("busy") && route.action == kUserListRead && route.UDatabaseEnabled != 0) {
    stop(route);
    toWindow(route, text);
  }
}

}  // namespace

bool ParseUserDatabaseReply(const QByteArray& reply, const UserDatabaseReplyRoute& route) {
  if (reply.contains("FILEInfo->")) return fileInformation(reply, route);
  if (reply.contains("rfc:")) {
    toWindow(route, fromKey(reply, "rfc:"));
    return true;
  }
  if (reply.contains("rfn:")) {
    toWindow(route, fromKey(reply, "rfn:"));
    return true;
  }
  // Other writeparam: results are not claimed here and go on to the tests below.
  if (reply.contains("writeparam:delete") || reply.contains("writeparam:ok")) {
    writeEnable(reply, route);
    return true;
  }
  // dwrite:busy counts as handled whatever the action, even when recordWrite does nothing with it;
  // ropen:busy is claimed only for the window's list read.
  if (reply.contains("dwrite:pass") || reply.contains("dwrite:error") || reply.contains("dwrite:ok") ||
      reply.contains("dwrite:busy")) {
    recordWrite(reply, route);
    return true;
  }
  if (reply.contains("ropen:busy") && route.action == kUserListRead && route.UDatabaseEnabled != 0) {
    stop(route);
    toWindow(route, fromKey(reply, "ropen:busy"));
    return true;
  }
  return false;
}
