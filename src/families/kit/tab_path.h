#pragma once

#include <QStringList>

class QTabWidget;
class QWidget;

// The captions of the current tabs from a page set down, outermost first: the path a polling
// row names ("Zones" > "Wireless Devices"). Empty when the page set is not on screen.
QStringList shownTabPath(const QWidget* pageSet);
// The caption one tab answers in a path: its page's own English caption, else the tab's text.
QString tabPathCaption(const QTabWidget* tabs, int index);
// The property a page keeps its English caption in, so that a shown path reads the same in every
// language.
inline constexpr char kPathCaptionProperty[] = "pathCaption";
void setPathCaption(QWidget* page, const char* englishCaption);
