#pragma once

// The views of the diagnostic objects as plain functions: an entry's view is a list of rows
// (labels and buttons with their text, colour, place and visibility) and the panel's size, and
// each answer turns the view it had into the view it shows next. The window only applies the
// rows to its widgets; everything shown is decided here, so it is tested without a window.
//
// Rows keep their index for the life of the view: row i is always the same widget.

#include <QRect>
#include <QString>
#include <QtCore/qnamespace.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "diagnostics/diagnostic_catalogue.h"
#include "diagnostics/diagnostic_message.h"

enum class ViewColour : uint8_t {
  Normal,   // the system's dark control text
  Good,     // green
  Alarm,    // alarms, faults and format errors: indian red
  Pending,  // blue
};

enum class ViewFont : uint8_t { Value, Title, Button };

struct ViewRow {
  QString text;
  ViewColour colour = ViewColour::Normal;
  QRect geometry;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  ViewFont font = ViewFont::Value;
  bool visible = false;
  bool button = false;
  bool enabled = true;
  bool operator==(const ViewRow&) const = default;
};

struct DiagnosticViewState {
  std::vector<ViewRow> rows;
  int width = 0;   // the entry panel's
  int height = 1;
  int initialWidth = 0;        // the panel's width when the view was made; columns are shares of it
  std::vector<bool> values;    // the last Booleans shown: a gate's, a number list's, the outputs'
  std::vector<int8_t> types;   // a number list's element kinds
  uint32_t methodCode = 0;     // the method the "Refresh" button runs, 0 for none
  bool methodPending = false;  // the method was run and its answer has not come
};

// What each answer brings to a view.
struct DiagnosticViewInput {
  const std::vector<DiagnosticValue>& items;
  std::vector<bool> availability;  // the gate's; its first element decides a one-row value
  std::vector<int8_t> types;       // the gate's element kinds, empty when none is passed
  int answerType = AnswerRead;
};

// Texts that depend on the window's device and settings.
struct DiagnosticViewContext {
  // A device name in the device's 8-bit text, in the window's own connection's text window.
  std::function<QString(const QByteArray&)> deviceName;
  // The display name of a peripheral by its settings key ("Ubrin", "Taskel", ...).
  std::function<QString(const char*)> peripheralName;
};

inline constexpr int kOneRowHeight = 23;

// The view of a catalogue row in a panel of the given width, before any answer.
DiagnosticViewState NewDiagnosticView(const DiagnosticCatalogueRow& row, int panelWidth);
// Applies one answer; returns "" when the answer was used and "Unexpected format" when a
// one-row view refused it.
QString ApplyDiagnosticAnswer(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                              const DiagnosticViewInput& input, const DiagnosticViewContext& context);

// The "Refresh" button of a Float32 view that runs a method; a second call changes nothing.
void AddDiagnosticMethod(DiagnosticViewState& view, uint32_t methodCode);
// The method button was clicked: it stays disabled until the method's answer.
void DiagnosticMethodSent(DiagnosticViewState& view);

// The row index of an output's switch button, and of its state label.
std::size_t OutputSwitchRow(std::size_t output);
// An output switch was clicked: the state to ask for (the opposite of the one last shown for
// that output); the button stays disabled until the next state answer. Nothing when no state
// is shown for it.
std::optional<bool> OutputSwitchClicked(DiagnosticViewState& view, std::size_t output);

// The lists a gate entry passes to the entries it gates.
std::vector<bool> DiagnosticViewAvailability(const DiagnosticCatalogueRow& row,
                                             DiagnosticViewState& view);
std::vector<int8_t> DiagnosticViewTypes(const DiagnosticCatalogueRow& row, DiagnosticViewState& view);

// Numbers as the views show them, in the default locale without group separators.
QString DiagnosticFixed(double value, int decimals);
QString DiagnosticShortest(double value);
