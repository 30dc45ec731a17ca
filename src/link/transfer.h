#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>

#include "core/prompts.h"
#include "core/state_block.h"
#include "link/device_commands.h"
#include "link/reply_watch_timer.h"
#include "link/transfer_dump.h"
#include "link/transfer_family.h"

class StatusView;

// The HID action state every USB concern shares (the window holds it; the transfer, the login,
// the status display and the family parsers read and set it).
struct TransferState {
  int FlagReadOrWrite = 0;  // the pending or running HID action, 0 idle
  int testHIDcount = 3;     // repetitions of the dump request left
  bool ProceedFromStartHidEnabled = false;
  int HidFirmwareIsReflashingStateId = 0;
};

// Codes of FlagReadOrWrite.
namespace HidAction {
enum : int {
  Idle = 0, Read = 1, WriteAfterBusyCheck = 2, Write = 3, ReadLog = 4, ClearLog = 5,
  ReadEventLog = 7, ClearEvents1 = 8, ClearEvents2 = 9, ClearEvents3 = 10, ReadUserData = 13,
  PreWriteKey = 17,
  DumpArriving = 19, WirelessRefresh = 20, ExtendedCommand5 = 21, FirmwareCheck = 22,
  SorviPreWrite = 23, ListImages = 24, ReadImage = 25, DeleteImage = 26,
};
}

// The window's timers the transfer drives. Their ticks call the transfer's tick methods.
struct TransferTimers {
  QTimer& timer2;   // acknowledgement time-out of a write
  QTimer& timer3;   // reply time-out of the identification and the dump
  ReplyWatchTimer& timer10;  // reply watchdog of the USB link and carrier of the chains
  QTimer& WriteHidTimer;
  QTimer& requestBusyTimer;
};

// What the transfer asks of the rest of the tool. Do-nothing defaults for what is not there.
class TransferHost {
 public:
  virtual ~TransferHost() = default;
  virtual void DevicePageStatus(bool enabled) { (void)enabled; }
  virtual int SelectedDevicePage() const { return kUsbConnection; }
  virtual void setValueChangeAuto(int state) { (void)state; }
  // The start page withdraws its USB configuration while a dump arrives.
  virtual void usbConfigUnavailable() {}
  // A new dump has been announced: what the live tabs knew of the last read's device is stale.
  virtual void configurationReadBegins() {}
  virtual void ReadSettingsFromRemote(int purpose) { (void)purpose; }
  virtual void WriteSettingsToRemote() {}
  virtual void FwUpdateHIDPassword() {}
  virtual bool RunFwUpdateManager(const QString& device, const QString& firmware, bool automatic) {
    (void)device; (void)firmware; (void)automatic;
    return false;
  }
  // An interface text by its name, in the active language; `english` when there is none.
  virtual QString text(const char* name, const char* english) const {
    (void)name;
    return QString::fromUtf8(english);
  }
};

// Moves a configuration between the tool and the USB device: the read with its dump rules and
// time-outs, the paced write with its acknowledgement, and the deferred actions. Runs on the UI
// thread; replies reach it through the family parsers (carryTransferReply).
class ConfigurationTransfer {
 public:
  static constexpr int kMaxRepetitions = 3;
  static constexpr int kBytesPerWriteLine = 16;
  static constexpr int kFirstWriteDelayMs = 18;
  static constexpr int kRepeatWriteDelayMs = 50;

  enum class DumpOutcome { NotDump, Arriving, Accepted, Repeated, Failed };

  ConfigurationTransfer(buffer& block, DeviceCommands& commands, TransferState& state,
                        QStringList& writeBuffer, int& writeDelay, TransferTimers timers,
                        TransferHost& host, StatusView* view, TransferFamilies& families);

  // Starting the operations.
  bool ReadSettingsFromDevice(int devIndex);
  void main_write_settings();
  void WriteSettingsToDevice(int devIndex);
  bool WriteSettingsToHID(int size);
  // Asks for the dump as the family parsers do: FlagReadOrWrite 1, "getdatadump\r", the read
  // time-out. False when it could not be sent.
  bool requestDump(int timeoutMs);
  // Stores a deferred action and runs it from requestBusyTimer; with `busyCheck` the device is
  // asked first, and its answer may run it sooner or refuse it.
  void deferAction(int code, int delayMs = 300, bool busyCheck = false);
  void ProceedHidCommand(int typeId, int commitTimeoutMs = 5000);
  bool WaitDisconnectAck() const;

  // The answers that may run the pending action: each only while the action waits for it.
  enum class GoAhead { None, Login, BusyCheck };
  // A login was sent: its acceptance may run the pending action.
  void awaitLogin() { awaited_ = GoAhead::Login; }
  // True, and no longer awaited, when the pending action waits for exactly this go-ahead; any
  // other is logged and changes nothing.
  bool takeGoAhead(GoAhead which, const QByteArray& reply);
  // The device refused the running operation for its password: nothing more of it goes out, and
  // a write starts again from its first line once a login is accepted.
  void refusedForPassword();
  // The user closed the password prompt: the refused operation is over.
  void abandonOperation();

  // The timers' ticks.
  void WriteHidTimer_Tick();
  void timer2_Tick();
  void timer3_Tick();
  void requestBusyTimer_Tick();
  void commitPause_Tick();

  // Replies, as the family parsers hand them over.
  DumpOutcome handleDumpReply(const QByteArray& reply, const TransferFamily& family);
  // The acknowledgement and the refusals of a write; true when the reply was one of them.
  bool handleWriteReply(const QByteArray& reply, const TransferFamily& family);
  // "getgprscfgstatus:<d>"; true when it was that reply.
  bool handleBusyCheckReply(const QByteArray& reply);

  // The USB device went away: nothing pending may reach the next device.
  void linkLost();
  // Counts the devices gone away, so that an answer given for one is not sent to the next.
  int linkGeneration() const { return linkGeneration_; }

  ConnectionRecord& usbRecord() { return block_.connections[kUsbConnection]; }
  TransferState& state() { return state_; }
  DeviceCommands& commands() { return commands_; }
  TransferTimers& timers() { return timers_; }
  const DumpCollector& collector() const { return collector_; }
  QTimer& commitPauseTimer() { return commitPause_; }

 private:
  enum class PausedStep { None, Commit, WholeWrite };

  bool send(const QByteArray& command);
  void failRead(const QString& message, Prompts::Icon icon);
  QString corruptedMessage() const;
  void repeatOrFailDump();
  void acceptDump(const TransferFamily& family);
  void endWrite(int status);
  void showError(const QString& text, Prompts::Icon icon = Prompts::Icon::Error) const;
  QString text(const char* name, const char* english) const { return host_.text(name, english); }
  int32_t encodeFor(const TransferFamily* family, ConnectionRecord& record);

  buffer& block_;
  DeviceCommands& commands_;
  TransferState& state_;
  QStringList& writeBuffer_;
  int& writeDelay_;
  TransferTimers timers_;
  TransferHost& host_;
  StatusView* view_;
  TransferFamilies& families_;
  DumpCollector collector_;
  int writeLineTotal_ = 0;
  int crcErrors_ = 0;
  int linkGeneration_ = 0;
  PausedStep paused_ = PausedStep::None;
  GoAhead awaited_ = GoAhead::None;
  int writeSize_ = 0;           // bytes of the image the last write sends
  bool imageLinesOut_ = false;  // every line of that write and its commit have gone out
  bool restartWrite_ = false;   // a refusal stopped that write: it starts again from line one
  int ackTimeoutMs_ = 0;        // a family's longer acknowledgement wait after a login
  QTimer commitPause_;
};
