/*
 * Builds the widgets that display a connection's LiveValues, and the factories and tab group that
 * arrange them. Data flows one way: showValues hands the values to the subclass's showOwnValues,
 * which writes them into labels, boxes or grid cells, and then sets the status line below.
 * Single-value tabs and grids don't know which value they show; a function given at construction
 * picks it out of the LiveValues. The buttons for service mode and refresh send nothing themselves
 * but emit signals, and the page changes when new values are passed in. The text getters read back
 * from the widgets, so they report what is displayed.
 */
#include "families/kit/live_status_tabs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "families/kit/summary_page.h"
#include "texts/texts.h"

namespace {
// An empty string means the device has not reported the value, so a placeholder text stands in for
// it.
QString orNoValue(const QString& text) { return text.isEmpty() ? Texts::liveNoValue_str() : text; }

// A check box that shows a state the device reports; the user cannot change it.
QCheckBox* reportedState(const char* name, const QString& caption, QWidget* parent) {
  // Ignoring the mouse and refusing focus stops the user from toggling the box without greying it
  // out as setEnabled(false) would. setChecked still works from code.
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}
}  // namespace

// The one English text serves twice: unchanged as the page's path caption, and translated as the
// label on the tab.
void addLiveTab(QTabWidget* tabs, QWidget* page, const char* englishCaption) {
  setPathCaption(page, englishCaption);
  tabs->addTab(page, Texts::translate(QString::fromUtf8(englishCaption)));
}

// ---- the tab and its status line

LiveTab::LiveTab(const char* objectName, QWidget* parent) : QWidget(parent) {
  // The stretch and the status line are added first and stay the last two items of the column.
  // addContent depends on exactly this order.
  setObjectName(QLatin1String(objectName));
  auto* column = new QVBoxLayout(this);
  statusLine_ = namedLabel("liveStatusLine", this);
  statusLine_->setStyleSheet(QStringLiteral("color: firebrick;"));
  column->addStretch(1);
  column->addWidget(statusLine_);
}

// Inserts before the trailing stretch and status line, so contents appear in the order of the
// calls: with only those two items the index is 0, after one content it is 1. The cast holds
// because the constructor installs a QVBoxLayout; another layout type, or another item added
// behind the status line, would break this.
void LiveTab::addContent(QWidget* content, int stretch) {
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->insertWidget(column->count() - 2, content, stretch);
}

// The box is created without a parent and gets one through the form, which the callers have
// already set on a widget.
QLineEdit* LiveTab::addValueBox(QFormLayout* form, const char* name, const QString& caption) {
  auto* box = new QLineEdit;
  box->setObjectName(QLatin1String(name));
  box->setReadOnly(true);
  form->addRow(caption, box);
  return box;
}

// The subclass fills its own controls first; the status line is common to all tabs and is set
// here, so overrides need not touch it.
void LiveTab::showValues(const LiveValues& values) {
  showOwnValues(values);
  statusLine_->setText(values.statusLine);
}

QString LiveTab::statusLineText() const { return statusLine_->text(); }

// ---- one value

LiveValueTab::LiveValueTab(const char* objectName, const QString& caption, Value value, QWidget* parent)
    : LiveTab(objectName, parent), value_(std::move(value)) {
  auto* box = new QWidget;
  auto* form = new QFormLayout(box);
  label_ = namedLabel("liveValue", box);
  label_->setText(Texts::liveNoValue_str());
  form->addRow(caption, label_);
  addContent(box);
}

// Asks the stored function for its value on every update, so a value that becomes empty again
// falls back to the placeholder.
void LiveValueTab::showOwnValues(const LiveValues& values) { label_->setText(orNoValue(value_(values))); }

QString LiveValueTab::valueText() const { return label_->text(); }

LiveValueTab* wirelessModuleTab(const char* objectName) {
  return new LiveValueTab(objectName, Texts::liveWirelessModule_str(),
                          [](const LiveValues& values) { return values.wirelessModule; });
}

// ---- grids

LiveGridTab::LiveGridTab(const char* objectName, const QStringList& columns, Rows rows, QWidget* parent)
    : LiveTab(objectName, parent), rows_(std::move(rows)) {
  // Starts with no rows; the number of headings fixes the column count, which showOwnValues and
  // shownRows then go by.
  grid_ = new QTableWidget(0, int(columns.size()));
  grid_->setObjectName(QStringLiteral("liveGrid"));
  grid_->setHorizontalHeaderLabels(columns);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Stretch 1 equals that of the spacer above the status line, so the grid takes part in the spare
  // height instead of keeping its preferred size.
  addContent(grid_, 1);
}

// Existing cells are reused and rewritten only when their text differs, which spares repaints and
// leaves the selection alone while values are polled. Shrinking the row count deletes the surplus
// items; growing it leaves null items, which the else branch creates.
void LiveGridTab::showOwnValues(const LiveValues& values) {
  const QList<QStringList> rows = rows_(values);
  grid_->setRowCount(int(rows.size()));
  for (int row = 0; row < rows.size(); ++row)
    for (int column = 0; column < grid_->columnCount(); ++column) {
      // value() gives an empty string when a row has fewer cells than the grid has columns, so a
      // short row blanks the rest instead of reading out of range.
      const QString text = rows[row].value(column);
      if (QTableWidgetItem* item = grid_->item(row, column)) {
        if (item->text() != text) item->setText(text);
      } else {
        // The grid takes ownership of the item.
        grid_->setItem(row, column, new QTableWidgetItem(text));
      }
    }
}

// Relies on showOwnValues having put an item in every cell; item() returns null for a cell without
// one, and that would be dereferenced here. Rows must therefore not be added through grid()
// without items.
QList<QStringList> LiveGridTab::shownRows() const {
  QList<QStringList> rows;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < grid_->columnCount(); ++column) cells << grid_->item(row, column)->text();
    rows << cells;
  }
  return rows;
}

namespace {
// The numbered rows of a list: its number from 1, then the list's own cells.
QList<QStringList> numbered(const std::vector<QStringList>& columns) {
  QList<QStringList> rows;
  qsizetype count = 0;
  // The longest list sets the number of rows. With three entries in the first list and one in the
  // second, there are three rows, and rows 2 and 3 end in an empty cell. Empty lists give no rows.
  for (const QStringList& column : columns) count = std::max(count, column.size());
  for (qsizetype at = 0; at < count; ++at) {
    QStringList row{QString::number(at + 1)};
    for (const QStringList& column : columns) row << column.value(at);
    rows << row;
  }
  return rows;
}
}  // namespace

// The headings must match what numbered() yields: one for the number and one for each list passed.
LiveGridTab* wirelessZonesTab(const char* objectName) {
  return new LiveGridTab(objectName, {Texts::liveZone_str(), Texts::liveState_str()},
                         [](const LiveValues& values) { return numbered({values.zoneStates}); });
}

// Two lists side by side: a row holds the states that both keypad kinds report for the same
// position.
LiveGridTab* keypadsTab(const char* objectName) {
  return new LiveGridTab(objectName, {Texts::liveKeypad_str(), Texts::liveUbrin_str(), Texts::liveTaskel_str()},
                         [](const LiveValues& values) { return numbered({values.ubrinStates, values.taskelStates}); });
}

LiveGridTab* temperatureSensorsTab(const char* objectName) {
  return new LiveGridTab(objectName, {Texts::liveSensor_str(), Texts::liveTemperature_str()},
                         [](const LiveValues& values) { return numbered({values.temperatures}); });
}

// ---- the PIR units' temperature

TemperatureSensorTab::TemperatureSensorTab(QWidget* parent) : LiveTab("temperatureSensorTab", parent) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  value_ = namedLabel("temperatureValue", box);
  // The value label's own font, whatever the page's.
  value_->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 11));
  value_->setText(Texts::liveNoValue_str());
  unit_ = namedLabel("temperatureUnit", box);
  unit_->setText(Texts::liveUnit_str());
  row->addWidget(new QLabel(Texts::liveTemperature_str(), box));
  row->addWidget(value_);
  // The stretch between value and unit pushes the unit label to the right edge.
  row->addStretch(1);
  row->addWidget(unit_);
  addContent(box);
}

// The value carries the unit it was read with; the unit label says which one it is.
void TemperatureSensorTab::showOwnValues(const LiveValues& values) { value_->setText(orNoValue(values.temperature)); }

QString TemperatureSensorTab::valueText() const { return value_->text(); }

// ---- service mode

ManagementTab::ManagementTab(const char* objectName, QWidget* parent) : LiveTab(objectName, parent) {
  group_ = new QGroupBox(Texts::liveServiceMode_str());
  group_->setObjectName(QStringLiteral("serviceModeGroup"));
  button_ = new QPushButton(Texts::enableServiceMode_str(), group_);
  button_->setObjectName(QStringLiteral("serviceModeButton"));
  (new QHBoxLayout(group_))->addWidget(button_, 0, Qt::AlignLeft);
  // A click is passed on as the tab's own signal. The caption stays as it is until the device's
  // state arrives through showOwnValues.
  connect(button_, &QPushButton::clicked, this, &ManagementTab::serviceModeClicked);
  auto* box = new QWidget;
  auto* form = new QFormLayout(box);
  form->setContentsMargins(0, 0, 0, 0);
  lostTimeout_ = addValueBox(form, "lostTimeoutBox", Texts::liveLostTimeout_str());
  addContent(group_);
  addContent(box);
}

// The button names the action, not the state: while service mode is on it offers to disable it.
// The timeout box stays blank when nothing is known, without the placeholder text.
void ManagementTab::showOwnValues(const LiveValues& values) {
  button_->setText(values.serviceMode ? Texts::disableServiceMode_str() : Texts::enableServiceMode_str());
  lostTimeout_->setText(values.lostTimeout);
}

// isVisible() is true only when the tab and all its ancestors are on screen too, so the result is
// false while another tab is in front.
bool ManagementTab::serviceModeGroupVisible() const { return group_->isVisible(); }
QString ManagementTab::lostTimeoutText() const { return lostTimeout_->text(); }

// ---- the LAN module

LanSettingsTab::LanSettingsTab(const char* objectName, QWidget* parent) : LiveTab(objectName, parent) {
  auto* box = new QWidget;
  auto* form = new QFormLayout(box);
  status_ = namedLabel("lanStatus", box);
  form->addRow(Texts::liveLanStatus_str(), status_);
  // The caption is a label of its own rather than a string so that it can be hidden together with
  // the version beside it.
  deviceLabel_ = new QLabel(Texts::liveLanDevice_str(), box);
  deviceLabel_->setObjectName(QStringLiteral("lanDeviceLabel"));
  version_ = namedLabel("lanVersion", box);
  form->addRow(deviceLabel_, version_);
  dhcp_ = reportedState("lanDhcp", Texts::liveDhcp_str(), box);
  form->addRow(dhcp_);
  using Lan = LiveValues::Lan;
  // Pairs each box with the Lan member it shows, so showOwnValues can fill them in one loop. The
  // elements of a braced list are evaluated left to right, which also makes this the order of the
  // rows in the form.
  boxes_ = {{addValueBox(form, "lanIp", Texts::liveLanIp_str()), &Lan::ip},
            {addValueBox(form, "lanNetMask", Texts::liveNetMask_str()), &Lan::netMask},
            {addValueBox(form, "lanGateway", Texts::liveGateway_str()), &Lan::gateway},
            {addValueBox(form, "lanPrimaryDns", Texts::livePrimaryDns_str()), &Lan::primaryDns},
            {addValueBox(form, "lanSecondaryDns", Texts::liveSecondaryDns_str()), &Lan::secondaryDns}};
  auto* refresh = new QPushButton(Texts::liveRefresh_str(), box);
  refresh->setObjectName(QStringLiteral("button6"));
  connect(refresh, &QPushButton::clicked, this, &LanSettingsTab::refreshClicked);
  form->addRow(refresh);
  addContent(box);
  deviceLabel_->hide();
  version_->hide();
}

void LanSettingsTab::showOwnValues(const LiveValues& values) {
  const LiveValues::Lan& lan = values.lan;
  // Until the device has reported a status the label is blank, rather than claiming that the
  // module is not connected.
  if (!lan.statusKnown) {
    status_->clear();
  } else {
    status_->setText(lan.connected ? Texts::Connected_str() : Texts::notConnected_str());
    status_->setStyleSheet(lan.connected ? QStringLiteral("color: green;") : QStringLiteral("color: firebrick;"));
  }
  deviceLabel_->setVisible(lan.versionShown);
  version_->setVisible(lan.versionShown);
  version_->setText(lan.version);
  dhcp_->setChecked(lan.dhcp);
  // Reads the member each box was paired with in the constructor; a new address box needs only
  // another pair there.
  for (const auto& [box, value] : boxes_) box->setText(lan.*value);
}

QString LanSettingsTab::statusText() const { return status_->text(); }
// isVisibleTo(this) ignores whether the tab itself is on screen, so the version can be read while
// another tab is in front.
QString LanSettingsTab::versionText() const { return version_->isVisibleTo(this) ? version_->text() : QString(); }
bool LanSettingsTab::dhcpTicked() const { return dhcp_->isChecked(); }
// Finds only line edits; an unknown name, or the name of a label such as "lanStatus", gives an
// empty string.
QString LanSettingsTab::boxText(const char* name) const {
  const auto* box = findChild<QLineEdit*>(QLatin1String(name));
  return box ? box->text() : QString();
}

// ---- cloud services

CloudServicesTab::CloudServicesTab(const char* objectName, QWidget* parent) : LiveTab(objectName, parent) {
  auto* box = new QWidget;
  auto* form = new QFormLayout(box);
  tesselId_ = addValueBox(form, "tesselIdBox", Texts::liveTesselId_str());
  // Leaves room for 40 of the wide letter W: at 12 pixels a letter the box is at least 480 pixels
  // wide.
  tesselId_->setMinimumWidth(tesselId_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 40);
  viaLanServer_ = reportedState("viaLanServer", Texts::liveViaLanServer_str(), box);
  // Two separate conditions govern this box: setLanChoiceShown decides whether it is visible, the
  // reported values whether it is enabled. It starts with neither, and lanChoiceOffered needs
  // both.
  viaLanServer_->setEnabled(false);
  viaLanServer_->hide();
  form->addRow(viaLanServer_);
  addContent(box);
}

void CloudServicesTab::setLanChoiceShown(bool shown) { viaLanServer_->setVisible(shown); }

void CloudServicesTab::showOwnValues(const LiveValues& values) {
  tesselId_->setText(values.tesselId);
  viaLanServer_->setEnabled(values.viaLanServer);
}

QString CloudServicesTab::tesselIdText() const { return tesselId_->text(); }
bool CloudServicesTab::lanChoiceOffered() const { return viaLanServer_->isVisibleTo(this) && viaLanServer_->isEnabled(); }

// ---- a group of inner tabs

LiveTabGroup::LiveTabGroup(const char* objectName, QWidget* parent) : QWidget(parent) {
  setObjectName(QLatin1String(objectName));
  tabs_ = new QTabWidget(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(tabs_);
}

void LiveTabGroup::add(QWidget* page, const char* englishCaption) { addLiveTab(tabs_, page, englishCaption); }

// Pages are compared by pointer, and the others are hidden but stay in the control, so a later
// call can show them again.
void LiveTabGroup::showOnly(const std::vector<QWidget*>& pages) {
  for (int at = 0; at < tabs_->count(); ++at)
    tabs_->setTabVisible(at, std::find(pages.begin(), pages.end(), tabs_->widget(at)) != pages.end());
  // Comes after the loop because hiding the current tab can move the selection. With an empty list
  // every tab is hidden and no page is selected here.
  if (!pages.empty()) tabs_->setCurrentWidget(pages.front());
}
