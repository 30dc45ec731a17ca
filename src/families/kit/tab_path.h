#pragma once

#include <QStringList>

class QWidget;

// The captions of the current tabs from a page set down, outermost first: the path a polling
// row names ("Zones" > "Wireless Devices"). Empty when the page set is not on screen.
QStringList shownTabPath(const QWidget* pageSet);
