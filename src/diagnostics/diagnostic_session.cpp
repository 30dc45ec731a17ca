/*
 * Runs the polling and display state of one diagnostic window. An object list answer rebuilds the
 * tree and the entries and queues each entry for one read; every other answer is routed to the
 * matching entries, the area is laid out again and the next queued read goes out. Two timers drive
 * the cycle: one refills the queue from the selected node, the other moves on when an answer is
 * late. The queue and the layout refer to entries by index, so they hold only until the entries
 * are rebuilt.
 */
#include "diagnostics/diagnostic_session.h"

#include <algorithm>

#include "core/error_log.h"
#include "core/state_block.h"
#include "texts/texts.h"

namespace {

constexpr int kUsbCycleMs = 1000;
constexpr int kRemoteCycleMs = 3000;
constexpr int kGroupGap = 18;
constexpr int kAreaMargin = 20;
// Compared with the sender's status word for word; any other text counts as a request that did not
// go out.
const QString kSendOk = QStringLiteral("Send OK");

// Taken off the value area's width when a view is built: in an area 600 wide a stacked view gets
// 575 and any other 588.
constexpr int kStackedMargin = 25;
constexpr int kSideMargin = 12;

// Gates that supply availability only; `gatedInput` asks every other gate for types as well.
bool isGateBoolean(uint16_t gate) { return gate == 0x0101 || gate == 0x0201 || gate == 0x0301; }

}  // namespace

// A negative group, or one whose text is empty, leaves the section's text alone without the " > ".
QString DiagnosticSectionTitle(int section, int group) {
  QString title = Texts::diagnostic(section);
  if (group >= 0 && !Texts::diagnostic(group).isEmpty()) title += QStringLiteral(" > ") + Texts::diagnostic(group);
  return title;
}

// Positions entries without changing them. In a group view the title takes 35, so two stacked
// entries 100 and 60 high land at y 35 and 135, and the height is 195 + 20 = 215. Entries that are
// not stacked advance x instead, and `h` remembers the tallest of them.
DiagnosticLayoutResult LayOutDiagnosticEntries(const std::vector<DiagnosticEntry>& entries,
                                               const DiagnosticSelection& selection) {
  DiagnosticLayoutResult result;
  if (selection.kind == DiagnosticSelection::None) return result;
  int x = 0, y = 0, h = 0;
  // Grows the list on demand, so an index that was passed over stays as an empty title. Returns
  // the vertical space used, 30 + 5.
  const auto title = [&result](std::size_t index, int section, int group, int at) {
    if (result.titles.size() <= index) result.titles.resize(index + 1);
    result.titles[index] = {DiagnosticSectionTitle(section, group), at};
    return kDiagnosticTitleHeight + 5;
  };
  if (selection.kind == DiagnosticSelection::Group) {
    y += title(0, selection.section, selection.group, y);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const DiagnosticEntry& entry = entries[i];
      if (entry.row->section != selection.section || entry.row->group != selection.group) continue;
      result.placed.push_back({i, QPoint(x, y)});
      if (entry.row->layout == DiagnosticLayout::Stacked) {
        y += entry.view.height + h;
        h = 0;
      } else {
        x += entry.view.width;
        h = std::max(h, entry.view.height);
      }
    }
  } else if (selection.kind == DiagnosticSelection::Section) {
    // Needed because an ungrouped row has group -1, the same as the initial `current`; without the
    // flag a first row of that kind would get no title.
    bool anyGroup = false;  // the current group is still the "N/A" marker
    int current = -1;
    std::size_t t = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const DiagnosticEntry& entry = entries[i];
      const DiagnosticCatalogueRow& row = *entry.row;
      if (row.section != selection.section || row.code == kOutputKinds) continue;
      // Compares with the previously placed row only, so a group whose entries are not consecutive
      // gets a title for each run. With stacked groups, a first group holding one entry 100 high
      // ends at 135 and the next title sits at 135 + 18 = 153.
      const bool newGroup = !anyGroup || row.group != current;
      if (newGroup) {
        x = 0;
        if (anyGroup) y += kGroupGap;
      }
      if (row.layout == DiagnosticLayout::Stacked) {
        if (newGroup) {
          y += h;
          h = 0;
          current = row.group;
          anyGroup = true;
          // The index is raised before use, so section titles begin at 1 and index 0, the group
          // view's title, stays empty.
          y += title(++t, row.section, row.group, y);
        }
        result.placed.push_back({i, QPoint(x, y)});
        y += entry.view.height;
      } else {
        if (newGroup) y += title(++t, row.section, row.group, y);
        result.placed.push_back({i, QPoint(x, y)});
        x += entry.view.width;
        h = std::max(h, entry.view.height);
        current = row.group;
        anyGroup = true;
      }
    }
  }
  // Entries placed side by side have only moved x, so the height of the last such row is added
  // here.
  if (h != 0) y += h;
  result.height = y + kAreaMargin;
  return result;
}

DiagnosticSession::DiagnosticSession(int deviceType, int connectionId, int answerTimeoutMs,
                                     Hooks hooks, int valueAreaWidth)
    : deviceType_(deviceType),
      connectionId_(connectionId),
      hooks_(std::move(hooks)),
      areaWidth_(valueAreaWidth),
      welcomeText_(Texts::diagnostic(0) + QStringLiteral("\n\n\n") + Texts::diagnostic(2)) {
  // Only the intervals are set; neither timer is started here.
  Request_timer.setInterval(connectionId == kUsbConnection ? kUsbCycleMs : kRemoteCycleMs);
  RequestAnswer_timer.setInterval(answerTimeoutMs);
  connect(&Request_timer, &QTimer::timeout, this, &DiagnosticSession::Request_timer_Tick);
  connect(&RequestAnswer_timer, &QTimer::timeout, this, &DiagnosticSession::RequestAnswer_timer_Tick);
}

void DiagnosticSession::DiagnosticParser(const DiagnosticAnswer& answer) {
  // Whatever the answer says, the wait is over; each branch below decides how the cycle continues.
  RequestAnswer_timer.stop();
  const uint32_t code = answer.header.objectCode;
  const int type = answer.header.answerType;
  if (code == kObjectList) {
    if (type == AnswerRead) CreateAssocTree(answer.items);
    else PrepareNextRequest();
    return;
  }
  switch (type) {
    case AnswerRead:
    case AnswerMethod:
      // A good answer clears the object's mark, so a later failure of it is shown again.
      failuresShown_.erase(code);
      SearchAndUpdate(code, answer.items, type);
      return;
    case AnswerWriteAck:
      // After a write the queued reads are dropped, and polling resumes one full interval later
      // with a fresh queue.
      requestList_.clear();
      RequestAnswer_timer.stop();
      Request_timer.start();
      return;
    default:
      // An error answer or one the window does not use: the cycle goes on at once.
      PrepareNextRequest();
      // Comes after the next request because the hook returns only once the user has closed the
      // box; the other order would hold up polling.
      if (type == 4 || type == 5) reportFailure(code, type);
  }
}

void DiagnosticSession::reportFailure(uint32_t code, int answerType) {
  // The order matters: while a box is open the code is not recorded, so that object's failure can
  // still be shown later. `failureOpen_` stops a second box when more answers arrive before the
  // hook returns.
  if (failureOpen_ || !failuresShown_.insert(code).second || !hooks_.showFailure) return;
  failureOpen_ = true;
  hooks_.showFailure(Texts::diagnostic(3) + QStringLiteral(" ID:%1").arg(answerType));
  failureOpen_ = false;
}

DiagnosticTreeNode& DiagnosticSession::sectionNode(int section) {
  // The reference returned points into `tree_` and is good only until the next node is added
  // there.
  for (DiagnosticTreeNode& node : tree_)
    if (node.section == section && node.unknownCode == 0) return node;
  tree_.push_back({Texts::diagnostic(section), section, -1, 0, {}});
  return tree_.back();
}

void DiagnosticSession::addEntry(uint32_t code, const DiagnosticCatalogueRow& row) {
  DiagnosticTreeNode& section = sectionNode(row.section);
  const bool hasGroup = row.group >= 0;
  if (hasGroup && std::none_of(section.children.begin(), section.children.end(),
                               [&](const DiagnosticTreeNode& child) { return child.group == row.group; }))
    section.children.push_back({Texts::diagnostic(row.group), row.section, row.group, 0, {}});
  const int margin = row.layout == DiagnosticLayout::Stacked ? kStackedMargin : kSideMargin;
  DiagnosticEntry entry;
  entry.code = code;
  // The row is kept by address, so it must outlive the entry.
  entry.row = &row;
  entry.view = NewDiagnosticView(row, areaWidth_ - margin);
  entries_.push_back(std::move(entry));
}

void DiagnosticSession::CreateAssocTree(const std::vector<DiagnosticValue>& codes) {
  const bool fromMenu = hooks_.openedFromMenu && hooks_.openedFromMenu();
  if (fromMenu && hooks_.makeTabCurrent) hooks_.makeTabCurrent();
  welcomeText_ = Texts::diagnostic(fromMenu ? 0 : 1) + QStringLiteral("\n\n\n") + Texts::diagnostic(2);
  welcomeShown_ = true;
  HideVisibleSections();
  tree_.clear();
  entries_.clear();
  titles_.clear();
  selection_ = {};
  failuresShown_.clear();
  for (const DiagnosticValue& item : codes) {
    // Caught per item, so one bad code does not cost the rest of the list.
    try {
      if (item.tag != TagInt32) {
        ErrorToFile(QStringLiteral("Diagnostic object list: an item that is not a code was skipped"));
        continue;
      }
      const uint32_t code = item.number;
      if (code == kObjectList) continue;
      // This code gets no entry of its own; it adds a method to the battery resistance entries
      // already built from earlier items.
      if (code == kBatteryResistanceMethod) {
        for (DiagnosticEntry& entry : entries_)
          if (entry.code == kBatteryResistance) AddDiagnosticMethod(entry.view, code);
        continue;
      }
      if (const DiagnosticCatalogueRow* row = DiagnosticCatalogueRowOf(code)) {
        addEntry(code, *row);
        continue;
      }
      tree_.push_back({QStringLiteral("Unknown: ") + QString::number(code), -1, -1, code, {}});
    } catch (const std::exception& error) {
      ErrorToFile(QString::fromUtf8(error.what()) + QStringLiteral(" (Line: )"));
    }
  }
  emit treeRebuilt();
  // Old indexes refer to the entries just discarded, so they go before anything is sent. Every new
  // entry is then read once in list order, whatever is selected.
  requestList_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) requestList_.push_back(i);
  PrepareNextRequest();
}

DiagnosticViewInput DiagnosticSession::gatedInput(const DiagnosticEntry& entry,
                                                  const std::vector<DiagnosticValue>& items,
                                                  int answerType) {
  DiagnosticViewInput input{items, {true}, {}, answerType};
  const uint16_t gate = entry.row->gate;
  if (gate == 0) return input;
  // The position is 1-based, and 0 means the device did not list the gate object; its dependants
  // are then shown as unavailable.
  const int at = IsIndexOfDiagCode(gate);
  if (at == 0) {
    input.availability = {false};
    if (gate == kZoneNumbers) input.types = {0};
    return input;
  }
  DiagnosticEntry& gateEntry = entries_[std::size_t(at - 1)];
  // Uses what the gate's view holds at this moment, so a gate read later affects this entry only
  // at its next answer.
  input.availability = DiagnosticViewAvailability(*gateEntry.row, gateEntry.view);
  if (!isGateBoolean(gate)) input.types = DiagnosticViewTypes(*gateEntry.row, gateEntry.view);
  return input;
}

void DiagnosticSession::SearchAndUpdate(uint32_t code, const std::vector<DiagnosticValue>& items,
                                        int answerType) {
  const uint32_t target = DiagnosticAnswerTarget(code);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    DiagnosticEntry& entry = entries_[i];
    // Duplicates of a code are all updated, whereas a gate lookup takes the first match.
    if (entry.code != target) continue;
    // An exception is logged here so that the layout and the next request below still happen.
    try {
      const DiagnosticViewInput input = gatedInput(entry, items, answerType);
      ApplyDiagnosticAnswer(*entry.row, entry.view, input, hooks_.viewContext);
      emit entryChanged(i);
    } catch (const std::exception& error) {
      ErrorToFile(QString::fromUtf8(error.what()) + QStringLiteral(" (Line: )"));
    }
  }
  RefreshDiagnosticView();
  PrepareNextRequest();
}

bool DiagnosticSession::inSelection(const DiagnosticEntry& entry) const {
  switch (selection_.kind) {
    case DiagnosticSelection::Section: return entry.row->section == selection_.section;
    case DiagnosticSelection::Group:
      return entry.row->section == selection_.section && entry.row->group == selection_.group;
    default: return false;
  }
}

// Run after each update because a view's size may have changed. It only ever marks entries as
// shown, so a change of selection must hide the old ones first.
void DiagnosticSession::RefreshDiagnosticView() {
  if (selection_.kind == DiagnosticSelection::None) return;
  welcomeShown_ = false;
  const DiagnosticLayoutResult layout = LayOutDiagnosticEntries(entries_, selection_);
  for (const auto& [index, position] : layout.placed) {
    entries_[index].position = position;
    entries_[index].shown = true;
  }
  titles_ = layout.titles;
  areaHeight_ = layout.height;
  emit laidOut();
}

void DiagnosticSession::HideVisibleSections() {
  for (DiagnosticEntry& entry : entries_) entry.shown = false;
  titles_.clear();
}

int DiagnosticSession::IsIndexOfDiagCode(uint32_t code) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].code == code) return int(i) + 1;
  return 0;
}

// Keeps one request in flight: a successful send stops the polling timer and starts the answer
// wait. If the send fails, the whole queue is dropped and left for the next tick to refill. The
// `sendRead` and `linkState` hooks are called unchecked and must be set.
void DiagnosticSession::PrepareNextRequest() {
  if (!requestList_.empty()) {
    const QString status = hooks_.sendRead(entries_[requestList_.front()].code);
    if (status == kSendOk) {
      requestList_.pop_front();
      RequestAnswer_timer.start();
      Request_timer.stop();
    } else {
      Request_timer.start();
      requestList_.clear();
    }
  } else {
    Request_timer.start();
  }
  // Tested last so that it overrides whichever timer was started above.
  const int link = hooks_.linkState();
  if (link == LinkNone || link == LinkLost) {
    // No device to ask: nothing polls until the next answer starts the cycle again.
    Request_timer.stop();
    RequestAnswer_timer.stop();
  }
}

void DiagnosticSession::Request_timer_Tick() {
  try {
    // The timer keeps running here, so a node selected later is picked up by a following tick.
    if (tree_.empty() || selection_.kind == DiagnosticSelection::None) return;
    // With the tab in the background nothing is added to the queue, but the call below still keeps
    // the timer going and checks the link.
    if (hooks_.tabIsCurrent()) {
      for (std::size_t i = 0; i < entries_.size(); ++i)
        if (inSelection(entries_[i])) requestList_.push_back(i);
    }
    PrepareNextRequest();
  } catch (const std::exception& error) {
    ErrorToFile(QString::fromUtf8(error.what()) + QStringLiteral(" (Line: )"));
  }
}

void DiagnosticSession::RequestAnswer_timer_Tick() { PrepareNextRequest(); }

void DiagnosticSession::select(const DiagnosticSelection& selection) {
  HideVisibleSections();
  selection_ = selection;
  RefreshDiagnosticView();
  // With nothing selected the refresh returns without a signal, so this one announces that the
  // panels were hidden.
  emit laidOut();
}

// Marks the view as sent and returns the code; running the method is left to the caller.
uint32_t DiagnosticSession::methodClicked(std::size_t entry) {
  if (entry >= entries_.size() || entries_[entry].view.methodCode == 0) return 0;
  DiagnosticMethodSent(entries_[entry].view);
  emit entryChanged(entry);
  return entries_[entry].view.methodCode;
}

// Nothing is written to the device here; the caller sends the returned state.
std::optional<bool> DiagnosticSession::outputSwitchClicked(std::size_t entry, std::size_t output) {
  if (entry >= entries_.size()) return std::nullopt;
  const std::optional<bool> state = OutputSwitchClicked(entries_[entry].view, output);
  if (state) emit entryChanged(entry);
  return state;
}
