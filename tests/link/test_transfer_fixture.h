#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/device_commands.h"
#include "link/login.h"
#include "link/link_window.h"
#include "link/transfer.h"
#include "link/transfer_replies.h"
#include "support/recording_prompts.h"
#include "test_transfer_parts.h"

// Records what would go out on the link; `connected` false behaves as a pulled cable.
class RecordingCommands final : public DeviceCommands {
 public:
  using DeviceCommands::WriteToHid;
  int WriteToHid(const char* text, uint32_t length) override {
    if (!connected) return 0;
    sent << QByteArray(text, int(length));
    return 1;
  }
  bool SendDataToHid(const QByteArray& bytes) override { return WriteToHid(bytes) != 0; }
  void SendMsgToDevice(const QString& text) override { WriteToHid(text.toLatin1()); }
  int CheckHidConnection() override { return connected ? 1 : 0; }

  int count(const QByteArray& command) const { return int(sent.count(command)); }

  bool connected = true;
  QList<QByteArray> sent;
};

class RecordingTransferHost : public TransferHost {
 public:
  void DevicePageStatus(bool enabled) override { locked = !enabled; }
  int SelectedDevicePage() const override { return selected; }
  void setValueChangeAuto(int state) override { valueChangeAuto = state; }
  void usbConfigUnavailable() override { ++configWithdrawn; }

  bool locked = false;
  int selected = kUsbConnection;
  int valueChangeAuto = -1;
  int configWithdrawn = 0;
};

// Answers the password prompt from the test: the request is kept, the answer given later.
class RecordingPasswordPrompt final : public PasswordPrompt {
 public:
  void askPassword(const PasswordRequest& request, Answer answer) override {
    requests << request;
    pending = std::move(answer);
  }
  void answer(const QString& first, const QString& second = QString()) {
    Answer call = std::move(pending);
    pending = nullptr;
    ASSERT_TRUE(call) << "no password was asked";
    call(first, second);
  }
  QList<PasswordRequest> requests;
  Answer pending;
};

// A transfer over a recording link with the window's timers, which tests tick by hand.
struct TransferRig {
  // Over the recording link, or over `link` (the real command layer).
  explicit TransferRig(DeviceCommands* link = nullptr)
      : block(new buffer),
        transfer(*block, link ? *link : commands, state, writeBuffer, writeDelay,
                 TransferTimers{timer2, timer3, timer10, WriteHidTimer, requestBusyTimer}, host,
                 nullptr, families),
        login(transfer, prompt, host, loginHost, FirstPassHID, SecondPassHID) {
    clearStateBlock(*block);
    usb().linkState = LinkIdentified;
    usb().pageLoaded = 1;
  }

  ConnectionRecord& usb() { return block->connections[kUsbConnection]; }

  TransferFamily keepingFamily(const DumpRules& rules, LoginFamily loginRow) {
    return ::keepingFamily(rules, loginRow, kept, *block, [this] { return valid; },
                           [this](int32_t length) { decodedLength = length; });
  }

  void useFamily(int deviceType, const DumpRules& rules, LoginFamily loginRow) {
    usb().deviceType = uint8_t(deviceType);
    families.add(deviceType, keepingFamily(rules, loginRow));
  }
  const TransferFamily& family() { return *families.find(usb().deviceType); }
  bool reply(const QByteArray& text) {
    return carryTransferReply(transfer, login, family(), text);
  }
  // Sends every queued write line as the write timer would.
  void runWriteTimer() {
    for (int guard = 0; WriteHidTimer.isActive() && guard < 5000; ++guard)
      transfer.WriteHidTimer_Tick();
  }

  std::unique_ptr<buffer> block;
  RecordingCommands commands;
  TransferState state;
  QStringList writeBuffer;
  int writeDelay = 18;
  QTimer timer2, timer3, WriteHidTimer, requestBusyTimer;
  ReplyWatchTimer timer10;
  RecordingTransferHost host;
  TransferFamilies families;
  ConfigurationTransfer transfer;
  RecordingPasswordPrompt prompt;
  LoginHost loginHost;
  QString FirstPassHID = QStringLiteral("8517");   // the window's start values
  QString SecondPassHID = QStringLiteral("8359");
  DeviceLogin login;
  RecordingPrompts messages;
  RawImageRecord kept{};
  bool valid = true;
  int32_t decodedLength = -1;
};

class TransferTest : public ::testing::Test, public TransferRig {};

// The window as the command layer sees it, over a rig: the page lock goes to the rig's host, the
// operation timers are the rig's, and a lost link ends the transfer.
class RigLinkWindow final : public LinkWindow {
 public:
  RigLinkWindow(TransferRig& rig, bool startPage) : rig_(rig), startPage_(startPage) {}
  bool startPageExists() override { return startPage_; }
  void DevicePageStatus(bool enabled) override { rig_.host.DevicePageStatus(enabled); }
  void stopOperationTimers() override {
    for (QTimer* timer : {&rig_.timer2, &rig_.timer3, &rig_.WriteHidTimer}) timer->stop();
    rig_.timer10.end();
  }
  void armReplyWatchdog(int milliseconds) override {
    if (rig_.timer10.idle()) rig_.timer10.arm(ReplyWatchTimer::Waiter::Command, milliseconds);
  }
  void resetAfterLinkLoss() override { rig_.writeBuffer.clear(); }
  void dropPendingAction() override { rig_.transfer.linkLost(); }

 private:
  TransferRig& rig_;
  bool startPage_;
};
