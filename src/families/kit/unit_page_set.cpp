#include "families/kit/unit_page_set.h"

UnitPageSet::UnitPageSet(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("unitPages"));
}

void UnitPageSet::showTabs(const std::vector<Tab>& tabs) {
  // clear() only takes the pages off the tabs; their families keep owning them.
  clear();
  for (const Tab& tab : tabs) addTab(tab.page, tab.title);
  if (count() > 0) setCurrentIndex(0);
}
