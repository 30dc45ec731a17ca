// What the link costs while a device is attached and idle, against a bare reader of the same
// reports, and how long the step after a configuration dump waits, against the pacing it needs.
// Both are measured against their floor in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "device_program.h"

#include "app/form1.h"
#include "core/program_folder.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/link_window.h"
#include "link/sim_port.h"
#include "sim/sim_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasureMs = 5000;
constexpr double kPacingMs = 8.0;  // the pause before a message's first report

// Reads the device's reports for the given time and does nothing with them.
void readBare(const QString& socket, int milliseconds) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = socket.toLocal8Bit();
  std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof address.sun_path - 1));
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(descriptor);
    return;
  }
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  char report[49];
  while (Clock::now() < end) {
    pollfd waiting{descriptor, POLLIN, 0};
    if (::poll(&waiting, 1, 10) > 0 && ::recv(descriptor, report, sizeof report, 0) <= 0) break;
  }
  ::close(descriptor);
}

double cpuPercentWhile(const std::function<void()>& run) {
  const double cpuBefore = processCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  run();
  return 100.0 * (processCpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
}

void BM_AttachedIdleAgainstABareReader(benchmark::State& state) {
  QTemporaryDir folder;
  const QString socket = folder.filePath(QStringLiteral("device.sock"));
  DeviceProgram device(socket, {"--model", "Norvel", "--scenario", "silent"});
  double toolPercent = 0, barePercent = 0;
  for (auto _ : state) {
    barePercent = cpuPercentWhile([&] { readBare(socket, kMeasureMs); });
    auto block = std::make_unique<buffer>();
    clearStateBlock(*block);
    LinkWindow window;  // shows nothing
    HIDControl link(std::make_unique<SimPort>(socket));
    HidCommandLayer layer(link, *block, window);
    toolPercent = cpuPercentWhile([] {
      QTimer::singleShot(kMeasureMs, [] { QCoreApplication::quit(); });
      QCoreApplication::exec();
    });
  }
  state.counters["tool_cpu_percent"] = toolPercent;
  state.counters["bare_reader_cpu_percent"] = barePercent;
  state.counters["tool_over_bare"] = barePercent > 0 ? toolPercent / barePercent : 0;
  state.counters["goal"] = 1.2;
}
BENCHMARK(BM_AttachedIdleAgainstABareReader)->Iterations(1)->Unit(benchmark::kSecond);

// The simulator's port, noting when the report that ends a dump's last line ("hiden:...") comes
// off the wire, on the link thread, before the window has seen any of it; then the last report
// the link read before it wrote the next command (it takes a queued command after reading a
// report), and that write.
class DumpEndWatch final : public DevicePort {
 public:
  explicit DumpEndWatch(const QString& socket) : inner_(socket) {}
  std::vector<DeviceListing> enumerate() override { return inner_.enumerate(); }
  int changeDescriptor() const override { return inner_.changeDescriptor(); }
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override {
    std::shared_ptr<DeviceHandle> opened = inner_.open(device, failure);
    return opened ? std::make_shared<Handle>(std::move(opened), *this) : nullptr;
  }
  std::atomic<bool> ended{false};
  Clock::time_point endedAt{};
  std::atomic<bool> written{false};  // set after the two below
  Clock::time_point readBeforeWriteAt{};
  Clock::time_point writtenAt{};

 private:
  class Handle final : public DeviceHandle {
   public:
    Handle(std::shared_ptr<DeviceHandle> inner, DumpEndWatch& watch) : inner_(std::move(inner)), watch_(watch) {}
    ReadStatus read(HidReport& report, int& received, int timeoutMs) override {
      const ReadStatus status = inner_->read(report, received, timeoutMs);
      if (status != ReadStatus::Report) return status;
      if (watch_.ended) {
        if (received > 0) lastReportAt_ = Clock::now();
        return status;
      }
      const QByteArray payload(reinterpret_cast<const char*>(report.data()) + 2, std::min<int>(report[1], 47));
      lastLineStarted_ = lastLineStarted_ || payload.contains("hiden:");
      if (lastLineStarted_ && payload.contains('\n')) {
        watch_.endedAt = lastReportAt_ = Clock::now();
        watch_.ended = true;
      }
      return status;
    }
    bool write(const HidReport& report) override {
      if (watch_.ended && !watch_.written) {
        watch_.readBeforeWriteAt = lastReportAt_;
        watch_.writtenAt = Clock::now();
        watch_.written = true;
      }
      return inner_->write(report);
    }
    bool failed() const override { return inner_->failed(); }

   private:
    std::shared_ptr<DeviceHandle> inner_;
    DumpEndWatch& watch_;
    bool lastLineStarted_ = false;
    Clock::time_point lastReportAt_{};
  };
  SimPort inner_;
};

// From a dump's last line coming off the wire to the device receiving the command that follows,
// through the whole window (the read at attach decodes the image onto its page). The step is
// also given in its two parts: until the link took the command (the window queueing it, then the
// device's next report) and from there to its write (the rest of the pacing, whose quiet spell
// before the first report runs from the queueing).
void BM_StepAfterTheLastDumpLine(benchmark::State& state) {
  const int imageSize = int(state.range(0));
  double totalMs = 0, takenMs = 0, pacedMs = 0;
  int rounds = 0;
  for (auto _ : state) {
    QTemporaryDir folder;
    sim::Options options;
    options.model = QStringLiteral("Norvel");
    options.imageSize = imageSize;
    options.replyReportIntervalMs = 2;  // a device's interrupt endpoint
    sim::SimServer device(options);
    const QString socket = folder.filePath(QStringLiteral("device.sock"));
    if (!device.start(socket)) return state.SkipWithError("device did not start");
    Form1 window;
    window.prepareFamilies();
    auto port = std::make_unique<DumpEndWatch>(socket);
    DumpEndWatch& watch = *port;
    window.startHidLink(std::move(port));
    // The device's side is watched from a thread of its own, so a busy window cannot delay it.
    Clock::time_point nextCommandAt{};
    std::atomic<bool> done{false};
    std::thread watcher([&] {
      const auto giveUp = Clock::now() + std::chrono::seconds(60);
      while (!done && Clock::now() < giveUp) {
        if (watch.ended) {
          const QStringList commands = device.commands();
          const qsizetype dump = commands.lastIndexOf(QStringLiteral("getdatadump"));
          if (dump >= 0 && dump + 1 < commands.size()) {
            nextCommandAt = Clock::now();
            done = true;
          }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    done = true;
    watcher.join();
    if (nextCommandAt == Clock::time_point{}) return state.SkipWithError("no command followed the dump");
    const auto milliseconds = [](Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); };
    totalMs += milliseconds(nextCommandAt - watch.endedAt);
    if (watch.written) {
      takenMs += milliseconds(watch.readBeforeWriteAt - watch.endedAt);
      pacedMs += milliseconds(watch.writtenAt - watch.readBeforeWriteAt);
    }
    ++rounds;
  }
  state.counters["step_ms"] = totalMs / rounds;
  state.counters["taken_after_ms"] = takenMs / rounds;
  state.counters["paced_ms"] = pacedMs / rounds;
  state.counters["pacing_floor_ms"] = kPacingMs;
  state.counters["step_over_floor"] = totalMs / rounds / kPacingMs;
  state.counters["goal"] = 1.1;
}
BENCHMARK(BM_StepAfterTheLastDumpLine)->Arg(4096)->Arg(20480)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The shipped files (the version tables) from the built program's folder, anything written
  // into a folder of its own.
  QTemporaryDir userData;
  ProgramFolder::set(QStringLiteral(TW_PROGRAM_DIR));
  ProgramFolder::setUserData(userData.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
