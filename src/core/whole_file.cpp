/*
 * Writes through QSaveFile and turns each failed step, open, write or commit, into its error text.
 */
#include "core/whole_file.h"

#include <QSaveFile>

QString writeWholeFile(const QString& path, const QByteArray& content, bool* opened) {
  QSaveFile file(path);
  const bool open = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  if (opened) *opened = open;
  if (!open) return file.errorString();
  if (file.write(content) != content.size()) {
    // Copied before cancelWriting, so it is the write's own error.
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return QString();
}
