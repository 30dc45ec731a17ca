#pragma once

// What the window benchmarks share: the event loop run as the tool runs it, and a main whose
// widgets live on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

#include "app/form1.h"

// Runs the window's events, and its status timer's tick, until `done` or `ms` have passed. It
// sleeps until the next event, as the tool's own loop does, rather than spinning: a spinning
// measurer takes a core from the link thread it measures on a busy machine.
inline bool runWindowUntil(Form1& window, const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  QTimer wake;
  wake.start(1);
  while (!done() && clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.timer8_Tick();
  }
  return done();
}

// `beforeQuit` frees what the benchmarks kept across runs while the application still stands.
inline int runOffscreenBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {}) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (beforeQuit) beforeQuit();
  return 0;
}
