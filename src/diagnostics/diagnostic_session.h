#pragma once

// The diagnostic window of one device on one connection, without its widgets: the entries of
// the last object list with their views, the section and group tree, the value area's layout and
// the polling cycle that reads the selected node's objects one request at a time. The widget
// (`DiagnosticCenter`) shows what this holds and forwards the user's choices.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "diagnostics/diagnostic_catalogue.h"
#include "diagnostics/diagnostic_message.h"
#include "diagnostics/diagnostic_views.h"

// One object of the list: its catalogue row, its view and its place in the value area.
struct DiagnosticEntry {
  uint32_t code = 0;
  const DiagnosticCatalogueRow* row = nullptr;
  DiagnosticViewState view;
  QPoint position;
  bool shown = false;
};

// A tree node keeps its section and group (text indexes) as its data; an "Unknown:" node keeps
// the code it names instead. Nodes are found and entries selected by that data, never by the
// text shown.
struct DiagnosticTreeNode {
  QString text;
  int section = -1;
  int group = -1;            // -1 for a top-level node
  uint32_t unknownCode = 0;  // an "Unknown:" node's code
  std::vector<DiagnosticTreeNode> children;
};

struct DiagnosticSelection {
  enum Kind { None, Section, Group, Unknown } kind = None;
  int section = -1;
  int group = -1;
  bool operator==(const DiagnosticSelection&) const = default;
};

struct DiagnosticTitle {
  QString text;
  int y = 0;
};

// The value area laid out for a selection: where each shown entry goes, the titles, the height.
struct DiagnosticLayoutResult {
  std::vector<std::pair<std::size_t, QPoint>> placed;  // entry index and position, in order
  std::vector<DiagnosticTitle> titles;                 // by title index
  int height = 0;
};

inline constexpr int kDiagnosticTitleHeight = 30;
DiagnosticLayoutResult LayOutDiagnosticEntries(const std::vector<DiagnosticEntry>& entries,
                                               const DiagnosticSelection& selection);

// The title of a section and group as the value area shows it.
QString DiagnosticSectionTitle(int section, int group);

class DiagnosticSession : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // Sends a read of one object; returns the sender's status text ("Send OK" when it went).
    std::function<QString(uint32_t code)> sendRead;
    std::function<int()> linkState;        // the connection record's link state
    std::function<bool()> tabIsCurrent;    // the window's tab is the host's selected tab
    std::function<bool()> openedFromMenu;  // the last object list was asked for from the menu
    std::function<void()> makeTabCurrent;
    // A failure box; returns when the user closed it.
    std::function<void(const QString& text)> showFailure;
    DiagnosticViewContext viewContext;
  };

  // `answerTimeoutMs`: how long an answer is waited for before the next object is asked for.
  DiagnosticSession(int deviceType, int connectionId, int answerTimeoutMs, Hooks hooks,
                    int valueAreaWidth);

  int DeviceTipas() const { return deviceType_; }
  int ConnectionId() const { return connectionId_; }

  // Every answer routed to this window.
  void DiagnosticParser(const DiagnosticAnswer& answer);
  void CreateAssocTree(const std::vector<DiagnosticValue>& codes);
  void SearchAndUpdate(uint32_t code, const std::vector<DiagnosticValue>& items, int answerType);
  void RefreshDiagnosticView();
  void HideVisibleSections();
  int IsIndexOfDiagCode(uint32_t code) const;  // 1-based position of the first entry, 0 none
  void PrepareNextRequest();
  void Request_timer_Tick();
  void RequestAnswer_timer_Tick();

  // The tree's selection changes: the panels hide first, then the area is laid out anew.
  void select(const DiagnosticSelection& selection);
  // The method button of an entry was clicked; the method code to run, 0 for none.
  uint32_t methodClicked(std::size_t entry);
  // An output switch of an entry was clicked: the state to write, nothing when none is shown.
  std::optional<bool> outputSwitchClicked(std::size_t entry, std::size_t output);

  const std::vector<DiagnosticEntry>& SectionsArray() const { return entries_; }
  const std::vector<DiagnosticTreeNode>& TreeList() const { return tree_; }
  const std::deque<std::size_t>& RequestList() const { return requestList_; }
  const DiagnosticSelection& selection() const { return selection_; }
  const std::vector<DiagnosticTitle>& titles() const { return titles_; }
  int valueAreaHeight() const { return areaHeight_; }
  bool welcomeShown() const { return welcomeShown_; }
  const QString& welcomeText() const { return welcomeText_; }
  int valueAreaWidth() const { return areaWidth_; }

  QTimer Request_timer;
  QTimer RequestAnswer_timer;

 Q_SIGNALS:
  void treeRebuilt();
  void entryChanged(std::size_t entry);
  void laidOut();

 private:
  DiagnosticViewInput gatedInput(const DiagnosticEntry& entry,
                                 const std::vector<DiagnosticValue>& items, int answerType);
  void reportFailure(uint32_t code, int answerType);
  DiagnosticTreeNode& sectionNode(int section);
  void addEntry(uint32_t code, const DiagnosticCatalogueRow& row);
  bool inSelection(const DiagnosticEntry& entry) const;

  int deviceType_;
  int connectionId_;
  Hooks hooks_;
  int areaWidth_;
  std::vector<DiagnosticEntry> entries_;
  std::vector<DiagnosticTreeNode> tree_;
  std::deque<std::size_t> requestList_;
  DiagnosticSelection selection_;
  std::vector<DiagnosticTitle> titles_;
  int areaHeight_ = 0;
  bool welcomeShown_ = true;
  QString welcomeText_;
  std::set<uint32_t> failuresShown_;  // objects whose error box was shown since their last answer
  bool failureOpen_ = false;
};
