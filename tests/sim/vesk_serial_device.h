#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>

namespace sim {

// The Vesk communicator on a serial line: it plays the device on the master side of a
// pseudo-terminal from a thread of its own. Commands end with "\r", replies with "\r\n":
//   "getvertion\r"          -> "TEL V<firmware>\r\n" (silent: no reply at all)
//   "getdatadump\r"         -> the 1,124-byte record as one line of upper-case hex
//   "setdatadump:<hex>\r"   -> "setdatadump:ok\r\n" and the record is stored, or
//                              "setdatadump:error\r\n" when it is not 1,124 bytes of hex.
class VeskSerialDevice {
 public:
  static constexpr int kRecordBytes = 1124;

  VeskSerialDevice(int masterFd, QByteArray firmware = "1.20.0", bool silent = false);
  ~VeskSerialDevice();  // stops and joins its thread
  QByteArray storedRecord() const;
  QStringList commands() const;

 private:
  void serve();
  QByteArray reply(const QByteArray& command);
  void send(const QByteArray& bytes);

  int master_;
  QByteArray firmware_;
  bool silent_;
  mutable QMutex mutex_;
  QByteArray record_;
  QStringList commands_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sim
