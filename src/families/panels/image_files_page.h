#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

// The panel page's camera images in the device's external flash: the list the device reports and
// the buttons "Refresh", "Read Selected" and "Remove Selected".
class ImageFilesPage : public QWidget {
  Q_OBJECT

 public:
  explicit ImageFilesPage(QWidget* parent = nullptr);

  // The list before the device has reported: one "N/A" entry.
  void resetList();
  void addEntry(const QString& entry);
  void removeEntry(const QString& entry);
  QStringList entries() const;
  void selectEntry(int row);
  // The selected entry; empty when none is.
  QString selectedEntry() const;

 Q_SIGNALS:
  void refreshClicked();
  void readClicked();
  void removeClicked();

 private:
  QListWidget* list_;
};
