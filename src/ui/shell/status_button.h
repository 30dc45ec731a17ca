#pragma once

#include <QString>

class QToolButton;

// The toolbar's status button keeps its whole text and shows as much as its width holds, ended
// by "…" when cut, so a long status never spills over the toolbar on a narrower page.
void setStatusButtonText(QToolButton* button, const QString& text);
void setStatusButtonSize(QToolButton* button, int width, int height);
// The whole text last given, whatever part of it shows.
QString statusButtonText(const QToolButton* button);
