// Speed of the device data formats: Speex encoding of a voice message as a multiple of real time
// (the goal is 200x or more, so encoding the longest message never holds the window up), and the
// diagnostic answer decoder, plain and through the USB cipher.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/voice_slot.h"
#include "core/program_folder.h"
#include "core/state_block.h"
#include "diagnostics/diagnostic_cipher.h"
#include "diagnostics/diagnostic_message.h"
#include "sim/sim_formats_diagnostic.h"

namespace {

constexpr double kVoiceSeconds = 10.0;

std::vector<uint8_t> speechLikeTone() {
  std::vector<uint8_t> pcm(static_cast<std::size_t>(kVoiceSeconds * kVoiceSampleRate));
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const double t = double(i) / kVoiceSampleRate;
    const double wave = 50 * std::sin(2 * std::numbers::pi * 300 * t) +
                        30 * std::sin(2 * std::numbers::pi * 1100 * t);
    pcm[i] =
        uint8_t(std::lround(128 + wave * (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3 * t))));
  }
  return pcm;
}

// The largest object-list answer that fits one frame: 48 object codes.
std::vector<uint8_t> objectListAnswer() {
  std::vector<sim::diagnostic::Value> codes;
  for (uint32_t i = 0; i < 48; ++i) codes.push_back(sim::diagnostic::int32(0x0100 + i));
  return sim::diagnostic::answerFrame(0, 0, codes);
}

void BM_SpeexEncodeVoiceMessage(benchmark::State& state) {
  const std::vector<uint8_t> pcm = speechLikeTone();
  VoiceImage voice;
  for (auto _ : state) {
    EncodeVoice(pcm, 128, VoiceSlotKind::Controller, voice);
    benchmark::DoNotOptimize(voice.image.data());
  }
  // Seconds of sound encoded per second of work: the multiple of real time.
  state.counters["x_real_time"] =
      benchmark::Counter(kVoiceSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SpeexEncodeVoiceMessage)->Unit(benchmark::kMillisecond);

void BM_DiagnosticDecodeAnswer(benchmark::State& state) {
  const std::vector<uint8_t> frame = objectListAnswer();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDiagnosticAnswer(frame));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
  state.counters["answers_per_s"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DiagnosticDecodeAnswer);

void BM_DiagnosticUsbReceive(benchmark::State& state) {
  ConnectionRecord connection{};
  copyToField(connection.adminCode, "851700");
  const auto key = sim::diagnostic::keyFor("851700", sim::diagnostic::defaultCodeTable());
  const std::vector<uint8_t> wire = sim::diagnostic::toWire(objectListAnswer(), *key);
  for (auto _ : state) {
    const auto frame = DecipherDiagnosticMessage(wire, connection);
    benchmark::DoNotOptimize(frame ? DecodeDiagnosticAnswer(frame->view()) : std::nullopt);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
}
BENCHMARK(BM_DiagnosticUsbReceive);

}  // namespace

BENCHMARK_MAIN();
