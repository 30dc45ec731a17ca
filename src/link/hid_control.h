#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "link/device_port.h"
#include "link/report_pacing.h"
#include "link/sync_queue.h"

// The USB HID link: finds the device, runs the link thread that reads its input reports and
// writes the queued messages, and hands whole messages (up to a line feed) to the UI thread.
// It knows nothing of the text protocol beyond that line feed.
class HIDControl : public QObject {
  Q_OBJECT

 public:
  // Starts the discovery timer and the link thread at once.
  explicit HIDControl(std::unique_ptr<DevicePort> port, QObject* parent = nullptr);
  ~HIDControl() override;  // stops the thread and waits for it; never hangs on a silent device

  bool HidConnected() const { return HidStatus; }
  // Enables or disables the re-identify timer; an enabled timer is not restarted.
  void RunRespondTimer(bool state);
  // Puts one whole message on the outgoing queue.
  void enqueueOutgoing(const QByteArray& message) {
    outgoingMessages.enqueue({message, ReportPacing::Clock::now()});
  }

  // Why the listed device is not connected (the node and the reason), or empty.
  QString accessProblem() const { return accessProblem_; }

  // The log window's entry point; the window connects to LogEntryAdded.
  void LogEntrie(const QString& text, bool advanced);

  // Timer ticks, public so that tests drive them directly.
  void HIDtimer_Tick();
  void Respondtimer_Tick();
  bool IsHIDDevice();
  void PacketReceived(const QByteArray& chunk);

  // 4 ms: discovery pass and draining of the incoming queue. With a port that announces its
  // changes it rests while nothing needs it; the announcements and the link thread wake it.
  QTimer HIDtimer;
  QTimer Respondtimer;  // 3 s: re-identify

  // How long one read waits before the thread looks at its stop flag again.
  static constexpr int kReadTimeoutMs = 10;
  // The most of a message without a line feed that is kept; junk never grows the tool's memory.
  static constexpr qsizetype kMaxUnfinishedMessage = 64 * 1024;
  // The most reports one tick hands on, so a flood never holds the window.
  static constexpr int kMaxReportsPerTick = 256;
  // The most reports the link thread reads before it sends the next message.
  static constexpr int kMaxReportsPerTurn = 256;

 signals:
  void StatusChanged(bool present);
  void MsgReceived(const QByteArray& message);
  void LogEntryAdded(const QString& text, bool advanced);
  void AccessProblemChanged(const QString& problem);

 private:
  // Bytes of one input report, with the device they came from.
  struct Chunk {
    uint64_t device;  // deviceGeneration_ of the device read
    QByteArray bytes;
  };

  void HidThread();
  // Reads every report waiting now, the first waited for at most kReadTimeoutMs, so that the
  // device's idle reports never queue ahead of a reply while messages go out; false when none came.
  bool receiveWaitingReports(DeviceHandle& device, uint64_t generation);
  bool receiveOneReport(DeviceHandle& device, uint64_t generation, int timeoutMs);
  void sendOneMessage(DeviceHandle& device);
  struct OutgoingMessage {
    QByteArray bytes;
    ReportPacing::Clock::time_point queuedAt;  // when the window handed it over
  };
  void WritingToHid(DeviceHandle& device, const OutgoingMessage& message);
  bool pause(int milliseconds);  // false when the link is closing
  bool pauseUntil(ReportPacing::Clock::time_point until);  // likewise
  std::shared_ptr<DeviceHandle> currentDevice();
  void setDevice(std::shared_ptr<DeviceHandle> device, const DeviceListing& listing);
  void releaseDevice();
  bool openListedDevice(const DeviceListing& listing);
  void setAccessProblem(const QString& problem);
  // A pulled cable: what was queued for the old device and the half-received message are
  // dropped, so nothing of one device reaches the next.
  void dropPendingState();
  void restWhileNotNeeded();
  // From the link thread: the UI thread runs a tick soon, once however often it is asked.
  void wakeTheTick();

  std::unique_ptr<DevicePort> port_;
  // Wakes the discovery when the system announces a device; while nothing is listed the 4 ms
  // tick then rests, so an idle link costs nothing.
  std::unique_ptr<QSocketNotifier> hotplug_;
  bool deviceListed_ = false;
  std::atomic<bool> resting_{false};  // the tick stopped itself: nothing listed, or the device open
  std::atomic<bool> wakePosted_{false};
  bool tickRunning_ = false;
  bool HidStatus = false;
  std::shared_ptr<DeviceHandle> hidDevice;  // guarded by deviceMutex_
  DeviceListing openListing_;               // UI thread
  QString problemLoggedFor_;                // the node whose failure this attach logged
  QString accessProblem_;
  std::atomic<bool> CloseThread{false};
  // Counts the devices set, so that a report read from one before its release, and queued only
  // after it, is known as the old device's and never joins the next device's first message.
  std::atomic<uint64_t> deviceGeneration_{0};
  SyncQueue<Chunk> incomingMessages;
  SyncQueue<OutgoingMessage> outgoingMessages;
  ReportPacing pacing_;  // link thread
  QByteArray ReceivedMsgArray;
  bool overflowLogged_ = false;  // the dropped unfinished message was logged once

  std::mutex deviceMutex_;
  std::condition_variable deviceChanged_;
  std::thread oThread;
};
