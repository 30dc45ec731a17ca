// Wall time of a full configuration write and read of the largest image against the simulated
// device, through the real HID link and command layer, divided by the protocol's floor: for the
// write the lines times writeDelay, for the read the time the device itself needs to send the
// dump at its report pace, measured with a bare client. Also the UI thread's CPU time per read.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <time.h>
#include <functional>
#include <memory>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/link_window.h"
#include "link/login.h"
#include "link/sim_port.h"
#include "link/transfer.h"
#include "link/transfer_replies.h"
#include "sim/sim_server.h"
#include "link/test_transfer_parts.h"

namespace {
constexpr int kNorvel = 14;
constexpr int kReportPayload = 47;
constexpr int kDeviceReportIntervalMs = 2;  // a device's interrupt endpoint

class NoPrompt final : public PasswordPrompt {
 public:
  void askPassword(const PasswordRequest&, Answer answer) override { answer({}, {}); }
};

// The tool's side: link, command layer, transfer and login, with the window's timers running.
class Tool final : public LinkWindow, public TransferHost {
 public:
  explicit Tool(const QString& socket)
      : block_(new buffer),
        transfer(*block_, commands_, state_, writeBuffer_, writeDelay_,
                 TransferTimers{timer2_, timer3_, timer10_, WriteHidTimer_, requestBusyTimer_},
                 *this, nullptr, families_),
        login_(transfer, prompt_, *this, loginHost_, first_, second_) {
    clearStateBlock(*block_);
    families_.add(kNorvel, keepingFamily(Dump::kPanels, LoginFamily::Panels, kept_, *block_,
                                         [] { return true; }));
    timer2_.callOnTimeout([this] { transfer.timer2_Tick(); });
    timer3_.callOnTimeout([this] { transfer.timer3_Tick(); });
    WriteHidTimer_.callOnTimeout([this] { transfer.WriteHidTimer_Tick(); });
    link_ = std::make_unique<HIDControl>(std::make_unique<SimPort>(socket));
    layer_ = std::make_unique<HidCommandLayer>(*link_, *block_, *this);
    commands_.layer = layer_.get();
    layer_->registerFamilyParser(kNorvel, [this](const char* text) { parse(text); });
  }
  ~Tool() override { commands_.layer = nullptr; }

  ConnectionRecord& usb() { return block_->connections[kUsbConnection]; }
  // Runs the event loop as the window does, sleeping between events, until the status is stored
  // (the parser ends the loop at once, so the benchmark adds no wake-ups of its own).
  bool runUntilStatus(int code, int timeoutMs) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.callOnTimeout(&loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    awaited_ = code;
    waiting_ = &loop;
    if (usb().statusCode != code) loop.exec();
    waiting_ = nullptr;
    return usb().statusCode == code;
  }
  int writeDelay() const { return writeDelay_; }

  // ---- LinkWindow
  bool startPageExists() override { return false; }
  void showUsbPanelState(int) override {}
  void showHeaderState(int) override {}
  void showUsbStatusLabel(bool, const QString&) override {}
  void DevicePageStatus(bool) override {}
  void stopOperationTimers() override {}
  void armReplyWatchdog(int) override {}
  int firmwareReflashState() override { return 0; }
  void FirmwareReflashState(int) override {}
  void resetAfterLinkLoss() override {}
  void dropPendingAction() override { transfer.linkLost(); }
  bool takeBootMode() override { return false; }
  QString text(const char*, const QString& english) override { return english; }

 private:
  void parse(const char* text) {
    const QByteArray reply(text);
    if (carryTransferReply(transfer, login_, *families_.find(kNorvel), reply)) {
      if (waiting_ && usb().statusCode == awaited_) waiting_->quit();
      return;
    }
    if (reply.contains("NORVEL V")) {
      layer_->beginVersionLookup(kUsbConnection);
      usb().pageLoaded = 1;
      transfer.requestDump(5000);
    }
  }

  std::unique_ptr<buffer> block_;
  LayerCommands commands_;
  TransferState state_;
  QStringList writeBuffer_;
  int writeDelay_ = 18;
  QTimer timer2_, timer3_, WriteHidTimer_, requestBusyTimer_;
  ReplyWatchTimer timer10_;
  TransferFamilies families_;

 public:
  ConfigurationTransfer transfer;  // over the members above, so declared after them

 private:
  NoPrompt prompt_;
  LoginHost loginHost_;
  QString first_ = QStringLiteral("8517"), second_ = QStringLiteral("8359");
  DeviceLogin login_;
  RawImageRecord kept_{};
  std::unique_ptr<HIDControl> link_;
  std::unique_ptr<HidCommandLayer> layer_;
  QEventLoop* waiting_ = nullptr;
  int awaited_ = 0;
};

// CPU time of the calling thread: the UI thread, where the transfer parses, collects and decodes.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

sim::Options largestImage() {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.imageSize = int(kImageSize);
  options.replyReportIntervalMs = kDeviceReportIntervalMs;
  return options;
}

// The device's own send time of a dump: a bare client asks for it and reads the reports until the
// last dump line, doing nothing else.
double deviceSendMs(const QString& socket) {
  QLocalSocket client;
  client.connectToServer(socket);
  if (!client.waitForConnected(2000)) return 0;
  QByteArray report(49, '\0');
  const QByteArray request = "getdatadump\r";
  report[1] = char(request.size());
  report.replace(2, request.size(), request);
  QElapsedTimer clock;
  clock.start();
  client.write(report);
  client.flush();
  // The dump ends with the line feed of its "hiden:" line; only the newest text is searched.
  QByteArray pending, tail;
  bool lastLineSeen = false, done = false;
  while (!done && clock.elapsed() < 60000) {
    client.waitForReadyRead(5);
    pending += client.readAll();
    for (; pending.size() >= 49 && !done; pending.remove(0, 49)) {
      tail += pending.mid(2, qMin(int(uchar(pending[1])), kReportPayload));
      if (!lastLineSeen) lastLineSeen = tail.contains("hiden:");
      if (lastLineSeen) done = tail.mid(tail.indexOf("hiden:")).contains('\n');
      if (!lastLineSeen) tail = tail.right(8);
    }
  }
  return double(clock.nsecsElapsed()) / 1e6;
}

struct Device {
  QTemporaryDir folder;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<Tool> tool;

  bool attach() {
    server = std::make_unique<sim::SimServer>(largestImage());
    const QString socket = folder.filePath(QStringLiteral("device.sock"));
    if (!server->start(socket)) return false;
    tool = std::make_unique<Tool>(socket);
    return tool->runUntilStatus(4, 60000);  // the read at attach
  }
};

void BM_FullRead(benchmark::State& state) {
  double floorMs = 0;
  {
    QTemporaryDir folder;
    sim::SimServer bare(largestImage());
    const QString socket = folder.filePath(QStringLiteral("bare.sock"));
    if (!bare.start(socket)) return state.SkipWithError("device did not start");
    floorMs = deviceSendMs(socket);
  }
  if (floorMs <= 0) return state.SkipWithError("device send time not measured");
  Device device;
  if (!device.attach()) return state.SkipWithError("device not read at attach");
  double wallTotalMs = 0, cpuTotal = 0;
  int reads = 0;
  for (auto _ : state) {
    device.tool->usb().statusCode = 0;
    const double cpuStart = threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    device.tool->transfer.ReadSettingsFromDevice(kUsbConnection);
    if (!device.tool->runUntilStatus(4, 60000)) return state.SkipWithError("read did not finish");
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    cpuTotal += threadCpuSeconds() - cpuStart;
    wallTotalMs += wallMs;
    ++reads;
    state.SetIterationTime(wallMs / 1000.0);
  }
  state.counters["device_send_ms"] = floorMs;
  state.counters["wall_over_floor"] = wallTotalMs / reads / floorMs;
  state.counters["goal"] = 1.02;
  state.counters["ui_cpu_ms_per_read"] = cpuTotal * 1000.0 / reads;
}
BENCHMARK(BM_FullRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullWrite(benchmark::State& state) {
  Device device;
  if (!device.attach()) return state.SkipWithError("device not read at attach");
  double ratio = 0;
  for (auto _ : state) {
    device.tool->usb().statusCode = 0;
    device.tool->usb().linkState = LinkIdentified;
    QElapsedTimer clock;
    clock.start();
    device.tool->transfer.main_write_settings();
    if (!device.tool->runUntilStatus(2, 120000)) return state.SkipWithError("write did not finish");
    const double wallMs = double(clock.nsecsElapsed()) / 1e6;
    const int lines = int((kImageSize + 15) / 16);
    ratio = wallMs / (double(lines) * device.tool->writeDelay());
    state.SetIterationTime(wallMs / 1000.0);
  }
  state.counters["wall_over_floor"] = ratio;
  state.counters["goal"] = 1.02;
}
BENCHMARK(BM_FullWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
