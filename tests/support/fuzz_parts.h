#pragma once

#include <QByteArray>
#include <QString>

#include "core/prompts.h"
#include "link/device_commands.h"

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
