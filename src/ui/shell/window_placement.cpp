/*
 * Computes a window position purely from the rectangles given.
 */
#include "ui/shell/window_placement.h"

#include <algorithm>

QPoint besideWindow(const QRect& owner, const QSize& size, const QRect& screen) {
  // For a window taller than the screen, the inner max keeps the clamp bounds in order, and the
  // top edge wins.
  const int top = std::clamp(owner.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  if (owner.right() + 1 + size.width() <= screen.right() + 1) return {owner.right() + 1, top};
  if (owner.left() - size.width() >= screen.left()) return {owner.left() - size.width(), top};
  return {std::max(screen.left(), screen.right() + 1 - size.width()), top};
}
