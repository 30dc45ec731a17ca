// The program's CPU over 10 s with a Norvel attached and read, for three shown pages: the summary
// page the device page opens on, a polled live tab and the LAN tab. The window's timers run at
// their real pace under an event loop that sleeps until the next event. Each page reports the
// process's CPU as a fraction of one core, the polling's extra CPU over the summary page's, and the
// longest event-loop turn (a polling tick, or the handling of its reply) in the window thread's CPU.
// Runs against the simulated device as a program of its own, so that the process's CPU is the
// tool's alone, or against the device TUNEWRIGHT_DEVICE_SIM names.
#include <benchmark/benchmark.h>

#include "window_bench.h"

#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <memory>

#include "app/form1.h"
#include "core/program_folder.h"
#include "families/kit/tab_path.h"

namespace {

constexpr int kMeasureMs = 10000;
constexpr double kGoalExtra = 0.005;
constexpr double kGoalTickMs = 16.0;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Measured {
  double cpuFraction = 0;
  double longestTurnMs = 0;
};

struct Rig : WindowBenchRig {
  QWidget* pageSet = nullptr;

  bool attach() {
    if (!startApart({"--model", "Norvel", "--firmware", "1.12.0"}, true)) return false;
    if (!waitFor([this] {
          return window->record(kUsbConnection).statusCode == 4 && window->FlAdditionalMod == 0 &&
                 window->timer10.idle() && window->linkWindow.devicePageEnabled;
        }, 60000))
      return false;
    window->OpeningUsbConfig();
    const FamilyPageOps* ops = window->familyPages.find(window->record(kUsbConnection).deviceType);
    pageSet = ops && ops->pageSet ? ops->pageSet() : nullptr;
    return pageSet != nullptr;
  }

  // The event loop as the tool runs it, which sleeps until the next event, for the measuring
  // time. A turn is measured in the window thread's CPU, which its sleep does not use.
  Measured measure() {
    double longestMs = 0;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kMeasureMs) {
      const double turnStart = threadCpuSeconds();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      longestMs = std::max(longestMs, (threadCpuSeconds() - turnStart) * 1000.0);
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    return {cpu / (double(clock.nsecsElapsed()) / 1e9), longestMs};
  }
};

std::unique_ptr<Rig> rig;  // one read serves every page

Rig* attachedRig(benchmark::State& state) {
  if (!rig) {
    rig = std::make_unique<Rig>();
    if (!rig->attach()) state.SkipWithError("the Norvel was not read or its pages not opened");
  }
  return rig->pageSet ? rig.get() : nullptr;
}

double summaryCpuFraction = -1;

void BM_LivePage(benchmark::State& state, const QStringList& tabPath) {
  Rig* attached = attachedRig(state);
  if (!attached) return;
  if (!tabPath.isEmpty() && !selectTabPath(attached->pageSet, tabPath))
    return state.SkipWithError("the tab is not shown");
  if (!attached->window->AutoRequestTimer.isActive()) return state.SkipWithError("the polling timer is not running");
  Measured measured;
  for (auto _ : state) {
    measured = attached->measure();
    state.SetIterationTime(kMeasureMs / 1000.0);
  }
  if (tabPath.isEmpty()) summaryCpuFraction = measured.cpuFraction;
  state.counters["cpu_fraction"] = measured.cpuFraction;
  if (summaryCpuFraction >= 0) state.counters["extra_over_summary"] = measured.cpuFraction - summaryCpuFraction;
  state.counters["longest_tick_ms"] = measured.longestTurnMs;
  state.counters["goal_extra"] = kGoalExtra;
  state.counters["goal_tick_ms"] = kGoalTickMs;
}
// The summary page runs first: the others are measured against it.
BENCHMARK_CAPTURE(BM_LivePage, summary, QStringList{})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LivePage, wireless_zones, QStringList{"Zones", "Wireless Devices"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LivePage, lan_settings, QStringList{"System", "LAN Settings"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv, [] { rig.reset(); }); }
