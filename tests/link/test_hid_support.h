#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

#include "core/error_log.h"
#include "link/hid_control.h"

// Drives the link's discovery tick (its own timer stopped) and the event loop until the
// condition holds or the time is up.
inline bool tickUntil(HIDControl& link, const std::function<bool()>& condition, int timeoutMs = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    link.HIDtimer_Tick();
    QCoreApplication::processEvents();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Today's error log, as the tool wrote it into the test's program folder.
inline QString todaysErrorLog() {
  QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What the link raised, in order.
struct LinkEvents {
  explicit LinkEvents(HIDControl& link) {
    QObject::connect(&link, &HIDControl::MsgReceived, &context,
                     [this](const QByteArray& message) { messages << message; });
    QObject::connect(&link, &HIDControl::StatusChanged, &context,
                     [this](bool present) { statuses << present; });
  }
  QObject context;
  QList<QByteArray> messages;
  QList<bool> statuses;
};
