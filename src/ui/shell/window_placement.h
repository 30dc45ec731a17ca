#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of `size` goes beside `owner` (both frames) on a screen's free area: to its
// right when it fits there, else to its left, else at the screen's right edge, never past the
// screen's top or bottom. The point is the window's top-left corner.
QPoint besideWindow(const QRect& owner, const QSize& size, const QRect& screen);
