// One diagnostic window polling 500 objects of its selected section for a whole cycle: each
// update (the answer applied to its view and the value area laid out again on the widgets) is
// timed, and the worst is reported against the goal of one frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <algorithm>
#include <deque>

#include "core/state_block.h"
#include "diagnostics_ui/diagnostic_center.h"

namespace {

constexpr int kObjects = 500;

DiagnosticValue int32(uint32_t value) { return {TagInt32, value, 0, {}}; }

// The answer a device gives for one object of the "Power Supply" section.
DiagnosticAnswer answerFor(uint32_t code, uint32_t round) {
  DiagnosticAnswer answer;
  answer.header.objectCode = code;
  answer.header.answerType = AnswerRead;
  if (code == 0x0101 || code == 0x0201) answer.items = {{TagBoolean, round & 1, 0, {}}};
  else if (code == 0x0102) answer.items = {{TagFloat32, 0, 100.0f + float(round), {}}};
  else answer.items = {int32(12000 + round)};
  answer.header.itemCount = uint16_t(answer.items.size());
  return answer;
}

void BM_DiagnosticCycleOf500Objects(benchmark::State& state) {
  QTabWidget host;
  std::deque<uint32_t> asked;
  DiagnosticSession::Hooks hooks;
  hooks.sendRead = [&asked](uint32_t code) {
    asked.push_back(code);
    return QStringLiteral("Send OK");
  };
  hooks.linkState = [] { return int(LinkIdentified); };
  hooks.openedFromMenu = [] { return true; };
  hooks.showFailure = [](const QString&) {};
  hooks.viewContext.deviceName = [](const QByteArray& name) { return QString::fromLatin1(name); };
  hooks.viewContext.peripheralName = [](const char* key) { return QString::fromLatin1(key); };
  DiagnosticCenter window(14, kUsbConnection, 7000, std::move(hooks), [](const DiagnosticFrame&) {}, &host);
  host.show();

  // More codes than one object list carries, so they go to the tree builder directly.
  const uint32_t section[] = {0x0101, 0x0102, 0x0104, 0x0201, 0x0202};
  std::vector<DiagnosticValue> codes;
  for (int i = 0; i < kObjects; ++i) codes.push_back(int32(section[i % 5]));
  window.session().CreateAssocTree(codes);
  // The first cycle over every object, untimed.
  for (uint32_t round = 0; !asked.empty(); ++round) {
    const uint32_t code = asked.front();
    asked.pop_front();
    window.DiagnosticParser(answerFor(code, round));
  }
  window.session().select({DiagnosticSelection::Section, 7, -1});

  double worstMs = 0, totalMs = 0;
  int updates = 0;
  uint32_t round = 0;
  for (auto _ : state) {
    window.session().Request_timer_Tick();
    while (!asked.empty()) {
      const uint32_t code = asked.front();
      asked.pop_front();
      QElapsedTimer update;
      update.start();
      window.DiagnosticParser(answerFor(code, ++round));
      const double ms = update.nsecsElapsed() / 1e6;
      worstMs = std::max(worstMs, ms);
      totalMs += ms;
      ++updates;
    }
  }
  state.counters["worst_update_ms"] = worstMs;
  state.counters["mean_update_ms"] = updates ? totalMs / updates : 0;
  state.counters["goal_worst_ms"] = 16;
}
BENCHMARK(BM_DiagnosticCycleOf500Objects)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

// The window's widgets need the application; the views read no file.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
