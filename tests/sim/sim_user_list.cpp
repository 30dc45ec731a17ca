/*
 * Keeps one list file in memory and replaces it as a whole. A permission command announces the new
 * length and opens a zeroed buffer, records fill it in whatever order they come, and it becomes
 * the kept list once no byte is missing. Until then reads and snapshots show the old list. One
 * mutex guards this state, since a snapshot may be asked for from another thread than the one
 * handling commands.
 */
#include "sim_user_list.h"

#include "device_logic.h"

#include <QMutexLocker>

namespace sim {
namespace {

constexpr int kPieceBytes = 16;
constexpr int kDefaultCapacityRecords = 50;

QByteArray line(const QByteArray& text) { return text + "\r\n"; }

bool isUpperHex(const QByteArray& text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return !text.isEmpty() && text.size() % 2 == 0;
}

// A whole decimal number of at most 9 digits, or -1.
int decimal(const QByteArray& text) {
  // Nine digits keep toInt() within int, as 999999999 is below 2147483647. Failure is -1 because 0
  // is a valid length and offset.
  if (text.isEmpty() || text.size() > 9) return -1;
  for (const char c : text)
    if (c < '0' || c > '9') return -1;
  return text.toInt();
}

}  // namespace

// options_ must stay declared before file_, as capacityBytes() reads it while file_ is
// initialised. A configured list longer than the capacity is cut.
UserListDevice::UserListDevice(const Options& options)
    : options_(options), file_(options.userList.left(capacityBytes())) {
  clock_.start();
}

int UserListDevice::capacityBytes() const {
  const int records = options_.userListCapacity > 0 ? options_.userListCapacity : kDefaultCapacityRecords;
  return records * options_.userListRecordSize;
}

bool UserListDevice::passwordRight(const QByteArray& password) const {
  return options_.password.isEmpty() || password == options_.password.toLatin1();
}

std::optional<UserListReply> UserListDevice::handle(const QByteArray& command) {
  // Held for the whole command: the private methods rely on it and must not lock again, as this
  // mutex is not recursive.
  QMutexLocker lock(&mutex_);
  if (command.startsWith("ropen:") && command.endsWith(",telnum.dbm"))
    return read(command.mid(6, command.size() - 6 - 11));
  if (command.startsWith("writeparam:")) return writePermission(command.mid(11));
  if (command.startsWith("dwrite:")) return record(command.mid(7));
  return std::nullopt;
}

UserListSnapshot UserListDevice::snapshot() const {
  QMutexLocker lock(&mutex_);
  return {file_, recordTimes_};
}

UserListReply UserListDevice::read(const QByteArray& password) {
  if (!passwordRight(password)) return {{line("ropen:wrong psw")}};
  const int recordSize = options_.userListRecordSize;
  UserListReply reply;
  reply.replies << line("FILEInfo->rfilesize:" + QByteArray::number(capacityBytes()) + ",used:" +
                        QByteArray::number(file_.size() / recordSize) + ",recsize:" +
                        QByteArray::number(recordSize));
  reply.replies << line("rfilesize:" + QByteArray::number(file_.size()));
  for (int offset = 0; offset < file_.size(); offset += kPieceBytes) {
    const QByteArray piece = file_.mid(offset, kPieceBytes);
    // The end key marks the piece that reaches the file's end: 40 bytes give rfd:0:16, rfd:16:16
    // and rfe:32:8, while 32 bytes end with a full rfe:16:16.
    const QByteArray key = offset + kPieceBytes >= file_.size() ? "rfe:" : "rfd:";
    reply.replies << line(key + QByteArray::number(offset) + ':' + QByteArray::number(piece.size()) + ':' +
                          piece.toHex().toUpper());
  }
  return reply;
}

UserListReply UserListDevice::writePermission(const QByteArray& arguments) {
  const QList<QByteArray> fields = arguments.split(',');
  const int bytes = decimal(fields.value(0));
  if (fields.size() != 2 || bytes < 0) return {{line("writeparam:error")}};
  if (!passwordRight(fields[1])) return {{line("writeparam:wrong psw")}};
  if (bytes == 0) {
    file_.clear();
    awaiting_ = false;
    return {{line("writeparam:delete")}};
  }
  if (bytes > capacityBytes()) return {{line("writeparam:error")}};
  // A repeated writeparam discards what was received so far and restarts the record count; file_
  // is left alone.
  pending_ = QByteArray(bytes, '\0');
  pendingWritten_ = QList<bool>(bytes, false);
  awaiting_ = true;
  recordsSeen_ = 0;
  return {{line("writeparam:ok")}};
}

UserListReply UserListDevice::record(const QByteArray& arguments) {
  const QList<QByteArray> fields = arguments.split(',');
  const int offset = decimal(fields.value(1));
  const QByteArray hex = fields.value(2);
  if (!awaiting_ || fields.size() != 3 || decimal(fields[0]) < 0 || offset < 0 || !isUpperHex(hex) ||
      offset + hex.size() / 2 > pending_.size())
    return {{line("dwrite:error")}};
  // Noted before the cable scenario, so the second record gets a time although its bytes are not
  // stored.
  recordTimes_ << clock_.elapsed();
  if (options_.scenario == QLatin1String(kPullMidWrite) && ++recordsSeen_ == 2) return {{}, true};
  const QByteArray bytes = QByteArray::fromHex(hex);
  pending_.replace(offset, bytes.size(), bytes);
  // Flags per byte, rather than a byte total, keep a record sent twice from standing in for one
  // still missing.
  for (int i = 0; i < bytes.size(); ++i) pendingWritten_[offset + i] = true;
  if (pendingWritten_.contains(false) || options_.scenario == QLatin1String(kListNoAck)) return {};
  file_ = pending_;
  awaiting_ = false;
  return {{line("dwrite:ok")}};
}

}  // namespace sim
