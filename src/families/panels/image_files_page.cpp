/*
 * Shows a list of image entries above a row of buttons and passes the clicks on as signals of its
 * own. The page does no device work: its user fills and trims the list and asks for the current
 * entry.
 */
#include "families/panels/image_files_page.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ImageFilesPage::ImageFilesPage(QWidget* parent) : QWidget(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("imageFilesPage"));
  list_->setObjectName(QStringLiteral("imageFilesList"));
  struct Button {
    const char* name;
    QString text;
    void (ImageFilesPage::*signal)();
  };
  const Button buttons[] = {{"imageFilesRefresh", tr("Refresh"), &ImageFilesPage::refreshClicked},
                            {"imageFilesRead", tr("Read Selected"), &ImageFilesPage::readClicked},
                            {"imageFilesRemove", tr("Remove Selected"), &ImageFilesPage::removeClicked}};
  auto* row = new QHBoxLayout;
  for (const Button& entry : buttons) {
    auto* button = new QPushButton(entry.text, this);
    button->setObjectName(QLatin1String(entry.name));
    // The click is joined straight to a signal of the page; no slot lies between.
    connect(button, &QPushButton::clicked, this, entry.signal);
    row->addWidget(button);
  }
  row->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(list_, 1);
  column->addLayout(row);
  resetList();
}

void ImageFilesPage::resetList() {
  list_->clear();
  // The placeholder is an ordinary item: entries() returns it, and addEntry appends after it.
  list_->addItem(QStringLiteral("N/A"));
}

void ImageFilesPage::addEntry(const QString& entry) { list_->addItem(entry); }

void ImageFilesPage::removeEntry(const QString& entry) {
  const QList<QListWidgetItem*> found = list_->findItems(entry, Qt::MatchExactly);
  // Deleting an item also takes it out of the list widget. Only the first exact match goes;
  // without a match nothing changes.
  if (!found.isEmpty()) delete found.first();
}

QStringList ImageFilesPage::entries() const {
  QStringList all;
  for (int i = 0; i < list_->count(); ++i) all << list_->item(i)->text();
  return all;
}

void ImageFilesPage::selectEntry(int row) { list_->setCurrentRow(row); }

QString ImageFilesPage::selectedEntry() const {
  const QListWidgetItem* item = list_->currentItem();
  return item ? item->text() : QString();
}
