#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QPushButton;
class QStandardItemModel;
class QTableView;

// One monitoring server's event log on a model page: a read-only grid and the buttons "Refresh",
// "Clear Log" (hidden until a page shows it) and "Save To File...". The grid shows whatever rows
// it is given; what a row says is its owner's business.
class EventLogTab : public QWidget {
  Q_OBJECT

 public:
  struct ButtonNames {
    const char* refresh;
    const char* clear;
    const char* save;
  };

  EventLogTab(const QString& objectName, const QStringList& headers, ButtonNames buttons,
              QWidget* parent = nullptr);

  // The grid's rows in place of the ones it had; each row holds one cell a column.
  void showRows(const std::vector<QStringList>& rows);
  int rowCount() const;
  QString cell(int row, int column) const;
  void setColumnHidden(int column, bool hidden);
  bool isColumnHidden(int column) const;
  QStandardItemModel& grid() { return *grid_; }
  QPushButton& clearButton() { return *clear_; }

 Q_SIGNALS:
  void refreshClicked();
  void clearClicked();
  void saveClicked();

 private:
  QStandardItemModel* grid_;
  QTableView* view_;
  QPushButton* clear_;
};
