// Wall time of a voice message written to and read back from Norvel slot 2 through the real
// window objects and HID link, divided by the protocol's floor: for the write its 751 output
// reports at 12 ms each, for the read its 376 parts at one input report each every 2 ms. Runs
// against the simulated device, or the one TUNEWRIGHT_DEVICE_SIM names.
#include <benchmark/benchmark.h>

#include "window_bench.h"

#include <QElapsedTimer>

#include <vector>

#include "app/form1.h"

namespace {

constexpr int kNorvel = 14;
constexpr int kSlot = 2;
constexpr double kWriteFloorMs = 751 * 12.0;
constexpr double kReadFloorMs = 376 * 2.0;

struct Rig : WindowBenchRig {
  bool attach() {
    sim::Options options;
    options.model = QStringLiteral("Norvel");
    options.firmware = QStringLiteral("1.12.0");
    options.imageSize = 512;
    if (!start(options)) return false;
    return waitFor([this] {
      AudioCenter* center = window->audioWindow(kUsbConnection, kNorvel);
      return center && !center->transferRunning() && window->record(kUsbConnection).statusCode == 4 &&
             window->FlAdditionalMod == 0;
    }, 60000);
  }
  AudioFileControl& slot() { return window->audioWindow(kUsbConnection, kNorvel)->slot(kSlot); }
};

void BM_VoiceWriteThenRead(benchmark::State& state) {
  Rig rig;
  if (!rig.attach()) return state.SkipWithError("the panel's voice slots were not scanned");
  VoiceImage message;
  EncodeVoice(std::vector<uint8_t>(80000, 150), 100, VoiceSlotKind::NorvelRegular, message);
  if (message.fileSize != 6004) return state.SkipWithError("the message is not 6,004 bytes");
  double writeMs = 0, readMs = 0;
  for (auto _ : state) {
    rig.slot().loadMessage(message, QStringLiteral("bench.wav"));
    QElapsedTimer clock;
    clock.start();
    rig.slot().WriteAudioToDevice();
    if (!rig.waitFor([&] { return rig.window->record(kUsbConnection).statusCode == 47; }, 120000))
      return state.SkipWithError("the write did not finish");
    writeMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    rig.slot().DownloadFromDevice();
    if (!rig.waitFor([&] { return rig.window->record(kUsbConnection).statusCode == 44; }, 60000))
      return state.SkipWithError("the read did not finish");
    readMs = double(clock.nsecsElapsed()) / 1e6;
    state.SetIterationTime((writeMs + readMs) / 1000.0);
  }
  state.counters["write_over_floor"] = writeMs / kWriteFloorMs;
  state.counters["read_over_floor"] = readMs / kReadFloorMs;
  state.counters["goal"] = 1.03;
}
BENCHMARK(BM_VoiceWriteThenRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
