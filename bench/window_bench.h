#pragma once

// What the window benchmarks share: the event loop run as the tool runs it, and a main whose
// widgets live on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "device_program.h"

#include "app/form1.h"
#include "core/program_folder.h"
#include "link/sim_port.h"
#include "sim/sim_server.h"
#include "support/recording_prompts.h"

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

// The window a benchmark drives, linked to the device TUNEWRIGHT_DEVICE_SIM names or else to a
// simulated one that answers at a device's interrupt-endpoint pace. Its settings and files go to
// a folder of its own. A window `onScreen` is shown before the device comes, as an installer's is.
struct WindowBenchRig {
  QTemporaryDir folder;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<DeviceProgram> deviceProgram;
  std::unique_ptr<Form1> window;
  RecordingPrompts prompts;

  // The simulated device of `options` served from this process.
  bool start(sim::Options options, bool onScreen = false) {
    return openLinked(onScreen, [&](const QString& socket) {
      options.replyReportIntervalMs = kReportIntervalMs;
      server = std::make_unique<sim::SimServer>(options);
      return server->start(socket);
    });
  }
  // The simulated device as devsim of `deviceArguments`, so that the process's CPU is the tool's.
  bool startApart(const QStringList& deviceArguments, bool onScreen = false) {
    return openLinked(onScreen, [&](const QString& socket) {
      deviceProgram = std::make_unique<DeviceProgram>(
          socket, deviceArguments + QStringList{QStringLiteral("--report-interval"), QString::number(kReportIntervalMs)});
      return deviceProgram->listening();
    });
  }
  bool waitFor(const std::function<bool()>& done, int ms) { return runWindowUntil(*window, done, ms); }

 private:
  static constexpr int kReportIntervalMs = 2;

  bool openLinked(bool onScreen, const std::function<bool(const QString&)>& startDevice) {
    ProgramFolder::set(QStringLiteral(TW_PROGRAM_DIR));
    ProgramFolder::setUserData(folder.path());
    window = std::make_unique<Form1>();
    window->prepareFamilies();
    if (onScreen) window->show();
    QString socket = qEnvironmentVariable("TUNEWRIGHT_DEVICE_SIM");
    if (socket.isEmpty()) {
      socket = folder.filePath(QStringLiteral("device.sock"));
      if (!startDevice(socket)) return false;
    }
    window->startHidLink(std::make_unique<SimPort>(socket));
    return true;
  }
};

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
