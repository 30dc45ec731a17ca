#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include "records/log_management.h"

// Saves where the dialog proposes, or where a test says, and opens nothing.
class RecordingLogSaving final : public LogSaving {
 public:
  QString askFileName(const QString& folder, const QString& proposed, const QString& filter) override {
    asked << proposed;
    filters << filter;
    (void)folder;
    if (cancel) return {};
    return answer.isEmpty() ? proposed : answer;
  }
  QString openWithDefaultProgram(const QString& path) override {
    opened << path;
    return {};
  }
  QByteArray saved() const {
    if (asked.isEmpty()) return {};
    QFile file(answer.isEmpty() ? asked.last() : answer);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString answer;  // empty: the proposed name
  bool cancel = false;
  QStringList asked, filters, opened;
};
