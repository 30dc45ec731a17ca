#pragma once

#include <QPointer>
#include <QWidget>

#include <exception>
#include <vector>

#include "core/error_log.h"

// The Zelko security-panel and output-control windows the main window keeps open; each list is
// disposed as a whole when its device goes.
using WindowList = std::vector<QPointer<QWidget>>;

// Disposes every window still alive in the list and empties it. A window that fails to go is
// logged and the others still go.
inline void disposeWindows(WindowList& windows, const char* where) {
  for (QPointer<QWidget>& window : windows) {
    try {
      delete window.data();
    } catch (const std::exception& error) {
      ErrorToFile(error, where);
    }
  }
  windows.clear();
}
