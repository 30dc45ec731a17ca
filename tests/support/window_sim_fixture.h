/*
 * Runs a Form1 against a simulated device over a local socket. A test makes options with model,
 * hands them to attach, and then lets waitFor or settle turn the event loop and tick the window by
 * hand. The command counters read the server's list, so attach must come before them.
 */
#pragma once

// The window's HID link over the simulated device's socket: the command layer, the family
// parsers, the transfer and the status display, as an installer's tool runs them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/form1.h"
#include "link/sim_port.h"
#include "sim/sim_server.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

class WindowSimTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(socketDir.isValid());
    window = std::make_unique<Form1>();
    window->prepareFamilies();
  }
  void TearDown() override {
    // The window goes before the server its link talks to, and both go before the base class
    // clears the folder settings.
    window.reset();
    server.reset();
    ProgramFolderTest::TearDown();
  }

  void attach(const sim::Options& options) {
    server = std::make_unique<sim::SimServer>(options);
    const QString socket = socketDir.filePath(QStringLiteral("device.sock"));
    // The server is started first so that the socket exists when the link is made.
    ASSERT_TRUE(server->start(socket));
    window->startHidLink(std::make_unique<SimPort>(socket));
  }
  bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      window->timer8_Tick();
    }
    // One more tick lets the window act on the last events. The condition is then asked again, so
    // the result holds for the state after that tick, even on a timeout.
    window->timer8_Tick();
    return done();
  }
  // A device of the model whose firmware is that row of the shipped version tables.
  sim::Options model(const char* name, int layoutIndex) {
    sim::Options options;
    options.model = QLatin1String(name);
    options.layoutIndex = layoutIndex;
    options.versionTables = path(QStringLiteral("Resources/versions.dat"));
    options.imageSize = 512;
    return options;
  }
  // The condition is never true, so waitFor runs for the full time.
  void settle(int ms = 200) { waitFor([] { return false; }, ms); }
  ConnectionRecord& usb() { return window->record(kUsbConnection); }
  int commandCount(const QString& command) const { return int(server->commands().count(command)); }
  int commandsStartingWith(const char* start) const {
    int count = 0;
    for (const QString& command : server->commands()) count += command.startsWith(QLatin1String(start));
    return count;
  }

  QTemporaryDir socketDir;
  RecordingPrompts prompts;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<Form1> window;
};
