// Random diagnostic answers through the window's routing logic and every view: the first byte
// picks an object list or an answer, the rest is the body of a sealed answer frame. Whatever the
// device sends, nothing reads or writes outside its lists and the cycle keeps a request going.
#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/state_block.h"
#include "diagnostics/diagnostic_session.h"
#include "support/fuzz_parts.h"

namespace {

DiagnosticSession& session() {
  static DiagnosticSession window = [] {
    DiagnosticSession::Hooks hooks;
    hooks.sendRead = [](uint32_t) { return QStringLiteral("Send OK"); };
    hooks.linkState = [] { return int(LinkIdentified); };
    hooks.tabIsCurrent = [] { return true; };
    hooks.openedFromMenu = [] { return true; };
    hooks.makeTabCurrent = [] {};
    hooks.showFailure = [](const QString&) {};
    hooks.viewContext.deviceName = [](const QByteArray& name) { return QString::fromLatin1(name); };
    hooks.viewContext.peripheralName = [](const char* key) { return QString::fromLatin1(key); };
    return DiagnosticSession(14, kUsbConnection, 7000, std::move(hooks), 760);
  }();
  return window;
}

// Every view takes the items with availability and kinds made from the same bytes.
void throughEveryView(const DiagnosticAnswer& answer, std::span<const uint8_t> data) {
  std::vector<bool> availability;
  std::vector<int8_t> types;
  for (uint8_t byte : data.first(std::min<std::size_t>(data.size(), 64))) {
    availability.push_back(byte & 1);
    types.push_back(int8_t(byte % 40));
  }
  const DiagnosticViewContext context{[](const QByteArray& name) { return QString::fromLatin1(name); },
                                      [](const char* key) { return QString::fromLatin1(key); }};
  for (const DiagnosticCatalogueRow& row : DiagnosticCatalogue()) {
    DiagnosticViewState view = NewDiagnosticView(row, 735);
    if (row.view == DiagnosticView::Float) AddDiagnosticMethod(view, 0x0103);
    ApplyDiagnosticAnswer(row, view, {answer.items, availability, types, answer.header.answerType},
                          context);
    for (std::size_t output = 0; output < 4; ++output) OutputSwitchClicked(view, output);
    DiagnosticViewAvailability(row, view);
    DiagnosticViewTypes(row, view);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> body(data + 1, size - 1);
  const DiagnosticFrame frame = SealedDiagnosticFrame(body);
  const auto answer = DecodeDiagnosticAnswer(frame.view());
  if (!answer) return 0;
  DiagnosticSession& window = session();
  if (data[0] & 1) {
    window.DiagnosticParser(*answer);  // routed as it came: a list, a value, an error
  } else {
    DiagnosticAnswer list = *answer;
    list.header.objectCode = kObjectList;
    list.header.answerType = AnswerRead;
    window.DiagnosticParser(list);
  }
  const auto& tree = window.TreeList();
  if (!tree.empty()) {
    const DiagnosticTreeNode& node = tree[data[0] % tree.size()];
    const bool group = (data[0] & 2) && !node.children.empty();
    window.select({group ? DiagnosticSelection::Group : DiagnosticSelection::Section, node.section,
                   group ? node.children.front().group : -1});
    window.Request_timer_Tick();
    window.RequestAnswer_timer_Tick();
  }
  throughEveryView(*answer, body);
  return 0;
}
