#pragma once

// The window's real link against the simulated device, with the log reader's save dialog
// answered by the test.
#include "records/log_saving_fixture.h"
#include "support/window_sim_fixture.h"

class DeviceFilesSimTest : public WindowSimTest {
 protected:
  void SetUp() override {
    WindowSimTest::SetUp();
    recordSaving();
  }
  void recordSaving() {
    auto saving = std::make_unique<RecordingLogSaving>();
    saving_ = saving.get();
    window->setLogSaving(std::move(saving));
  }
  // A new window and no device, for the next case of a table.
  void freshWindow() {
    window.reset();
    server.reset();
    window = std::make_unique<Form1>();
    window->prepareFamilies();
    recordSaving();
    prompts.texts.clear();
  }
  // A device of a model at a layout of the shipped version tables (-1: the model's own firmware).
  static sim::Options modelAt(const char* model, int layout, const QString& versionTables) {
    sim::Options options;
    options.model = QString::fromLatin1(model);
    options.layoutIndex = layout;
    options.versionTables = versionTables;
    return options;
  }
  QString versionTables() const { return path(QStringLiteral("Resources/versions.dat")); }
  // Attaches the device and waits until it is identified and its configuration read.
  void attachIdentified(const sim::Options& options) {
    attach(options);
    // Identification and the configuration read take long under the sanitizers.
    ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 4; }, 30000));
    window->OpeningUsbConfig();
    settle(100);
  }
  bool readerExists() const { return window->controlsList.count(Form1::LogReaderKey) > 0; }
  bool waitForStatus(int code) { return waitFor([&] { return usb().statusCode == code; }); }

  RecordingLogSaving* saving_ = nullptr;
};
