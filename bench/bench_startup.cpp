// Start-up cost of the tool: from process start to the main window shown, and the peak resident
// memory by then. Each iteration starts this program again as a child that brings the window up
// exactly as the tool's entry point does and reports when it is shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "app/form1.h"
#include "app/startup.h"
#include "core/program_folder.h"

namespace {

int runChild(int argc, char** argv) {
  QApplication application(argc, argv);
  ProgramFolder::set(QStringLiteral(TW_PROGRAM_DIR));
  return startTunewright([] {
    Form1 window;
    window.show();
    QTimer::singleShot(0, [] {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("shown %ld\n", usage.ru_maxrss);
      std::fflush(stdout);
      QApplication::quit();
    });
    QApplication::exec();
  });
}

void BM_ProcessStartToWindowShown(benchmark::State& state) {
  double peakKb = 0;
  for (auto _ : state) {
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    child.waitForReadyRead(10000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    const QByteArray line = child.readAll();
    child.waitForFinished(10000);
    if (!line.startsWith("shown ")) {
      state.SkipWithError("the child did not show its window");
      break;
    }
    peakKb = std::max(peakKb, line.mid(6).trimmed().toDouble());
    state.SetIterationTime(seconds);
  }
  state.counters["peak_rss_MB"] = peakKb / 1024.0;
  state.counters["goal_ms"] = 300;
  state.counters["goal_rss_MB"] = 60;
}
BENCHMARK(BM_ProcessStartToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
