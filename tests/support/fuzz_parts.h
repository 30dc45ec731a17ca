#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <span>

#include "core/program_folder.h"
#include "core/prompts.h"
#include "diagnostics/diagnostic_message.h"
#include "link/device_commands.h"

// What a target that runs Qt code needs before its first input: the application, a program
// folder where nothing can be written, and the prompts that answer.
inline void StartFuzzedProgram(int* argc, char*** argv, Prompts& answering) {
  static QCoreApplication application(*argc, *argv);
  ProgramFolder::set(QStringLiteral("/dev/null/tunewright-fuzz"));
  ProgramFolder::setUserData(QStringLiteral("/dev/null/tunewright-fuzz"));
  installPrompts(&answering);
}

// A link that takes every command while `connected`, as the fuzz targets drive it.
class AcceptingLink final : public DeviceCommands {
 public:
  using DeviceCommands::WriteToHid;
  int WriteToHid(const char*, uint32_t) override { return connected ? 1 : 0; }
  bool SendDataToHid(const QByteArray&) override { return connected; }
  void SendMsgToDevice(const QString&) override {}
  int CheckHidConnection() override { return connected ? 1 : 0; }
  bool connected = true;
};

// Shows nothing and declines every question.
class SilentPrompts final : public Prompts {
 public:
  void showMessage(const QString&, const QString&, Icon) override {}
  bool confirm(const QString&, const QString&) override { return false; }
};

// The input as the body of a diagnostic frame with a true length word and CRC, so that the item
// walk is reached and not only the CRC check.
inline DiagnosticFrame SealedDiagnosticFrame(std::span<const uint8_t> body) {
  DiagnosticFrame frame;
  const std::size_t length = std::min<std::size_t>(body.size(), kDiagnosticLengthMax);
  std::copy_n(body.begin(), length, frame.bytes.begin() + 2);
  AddLenTobuffer(frame.bytes, uint16_t(length));
  AddCRC16(frame.bytes, length + 2);
  frame.length = length + 4;
  return frame;
}

// A target's start: the application its timers need, a folder that cannot exist so that log lines
// never reach the disk, and prompts that show nothing.
inline void startWindowlessFuzzing(int* argc, char*** argv) {
  static SilentPrompts silent;
  StartFuzzedProgram(argc, argv, silent);
}
