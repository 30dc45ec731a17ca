#pragma once

#include <QStringList>
#include <QTabWidget>

#include "families/kit/tab_path.h"

// Makes the visible tabs captioned `tabPath` current, outermost first, as an installer clicking
// through them would; true when the page set then shows that path.
inline bool selectTabPath(QWidget* pageSet, const QStringList& tabPath) {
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
