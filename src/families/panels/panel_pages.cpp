/*
 * Builds the tab control for the Norvel, Mavrel and Lumsey panels and switches it between them.
 * The constructor creates the pages of all three up front and notes in pagesOf_ which panels own
 * each one; showPanel then only changes visibility and the current tab. The zone grid models live
 * apart from their views: NorvelZoneGrids owns them, keyed by table name, and the Zones page
 * attaches a table view to each. Button clicks are passed on as signals of the page set, so the
 * work behind them is done by whoever connects to it.
 */
#include "families/panels/panel_pages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "texts/texts.h"

// ---- the zone grids

const std::vector<NorvelZoneGrids::Grid>& NorvelZoneGrids::grids() {
  // The table name is the key that ties a grid to its model and its view, and the order here is
  // the order of the grid tabs. Only Table5 has its zone at column 1; column() and columnsOf
  // derive the other positions from that number, so the two must stay in step.
  static const std::vector<Grid> all = {
      {"Table4", "TrackNo", "TTrackT4", 0, "Zones"},
      {"Table5", "TrackT5", "TTrackT5", 1, "Wireless Zones"},
      {"Table14", "TrackT14", "TTrackT14", 0, "Zone List 3"},
      {"Table33", "TrackT33", "TTrackT33", 0, "Zone List 4"},
      {"Table10", "TrackT10", "TTrackT10", 0, "Zone List 5"},
      {"Table11", "TrackT11", "TTrackT11", 0, "Zone List 6"},
      {"Table12", "TrackT12", "TTrackT12", 0, "Zone List 7"},
      {"Table13", "TrackT13", "TTrackT13", 0, "Zone List 8"}};
  return all;
}

namespace {
// A grid's column captions: the zone at its own column, then the alarm and the tamper voice.
QStringList columnsOf(const NorvelZoneGrids::Grid& grid) {
  // Table5 gets four captions, with the zone number ahead of the zone; the other grids get three.
  // The voice captions therefore land at the indexes column() returns.
  QStringList columns;
  if (grid.zoneColumn == 1) columns << Texts::zoneNumberColumn_str();
  columns << Texts::zoneColumn_str() << Texts::alarmVoiceColumn_str() << Texts::tamperVoiceColumn_str();
  return columns;
}
}  // namespace

// The models are created without a Qt parent, so this object alone deletes them. Captions come
// last because UpdateText looks up a model for every grid and at() throws when one is absent.
NorvelZoneGrids::NorvelZoneGrids() {
  for (const Grid& grid : grids()) {
    auto* model = new QStandardItemModel;
    model->setObjectName(QLatin1String(grid.table));
    models_[QLatin1String(grid.table)] = model;
  }
  UpdateText();
}

void NorvelZoneGrids::UpdateText() {
  for (const Grid& grid : grids())
    models_.at(QLatin1String(grid.table))->setHorizontalHeaderLabels(columnsOf(grid));
}

// As a member of the page set, this runs before the base widget deletes its child views. A Qt view
// whose model is destroyed first lets go of it, so that order is fine.
NorvelZoneGrids::~NorvelZoneGrids() {
  for (auto& [name, model] : models_) delete model;
}

// An unknown table name gives null rather than a new entry, so a caller with a name from elsewhere
// must check the result.
QStandardItemModel* NorvelZoneGrids::model(const QString& table) const {
  auto found = models_.find(table);
  return found == models_.end() ? nullptr : found->second;
}

int NorvelZoneGrids::column(const Grid& grid, const QString& name) {
  // For Table5 the zone is at 1, so alarm is 2 and tamper 3; for the other grids the zone is at 0,
  // giving 1 and 2.
  const int alarm = grid.zoneColumn + 1;  // the voice columns follow the zone's
  if (name == QLatin1String(grid.alarmColumn)) return alarm;
  if (name == QLatin1String(grid.tamperColumn)) return alarm + 1;
  return -1;
}

// ---- the page set

PanelPageSet::PanelPageSet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("panelPageSet"));
  tabControl9_ = new QTabWidget(this);
  tabControl9_->setObjectName(QStringLiteral("tabControl9"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(tabControl9_);

  const std::pair<Panel, const char*> panels[] = {
      {Panel::Norvel, "norvel"}, {Panel::Mavrel, "mavrel"}};
  // For these two panels the summary is itself the tab page, unlike the Lumsey's, which sits
  // inside a larger page; showPanel relies on that difference.
  for (const auto& [panel, name] : panels) {
    auto* page = new SummaryPage(QStringLiteral("%1SummaryPage").arg(QLatin1String(name)));
    summaries_[panel] = page;
    tabControl9_->addTab(page, tr("Configuration"));
    pagesOf_[page] = {panel};
  }
  addLivePages();
  // Each call adds its own tab while the array is being filled, and a braced list is evaluated
  // left to right, so the tabs follow the live pages as Lumsey, audio files, log. Reordering the
  // entries reorders the tabs.
  const std::pair<QWidget*, std::vector<Panel>> shared[] = {
      {lumseyPage(), {Panel::Lumsey}},
      {audioFilesPage(), {Panel::Norvel}},
      {logPage(), {Panel::Norvel, Panel::Mavrel}}};
  for (const auto& [page, owners] : shared) pagesOf_[page] = owners;
}

QPushButton* PanelPageSet::button(const char* name, const QString& text, QWidget* parent) {
  auto* pushButton = new QPushButton(text, parent);
  pushButton->setObjectName(QLatin1String(name));
  return pushButton;
}

QWidget* PanelPageSet::lumseyPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("lumseyPage"));
  auto* summary = new SummaryPage(QStringLiteral("lumseySummaryPage"), page);
  summaries_[Panel::Lumsey] = summary;
  auto* group = new QGroupBox(tr("Device Type"), page);
  group->setObjectName(QStringLiteral("lumseyDeviceType"));
  auto* usb = new QRadioButton(tr("USB Device"), group);
  usb->setObjectName(QStringLiteral("lumseyUsbDevice"));
  // The two radio buttons exclude each other because they share the group box as parent, so
  // lumseyOverSerial answers false until the user picks RS232.
  usb->setChecked(true);
  lumseySerial_ = new QRadioButton(tr("RS232 Device"), group);
  lumseySerial_->setObjectName(QStringLiteral("lumseySerialDevice"));
  QPushButton* options = button("lumseyOptions", tr("Options"), group);
  connect(options, &QPushButton::clicked, this, &PanelPageSet::lumseyOptions);
  auto* row = new QHBoxLayout(group);
  row->addWidget(usb);
  row->addWidget(lumseySerial_);
  row->addWidget(options);
  auto* column = new QVBoxLayout(page);
  column->addWidget(group);
  column->addWidget(summary, 1);
  tabControl9_->addTab(page, tr("Configuration"));
  return page;
}

// The Norvel's zone grids, beside the live zone tabs of the Zones page; the note over them says
// why they stay empty while one of them is shown.
QWidget* PanelPageSet::zoneGridsOf(LiveTabGroup* zones) {
  auto* waiting = new QLabel(tr("No zones are listed: where this panel's configuration keeps its zones is not known."), zones);
  waiting->setObjectName(QStringLiteral("norvelZonesNote"));
  waiting->setWordWrap(true);
  waiting->hide();
  // The cast is unchecked: it needs LiveTabGroup to keep a QVBoxLayout. Index 0 puts the note
  // above the tabs.
  static_cast<QVBoxLayout*>(zones->layout())->insertWidget(0, waiting);
  QSet<QWidget*> gridViews;
  for (const NorvelZoneGrids::Grid& grid : NorvelZoneGrids::grids()) {
    auto* view = new QTableView(zones->tabs());
    view->setObjectName(QStringLiteral("view%1").arg(QLatin1String(grid.table)));
    view->setModel(zoneGrids_.model(QLatin1String(grid.table)));
    view->horizontalHeader()->setStretchLastSection(true);
    zones->tabs()->addTab(view, tr(grid.caption));
    gridViews.insert(view);
  }
  // The set of views is captured by value because the local one is gone when the lambda runs. The
  // label is the context object, so the connection ends with it. The note is refreshed on tab
  // changes only, which is why it is hidden explicitly at the start.
  connect(zones->tabs(), &QTabWidget::currentChanged, waiting, [waiting, tabs = zones->tabs(), gridViews](int) {
    waiting->setVisible(gridViews.contains(tabs->currentWidget()));
  });
  return zones;
}

QWidget* PanelPageSet::audioFilesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("norvelAudioFilesPage"));
  QPushButton* save = button("button260", tr("Save All New Audio"), page);
  connect(save, &QPushButton::clicked, this, &PanelPageSet::saveAllNewAudio);
  auto* note = new QGroupBox(tr("NOTE"), page);
  note->setObjectName(QStringLiteral("audioNoteBox"));
  auto* noteLines = new QVBoxLayout(note);
  introRecordNote_ = new QLabel(tr("The first record is played as the introduction of every message."), note);
  introRecordNote_->setObjectName(QStringLiteral("introRecordNote"));
  // Hidden until setIntroRecordNoteVisible turns it on.
  introRecordNote_->setVisible(false);
  auto* length = new QLabel(tr("Each record may be up to the length its slot shows."), note);
  length->setObjectName(QStringLiteral("recordLengthNote"));
  auto* format = new QLabel(QStringLiteral("Supported .wav file format: 8bit, 8kHz, mono"), note);
  format->setObjectName(QStringLiteral("wavFormatNote"));
  // The casts give the list's entries one common type; a braced list of mixed QWidget and QLabel
  // pointers would not deduce.
  for (QWidget* line : {introRecordNote_, static_cast<QWidget*>(length), static_cast<QWidget*>(format)})
    noteLines->addWidget(line);
  // The voice window adds its own pages here; the host starts without any.
  tabControl15_ = new QTabWidget(page);
  tabControl15_->setObjectName(QStringLiteral("tabControl15"));
  auto* column = new QVBoxLayout(page);
  column->addWidget(save, 0, Qt::AlignLeft);
  column->addWidget(note);
  column->addWidget(tabControl15_, 1);
  tabControl9_->addTab(page, tr("Audio Files"));
  return page;
}

QWidget* PanelPageSet::buttonPage(const char* name, const QString& title,
                                  std::initializer_list<PageButton> buttons) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  auto* row = new QHBoxLayout(page);
  for (const PageButton& entry : buttons) {
    QPushButton* pushButton = button(entry.name, entry.text, page);
    // Connects signal to signal: the entry holds a pointer to a member signal, so a click re-emits
    // it with no slot in between.
    connect(pushButton, &QPushButton::clicked, this, entry.signal);
    row->addWidget(pushButton);
  }
  row->addStretch(1);
  tabControl9_->addTab(page, title);
  return page;
}

QWidget* PanelPageSet::logPage() {
  return buttonPage("panelLogPage", tr("Event Log"),
                    {{"button103", tr("Read Log"), &PanelPageSet::readLog},
                     {"button118", tr("Clear Log"), &PanelPageSet::clearLog}});
}


// Visibility is settled before the current tab is chosen, so the selection made last is the one
// that stands. For the Lumsey, lumseyPage is the one page left from the constructor's set, and
// showLivePagesOf treats it like the Mavrel, on pages that are hidden anyway.
void PanelPageSet::showPanel(Panel panel) {
  for (const auto& [page, owners] : pagesOf_) {
    const bool shown = std::find(owners.begin(), owners.end(), panel) != owners.end();
    tabControl9_->setTabVisible(tabControl9_->indexOf(page), shown);
  }
  showLivePagesOf(panel);
  // The Lumsey's summary is a child of its page and not a tab, so the page is found by the object
  // name lumseyPage sets; renaming it there breaks this lookup.
  tabControl9_->setCurrentWidget(panel == Panel::Lumsey ? tabControl9_->findChild<QWidget*>(QStringLiteral("lumseyPage"))
                                                        : static_cast<QWidget*>(summaries_[panel]));
}

// The constructor fills in a summary for each of the three panels, so at() does not throw for
// them.
SummaryPage& PanelPageSet::summary(Panel panel) { return *summaries_.at(panel); }

bool PanelPageSet::lumseyOverSerial() const { return lumseySerial_->isChecked(); }

void PanelPageSet::setIntroRecordNoteVisible(bool visible) { introRecordNote_->setVisible(visible); }

// The owners take effect at the next showPanel; adding a page does not hide it for the panel shown
// now. Adding a known page again replaces its owners.
void PanelPageSet::addPage(QWidget* page, const QString& title, std::vector<Panel> owners) {
  tabControl9_->addTab(page, title);
  pagesOf_[page] = std::move(owners);
}
