#pragma once

#include <QString>
#include <QTabWidget>

#include <vector>

// The page set of the models whose configuration shows as a read-only summary, with the pages a
// family adds beside it (the controllers' Users and Audio Files pages). It holds the tabs of the
// shown model only; the pages themselves stay with their families.
class UnitPageSet : public QTabWidget {
  Q_OBJECT

 public:
  struct Tab {
    QWidget* page;
    QString title;
  };

  explicit UnitPageSet(QWidget* parent = nullptr);

  // The model's tabs in place of the last model's, the first one current.
  void showTabs(const std::vector<Tab>& tabs);
};
