/*
 * Shows a `DiagnosticSession` in Qt widgets and sends the user's choices back to it. The session's
 * signals drive the window: a rebuilt tree recreates tree items and entry panels, a changed entry
 * updates one panel's rows, and a new layout moves panels and titles. In the other direction a
 * tree selection goes to the session, and a button click asks the session what to request and
 * passes the built frame to `sendCommand_`. `entries_` runs parallel to the session's
 * `SectionsArray()`, index for index, and keeps the rows last applied so that unchanged properties
 * are left alone.
 */
#include "diagnostics_ui/diagnostic_center.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/error_log.h"
#include "texts/texts.h"

namespace {

// Data roles on column 0 of the tree items, written by `rebuildTree` and read back by
// `selectionChanged`; the two must agree on them.
constexpr int kSectionRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kUnknownRole = Qt::UserRole + 2;

// `Normal` leaves the switch and takes the final return, so a value outside the enum would also
// come out dark grey.
QString colourName(ViewColour colour) {
  switch (colour) {
    case ViewColour::Good: return QStringLiteral("#008000");
    case ViewColour::Alarm: return QStringLiteral("#CD5C5C");
    case ViewColour::Pending: return QStringLiteral("#0000FF");
    case ViewColour::Normal: break;
  }
  return QStringLiteral("#696969");
}

QFont fontOf(ViewFont font) {
  QFont arial(QStringLiteral("Arial"));
  // Buttons get 9 pixels and titles 10; a value row is first given 10 as well and then raised to
  // 11 by the next line.
  arial.setPixelSize(font == ViewFont::Button ? 9 : 10);
  if (font == ViewFont::Value) arial.setPixelSize(11);
  return arial;
}

}  // namespace

DiagnosticCenter::DiagnosticCenter(int deviceType, int connectionId, int answerTimeoutMs,
                                   DiagnosticSession::Hooks hooks, SendCommand sendCommand,
                                   QTabWidget* host)
    : sendCommand_(std::move(sendCommand)), host_(host) {
  // The two tab hooks are set here, replacing whatever the caller put in them, because the page
  // they ask about belongs to this object. They must be in place before `hooks` is moved into the
  // session.
  hooks.tabIsCurrent = [this] { return isTabCurrent(); };
  hooks.makeTabCurrent = [this] { makeTabCurrent(); };
  session_ = std::make_unique<DiagnosticSession>(deviceType, connectionId, answerTimeoutMs,
                                                 std::move(hooks), kValueAreaWidth);
  // The page starts without a parent; adding it as a tab makes the host's widget tree its parent.
  background_ = new QWidget;
  background_->setObjectName(QStringLiteral("diagnosticPage"));
  auto* row = new QHBoxLayout(background_);
  row->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(background_);
  tree_->setObjectName(QStringLiteral("TreeList"));
  tree_->setHeaderHidden(true);
  tree_->setFixedWidth(kTreeWidth);
  row->addWidget(tree_);
  scroll_ = new QScrollArea(background_);
  scroll_->setObjectName(QStringLiteral("InSec1"));
  scroll_->setFrameShape(QFrame::Box);
  auto* inner = new QWidget;
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  valueArea_ = new QWidget(inner);
  valueArea_->setObjectName(QStringLiteral("Sec1"));
  valueArea_->setFixedWidth(kValueAreaWidth);
  welcome_ = new QLabel(inner);
  welcome_->setObjectName(QStringLiteral("welcomeMsg"));
  welcome_->setAlignment(Qt::AlignCenter);
  column->addWidget(valueArea_);
  column->addWidget(welcome_, 1);
  scroll_->setWidget(inner);
  scroll_->setWidgetResizable(true);
  row->addWidget(scroll_, 1);
  // The window starts as `rebuildTree` leaves it: value area hidden, welcome text shown.
  valueArea_->hide();
  welcome_->setText(session_->welcomeText());

  // Connected after the widgets are made, because the handlers use the tree, the value area and
  // the welcome label without checking them.
  connect(session_.get(), &DiagnosticSession::treeRebuilt, this, &DiagnosticCenter::rebuildTree);
  connect(session_.get(), &DiagnosticSession::entryChanged, this, &DiagnosticCenter::applyEntry);
  connect(session_.get(), &DiagnosticSession::laidOut, this, &DiagnosticCenter::applyLayout);
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { selectionChanged(item); });
  if (host_) host_->addTab(background_, Texts::diagnostic(4));
}

DiagnosticCenter::~DiagnosticCenter() {
  // The session outlives this destructor's body, since members are destroyed after it, so its
  // timers are stopped before the page is taken down.
  session_->Request_timer.stop();
  session_->RequestAnswer_timer.stop();
  if (host_) {
    const int index = host_->indexOf(background_);
    if (index >= 0) host_->removeTab(index);
  }
  delete background_;
}

// Calling it twice with the same value changes nothing, because the tab's presence is checked
// first. Removing a tab does not delete its page, so the widgets keep their contents and go on
// taking updates until the page is added again, then as the last tab.
void DiagnosticCenter::setVisible(bool visible) {
  if (!host_) return;
  const int index = host_->indexOf(background_);
  if (visible && index < 0) host_->addTab(background_, Texts::diagnostic(4));
  if (!visible && index >= 0) host_->removeTab(index);
}

// A page that is off the host needs nothing here: `setVisible` reads the caption afresh when it
// adds the tab.
void DiagnosticCenter::UpdateText() {
  if (isTabOnHost()) host_->setTabText(host_->indexOf(background_), Texts::diagnostic(4));
}

bool DiagnosticCenter::isTabOnHost() const { return host_ && host_->indexOf(background_) >= 0; }

bool DiagnosticCenter::isTabCurrent() const { return host_ && host_->currentWidget() == background_; }

void DiagnosticCenter::makeTabCurrent() {
  if (isTabOnHost()) host_->setCurrentWidget(background_);
}

QWidget* DiagnosticCenter::entryPanel(std::size_t entry) const {
  return entry < entries_.size() ? entries_[entry].panel : nullptr;
}

QWidget* DiagnosticCenter::rowWidget(std::size_t entry, std::size_t row) const {
  if (entry >= entries_.size() || row >= entries_[entry].rows.size()) return nullptr;
  return entries_[entry].rows[row];
}

void DiagnosticCenter::rebuildTree() {
  // Clearing and filling the tree can change its current item; without the blocker
  // `selectionChanged` would call the session in the middle of the rebuild.
  QSignalBlocker quiet(tree_);
  tree_->clear();
  // The row widgets are children of their panel and are deleted with it, so the pointers in `rows`
  // must be dropped straight afterwards by the `clear()` below. The title labels are kept and
  // hidden, for `applyLayout` to use again.
  for (EntryWidgets& widgets : entries_) delete widgets.panel;
  entries_.clear();
  for (QLabel* title : titles_) title->hide();
  for (const DiagnosticTreeNode& node : session_->TreeList()) {
    auto* top = new QTreeWidgetItem(tree_, QStringList{node.text});
    top->setData(0, kSectionRole, node.section);
    // A group of -1 marks a top-level item, which `selectionChanged` reads as a whole section.
    top->setData(0, kGroupRole, -1);
    top->setData(0, kUnknownRole, node.unknownCode);
    for (const DiagnosticTreeNode& child : node.children) {
      auto* item = new QTreeWidgetItem(top, QStringList{child.text});
      item->setData(0, kSectionRole, child.section);
      item->setData(0, kGroupRole, child.group);
      item->setData(0, kUnknownRole, 0u);
    }
  }
  // The list must have its new size before the loop, since `applyEntry` ignores an index beyond
  // it.
  entries_.resize(session_->SectionsArray().size());
  for (std::size_t i = 0; i < entries_.size(); ++i) applyEntry(i);
  welcome_->setText(session_->welcomeText());
  valueArea_->hide();
  welcome_->show();
}

// Turns the item's roles into a selection. An unknown code other than 0 wins over the rest;
// otherwise group 0 or higher means a group and -1 a section. With no current item the session
// gets a default-constructed selection.
void DiagnosticCenter::selectionChanged(QTreeWidgetItem* item) {
  DiagnosticSelection selection;
  if (item) {
    const int section = item->data(0, kSectionRole).toInt();
    const int group = item->data(0, kGroupRole).toInt();
    if (item->data(0, kUnknownRole).toUInt() != 0) selection.kind = DiagnosticSelection::Unknown;
    else selection.kind = group >= 0 ? DiagnosticSelection::Group : DiagnosticSelection::Section;
    selection.section = section;
    selection.group = group;
  }
  session_->select(selection);
}

// Makes the bare widget; text, colour, place and visibility come from `applyRow` right after. The
// click handler captures both indexes, which holds because rows keep their index and a rebuild
// deletes the button together with its panel.
QWidget* DiagnosticCenter::makeRowWidget(std::size_t entry, std::size_t row, const ViewRow& view,
                                         QWidget* panel) {
  if (!view.button) {
    auto* label = new QLabel(panel);
    label->setFont(fontOf(view.font));
    return label;
  }
  auto* button = new QPushButton(panel);
  button->setFont(fontOf(ViewFont::Button));
  connect(button, &QPushButton::clicked, this, [this, entry, row] { rowClicked(entry, row); });
  return button;
}

// Compares each property with the row applied before and sets those that differ; a null `before`
// means a new widget, which gets them all. Font and kind are not compared, as they are fixed when
// the widget is made.
void DiagnosticCenter::applyRow(QWidget* widget, const ViewRow& row, const ViewRow* before) {
  if (!before || before->geometry != row.geometry) widget->setGeometry(row.geometry);
  if (!before || before->colour != row.colour) {
    QPalette palette = widget->palette();
    const QColor colour(colourName(row.colour));
    // Labels draw with `WindowText` and buttons with `ButtonText`, so setting both serves either
    // kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
  }
  if (!before || before->enabled != row.enabled) widget->setEnabled(row.enabled);
  if (!before || before->text != row.text) {
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(row.text);
    else if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(row.text);
  }
  if (auto* label = qobject_cast<QLabel*>(widget); label && (!before || before->alignment != row.alignment))
    label->setAlignment(row.alignment);
  // Visibility comes last, so a row that appears already has its new text, colour and place.
  if (!before || before->visible != row.visible) widget->setVisible(row.visible);
}

// Brings one panel in line with its model, creating the panel and missing rows on first use. An
// index outside either list is ignored.
void DiagnosticCenter::applyEntry(std::size_t entry) {
  const std::vector<DiagnosticEntry>& entries = session_->SectionsArray();
  if (entry >= entries.size() || entry >= entries_.size()) return;
  const DiagnosticEntry& model = entries[entry];
  EntryWidgets& widgets = entries_[entry];
  if (!widgets.panel) {
    widgets.panel = new QWidget(valueArea_);
    widgets.panel->hide();
  }
  const QRect panel(model.position, QSize(model.view.width, model.view.height));
  if (widgets.panel->geometry() != panel) widgets.panel->setGeometry(panel);
  for (std::size_t r = 0; r < model.view.rows.size(); ++r) {
    const ViewRow& view = model.view.rows[r];
    const bool made = r < widgets.rows.size();
    // `rows` and `applied` grow together, one element per model row, so the same index is valid in
    // both. A row made in this pass is applied in full, because its stored copy does not yet
    // describe the widget.
    if (!made) {
      widgets.rows.push_back(makeRowWidget(entry, r, view, widgets.panel));
      widgets.applied.push_back(view);
    }
    applyRow(widgets.rows[r], view, made ? &widgets.applied[r] : nullptr);
    widgets.applied[r] = view;
  }
  // `isVisibleTo` tells whether the panel would show if the value area did. Plain `isVisible`
  // would be false for every panel while the value area is hidden or another tab is in front.
  if (widgets.panel->isVisibleTo(valueArea_) != model.shown) widgets.panel->setVisible(model.shown);
}

// Moves, shows and hides what exists without touching the rows, then places the titles and chooses
// between the welcome text and the value area.
void DiagnosticCenter::applyLayout() {
  const std::vector<DiagnosticEntry>& entries = session_->SectionsArray();
  for (std::size_t i = 0; i < entries_.size() && i < entries.size(); ++i) {
    QWidget* panel = entries_[i].panel;
    if (!panel) continue;
    const QRect place(entries[i].position, QSize(entries[i].view.width, entries[i].view.height));
    if (panel->geometry() != place) panel->setGeometry(place);
    if (panel->isVisibleTo(valueArea_) != entries[i].shown) panel->setVisible(entries[i].shown);
  }
  const std::vector<DiagnosticTitle>& titles = session_->titles();
  for (std::size_t t = 0; t < titles.size(); ++t) {
    // Title labels are made on demand and reused by later layouts, so their number only grows.
    if (titles_.size() <= t) {
      auto* label = new QLabel(valueArea_);
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(14);
      font.setUnderline(true);
      label->setFont(font);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      titles_.push_back(label);
    }
    QLabel* label = titles_[t];
    // The width is 760 - 40 = 720 pixels, starting 10 from the left.
    const QRect place(10, titles[t].y, kValueAreaWidth - 40, kDiagnosticTitleHeight);
    if (label->geometry() != place) label->setGeometry(place);
    if (label->text() != titles[t].text) label->setText(titles[t].text);
    if (label->isVisibleTo(valueArea_) != !titles[t].text.isEmpty()) label->setVisible(!titles[t].text.isEmpty());
  }
  // Labels left from a longer layout are hidden: with five labels and three titles, those at 3 and
  // 4.
  for (std::size_t t = titles.size(); t < titles_.size(); ++t) titles_[t]->hide();
  if (session_->welcomeShown()) {
    valueArea_->hide();
    welcome_->show();
    return;
  }
  welcome_->hide();
  // The scroll range follows from this height, as the value area sits in the scrolled widget's
  // layout.
  if (valueArea_->height() != session_->valueAreaHeight()) valueArea_->setFixedHeight(session_->valueAreaHeight());
  valueArea_->show();
}

void DiagnosticCenter::rowClicked(std::size_t entry, std::size_t row) {
  // Qt does not support exceptions leaving a slot, so they are caught and logged here.
  try {
    const std::vector<DiagnosticEntry>& entries = session_->SectionsArray();
    if (entry >= entries.size()) return;
    const uint32_t code = entries[entry].code;
    if (entries[entry].row->view == DiagnosticView::OutputStateList) {
      // From row 2 on, two rows belong to each output: rows 2 and 3 give output 0, rows 4 and 5
      // give output 1.
      const std::size_t output = (row - 2) / 2;
      // The session returns the state to ask for, or nothing when no state is shown for this
      // output; then no request goes out.
      if (const std::optional<bool> state = session_->outputSwitchClicked(entry, output))
        sendCommand_(BuildDiagnosticWriteRequest(code, uint32_t(output), *state));
      return;
    }
    // A method code of 0 means there is nothing to run, and no request is sent.
    if (const uint32_t method = session_->methodClicked(entry))
      sendCommand_(BuildDiagnosticRequest(DiagRunMethod, method));
  } catch (const std::exception& error) {
    ErrorToFile(QStringLiteral("Diagnostic - button_Click: ") + QString::fromUtf8(error.what()));
  }
}
