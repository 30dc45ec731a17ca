/*
 * Turns diagnostic answers into a view state of placed, coloured text rows and a few buttons.
 * NewDiagnosticView builds the titles and placeholders for one catalogue row, and
 * ApplyDiagnosticAnswer then picks the apply function for the same view kind, which writes texts,
 * hides rows without content and resets the height. Rows are addressed by fixed index arithmetic,
 * so building and applying must agree on the layout. The state also remembers values, kinds and a
 * pending method between answers, which later answers, clicks and the availability and type
 * queries read back.
 */
#include "diagnostics/diagnostic_views.h"

#include <QLocale>

#include <algorithm>

#include "texts/texts.h"

namespace {

using C = ViewColour;

constexpr int kRowHeight = 13;
constexpr int kRowGap = 10;
constexpr int kListTop = 5;
constexpr int kFirstListRow = kListTop + kRowHeight + kRowGap;  // 28
// Height of one line of trouble text; applyTroubles multiplies it by the number of lines in a row.
constexpr int kTroubleLine = 14;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString ds(int index) { return Texts::diagnostic(index); }
QString unknownFormat() { return ds(6); }
// An id of 13 gives text 101 followed by ". ID:13", so the raw number stays readable on screen.
QString unknownId(uint32_t value) { return ds(101) + QStringLiteral(". ID:") + QString::number(value); }

// Grows the rows to hold `index`; a reference taken before a later call may move, so callers
// take the highest row of a line first.
ViewRow& rowAt(DiagnosticViewState& view, std::size_t index) {
  // The list only grows here. Rows left over from a longer answer stay allocated and are hidden by
  // hideFrom instead.
  if (view.rows.size() <= index) view.rows.resize(index + 1);
  return view.rows[index];
}

void place(ViewRow& row, int x, int y, int width, int height, Qt::Alignment alignment) {
  row.geometry = QRect(x, y, width, height);
  row.alignment = alignment;
}

// Making the row visible is part of showing it, so a caller that wants a filled but hidden row
// must clear `visible` after this call, not before.
void show(ViewRow& row, const QString& text, ViewColour colour) {
  row.text = text;
  row.colour = colour;
  row.visible = true;
}

bool isTag(const DiagnosticValue& value, DiagnosticTag tag) { return value.tag == tag; }
// An empty availability list counts as not available.
bool firstAvailable(const DiagnosticViewInput& input) {
  return !input.availability.empty() && input.availability.front();
}
// An index beyond the list counts as not available, so a short list hides the remaining elements.
bool availableAt(const std::vector<bool>& list, std::size_t k) { return k < list.size() && list[k]; }
// Reinterprets the unsigned 32-bit number as signed: 4294966446 becomes -850.
int32_t signedOf(const DiagnosticValue& value) { return int32_t(value.number); }

// Rows from `from` on that this answer did not reach are hidden: a shorter list shows no stale
// elements.
void hideFrom(DiagnosticViewState& view, std::size_t from) {
  for (std::size_t i = from; i < view.rows.size(); ++i) view.rows[i].visible = false;
}

QString withUnit(const QString& number, const char* unit) {
  return number + QLatin1Char(' ') + QString::fromLatin1(unit);
}

// ---- one-row views

constexpr std::size_t kNameRow = 0, kValueRow = 1, kMethodRow = 2;

// Indexes without a check: makeOneRow must already have created row 1.
ViewRow& valueRow(DiagnosticViewState& view) { return view.rows[kValueRow]; }

// Shows the mismatch in the value row and also returns a message, which ApplyDiagnosticAnswer
// passes on to its caller. The list views report a mismatch in their rows only.
QString refuseOneRow(DiagnosticViewState& view) {
  show(valueRow(view), unknownFormat(), C::Alarm);
  return QStringLiteral("Unexpected format");
}

// Once this holds, the callers may read items.front() and the member that belongs to the tag.
bool singleItem(const DiagnosticViewInput& input, DiagnosticTag tag) {
  return input.items.size() == 1 && isTag(input.items.front(), tag);
}

QString applyBool(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                  const DiagnosticViewInput& input) {
  // Cleared before the format check, so a refused answer leaves no old state behind;
  // DiagnosticViewAvailability then supplies a single false.
  view.values.clear();
  if (!singleItem(input, TagBoolean)) return refuseOneRow(view);
  // Comparing with `inverted` flips the state when that flag is set: number 1 on an inverted row
  // gives false, hence falseText in the alarm colour.
  const bool state = (input.items.front().number != 0) != row.inverted;
  show(valueRow(view), ds(state ? row.trueText : row.falseText), state ? C::Good : C::Alarm);
  view.values.push_back(state);
  // Comes last so that it overwrites the state text. The state itself is still kept in `values`,
  // even when the row shows only dashes.
  if (!firstAvailable(input)) show(valueRow(view), QStringLiteral("--"), C::Normal);
  return {};
}

QString applyFloat(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                   const DiagnosticViewInput& input) {
  if (!singleItem(input, TagFloat32)) return refuseOneRow(view);
  const bool available = firstAvailable(input);
  show(valueRow(view), available ? withUnit(DiagnosticFixed(input.items.front().real, 2), row.unit)
                                 : QStringLiteral("--"),
       C::Normal);
  // A non-zero method code means that AddDiagnosticMethod has created row 2, which makes the
  // direct index valid.
  if (view.methodCode != 0) {
    ViewRow& button = view.rows[kMethodRow];
    button.visible = available;
    // Only a method answer ends the wait; an ordinary answer arriving in between leaves the button
    // disabled. This must run before `enabled` is derived from the flag.
    if (input.answerType == AnswerMethod) view.methodPending = false;
    button.enabled = !view.methodPending;
  }
  return {};
}

QString applyInt(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                 const DiagnosticViewInput& input) {
  if (!singleItem(input, TagInt32)) return refuseOneRow(view);
  const uint32_t value = input.items.front().number;
  QString text;
  // The catalogue row chooses one of three forms: divisor 1000 gives three decimals (12345 becomes
  // 12.345 plus unit, with the locale's decimal sign), a negative trueText gives the plain number
  // plus unit, and otherwise the number only selects between two texts.
  if (row.divisor == 1000)
    text = withUnit(DiagnosticFixed(value / 1000.0, 3), row.unit);
  else if (row.trueText < 0)
    text = withUnit(QString::number(value), row.unit);
  else
    text = ds(value != 0 ? row.trueText : row.falseText);
  // An empty catalogue text is replaced by dashes too, so the value row does not end up blank.
  show(valueRow(view), text.isEmpty() || !firstAvailable(input) ? QStringLiteral("--") : text, C::Normal);
  return {};
}

QString applyString(DiagnosticViewState& view, const DiagnosticViewInput& input,
                    const DiagnosticViewContext& context) {
  if (!singleItem(input, TagOctetString)) return refuseOneRow(view);
  constexpr qsizetype kNameMax = 254;
  const std::vector<uint8_t>& octets = input.items.front().octets;
  // Copies at most 254 bytes; anything longer is cut before it is handed to deviceName.
  const QByteArray name(reinterpret_cast<const char*>(octets.data()),
                        std::min<qsizetype>(qsizetype(octets.size()), kNameMax));
  // An empty name skips the lookup and ends as dashes, as does a lookup that returns nothing.
  const QString text = name.isEmpty() ? QString() : context.deviceName(name);
  show(valueRow(view), text.isEmpty() ? QStringLiteral("--") : text, C::Normal);
  return {};
}

// ---- output and zone lists: a title, then one row per element

int columnWidth(const DiagnosticCatalogueRow& row, int width) {
  // Integer share of the panel width: a panel of 800 gives 160 for number and fault lists, 100 for
  // output values and 200 for the other lists.
  switch (row.view) {
    case DiagnosticView::NumberList:
    case DiagnosticView::OutputFaultList: return width / 5;
    case DiagnosticView::OutputValueList: return width / 8;
    default: return width / 4;
  }
}

// The kind an element of a number list shows after its number.
QString kindText(int kind, const DiagnosticViewContext& context) {
  // The three helpers all produce a leading space and brackets. That " (" is also the mark by
  // which applyNumberAvailability recognises a row that already carries its kind.
  const auto named = [&](const char* key) {
    return QStringLiteral(" (") + context.peripheralName(key) + QLatin1Char(')');
  };
  const auto numbered = [&](const char* key, int n) {
    return QStringLiteral(" (") + context.peripheralName(key) + QStringLiteral(" #%1)").arg(n);
  };
  const auto text = [](int index) { return QStringLiteral(" (") + ds(index) + QLatin1Char(')'); };
  // The caller passes the byte as a signed value, so bytes from 128 up arrive negative and take
  // the default text.
  switch (kind) {
    case 1: return text(100);
    case 2: case 5: return QStringLiteral(" ()");
    case 3: return named("Ispel");
    case 4: return named("Vantel");
    case 6: case 9: return named("Prevo");
    case 7: return named("Cadro");
    case 8: return named("Yelva");
    case 10: return named("Alvek");
    case 11: return named("Dimel");
    case 12: return named("Kolva");
    case 13: case 33: return named("Borun");
    case 14: case 17: return text(101);
    // The subtraction turns a run of kinds into numbers from 1: kind 15 is #1 and 16 is #2. The
    // two runs of four below work alike, so kind 20 is #3 and kind 25 is #4.
    case 15: case 16: return numbered("Wiltra", kind - 14);
    case 18: case 19: case 20: case 21: return numbered("Ubrin", kind - 17);
    case 22: case 23: case 24: case 25: return numbered("Taskel", kind - 21);
    case 26: return text(102);
    case 27: return text(103);
    case 28: return named("Evrat");
    case 29: return named("Zorpa");
    case 30: return named("QueltRF");
    case 31: return named("Quelt");
    case 32: return named("Lenqa");
    case 34: return QStringLiteral(" (Opran)");
    default: return text(101);
  }
}

QString elementNumber(const DiagnosticCatalogueRow& row, std::size_t k) {
  // Elements are counted from 0 inside and from 1 on screen.
  return QString::fromLatin1(row.prefix) + QString::number(k + 1);
}

void placeElement(DiagnosticViewState& view, ViewRow& element, int y, Qt::Alignment alignment) {
  place(element, 0, y, view.width, kRowHeight, alignment);
}

QString applyNumberAvailability(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                                const DiagnosticViewInput& input) {
  // Rebuilt from scratch by every availability answer. applyNumberKinds later reads it to learn
  // which elements own a line.
  view.values.clear();
  int y = kFirstListRow;
  bool broken = false;  // a value that is not a Boolean spoils the rest of the list
  for (std::size_t k = 0; k < input.items.size(); ++k) {
    ViewRow& element = rowAt(view, k + 1);
    placeElement(view, element, y, kRight);
    broken = broken || !isTag(input.items[k], TagBoolean);
    if (broken) {
      show(element, unknownFormat(), C::Alarm);
      y += kRowHeight + kRowGap;
    } else if (input.items[k].number != 0) {
      // A text containing " (" was written by applyNumberKinds and is kept, so a repeated
      // availability answer does not wipe the kind. Any other text is replaced by the bare number.
      if (!element.text.contains(QStringLiteral(" (")))
        element.text = elementNumber(row, k) + QLatin1Char(':');
      show(element, element.text, C::Normal);
      // Filled only until the first value that is not a Boolean, so after a broken answer `values`
      // is shorter than the list and the elements beyond it count as not available.
      view.values.push_back(true);
      y += kRowHeight + kRowGap;
    } else {
      // A missing element is hidden and `y` stays put, which closes the gap. With three elements
      // of which two are present, the height ends at 28 + 2 * 23 = 74.
      element.visible = false;
      view.values.push_back(false);
    }
  }
  // The extra one is the title in row 0.
  hideFrom(view, input.items.size() + 1);
  view.height = y;
  return {};
}

QString applyNumberKinds(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                         const DiagnosticViewInput& input, const DiagnosticViewContext& context) {
  // Relies on applyNumberList having checked that the first item exists and is an octet string.
  // Each byte is the kind of the element at the same position.
  const std::vector<uint8_t>& kinds = input.items.front().octets;
  // Stored as signed bytes, the form that DiagnosticViewTypes returns.
  view.types.assign(kinds.begin(), kinds.end());
  int y = kFirstListRow;
  // Bounded by the rows that exist, because kinds only label elements that an earlier availability
  // answer created. Bytes beyond them are kept in `types` but not shown.
  for (std::size_t k = 0; k < kinds.size() && k + 1 < view.rows.size(); ++k) {
    // Without a recorded availability, no element gets a kind or a line.
    if (!availableAt(view.values, k)) continue;
    ViewRow& element = view.rows[k + 1];
    placeElement(view, element, y, kRight);
    // Kind 0 leaves the text as it was, normally the bare number.
    if (kinds[k] != 0)
      show(element, elementNumber(row, k) + kindText(int8_t(kinds[k]), context) + QLatin1Char(':'),
           C::Normal);
    // Every available row keeps its line, whatever its kind, so no two rows overlap.
    y += kRowHeight + kRowGap;
  }
  // The larger height wins, because the kinds may cover fewer elements than the list shows: one
  // byte for three visible rows gives y = 51 while the height has to stay at 97.
  view.height = std::max(view.height, y);
  return {};
}

QString applyNumberList(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                        const DiagnosticViewInput& input, const DiagnosticViewContext& context) {
  // One view receives two sorts of answer, told apart by the tag of the first item. An empty
  // answer counts as availability and therefore clears the list.
  if (!input.items.empty() && isTag(input.items.front(), TagOctetString))
    return applyNumberKinds(row, view, input, context);
  return applyNumberAvailability(row, view, input);
}

QString applyOutputStates(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  // Row 0 is the title; output k then uses row 1 + 2k for its label on the left half and row 2 +
  // 2k for its button on the right.
  const int half = view.width / 2;
  // Sized to the answer up front, so an output whose item is not a Boolean keeps false and the
  // positions still match the outputs.
  view.values.assign(input.items.size(), false);
  int y = kFirstListRow;
  for (std::size_t k = 0; k < input.items.size(); ++k) {
    // The button has the higher index, so fetching it first grows the list far enough for the
    // label reference to stay valid.
    ViewRow& button = rowAt(view, OutputSwitchRow(k));
    ViewRow& label = view.rows[1 + 2 * k];
    const bool available = availableAt(input.availability, k);
    place(label, 0, y, half, kRowHeight, kCentre);
    // The button is 20 high against 13 for the label; it reaches 2 above and 5 below the label,
    // which fits in the gap of 10 between lines.
    place(button, half + 1, y - 2, half, 20, kCentre);
    button.button = true;
    button.font = ViewFont::Button;
    if (isTag(input.items[k], TagBoolean)) {
      const bool on = input.items[k].number != 0;
      show(label, ds(on ? 57 : 58), on ? C::Good : C::Alarm);
      button.text = ds(on ? 56 : 55);
      // A valid state answer is what re-enables a button that OutputSwitchClicked has disabled.
      button.enabled = true;
      view.values[k] = on;
    } else {
      show(label, unknownFormat(), C::Alarm);
      button.text = QStringLiteral("N/A");
      button.enabled = false;
    }
    // Has to follow the show call above, which makes the label visible regardless of availability.
    label.visible = button.visible = available;
    if (available) y += kRowHeight + kRowGap;
  }
  // Title plus two rows for each output.
  hideFrom(view, 1 + 2 * input.items.size());
  view.height = y;
  return {};
}

QString applyZoneStates(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  int y = kFirstListRow;
  for (std::size_t k = 0; k < input.items.size(); ++k) {
    ViewRow& element = rowAt(view, k + 1);
    placeElement(view, element, y, kCentre);
    if (!isTag(input.items[k], TagBoolean))
      show(element, unknownFormat(), C::Alarm);
    else if (input.items[k].number != 0)
      show(element, ds(59), C::Alarm);
    else
      show(element, ds(60), C::Good);
    // Overrides the visibility set by show. A hidden zone takes no line, so the next one is placed
    // at the same `y`.
    element.visible = availableAt(input.availability, k);
    if (element.visible) y += kRowHeight + kRowGap;
  }
  hideFrom(view, input.items.size() + 1);
  view.height = y;
  return {};
}

bool carriesValue(const DiagnosticCatalogueRow& row, std::size_t k, const std::vector<int8_t>& types) {
  // An element without a known kind carries no value and takes nothing from the items.
  if (k >= types.size()) return false;
  const int kind = types[k];
  // For zone voltages both position and kind decide: index 5 with kind 15 qualifies, index 7 does
  // not whatever its kind. The other value lists look at the kind alone.
  if (row.view == DiagnosticView::ZoneVoltageList)
    return (k < 6 || k >= 12) && (kind == 1 || (kind >= 15 && kind <= 26));
  return kind == 34;
}

void showListValue(const DiagnosticCatalogueRow& row, ViewRow& element, uint32_t value) {
  static const char* const kFaults[] = {"High Current", "High Voltage", "Low Voltage", "Relay Fault",
                                        "Temp. Fault", "--"};
  // 12050 is shown as 12.050 V, with the locale's decimal sign; zero gets the alarm colour.
  if (row.view == DiagnosticView::ZoneVoltageList) {
    show(element, withUnit(DiagnosticFixed(value / 1000.0, 3), "V"), value != 0 ? C::Normal : C::Alarm);
  } else if (row.view == DiagnosticView::OutputFaultList) {
    // The value is used as an index, so it is checked against the table first: 0 to 5 have a name,
    // while 6 and above show text 101 as an alarm.
    if (value < std::size(kFaults))
      show(element, QString::fromLatin1(kFaults[value]), C::Normal);
    else
      show(element, QStringLiteral(" (") + ds(101) + QLatin1Char(')'), C::Alarm);
  } else if (value == 0) {
    // Zero is written as a plain "0" without decimals, even when the divisor is 1000.
    show(element, withUnit(QStringLiteral("0"), row.unit), C::Alarm);
  } else {
    const QString number = row.divisor == 1000 ? DiagnosticFixed(value / 1000.0, 3) : QString::number(value);
    show(element, withUnit(number, row.unit), C::Normal);
  }
}

QString applyValueList(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                       const DiagnosticViewInput& input) {
  int y = kFirstListRow;
  // The items hold values only for elements that are available and carry one, so they need an
  // index of their own. With availability yes, no, yes and only the last element carrying a value,
  // items[0] belongs to the third element.
  std::size_t next = 0;
  for (std::size_t k = 0; k < input.availability.size(); ++k) {
    ViewRow& element = rowAt(view, k + 1);
    if (!input.availability[k]) {
      // The row index stays tied to the element although nothing is shown; only the vertical
      // position closes up.
      element.visible = false;
      continue;
    }
    placeElement(view, element, y, kCentre);
    y += kRowHeight + kRowGap;
    // Covers both an element that carries no value and an answer with too few items. It still
    // occupies a line, showing dashes.
    if (!carriesValue(row, k, input.types) || next >= input.items.size()) {
      show(element, QStringLiteral("--"), C::Normal);
      continue;
    }
    // Advances even when the tag turns out to be wrong, so the following elements still get their
    // own values.
    const DiagnosticValue& value = input.items[next++];
    // Needed for the case where the text stays: the row may have been hidden by an earlier answer.
    element.visible = true;
    if (isTag(value, TagInt32)) showListValue(row, element, value.number);  // else the text stays
  }
  hideFrom(view, input.availability.size() + 1);
  view.height = y;
  return {};
}

// ---- system status lists

int rowStep(int height) { return height + kRowGap; }

QString partitionState(const DiagnosticValue& value, ViewColour& colour) {
  // The comma operator sets the caller's colour first and then yields the text. The other text
  // functions with a colour parameter use the same form.
  if (!isTag(value, TagInt32)) return colour = C::Alarm, unknownFormat();
  switch (value.number) {
    case 0: return colour = C::Alarm, ds(61);
    case 1: return colour = C::Good, ds(62);
    case 2: return colour = C::Pending, ds(63);
    case 3: return colour = C::Pending, ds(64);
    default: return colour = C::Alarm, ds(65);
  }
}

QString changeMode(const DiagnosticValue& value, ViewColour& colour) {
  colour = C::Normal;
  if (!isTag(value, TagInt32)) return colour = C::Alarm, unknownFormat();
  // The nine modes are consecutive texts: mode 3 is text 69, and mode 8, the last, is text 74.
  if (value.number <= 8) return ds(66 + int(value.number));
  return colour = C::Alarm, ds(65);
}

QString applyPartitionStates(DiagnosticViewState& view, const DiagnosticViewInput& input,
                             const DiagnosticViewContext& context) {
  const int third = view.width / 3;
  // Each partition takes three items, in the order state, name, mode. Integer division drops an
  // incomplete group, so 7 items give 2 partitions and `values` points at three existing items.
  const std::size_t partitions = input.items.size() / 3;
  int y = kFirstListRow;
  for (std::size_t p = 0; p < partitions; ++p) {
    const DiagnosticValue* values = &input.items[3 * p];
    // Rows 0 to 2 are the column titles. The mode row is the highest of its line and is fetched
    // first, since growing the list would invalidate the other two references.
    ViewRow& mode = rowAt(view, 5 + 3 * p);
    ViewRow& name = view.rows[3 + 3 * p];
    ViewRow& state = view.rows[4 + 3 * p];
    place(name, 0, y, third, kRowHeight, kCentre);
    place(state, third, y, third, kRowHeight, kCentre);
    place(mode, 2 * third, y, third, kRowHeight, kCentre);
    ViewColour colour;
    // Kept apart from the show call on purpose: the order in which arguments are evaluated is not
    // fixed, so `colour` could be read there before partitionState has set it.
    const QString stateText = partitionState(values[0], colour);
    show(state, stateText, colour);
    if (!isTag(values[1], TagOctetString)) {
      show(name, unknownFormat(), C::Alarm);
    } else {
      // The same limit of 254 bytes as in applyString.
      const QByteArray bytes(reinterpret_cast<const char*>(values[1].octets.data()),
                             std::min<qsizetype>(qsizetype(values[1].octets.size()), 254));
      const QString text = bytes.isEmpty() ? QString() : context.deviceName(bytes);
      show(name, text.isEmpty() ? QStringLiteral("--") : text, C::Normal);
    }
    const QString modeText = changeMode(values[2], colour);
    show(mode, modeText, colour);
    y += rowStep(kRowHeight);
  }
  hideFrom(view, 3 + 3 * partitions);
  view.height = y;
  return {};
}

QString applyPartitionDelays(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  int y = kFirstListRow;
  for (std::size_t p = 0; p < input.items.size(); ++p) {
    ViewRow& element = rowAt(view, p + 1);
    placeElement(view, element, y, kCentre);
    if (isTag(input.items[p], TagInt32))
      show(element, QStringLiteral("%1 sec.").arg(input.items[p].number), C::Normal);
    else
      show(element, unknownFormat(), C::Alarm);
    y += rowStep(kRowHeight);
  }
  // With no items only the title remains and the height falls back to 28.
  hideFrom(view, input.items.size() + 1);
  view.height = y;
  return {};
}

QString alarmSuffix(uint32_t kind) {
  const auto text = [](int index) { return QStringLiteral(" (") + ds(index) + QLatin1Char(')'); };
  // Kind 2 adds just a space, and kinds without a case add nothing. Kind 5 does not get here
  // because applyPartitionAlarms treats it as no alarm.
  switch (kind) {
    case 0: return text(75);
    case 1: return text(76);
    case 2: return QStringLiteral(" ");
    case 3: return text(78);
    case 4: return text(79);
    case 6: return text(80);
    default: return {};
  }
}

QString applyPartitionAlarms(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  // Items come in pairs of flag and kind; an odd last item is ignored.
  const std::size_t partitions = input.items.size() / 2;
  int y = kFirstListRow;
  for (std::size_t p = 0; p < partitions; ++p) {
    const DiagnosticValue& flag = input.items[2 * p];
    const DiagnosticValue& kind = input.items[2 * p + 1];
    ViewRow& element = rowAt(view, p + 1);
    placeElement(view, element, y, kCentre);
    // Both items must be integers before either is used. Flag 1 with kind 3 shows text 77 in
    // capitals plus text 78 in brackets, whereas flag 1 with kind 5 shows text 81 in the good
    // colour.
    if (!isTag(flag, TagInt32) || !isTag(kind, TagInt32))
      show(element, unknownFormat(), C::Alarm);
    else if (flag.number != 0 && kind.number != 5)
      show(element, ds(77).toUpper() + alarmSuffix(kind.number), C::Alarm);
    else
      show(element, ds(81), C::Good);
    y += rowStep(kRowHeight);
  }
  hideFrom(view, partitions + 1);
  view.height = y;
  return {};
}

QString troubleLines(uint32_t mask) {
  static const char* const kNames[] = {"ACloss_str",        "LowBatteryTrouble_str",
                                       "BatteryDeadOrMissing_str", "BatteryFailedEvent_str",
                                       "BellFailed_str",    "JammerDetected_str",
                                       "TamperTrouble_str", "TimeNotSet_str"};
  static const char* const kLaterNames[] = {"GSMfailed_str", "GSMantennaFailed_str",
                                            "wirelessAntennaFailed_str"};
  QString lines;
  const auto line = [&lines](const QString& text) { lines += QStringLiteral("* ") + text + QStringLiteral(".\n"); };
  // Walks the lowest 14 bits and ignores higher ones. A mask of 257 has bits 0 and 8 set and gives
  // two lines, the ACloss_str text and the zones fault. Each line ends in a newline, which
  // applyTroubles counts.
  for (int bit = 0; bit < 14; ++bit) {
    if (!(mask & (1u << bit))) continue;
    if (bit < 8) line(Texts::named(QString::fromLatin1(kNames[bit])));
    else if (bit == 8) lines += QStringLiteral("* Hi Zones Fault.\n");
    else if (bit < 12) line(Texts::named(QString::fromLatin1(kLaterNames[bit - 9])));
    else line(Texts::tool(bit == 12 ? 56 : 57));
  }
  return lines;
}

QString applyTroubles(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  const int w = view.width;
  // This view has no title, so its lines start at the top margin. Partition p uses row 2p for its
  // name and 2p + 1 for its troubles.
  int y = kListTop;
  for (std::size_t p = 0; p < input.items.size(); ++p) {
    ViewRow& value = rowAt(view, 2 * p + 1);
    ViewRow& name = view.rows[2 * p];
    int height = kTroubleLine;
    if (!isTag(input.items[p], TagInt32)) {
      show(value, unknownFormat(), C::Alarm);
    } else if (input.items[p].number == 0) {
      show(value, ds(82), C::Normal);
    } else {
      const QString lines = troubleLines(input.items[p].number);
      // One line of height for each newline plus one spare: two troubles give 14 * 2 + 14 = 42,
      // and the next partition starts 52 further down.
      height = kTroubleLine * int(lines.count(QLatin1Char('\n'))) + kTroubleLine;
      show(value, lines, C::Normal);
    }
    // Aligned to the top so that the name stands beside the first trouble when the value row is
    // several lines high.
    place(name, 20, y, w / 5, kRowHeight, Qt::AlignRight | Qt::AlignTop);
    place(value, w / 5 + 20, y, 2 * w / 5, height, Qt::AlignLeft | Qt::AlignTop);
    show(name, ds(52) + QStringLiteral(" %1 ").arg(p + 1) + ds(18) + QStringLiteral(": "), C::Normal);
    y += rowStep(height);
  }
  // There is no title to spare, so an empty answer hides every row, the waiting text included.
  hideFrom(view, 2 * input.items.size());
  view.height = y;
  return {};
}

QString transferType(const DiagnosticValue& value, ViewColour& colour) {
  colour = C::Normal;
  if (!isTag(value, TagInt32)) return colour = C::Alarm, unknownFormat();
  // Types 0 to 5 are texts 83 to 88. Type 6 has a fixed text, so type 7 continues the sequence at
  // 89.
  if (value.number <= 5) return ds(83 + int(value.number));
  if (value.number == 6) return QStringLiteral("Sivet Transfer");
  if (value.number == 7) return ds(89);
  return colour = C::Alarm, unknownId(value.number);
}

QString applyDataTransfer(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  // Rows 1 and 3 hold the values and exist since makeDataTransfer; their labels in rows 0 and 2
  // are not touched here.
  ViewRow& type = view.rows[1];
  ViewRow& state = view.rows[3];
  // Anything but exactly two items marks both values as unreadable, and the function still returns
  // an empty message.
  if (input.items.size() != 2) {
    show(type, unknownFormat(), C::Alarm);
    show(state, unknownFormat(), C::Alarm);
    return {};
  }
  ViewColour colour;
  const QString typeText = transferType(input.items[0], colour);
  show(type, typeText, colour);
  const DiagnosticValue& flag = input.items[1];
  if (!isTag(flag, TagBoolean)) show(state, unknownFormat(), C::Alarm);
  else if (flag.number != 0) show(state, ds(90), C::Alarm);
  else show(state, ds(91), C::Good);
  return {};
}

QString applySockets(DiagnosticViewState& view, const DiagnosticViewInput& input) {
  const int w = view.width;
  int y = kListTop;
  for (std::size_t s = 0; s < input.items.size(); ++s) {
    ViewRow& value = rowAt(view, 2 * s + 1);
    ViewRow& name = view.rows[2 * s];
    place(name, 0, y, w / 3, kRowHeight, kRight);
    place(value, w / 3, y, w / 2, kRowHeight, kLeft);
    // The copy is needed because replace changes the string in place. Each capital X in the text
    // becomes the socket number, counted from 1.
    show(name, QString(ds(92)).replace(QLatin1Char('X'), QString::number(s + 1)) + QLatin1Char(':'),
         C::Normal);
    // Any number other than 0 selects the second text.
    if (!isTag(input.items[s], TagInt32)) show(value, unknownFormat(), C::Alarm);
    else show(value, ds(input.items[s].number == 0 ? 93 : 94), C::Normal);
    y += rowStep(kRowHeight);
  }
  hideFrom(view, 2 * input.items.size());
  view.height = y;
  return {};
}

QString keypadNumber(int n) {
  // Replaces "XX" in text 104 by the number with a hash sign, such as "#3".
  return QString(ds(104)).replace(QStringLiteral("XX"), QStringLiteral("#%1").arg(n));
}

QString busDevice(uint32_t id, ViewColour& colour, const DiagnosticViewContext& context) {
  colour = C::Normal;
  const auto named = [&](const char* key, const QString& suffix) {
    return context.peripheralName(key) + QStringLiteral(" (") + suffix + QLatin1Char(')');
  };
  // Id 1 yields an empty text in the normal colour, so the line is shown without a device name.
  if (id == 1) return {};
  // Numbers within a range start at 1: id 4 becomes 3, id 7 becomes #2 and id 9 becomes 2. Id 0 is
  // dealt with by applyBusDevices before this call.
  if (id >= 2 && id <= 5) return named("Ubrin", keypadNumber(int(id) - 1));
  if (id == 6 || id == 7) return named("Wiltra", QStringLiteral("#%1").arg(id - 5));
  if (id >= 8 && id <= 11) return named("Taskel", keypadNumber(int(id) - 7));
  if (id == 12) return QStringLiteral("Sivetra");
  return colour = C::Alarm, unknownId(id);
}

// Both list views of peripherals: two column titles (rows 0 and 1), then three labels a line.
void placeTitles(DiagnosticViewState& view, int firstTitle, int secondTitle) {
  const int third = view.width / 3;
  // Rows 0 and 1 are indexed directly; NewDiagnosticView creates them for both views that use
  // these titles.
  place(view.rows[0], third, kListTop, third, kRowHeight, kCentre);
  place(view.rows[1], 2 * third, kListTop, third, kRowHeight, kCentre);
  show(view.rows[0], ds(firstTitle), C::Normal);
  show(view.rows[1], ds(secondTitle), C::Normal);
}

void placeLine(DiagnosticViewState& view, std::size_t line, int y) {
  const int third = view.width / 3;
  // Each reference is used up within its own statement, so growing the list between the calls does
  // no harm. Callers take their references to the line only after this function returns.
  place(rowAt(view, 2 + 3 * line), 0, y, third, kRowHeight, kRight);
  place(rowAt(view, 3 + 3 * line), third, y, third, kRowHeight, kCentre);
  place(rowAt(view, 4 + 3 * line), 2 * third, y, third, kRowHeight, kCentre);
}

QString applyBusDevices(DiagnosticViewState& view, const DiagnosticViewInput& input,
                        const DiagnosticViewContext& context) {
  // Items come in pairs of device id and firmware version.
  const std::size_t positions = input.items.size() / 2;
  int y = kFirstListRow;
  int shown = 0;
  for (std::size_t p = 0; p < positions; ++p) {
    placeLine(view, p, y);
    ViewRow& name = view.rows[2 + 3 * p];
    ViewRow& device = view.rows[3 + 3 * p];
    ViewRow& firmware = view.rows[4 + 3 * p];
    const DiagnosticValue& id = input.items[2 * p];
    // Id 0 marks an empty position: its three labels are hidden and neither `y` nor the running
    // number moves. Ids 2, 0, 6 therefore appear as numbers 1 and 2 on adjacent lines.
    if (isTag(id, TagInt32) && id.number == 0) {
      name.visible = device.visible = firmware.visible = false;
      device.text = firmware.text = QStringLiteral("N/A");
      continue;
    }
    // Starts as alarm for an item that is not an integer; busDevice sets the colour itself when it
    // is called.
    ViewColour colour = C::Alarm;
    const QString text = isTag(id, TagInt32) ? busDevice(id.number, colour, context) : unknownFormat();
    show(device, text, colour);
    show(name, ds(95) + QString::number(++shown) + QLatin1Char(':'), C::Normal);
    const DiagnosticValue& version = input.items[2 * p + 1];
    if (isTag(version, TagInt32)) show(firmware, QStringLiteral("v") + QString::number(version.number), C::Normal);
    else show(firmware, unknownFormat(), C::Alarm);
    y += rowStep(kRowHeight);
  }
  hideFrom(view, 2 + 3 * positions);
  // The column titles make sense only above at least one device. Otherwise row 0 is reused for a
  // single message and row 1 is hidden, so both must be restored when devices appear again.
  if (shown > 0) {
    placeTitles(view, 43, 51);
    view.rows[0].geometry.setHeight(28);
    view.rows[1].geometry.setHeight(28);
  } else {
    place(view.rows[0], 20, kListTop, view.width / 2, 28, Qt::AlignLeft | Qt::AlignTop);
    show(view.rows[0], ds(96), C::Normal);
    view.rows[1].visible = false;
  }
  view.height = y;
  return {};
}

QString keypadType(const DiagnosticValue& value, ViewColour& colour, const DiagnosticViewContext& context) {
  colour = C::Normal;
  if (!isTag(value, TagInt32)) return colour = C::Alarm, unknownFormat();
  const uint32_t type = value.number;
  // Unlike an empty bus position, type 0 keeps its line and is shown as an alarm.
  if (type == 0) return colour = C::Alarm, QStringLiteral("N/A");
  if (type == 1) return {};
  // Ids 6, 7 and 12, which busDevice names, count as unknown for a keypad.
  if (type >= 2 && type <= 5) return context.peripheralName("Ubrin");
  if (type >= 8 && type <= 11) return context.peripheralName("Taskel");
  return colour = C::Alarm, unknownId(type);
}

QString applyKeypads(DiagnosticViewState& view, const DiagnosticViewInput& input,
                     const DiagnosticViewContext& context) {
  // Placed again with each answer, although NewDiagnosticView has already shown the same titles.
  placeTitles(view, 44, 52);
  // Pairs of keypad type and partition number; a keypad keeps its line even when one of the two
  // cannot be read.
  const std::size_t keypads = input.items.size() / 2;
  int y = kFirstListRow;
  for (std::size_t k = 0; k < keypads; ++k) {
    placeLine(view, k, y);
    show(view.rows[2 + 3 * k], ds(97) + QString::number(k + 1) + QLatin1Char(':'), C::Normal);
    ViewColour colour;
    const QString type = keypadType(input.items[2 * k], colour, context);
    show(view.rows[3 + 3 * k], type, colour);
    const DiagnosticValue& partition = input.items[2 * k + 1];
    if (isTag(partition, TagInt32))
      show(view.rows[4 + 3 * k], ds(52) + QLatin1Char(' ') + QString::number(partition.number), C::Normal);
    else
      show(view.rows[4 + 3 * k], unknownFormat(), C::Alarm);
    y += rowStep(kRowHeight);
  }
  hideFrom(view, 2 + 3 * keypads);
  view.height = y;
  return {};
}

QString applyTemperatures(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                          const DiagnosticViewInput& input) {
  constexpr int32_t kNoSensor = -850;
  const int third = view.width / 3;
  int y = kFirstListRow;
  int counted = 0;
  for (std::size_t i = 0; i < input.items.size(); ++i) {
    // Row 0 is the heading, so sensor i has its name in row 1 + 2i and its value in row 2 + 2i,
    // the latter fetched first because it is the higher one.
    ViewRow& value = rowAt(view, 2 + 2 * i);
    ViewRow& name = view.rows[1 + 2 * i];
    place(name, 0, y, third, kRowHeight, kRight);
    place(value, third, y, third, kRowHeight, kLeft);
    show(name, ds(row.label) + QString::number(i + 1) + QLatin1Char(':'), C::Normal);
    const DiagnosticValue& item = input.items[i];
    // Compared as the raw signed number, before the divisor is applied. Such a sensor is hidden
    // without using a line, but numbers follow position: if the second of three is absent, the
    // names still read 1 and 3.
    if (isTag(item, TagInt32) && signedOf(item) == kNoSensor) {
      show(value, QStringLiteral("N/A"), C::Alarm);
      name.visible = value.visible = false;
      continue;
    }
    // The conversion to double keeps the fraction: with a divisor of 10, a raw -55 becomes -5.5.
    if (isTag(item, TagInt32))
      show(value, withUnit(DiagnosticShortest(signedOf(item) / double(row.divisor)), row.unit), C::Normal);
    else
      show(value, unknownFormat(), C::Alarm);
    ++counted;
    y += rowStep(kRowHeight);
  }
  hideFrom(view, 1 + 2 * input.items.size());
  ViewRow& heading = view.rows[0];
  // An unreadable value also counts, because it occupies a line. For this view trueText holds the
  // heading's text number, and text 54 stands in when no sensor is shown.
  if (counted > 0) {
    place(heading, third, kListTop, third, kRowHeight, kCentre);
    show(heading, ds(row.trueText) + QLatin1Char(':'), C::Normal);
  } else {
    place(heading, 20, kListTop, view.width / 2, kRowHeight, kLeft);
    show(heading, ds(54), C::Normal);
  }
  view.height = y;
  return {};
}

// ---- building the views

void makeOneRow(const DiagnosticCatalogueRow& row, DiagnosticViewState& view) {
  const int third = view.width / 3;
  // Creates both rows at once, before the references below are taken.
  rowAt(view, kValueRow);
  ViewRow& name = view.rows[kNameRow];
  ViewRow& value = view.rows[kValueRow];
  place(name, 0, 5, third, kRowHeight, kRight);
  place(value, third, 5, third, kRowHeight, kLeft);
  show(name, ds(row.label) + QLatin1Char(':'), C::Normal);
  // Dashes stand until the first answer arrives.
  show(value, QStringLiteral("--"), C::Normal);
  view.height = kOneRowHeight;
}

QString listTitle(const DiagnosticCatalogueRow& row) {
  // A fixed name takes precedence; a null one falls back to the catalogue label.
  return row.fixedName ? QString::fromLatin1(row.fixedName) : ds(row.label);
}

void makeList(const DiagnosticCatalogueRow& row, DiagnosticViewState& view) {
  // Narrows the view from the full panel width. The apply functions place their rows by this
  // width, so it must be set before the first answer.
  view.width = columnWidth(row, view.initialWidth);
  ViewRow& title = rowAt(view, 0);
  const bool outputs = row.view == DiagnosticView::OutputStateList;
  const bool numbers = row.view == DiagnosticView::NumberList;
  // Output states have their buttons in the right half, so the title covers only the labels. A
  // number list is aligned right like its elements.
  place(title, 0, kListTop, outputs ? view.width / 2 : view.width, kRowHeight, numbers ? kRight : kCentre);
  title.font = ViewFont::Title;
  show(title, listTitle(row), C::Normal);
  view.height = kFirstListRow;
}

void makePartitionList(const DiagnosticCatalogueRow& row, DiagnosticViewState& view) {
  const int w = view.initialWidth;
  if (row.view == DiagnosticView::PartitionStateList) {
    // A panel of 500 gives 300 - 10 = 290, and thus three columns of 96.
    view.width = 3 * w / 5 - 10;
    const int third = view.width / 3;
    for (int c = 0; c < 3; ++c) {
      ViewRow& title = rowAt(view, std::size_t(c));
      place(title, c * third, kListTop, third, kRowHeight, kCentre);
      title.font = ViewFont::Title;
      show(title, ds(107 + c), C::Normal);
    }
  } else {
    view.width = w / 5;
    ViewRow& title = rowAt(view, 0);
    place(title, 0, kListTop, view.width, kRowHeight, kCentre);
    title.font = ViewFont::Title;
    show(title, ds(row.view == DiagnosticView::PartitionDelayList ? 110 : 111), C::Normal);
  }
  view.height = kFirstListRow;
}

void makeDataTransfer(DiagnosticViewState& view) {
  const int third = view.width / 3;
  for (int line = 0; line < 2; ++line) {
    // The two lines lie at 5 and 28, which makes the height below 5 + 2 * 23 = 51.
    const int y = kListTop + line * rowStep(kRowHeight);
    place(rowAt(view, std::size_t(2 * line)), 0, y, third, kRowHeight, kRight);
    place(rowAt(view, std::size_t(2 * line + 1)), third, y, third, kRowHeight, kLeft);
    show(view.rows[std::size_t(2 * line)], ds(line == 0 ? 105 : 106) + QLatin1Char(':'), C::Normal);
    show(view.rows[std::size_t(2 * line + 1)], QStringLiteral("--"), C::Normal);
  }
  view.height = kListTop + 2 * rowStep(kRowHeight);
}

void makeWaitingHeading(DiagnosticViewState& view, std::size_t index, int x) {
  // The heading goes into a row that the first answer overwrites or hides, so nothing has to
  // remove it separately.
  ViewRow& heading = rowAt(view, index);
  place(heading, x, kListTop, view.width / 2, kRowHeight, kLeft);
  show(heading, ds(112) + QStringLiteral("..."), C::Normal);
  view.height = kFirstListRow;
}

}  // namespace

QString DiagnosticFixed(double value, int decimals) {
  QLocale locale;
  // Digit grouping is switched off while the locale's decimal sign stays: 1234.5 with two decimals
  // has no separator after the 1.
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', decimals);
}

QString DiagnosticShortest(double value) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  // Writes as few digits as still identify the value, so 23.5 is not padded with zeros.
  return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

DiagnosticViewState NewDiagnosticView(const DiagnosticCatalogueRow& row, int panelWidth) {
  DiagnosticViewState view;
  // `initialWidth` keeps the panel width, while the list builders may narrow `width` afterwards.
  view.width = view.initialWidth = panelWidth;
  // Lists the view kinds one by one without a default; a new kind needs a case here and a matching
  // one in ApplyDiagnosticAnswer.
  switch (row.view) {
    case DiagnosticView::None: break;
    case DiagnosticView::Bool:
    case DiagnosticView::Float:
    case DiagnosticView::Int:
    case DiagnosticView::String: makeOneRow(row, view); break;
    case DiagnosticView::NumberList:
    case DiagnosticView::OutputStateList:
    case DiagnosticView::ZoneStateList:
    case DiagnosticView::ZoneVoltageList:
    case DiagnosticView::OutputValueList:
    case DiagnosticView::OutputFaultList: makeList(row, view); break;
    case DiagnosticView::PartitionStateList:
    case DiagnosticView::PartitionDelayList:
    case DiagnosticView::PartitionAlarmList: makePartitionList(row, view); break;
    // Row 1 is the value row of the first partition, so the first answer replaces the waiting text
    // by its troubles.
    case DiagnosticView::TroubleList: makeWaitingHeading(view, 1, 10); break;
    case DiagnosticView::DataTransfer: makeDataTransfer(view); break;
    // Starts without rows; applySockets creates them as the answer requires.
    case DiagnosticView::SocketStates: view.height = kListTop; break;
    case DiagnosticView::BusDevices:
      // applyBusDevices and placeTitles index rows 0 and 1 directly, so both must exist before the
      // first answer.
      rowAt(view, 1);
      makeWaitingHeading(view, 0, 20);
      // Only the placement of the heading is wanted here; it stays blank until an answer arrives.
      view.rows[0].text.clear();
      break;
    case DiagnosticView::Keypads:
      rowAt(view, 1);
      placeTitles(view, 44, 52);
      view.height = kFirstListRow;
      break;
    case DiagnosticView::Temperatures: makeWaitingHeading(view, 0, 20); break;
  }
  return view;
}

QString ApplyDiagnosticAnswer(const DiagnosticCatalogueRow& row, DiagnosticViewState& view,
                              const DiagnosticViewInput& input, const DiagnosticViewContext& context) {
  // The view must come from NewDiagnosticView with the same catalogue row, since several branches
  // index prepared rows without a check. An empty result means there is nothing to report; a text
  // comes back for a kind without a view or for a one-row answer of the wrong format.
  switch (row.view) {
    case DiagnosticView::None:
      return QStringLiteral("DataParser is not provided for specified object [%1]").arg(row.code);
    case DiagnosticView::Bool: return applyBool(row, view, input);
    case DiagnosticView::Float: return applyFloat(row, view, input);
    case DiagnosticView::Int: return applyInt(row, view, input);
    case DiagnosticView::String: return applyString(view, input, context);
    case DiagnosticView::NumberList: return applyNumberList(row, view, input, context);
    case DiagnosticView::OutputStateList: return applyOutputStates(view, input);
    case DiagnosticView::ZoneStateList: return applyZoneStates(view, input);
    case DiagnosticView::ZoneVoltageList:
    case DiagnosticView::OutputValueList:
    case DiagnosticView::OutputFaultList: return applyValueList(row, view, input);
    case DiagnosticView::PartitionStateList: return applyPartitionStates(view, input, context);
    case DiagnosticView::PartitionDelayList: return applyPartitionDelays(view, input);
    case DiagnosticView::PartitionAlarmList: return applyPartitionAlarms(view, input);
    case DiagnosticView::TroubleList: return applyTroubles(view, input);
    case DiagnosticView::DataTransfer: return applyDataTransfer(view, input);
    case DiagnosticView::SocketStates: return applySockets(view, input);
    case DiagnosticView::BusDevices: return applyBusDevices(view, input, context);
    case DiagnosticView::Keypads: return applyKeypads(view, input, context);
    case DiagnosticView::Temperatures: return applyTemperatures(row, view, input);
  }
  return {};
}

void AddDiagnosticMethod(DiagnosticViewState& view, uint32_t methodCode) {
  // Adds at most one method to a view, with code 0 meaning none, and needs the value row to place
  // the button beside.
  if (view.methodCode != 0 || view.rows.size() <= kValueRow) return;
  view.methodCode = methodCode;
  // Copied by value, because rowAt may move the rows. On a panel of 600 the value ends at 400, so
  // the button starts there and is 120 wide.
  const QRect value = view.rows[kValueRow].geometry;
  ViewRow& button = rowAt(view, kMethodRow);
  place(button, value.x() + value.width(), 0, view.width / 5, 20, kCentre);
  button.button = true;
  button.font = ViewFont::Button;
  show(button, ds(53), C::Normal);
}

void DiagnosticMethodSent(DiagnosticViewState& view) {
  if (view.methodCode == 0) return;
  // The flag outlives ordinary answers, so applyFloat does not re-enable the button until a method
  // answer arrives.
  view.methodPending = true;
  view.rows[kMethodRow].enabled = false;
}

// Row 0 is the title and row 1 the first label, so output 0 has its button in row 2 and output 1
// in row 4. applyOutputStates uses the same formula.
std::size_t OutputSwitchRow(std::size_t output) { return 2 + 2 * output; }

std::optional<bool> OutputSwitchClicked(DiagnosticViewState& view, std::size_t output) {
  const std::size_t index = OutputSwitchRow(output);
  // The row check alone is not enough: rows of a longer earlier answer still exist, while `values`
  // matches the latest one.
  if (index >= view.rows.size() || !view.rows[index].enabled || output >= view.values.size())
    return std::nullopt;
  // Blocks a second click until the next state answer enables the button again.
  view.rows[index].enabled = false;
  // Returns the state to request, the opposite of the last one reported. `values` is left alone,
  // since only an answer may change it.
  return !view.values[output];
}

std::vector<bool> DiagnosticViewAvailability(const DiagnosticCatalogueRow& row,
                                             DiagnosticViewState& view) {
  if (row.view == DiagnosticView::Bool || row.view == DiagnosticView::NumberList) {
    // An empty list is replaced by a single false, which is also stored in the view, so the result
    // has at least one entry. For a Bool view the entry is the shown state itself, after
    // inversion.
    if (view.values.empty()) view.values.push_back(false);
    return view.values;
  }
  return {true};
}

std::vector<int8_t> DiagnosticViewTypes(const DiagnosticCatalogueRow& row, DiagnosticViewState& view) {
  // The braces build a list with one element of value 1, not a list of length 1 filled with zeros.
  if (row.view != DiagnosticView::NumberList) return {1};
  // Before any kinds have arrived, one entry of kind 0 is stored and returned.
  if (view.types.empty()) view.types.push_back(0);
  return view.types;
}
