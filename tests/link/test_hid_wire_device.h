#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// A device at the raw report level on the simulated device's wire (a Unix-domain socket with
// 49-byte reports back to back): it sends exactly the input reports a test hands it, idle
// reports every 2 ms unless told to stay silent, and keeps every output report it receives with
// its arrival time. For the tests that look at single reports.
class WireDevice {
 public:
  using Clock = std::chrono::steady_clock;
  struct Received {
    QByteArray report;
    Clock::time_point at;
  };

  explicit WireDevice(QString socketPath);
  ~WireDevice();

  bool start();
  void stop();
  void setIdleReports(bool on) { idleReports_ = on; }
  void send(const QByteArray& report);  // one input report, 49 bytes, sent as it stands
  // An input report carrying `payload` under the given length byte.
  static QByteArray inputReport(const QByteArray& payload, int lengthByte);
  void pullCable();  // closes the client's connection
  bool clientConnected() const { return client_ >= 0; }
  std::vector<Received> received() const;

 private:
  void serve();
  void acceptClient();
  void sendPending();
  void receiveReports();

  QString path_;
  int listener_ = -1;
  std::atomic<int> client_{-1};
  std::atomic<bool> stop_{false};
  std::atomic<bool> idleReports_{true};
  std::atomic<bool> pull_{false};
  mutable std::mutex mutex_;
  std::deque<QByteArray> outgoing_;
  std::vector<Received> received_;
  QByteArray partial_;
  std::thread thread_;
};
