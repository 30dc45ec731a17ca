#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace {
QMutex folderLock;
QString overridden;
}  // namespace

namespace ProgramFolder {

QString path() {
  QMutexLocker lock(&folderLock);
  if (!overridden.isEmpty()) return overridden;
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

void set(const QString& folder) {
  QMutexLocker lock(&folderLock);
  overridden = folder;
}

QString file(const QString& relative) {
  // Stored relative paths use "\" as their separator; every one of them is a folder step here.
  QString portable = relative;
  portable.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (portable.startsWith(QLatin1Char('/'))) portable.remove(0, 1);
  return QDir(path()).filePath(portable);
}

}  // namespace ProgramFolder
