#pragma once

// What the benchmarks that measure the tool's own CPU share: the simulated device run as the
// program of its own (devsim), so that none of its work is counted in the tool's process, and the
// process's CPU clock.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <ctime>
#include <thread>

inline double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// devsim serving at `socket` with `arguments` (its model, scenario, pace) while this object lives.
// What it prints of the traffic is thrown away: reading it would be the tool's CPU.
class DeviceProgram {
 public:
  DeviceProgram(const QString& socket, const QStringList& arguments) {
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(TW_DEVSIM), arguments + QStringList{QStringLiteral("--socket"), socket});
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 5000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // listening
    listening_ = QFileInfo::exists(socket);
  }
  ~DeviceProgram() {
    process_.kill();
    process_.waitForFinished(2000);
  }
  DeviceProgram(const DeviceProgram&) = delete;
  DeviceProgram& operator=(const DeviceProgram&) = delete;

  bool listening() const { return listening_; }

 private:
  QProcess process_;
  bool listening_ = false;
};
