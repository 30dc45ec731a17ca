#include "link/hid_control.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "core/error_log.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {
constexpr int kDiscoveryIntervalMs = 4;
constexpr int kRespondIntervalMs = 3000;
constexpr int kAfterFailedReadMs = 12;

void logThreadFailure(const std::exception& error, const char* tag) {
  ErrorToFile(QString::fromUtf8(error.what()) + QStringLiteral(": HidThread") +
              QString::fromUtf8(tag));
}
}  // namespace

HIDControl::HIDControl(std::unique_ptr<DevicePort> port, QObject* parent)
    : QObject(parent), port_(std::move(port)) {
  HIDtimer.setInterval(kDiscoveryIntervalMs);
  HIDtimer.setTimerType(Qt::PreciseTimer);
  connect(&HIDtimer, &QTimer::timeout, this, &HIDControl::HIDtimer_Tick);
  Respondtimer.setInterval(kRespondIntervalMs);
  connect(&Respondtimer, &QTimer::timeout, this, &HIDControl::Respondtimer_Tick);
  if (const int descriptor = port_->changeDescriptor(); descriptor >= 0) {
    hotplug_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    connect(hotplug_.get(), &QSocketNotifier::activated, this, &HIDControl::HIDtimer_Tick);
  }
  HIDtimer.start();
  oThread = std::thread([this] { HidThread(); });
}

HIDControl::~HIDControl() {
  HIDtimer.stop();
  Respondtimer.stop();
  hotplug_.reset();
  {
    std::lock_guard lock(deviceMutex_);
    CloseThread = true;
  }
  deviceChanged_.notify_all();
  if (oThread.joinable()) oThread.join();
}

// ---- UI thread

void HIDControl::HIDtimer_Tick() {
  // A message box opened by a handler of this tick runs the event loop; the tick must not run
  // again underneath it.
  if (tickRunning_) return;
  tickRunning_ = true;
  try {
    const bool present = IsHIDDevice();
    if (present != HidStatus) {
      HidStatus = present;
      emit StatusChanged(HidStatus);
    }
    for (int report = 0; report < kMaxReportsPerTick; ++report) {
      const std::optional<Chunk> chunk = incomingMessages.dequeue();
      if (!chunk) break;
      if (chunk->device == deviceGeneration_ && !chunk->bytes.isEmpty()) PacketReceived(chunk->bytes);
    }
    restWhileNotNeeded();
  } catch (const std::exception& error) {
    ErrorToFile(error, "HIDtimer_Tick");
  }
  tickRunning_ = false;
}

void HIDControl::restWhileNotNeeded() {
  if (!hotplug_) return;
  // With the system announcing its changes the tick has nothing to look for while no device is
  // listed, nor while the listed one is open: the link thread then wakes it for what it reads.
  const bool needed = deviceListed_ && !currentDevice();
  // Only a rest of its own is ended here: a timer stopped by its owner stays stopped.
  if (needed && resting_) {
    resting_ = false;
    HIDtimer.start();
  }
  if (!needed && HIDtimer.isActive()) {
    resting_ = true;
    HIDtimer.stop();
  }
  // What this tick left (more than one tick takes, or queued after it drained the queue and
  // before the rest began) brings the next one.
  if (!incomingMessages.empty()) wakeTheTick();
}

void HIDControl::wakeTheTick() {
  // A tick that runs on its timer, or one its owner drives, needs no wake.
  if (!resting_ || wakePosted_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        wakePosted_ = false;
        HIDtimer_Tick();
      },
      Qt::QueuedConnection);
}

bool HIDControl::IsHIDDevice() {
  const std::vector<DeviceListing> listed = port_->enumerate();
  deviceListed_ = !listed.empty();
  const bool stillListed = std::find(listed.begin(), listed.end(), openListing_) != listed.end();
  if (const auto open = currentDevice(); open && (!stillListed || open->failed())) {
    // A device back at once after a pull is still seen to go: this pass reports it absent.
    releaseDevice();
    return false;
  }
  if (listed.empty()) {
    problemLoggedFor_.clear();
    setAccessProblem({});
    return false;
  }
  if (currentDevice()) return true;
  return openListedDevice(listed.front());
}

bool HIDControl::openListedDevice(const DeviceListing& listing) {
  OpenFailure failure;
  std::shared_ptr<DeviceHandle> opened = port_->open(listing, failure);
  if (opened) {
    problemLoggedFor_.clear();
    setAccessProblem({});
    setDevice(std::move(opened), listing);
    return true;
  }
  if (failure.vanished) return false;
  // A listed device that cannot be opened is not connected; say why once for this attach.
  const QString problem =
      QStringLiteral("USB device %1 is present but cannot be opened: %2. %3")
          .arg(listing.node, failure.reason, port_->accessAdvice())
          .trimmed();
  if (problemLoggedFor_ != listing.node) {
    problemLoggedFor_ = listing.node;
    ErrorToFile(problem);
  }
  setAccessProblem(problem);
  return false;
}

void HIDControl::setAccessProblem(const QString& problem) {
  if (problem == accessProblem_) return;
  accessProblem_ = problem;
  emit AccessProblemChanged(accessProblem_);
}

std::shared_ptr<DeviceHandle> HIDControl::currentDevice() {
  std::lock_guard lock(deviceMutex_);
  return hidDevice;
}

void HIDControl::setDevice(std::shared_ptr<DeviceHandle> device, const DeviceListing& listing) {
  openListing_ = listing;
  {
    std::lock_guard lock(deviceMutex_);
    hidDevice = std::move(device);
    ++deviceGeneration_;
  }
  deviceChanged_.notify_all();
}

void HIDControl::releaseDevice() {
  // The link thread keeps its own reference while a read is in flight; the handle closes when
  // that read has returned.
  setDevice(nullptr, {});
  dropPendingState();
}

void HIDControl::PacketReceived(const QByteArray& chunk) {
  const bool holdsLineFeed = chunk.contains('\n');
  if (!holdsLineFeed && ReceivedMsgArray.size() + chunk.size() > kMaxUnfinishedMessage) {
    if (!overflowLogged_)
      ErrorToFile(QStringLiteral("HID: %1 bytes without a line end dropped").arg(ReceivedMsgArray.size()));
    overflowLogged_ = true;
    ReceivedMsgArray.clear();
  }
  ReceivedMsgArray.append(chunk);
  if (!holdsLineFeed) return;
  overflowLogged_ = false;
  const QByteArray message = ReceivedMsgArray;
  ReceivedMsgArray.clear();  // emptied first, so a failing handler cannot leave it half full
  emit MsgReceived(message);
  LogEntrie(QString::fromLatin1(message), true);
}

void HIDControl::dropPendingState() {
  outgoingMessages.clear();
  incomingMessages.clear();
  ReceivedMsgArray.clear();
}

void HIDControl::Respondtimer_Tick() {
  Respondtimer.stop();
  emit StatusChanged(HidStatus);
}

void HIDControl::RunRespondTimer(bool state) {
  if (state == Respondtimer.isActive()) return;
  if (state)
    Respondtimer.start();
  else
    Respondtimer.stop();
}

void HIDControl::LogEntrie(const QString& text, bool advanced) {
  emit LogEntryAdded(text, advanced);
}

// ---- link thread

void HIDControl::HidThread() {
#ifdef __linux__
  // The reports go out 12 ms apart and every wake-up that comes late stretches a transfer; the
  // system's default leeway for waking a sleeping thread would be added to each report.
  prctl(PR_SET_TIMERSLACK, 1UL);
#endif
  while (!CloseThread) {
    try {
      std::shared_ptr<DeviceHandle> device;
      uint64_t generation = 0;
      {
        std::unique_lock lock(deviceMutex_);
        deviceChanged_.wait(lock, [this] { return CloseThread || hidDevice; });
        device = hidDevice;
        generation = deviceGeneration_;
      }
      if (!device) continue;
      if (receiveWaitingReports(*device, generation)) sendOneMessage(*device);
    } catch (const std::exception& error) {
      logThreadFailure(error, " - [ID:FULL_HID]");
    }
  }
}

bool HIDControl::receiveWaitingReports(DeviceHandle& device, uint64_t generation) {
  if (!receiveOneReport(device, generation, kReadTimeoutMs)) return false;
  for (int more = 1; more < kMaxReportsPerTurn && receiveOneReport(device, generation, 0); ++more) {
  }
  return true;
}

bool HIDControl::receiveOneReport(DeviceHandle& device, uint64_t generation, int timeoutMs) {
  try {
    HidReport report{};
    int received = 0;
    DeviceHandle::ReadStatus status;
    try {
      status = device.read(report, received, timeoutMs);
    } catch (const std::exception& error) {
      logThreadFailure(error, " - [ID:IN_HID:1]");
      return false;
    }
    if (status == DeviceHandle::ReadStatus::Failed) {
      wakeTheTick();
      // The device is gone; the next discovery pass releases it.
      pause(kAfterFailedReadMs);
      return false;
    }
    if (status != DeviceHandle::ReadStatus::Report || received == 0) return false;
    const InputPayload input = decodeInputReport(report, received);
    if (input.oversized())
      ErrorToFile(QStringLiteral("HidThread: received packet is oversized - %1").arg(input.declaredLength));
    if (input.malformed())
      ErrorToFile(QStringLiteral("HidThread: negative packet length %1 - [ID:IN_HID:3]")
                      .arg(input.declaredLength));
    if (!input.bytes.isEmpty()) {
      incomingMessages.enqueue({generation, input.bytes});
      wakeTheTick();
    }
    return true;
  } catch (const std::exception& error) {
    logThreadFailure(error, " - [ID:IN_HID]");
    return false;
  }
}

void HIDControl::sendOneMessage(DeviceHandle& device) {
  try {
    std::optional<OutgoingMessage> message = outgoingMessages.dequeue();
    if (!message) return;
    if (message->bytes.isEmpty()) {
      ErrorToFile(QStringLiteral("Outgoing msg: empty."));
      return;
    }
    WritingToHid(device, *message);
  } catch (const std::exception& error) {
    logThreadFailure(error, " - [ID:OUT_HID]");
  }
}

void HIDControl::WritingToHid(DeviceHandle& device, const OutgoingMessage& message) {
  // A failed write goes unnoticed here: the reply time-outs above the link deal with it.
  pacing_.messageQueued(message.queuedAt);
  for (const HidReport& report : cutIntoReports(message.bytes)) {
    if (!pauseUntil(pacing_.nextReportAt())) return;
    device.write(report);
    pacing_.reportSent(ReportPacing::Clock::now());
  }
}

bool HIDControl::pause(int milliseconds) {
  return pauseUntil(ReportPacing::Clock::now() + std::chrono::milliseconds(milliseconds));
}

bool HIDControl::pauseUntil(ReportPacing::Clock::time_point until) {
  std::unique_lock lock(deviceMutex_);
  deviceChanged_.wait_until(lock, until, [this] { return CloseThread.load(); });
  return !CloseThread;
}
