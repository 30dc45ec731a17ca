#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex folderLock;
QString overridden;
QString overriddenUserData;

QString portablePath(const QString& relative) {
  // Stored relative paths use "\" as their separator; every one of them is a folder step here.
  QString portable = relative;
  portable.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (portable.startsWith(QLatin1Char('/'))) portable.remove(0, 1);
  return portable;
}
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

QString file(const QString& relative) { return QDir(path()).filePath(portablePath(relative)); }

QString userData() {
  QMutexLocker lock(&folderLock);
  if (!overriddenUserData.isEmpty()) return overriddenUserData;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("tunewright"));
}

void setUserData(const QString& folder) {
  QMutexLocker lock(&folderLock);
  overriddenUserData = folder;
}

}  // namespace ProgramFolder
