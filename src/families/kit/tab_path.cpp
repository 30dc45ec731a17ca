#include "families/kit/tab_path.h"

#include <QTabWidget>
#include <QVariant>

namespace {
const QTabWidget* firstTabsIn(const QWidget* widget) {
  if (!widget) return nullptr;
  if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) return tabs;
  return widget->findChild<const QTabWidget*>();
}
}  // namespace

// A page may keep the caption it answers in any language; otherwise its tab's text counts.
QString tabPathCaption(const QTabWidget* tabs, int index) {
  const QVariant own = tabs->widget(index)->property(kPathCaptionProperty);
  return own.isValid() ? own.toString() : tabs->tabText(index).remove(QLatin1Char('&'));
}

QStringList shownTabPath(const QWidget* pageSet) {
  QStringList path;
  if (!pageSet || !pageSet->isVisible()) return path;
  for (const QTabWidget* tabs = firstTabsIn(pageSet); tabs && tabs->currentIndex() >= 0;
       tabs = firstTabsIn(tabs->currentWidget()))
    path << tabPathCaption(tabs, tabs->currentIndex());
  return path;
}

bool selectTabPath(QWidget* pageSet, const QStringList& tabPath) {
  QWidget* in = pageSet;
  for (const QString& caption : tabPath) {
    auto* tabs = qobject_cast<QTabWidget*>(in);
    if (!tabs && in) tabs = in->findChild<QTabWidget*>();
    if (!tabs) return false;
    int found = -1;
    for (int at = 0; at < tabs->count(); ++at)
      if (tabs->isTabVisible(at) && tabPathCaption(tabs, at) == caption) found = at;
    if (found < 0) return false;
    tabs->setCurrentIndex(found);
    in = tabs->widget(found);
  }
  return shownTabPath(pageSet) == tabPath;
}
