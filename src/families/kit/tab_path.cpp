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

void setPathCaption(QWidget* page, const char* englishCaption) {
  page->setProperty(kPathCaptionProperty, QString::fromUtf8(englishCaption));
}
