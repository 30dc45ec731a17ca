#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "families/kit/family_engine.h"
#include "families/kit/family_registry.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/link_window.h"
#include "link/sim_port.h"
#include "link/test_transfer_fixture.h"
#include "link/test_transfer_parts.h"
#include "link/version_tables.h"
#include "sim/sim_server.h"
#include "support/program_folder_fixture.h"

// The real program path for a family: the HID link over the simulated device's socket, the
// command layer, the transfer and login, and the family kit's engine with the family's tables.
class FamilySimTest : public ProgramFolderTest {
 protected:
  FamilySimTest()
      : rig(&layerCommands),
        familyLink{*rig.block, [this]() -> DeviceCommands& { return layerCommands; }, rig.transfer,
                   rig.login, subParsers,
                   [this](int connection) {
                     if (layer) layer->beginVersionLookup(connection);
                   }},
        engine(familyLink),
        registry(engine) {}

  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    ASSERT_TRUE(socketDir.isValid());
    rig.usb().linkState = 0;
    rig.usb().pageLoaded = 0;
    // The real window's timers tick on their own; here the test ticks what it waits for.
    QObject::connect(&rig.requestBusyTimer, &QTimer::timeout, [this] { rig.transfer.requestBusyTimer_Tick(); });
    QObject::connect(&rig.timer3, &QTimer::timeout, [this] { rig.transfer.timer3_Tick(); });
  }
  void TearDown() override {
    layerCommands.layer = nullptr;
    layer.reset();
    link.reset();
    server.reset();
    ProgramFolderTest::TearDown();
    VersionTables::load();
  }

  // Attaches a simulated device of the model; the attach identifies it and its parser reads it.
  void attach(sim::Options options) {
    options.versionTables = path(QStringLiteral("Resources/versions.dat"));
    registry.install(rig.families);
    server = std::make_unique<sim::SimServer>(options);
    const QString socket = socketDir.filePath(QStringLiteral("device.sock"));
    ASSERT_TRUE(server->start(socket));
    link = std::make_unique<HIDControl>(std::make_unique<SimPort>(socket));
    layer = std::make_unique<HidCommandLayer>(*link, *rig.block, linkWindow);
    layerCommands.layer = layer.get();
    registry.install(*layer);
  }

  bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
  }
  bool statusBecomes(int code, int ms = 8000) {
    return waitFor([&] { return rig.usb().statusCode == code; }, ms);
  }
  int deviceCommands() const { return int(server->commands().size()); }
  int deviceCount(const QString& command) const { return int(server->commands().count(command)); }
  QByteArray readImage(int size) const {
    return QByteArray(reinterpret_cast<const char*>(rig.block->readImage), size);
  }
  // Sends the write lines as WriteHidTimer does, each once the device has taken the one before.
  void runWrite() {
    waitFor([&] { return rig.WriteHidTimer.isActive(); }, 3000);
    while (rig.WriteHidTimer.isActive()) {
      const int before = deviceCommands();
      rig.transfer.WriteHidTimer_Tick();
      waitFor([&] { return deviceCommands() > before || !link->HidConnected(); }, 2000);
    }
  }

  QTemporaryDir socketDir;
  LayerCommands layerCommands;
  TransferRig rig;
  RigLinkWindow linkWindow{rig, false};
  SharedReplyParsers subParsers;
  FamilyLink familyLink;
  FamilyEngine engine;
  FamilyRegistry registry;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<HIDControl> link;
  std::unique_ptr<HidCommandLayer> layer;
};
