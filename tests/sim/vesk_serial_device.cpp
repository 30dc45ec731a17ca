/*
 * Plays a device on the master end of a pseudo-terminal. A thread started by the constructor
 * collects bytes up to "\r", logs the command and writes back what reply returns. The mutex guards
 * the record and the command list, which other threads read as copies while the device thread
 * changes them.
 */
#include "vesk_serial_device.h"

#include <QMutexLocker>

#include <poll.h>
#include <unistd.h>

namespace sim {

namespace {
QByteArray patternRecord(int size) {
  QByteArray record(size, '\0');
  for (int i = 0; i < size; ++i) record[i] = char((i * 7 + 3) & 0xFF);
  return record;
}
}  // namespace

// thread_ is declared last, so the members serve uses are already built when the thread starts
// here.
VeskSerialDevice::VeskSerialDevice(int masterFd, QByteArray firmware, bool silent)
    : master_(masterFd), firmware_(std::move(firmware)), silent_(silent),
      record_(patternRecord(kRecordBytes)), thread_([this] { serve(); }) {}

VeskSerialDevice::~VeskSerialDevice() {
  stop_ = true;
  thread_.join();
}

QByteArray VeskSerialDevice::storedRecord() const {
  QMutexLocker lock(&mutex_);
  return record_;
}

QStringList VeskSerialDevice::commands() const {
  QMutexLocker lock(&mutex_);
  return commands_;
}

void VeskSerialDevice::serve() {
  QByteArray command;
  while (!stop_) {
    pollfd wait{master_, POLLIN, 0};
    // The 50 ms timeout lets the loop look at stop_ again when no byte arrives; without it the
    // destructor's join could wait forever.
    if (::poll(&wait, 1, 50) <= 0) continue;
    char c = 0;
    if (::read(master_, &c, 1) != 1) continue;
    if (c != '\r') {
      command += c;
      continue;
    }
    {
      QMutexLocker lock(&mutex_);
      commands_ << QString::fromLatin1(command.left(40));
    }
    send(reply(command));
    command.clear();
  }
}

QByteArray VeskSerialDevice::reply(const QByteArray& command) {
  if (silent_) return {};
  if (command == "getvertion") return "TEL V" + firmware_ + "\r\n";
  // storedRecord takes the lock itself, and a QMutex is not recursive, so the lock must not be
  // held here.
  if (command == "getdatadump") return storedRecord().toHex().toUpper() + "\r\n";
  if (command.startsWith("setdatadump:")) {
    const QByteArray hex = command.mid(12);
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so the bytes are turned back into hex and
    // compared to catch stray ones.
    if (bytes.size() != kRecordBytes || bytes.toHex().toUpper() != hex.toUpper()) return "setdatadump:error\r\n";
    QMutexLocker lock(&mutex_);
    record_ = bytes;
    return "setdatadump:ok\r\n";
  }
  return {};
}

void VeskSerialDevice::send(const QByteArray& bytes) {
  for (qsizetype sent = 0; sent < bytes.size();) {
    const ssize_t n = ::write(master_, bytes.constData() + sent, std::size_t(bytes.size() - sent));
    if (n <= 0) return;
    sent += n;
  }
}

}  // namespace sim
