// The program's CPU over 10 s with a Norvel attached and read, for three shown pages: the summary
// page the device page opens on, a polled live tab and the LAN tab. The window's timers run at
// their real pace under an event loop that sleeps until the next event. Each page reports the
// process's CPU as a fraction of one core (and the window thread's share of it), the polling's
// extra CPU over the summary page's, and the longest event-loop turn (a polling tick, or the
// handling of its reply) in the window thread's CPU.
//
// The link thread reads the device's idle reports (one every 2 ms) on every page, and what that
// costs drifts with the machine's load. So the pages take turns in slices of two polling
// intervals, five slices each, and a page's figure is the sum over its slices: a drift then weighs
// on every page alike. A slice starts halfway between two ticks, once the switch to its page has
// settled, so it holds whole ticks with their replies.
//
// Runs against the simulated device as a program of its own, so that the process's CPU is the
// tool's alone, or against the device TUNEWRIGHT_DEVICE_SIM names. The tool and the device share
// one core: a report from a device on another core wakes the link thread at a cost that swings
// with the machine's load (from 1.5 to 3.7 % of a core between runs, by 0.4 % between slices),
// while on one core the whole process takes 0.5 to 1.5 %, its slices apart by about 0.1 %.
#include <benchmark/benchmark.h>

#include "window_bench.h"

#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

#include "app/form1.h"
#include "core/program_folder.h"
#include "families/kit/tab_path.h"
#include "support/tab_path_selection.h"

namespace {

constexpr int kSlicesPerPage = 5;
constexpr int kTicksPerSlice = 2;  // with the one-second polling, 10 s a page
constexpr int kSettleMs = 100;     // the events of a page switch, left out of the figures
constexpr double kGoalExtra = 0.005;
constexpr double kGoalTickMs = 16.0;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One page's slices, summed.
struct Measured {
  double cpuSeconds = 0;
  double windowThreadCpuSeconds = 0;
  double wallSeconds = 0;
  double longestTurnMs = 0;
  double cpuFraction() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }
};

// Runs the event loop as the tool runs it, asleep until the next event, for `ms`; `eachTurn` is
// given each turn's CPU in the window thread.
void runEventsFor(int ms, const std::function<void(double)>& eachTurn = {}) {
  QTimer end;
  end.setTimerType(Qt::PreciseTimer);
  end.setSingleShot(true);
  end.start(ms);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    const double turnStart = threadCpuSeconds();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (eachTurn) eachTurn((threadCpuSeconds() - turnStart) * 1000.0);
  }
}

// Keeps this thread, and the threads and programs it starts from now on, on the core it runs on.
void stayOnThisCore() {
  cpu_set_t core;
  CPU_ZERO(&core);
  CPU_SET(sched_getcpu(), &core);
  sched_setaffinity(0, sizeof core, &core);
}

struct Rig : WindowBenchRig {
  QWidget* pageSet = nullptr;
  QStringList summaryPath;

  bool attach() {
    stayOnThisCore();
    if (!startApart({"--model", "Norvel", "--firmware", "1.12.0"}, true)) return false;
    if (!waitFor([this] {
          return window->record(kUsbConnection).statusCode == 4 && window->FlAdditionalMod == 0 &&
                 window->timer10.idle() && window->linkWindow.devicePageEnabled;
        }, 60000))
      return false;
    window->OpeningUsbConfig();
    const FamilyPageOps* ops = window->familyPages.find(window->record(kUsbConnection).deviceType);
    pageSet = ops && ops->pageSet ? ops->pageSet() : nullptr;
    summaryPath = shownTabPath(pageSet);
    return pageSet != nullptr;
  }

  // Shows the page and waits, unmeasured, until the polling timer is halfway to its next tick.
  bool show(const QStringList& tabPath) {
    if (!selectTabPath(pageSet, tabPath)) return false;
    runEventsFor(kSettleMs);
    const int interval = window->AutoRequestTimer.interval();
    const int untilMidway = (window->AutoRequestTimer.remainingTime() + interval / 2) % interval;
    runEventsFor(untilMidway);
    return true;
  }

  void measureSlice(Measured& into) {
    const int sliceMs = kTicksPerSlice * window->AutoRequestTimer.interval();
    const double cpuBefore = processCpuSeconds();
    const double windowThreadBefore = threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runEventsFor(sliceMs, [&into](double turnMs) { into.longestTurnMs = std::max(into.longestTurnMs, turnMs); });
    into.cpuSeconds += processCpuSeconds() - cpuBefore;
    into.windowThreadCpuSeconds += threadCpuSeconds() - windowThreadBefore;
    into.wallSeconds += double(clock.nsecsElapsed()) / 1e9;
  }
};

const QStringList kWirelessZones{"Zones", "Wireless Devices"};
const QStringList kLanSettings{"System", "LAN Settings"};

// Every page's figures, measured once, in turns, for all of the benchmarks below; empty when the
// Norvel was not read or a page could not be shown.
std::unique_ptr<Rig> rig;
std::map<QString, Measured> measured;
QString failure;

bool measureThePages() {
  if (rig) return failure.isEmpty();
  rig = std::make_unique<Rig>();
  if (!rig->attach()) failure = QStringLiteral("the Norvel was not read or its pages not opened");
  const std::map<QString, QStringList> pages{
      {"summary", rig->summaryPath}, {"wireless_zones", kWirelessZones}, {"lan_settings", kLanSettings}};
  for (int slice = 0; slice < kSlicesPerPage && failure.isEmpty(); ++slice)
    for (const auto& [name, path] : pages) {
      if (!rig->window->AutoRequestTimer.isActive()) {
        failure = QStringLiteral("the polling timer is not running");
        break;
      }
      if (!rig->show(path)) {
        failure = QStringLiteral("the tab ") + path.join(QStringLiteral(" > ")) + QStringLiteral(" is not shown");
        break;
      }
      rig->measureSlice(measured[name]);
    }
  return failure.isEmpty();
}

void BM_LivePage(benchmark::State& state, const QString& page) {
  if (!measureThePages()) return state.SkipWithError(failure.toStdString().c_str());
  const Measured& shown = measured.at(page);
  for (auto _ : state) state.SetIterationTime(shown.wallSeconds);
  state.counters["cpu_fraction"] = shown.cpuFraction();
  state.counters["extra_over_summary"] = shown.cpuFraction() - measured.at("summary").cpuFraction();
  state.counters["window_thread_fraction"] = shown.windowThreadCpuSeconds / shown.wallSeconds;
  state.counters["longest_tick_ms"] = shown.longestTurnMs;
  state.counters["goal_extra"] = kGoalExtra;
  state.counters["goal_tick_ms"] = kGoalTickMs;
}
BENCHMARK_CAPTURE(BM_LivePage, summary, QStringLiteral("summary"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LivePage, wireless_zones, QStringLiteral("wireless_zones"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LivePage, lan_settings, QStringLiteral("lan_settings"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv, [] { rig.reset(); }); }
