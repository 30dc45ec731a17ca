#include "families/kit/tab_path.h"

#include <QTabWidget>

namespace {
const QTabWidget* firstTabsIn(const QWidget* widget) {
  if (!widget) return nullptr;
  if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) return tabs;
  return widget->findChild<const QTabWidget*>();
}
}  // namespace

QStringList shownTabPath(const QWidget* pageSet) {
  QStringList path;
  if (!pageSet || !pageSet->isVisible()) return path;
  for (const QTabWidget* tabs = firstTabsIn(pageSet); tabs && tabs->currentIndex() >= 0;
       tabs = firstTabsIn(tabs->currentWidget()))
    path << tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&'));
  return path;
}
