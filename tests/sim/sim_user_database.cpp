/*
 * Answers the user-database commands of the simulated device from an in-memory table of fixed-size
 * records. A command is routed by its prefix, and the reply lines are returned for the caller to
 * send. Writing depends on order: a permission command sets a flag that slot writes check, and
 * closing the connection clears it. A slot write must also carry the checksum of what the slot
 * holds now, so a sender with a stale copy is noticed. Named scenarios bend the answers through a
 * callback.
 */
#include "sim_user_database.h"

#include "sim_formats_records.h"

namespace sim {
namespace {

constexpr int kRecordBytes = 52;
constexpr int kChecksummed = 48;

// Fills fresh and wiped slots and is also what used() compares with, so an unused slot has to
// match it byte for byte.
records::Bytes emptyRecord() { return records::userRecord52(records::UserFields{}, false); }

QByteArray line(const QByteArray& text) { return text + "\r\n"; }

std::optional<int> decimal(const QByteArray& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

QStringList userDatabaseScenarioNames() {
  return {kUserDbBusy,   kUserDbPass,   kUserDbErrorBare,  kUserDbErrorIdx, kUserDbOkBare,
          kUserDbOtherSlot, kUserDbSilent, kUserDbLengthZero, kUserDbChanged};
}

UserDatabaseDevice::UserDatabaseDevice(const Options& options)
    : password_(options.password.toLatin1()), otherUserSlot_(options.otherUserSlot),
      slots_(std::size_t(qMax(options.userSlots, 0)), emptyRecord()) {
  for (const auto& [slot, bytes] : options.userRecords) {
    if (slot < 0 || slot >= int(slots_.size())) continue;
    records::Bytes record(bytes.begin(), bytes.end());
    record.resize(kRecordBytes, 0);
    slots_[std::size_t(slot)] = record;
  }
}

std::optional<QList<QByteArray>> UserDatabaseDevice::handle(const QByteArray& command, const ScenarioNow& scenarioNow) {
  // Without slots the device has no user database, so even a matching command is reported as not
  // handled.
  if (slots_.empty()) return std::nullopt;
  if (command.startsWith("ropen:") && command.endsWith(",telnum.dbm"))
    return read(command.mid(6, command.size() - 6 - 11), scenarioNow);
  if (command.startsWith("writeparam:")) return writeEnable(command.mid(11));
  if (command.startsWith("dwrite:")) return write(command.mid(7), scenarioNow);
  return std::nullopt;
}

bool UserDatabaseDevice::passwordRight(const QByteArray& password) const {
  return password_.isEmpty() || password == password_;
}

// A slot counts as used, and is sent in a read, once it holds anything but the empty record.
bool UserDatabaseDevice::used(int slot) const { return slots_[std::size_t(slot)] != emptyRecord(); }

QList<QByteArray> UserDatabaseDevice::pieces(const char* key, int slot) const {
  QList<QByteArray> out;
  for (const auto& [offset, hex] : records::hexChunks(slots_[std::size_t(slot)]))
    out << line(QByteArray(key) + QByteArray::number(slot) + ':' + QByteArray::number(offset) + ':' +
                QByteArray::fromStdString(hex));
  return out;
}

QList<QByteArray> UserDatabaseDevice::read(const QByteArray& password, const ScenarioNow& scenarioNow) {
  if (!passwordRight(password)) return {line("ropen:wrong psw")};
  int usedSlots = 0;
  for (int slot = 0; slot < int(slots_.size()); ++slot) usedSlots += used(slot) ? 1 : 0;
  const int length = scenarioNow(kUserDbLengthZero) ? 0 : kRecordBytes;
  QList<QByteArray> out{line("FILEInfo->rfilesize:" + QByteArray::number(int(slots_.size()) * kRecordBytes) +
                             ",used:" + QByteArray::number(usedSlots) + ",recsize:" + QByteArray::number(length))};
  for (int slot = 0; slot < int(slots_.size()); ++slot)
    if (used(slot)) out += pieces("rfn:", slot);
  // Someone else edits a slot as soon as this read has gone out.
  if (otherUserSlot_ >= 0 && otherUserSlot_ < int(slots_.size()) && scenarioNow(kUserDbChanged)) {
    // The reply already holds the old content, so the reader's copy of this slot is now out of
    // date and a later dwrite based on it meets the checksum test.
    records::UserFields other;
    other.number = "37069999999";
    other.name = "Other user";
    slots_[std::size_t(otherUserSlot_)] = records::userRecord52(other, false);
  }
  return out;
}

QList<QByteArray> UserDatabaseDevice::writeEnable(const QByteArray& parameters) {
  const qsizetype comma = parameters.indexOf(',');
  const std::optional<int> count = decimal(parameters.left(comma));
  // A missing comma or a bad count gets the same answer as a wrong password. The split is at the
  // first comma, so the password may contain others.
  if (comma < 0 || !count || !passwordRight(parameters.mid(comma + 1))) return {line("writeparam:wrong psw")};
  // Count 0 wipes the table at once and leaves the write permission as it was. Another count
  // grants permission and is not compared with the number of slots.
  if (*count == 0) {
    for (records::Bytes& record : slots_) record = emptyRecord();
    return {line("writeparam:delete")};
  }
  writeAllowed_ = true;
  return {line("writeparam:ok")};
}

QList<QByteArray> UserDatabaseDevice::write(const QByteArray& parameters, const ScenarioNow& scenarioNow) {
  if (scenarioNow(kUserDbSilent)) return {};
  if (scenarioNow(kUserDbBusy)) return {line("dwrite:busy")};
  if (!writeAllowed_) return {line("dwrite:pass")};
  if (scenarioNow(kUserDbPass)) {
    // Later writes are refused too, until a new writeparam grants permission again.
    writeAllowed_ = false;
    return {line("dwrite:pass")};
  }
  if (scenarioNow(kUserDbErrorBare)) return {line("dwrite:error")};
  const QList<QByteArray> fields = parameters.split(':');
  const std::optional<int> slot = decimal(fields.value(0));
  const std::optional<int> crc = decimal(fields.value(1));
  const QByteArray bytes = QByteArray::fromHex(fields.value(2));
  // Missing fields arrive here as empty ones through value(). Fewer than 52 bytes are a format
  // error, while a surplus is accepted and cut off when storing.
  if (fields.size() != 3 || !slot || !crc || bytes.size() < kRecordBytes) return {line("dwrite:error:format")};
  if (*slot >= int(slots_.size()) || scenarioNow(kUserDbErrorIdx)) return {line("dwrite:error:idx")};
  records::Bytes& stored = slots_[std::size_t(*slot)];
  // The checksum is taken over bytes 0..47 of the content about to be replaced, not of the new
  // bytes; bytes 48..51 do not count.
  if (*crc != records::crc8(stored, kChecksummed)) {
    QList<QByteArray> out{line("dwrite:error:crc")};
    // The neighbour wraps round: with 10 slots, slot 9 is paired with slot 0. A table of one slot
    // has no neighbour, so the scenario is not consulted.
    const int other = (*slot + 1) % int(slots_.size());
    if (other != *slot && scenarioNow(kUserDbOtherSlot)) out += pieces("rfc:", other);
    return out + pieces("rfc:", *slot);
  }
  stored.assign(bytes.begin(), bytes.begin() + kRecordBytes);
  if (scenarioNow(kUserDbOkBare)) return {line("dwrite:ok")};
  return {line("dwrite:ok:" + QByteArray::number(*slot))};
}

}  // namespace sim
