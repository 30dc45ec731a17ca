#pragma once

#include <QByteArray>
#include <QList>

#include "app/form1.h"
#include "link/device_commands.h"
#include "support/program_folder_fixture.h"
#include "texts/texts.h"

// Records what the window sends; the device is present unless a test says otherwise.
class RecordingCommands final : public DeviceCommands {
 public:
  using DeviceCommands::WriteToHid;
  int WriteToHid(const char* text, uint32_t length) override {
    if (!present) return 0;
    sent << QByteArray(text, static_cast<int>(length));
    return 1;
  }
  bool SendDataToHid(const QByteArray& bytes) override { return WriteToHid(bytes) == 1; }
  void SendMsgToDevice(const QString& text) override { WriteToHid(text.toLatin1()); }
  int CheckHidConnection() override {
    ++connectionChecks;
    return present ? 1 : 0;
  }

  QList<QByteArray> sent;
  bool present = true;
  int connectionChecks = 0;
};

// A window whose settings hold their built-in values, as after the start-up's first step.
class TestWindow : public Form1 {
 public:
  TestWindow() { DefaultSettings(); }
  DeviceCommands& hidCommands() override { return commands; }
  bool norvelKeyPairOption() const override { return keyPair; }
  void createRemoteObjectsForTest() { createRemoteObjects(); }

  RecordingCommands commands;
  bool keyPair = false;
};

class ShellWindowTest : public ProgramFolderTest {
 protected:
  void TearDown() override {
    Texts::loadAll(0);
    ProgramFolderTest::TearDown();
  }
};
