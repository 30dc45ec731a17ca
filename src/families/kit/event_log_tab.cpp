/*
 * Shows log rows in a table above a row of buttons and passes the button clicks on as signals, so
 * the owner decides what refreshing, clearing and saving do. The header labels given to the
 * constructor fix the number of columns, and showRows fills exactly those. Reading a cell or the
 * row count back goes to the model, while hiding a column touches only the view and leaves its
 * data in place.
 */
#include "families/kit/event_log_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

EventLogTab::EventLogTab(const QString& objectName, const QStringList& headers, ButtonNames buttons,
                         QWidget* parent)
    : QWidget(parent), grid_(new QStandardItemModel(this)), view_(new QTableView(this)) {
  setObjectName(objectName);
  grid_->setHorizontalHeaderLabels(headers);
  view_->setObjectName(objectName + QStringLiteral("Grid"));
  view_->setModel(grid_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setStretchLastSection(true);

  auto makeButton = [this](const char* name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    return button;
  };
  QPushButton* refresh = makeButton(buttons.refresh, tr("Refresh"));
  clear_ = makeButton(buttons.clear, tr("Clear Log"));
  clear_->hide();
  QPushButton* save = makeButton(buttons.save, tr("Save To File..."));
  connect(refresh, &QPushButton::clicked, this, &EventLogTab::refreshClicked);
  connect(clear_, &QPushButton::clicked, this, &EventLogTab::clearClicked);
  connect(save, &QPushButton::clicked, this, &EventLogTab::saveClicked);

  auto* row = new QHBoxLayout;
  for (QPushButton* button : {refresh, clear_, save}) row->addWidget(button);
  row->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(view_, 1);
  column->addLayout(row);
}

void EventLogTab::showRows(const std::vector<QStringList>& rows) {
  // The view is not redrawn row by row while a whole log goes in.
  view_->setUpdatesEnabled(false);
  // Surplus rows are dropped and lacking ones added empty: going from 5 rows to 3 removes rows 3
  // and 4.
  grid_->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r)
    for (int c = 0; c < grid_->columnCount(); ++c) {
      // value(c) gives an empty string past the end of a short row, so with 4 columns a row of 3
      // texts leaves the last cell blank.
      auto* item = new QStandardItem(rows[r].value(c));
      item->setEditable(false);
      // The model takes ownership of the item and deletes the one it replaces.
      grid_->setItem(r, c, item);
    }
  view_->setUpdatesEnabled(true);
}

int EventLogTab::rowCount() const { return grid_->rowCount(); }

QString EventLogTab::cell(int row, int column) const {
  const QStandardItem* item = grid_->item(row, column);
  // The model returns null for a position outside the grid, which reads as empty text.
  return item ? item->text() : QString();
}

void EventLogTab::setColumnHidden(int column, bool hidden) { view_->setColumnHidden(column, hidden); }
bool EventLogTab::isColumnHidden(int column) const { return view_->isColumnHidden(column); }
