// The HID link's cost while no device is attached, and how soon an attached device is asked who
// it is. Both run the link with its real timers and thread in the event loop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>
#include <thread>

#include "app/form1.h"
#include "core/program_folder.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/hidapi_port.h"
#include "link/sim_port.h"
#include "sim/sim_server.h"

namespace {

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// Runs the event loop for the given time and returns the CPU the whole process used, in percent
// of one core.
double idleCpuPercent(int milliseconds) {
  QElapsedTimer wall;
  const double cpuBefore = processCpuSeconds();
  wall.start();
  QTimer::singleShot(milliseconds, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  return 100.0 * (processCpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);
}

void measureIdleFor10s(benchmark::State& state) {
  double percent = 0;
  for (auto _ : state) percent = idleCpuPercent(10000);
  state.counters["cpu_percent_one_core"] = percent;
  state.counters["goal_percent"] = 0.5;
}

// The link alone over the system's HID devices (none of ours attached).
void BM_IdleLinkWithoutDevice(benchmark::State& state) {
  HIDControl link(std::make_unique<HidapiPort>());
  measureIdleFor10s(state);
}
BENCHMARK(BM_IdleLinkWithoutDevice)->Iterations(1)->Unit(benchmark::kSecond);

// The link over the simulator's port with no simulated device, against the system's port at rest
// measured in the same run: both rest until something announces a device.
void BM_IdleSimLinkWithoutDeviceAgainstTheSystemsPort(benchmark::State& state) {
  double simPercent = 0, floorPercent = 0;
  for (auto _ : state) {
    {
      HIDControl link(std::make_unique<HidapiPort>());
      floorPercent = idleCpuPercent(5000);
    }
    QTemporaryDir folder;
    HIDControl link(std::make_unique<SimPort>(folder.filePath(QStringLiteral("device.sock"))));
    simPercent = idleCpuPercent(5000);
  }
  state.counters["cpu_percent_one_core"] = simPercent;
  state.counters["floor_percent"] = floorPercent;
  state.counters["goal_percent"] = 0.5;
}
BENCHMARK(BM_IdleSimLinkWithoutDeviceAgainstTheSystemsPort)->Iterations(1)->Unit(benchmark::kSecond);

// The whole main window shown, its link running, no device attached.
void BM_IdleProgramWithoutDevice(benchmark::State& state) {
  qunsetenv("TUNEWRIGHT_DEVICE_SIM");
  Form1 window;
  window.show();
  measureIdleFor10s(state);
}
BENCHMARK(BM_IdleProgramWithoutDevice)->Iterations(1)->Unit(benchmark::kSecond);

// From the simulated device starting to listen (the cable plugged) until it has received
// "getvertion\r"; also the part until the command layer has queued it.
void BM_AttachToVersionRequest(benchmark::State& state) {
  QTemporaryDir folder;
  const QString socket = folder.filePath("device.sock");
  auto block = std::make_unique<buffer>();
  clearStateBlock(*block);
  LinkWindow window;  // shows nothing
  HIDControl link(std::make_unique<SimPort>(socket));
  HidCommandLayer layer(link, *block, window);
  double queuedMs = 0, receivedMs = 0;
  int rounds = 0;
  for (auto _ : state) {
    sim::Options options;
    options.model = "Norvel";
    options.scenario = "silent";
    sim::SimServer device(options);
    QElapsedTimer sincePlugged;
    qint64 queuedAt = -1;
    QMetaObject::Connection watch = QObject::connect(&link, &HIDControl::StatusChanged, [&](bool on) {
      if (on && queuedAt < 0) queuedAt = sincePlugged.nsecsElapsed();
    });
    sincePlugged.start();
    device.start(socket);
    while (device.commands().isEmpty() && sincePlugged.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    receivedMs += sincePlugged.nsecsElapsed() / 1e6;
    queuedMs += queuedAt / 1e6;
    ++rounds;
    QObject::disconnect(watch);
    device.pullCable();
    while (link.HidConnected()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  state.counters["queued_ms"] = queuedMs / rounds;
  state.counters["received_by_device_ms"] = receivedMs / rounds;
  state.counters["goal_ms"] = 10;
}
BENCHMARK(BM_AttachToVersionRequest)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QTemporaryDir programFolder;
  ProgramFolder::set(programFolder.path());
  ProgramFolder::setUserData(programFolder.path());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
