/*
 * Turns stored relative paths into real ones under two roots, the program folder and the user's
 * data folder. Reading goes through file, which tries its candidates in order; writing goes
 * through writable, which names a path without creating anything. Either root can be overridden,
 * and one mutex guards both overrides.
 */
#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QMutex folderLock;
QString overridden;
QString overriddenUserData;

// Leading separators are dropped because QDir::filePath returns an absolute path as it is,
// ignoring the folder: "\Resources\bin.dat" becomes "Resources/bin.dat".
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

// path and userData each take folderLock, which is not recursive, so this must not hold it while
// calling them.
QString file(const QString& relative) {
  const QString portable = portablePath(relative);
  const QString program = path();
  const QString candidates[] = {
      QDir(userData()).filePath(portable), QDir(program).filePath(portable),
      QDir(program).filePath(QStringLiteral("../share/tunewright/") + portable)};
  for (const QString& candidate : candidates)
    if (QFileInfo::exists(QDir::cleanPath(candidate))) return QDir::cleanPath(candidate);
  return QDir(program).filePath(portable);
}

QString writable(const QString& relative) { return QDir(userData()).filePath(portablePath(relative)); }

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

QString userDataProblem() {
  const QString folder = userData();
  if (!QDir().mkpath(folder)) return QStringLiteral("the folder cannot be made");
  // mkpath also succeeds for an existing folder that cannot be written, so a real write is tried.
  // The flush brings out errors that buffering would hide, and the probe file is removed when it
  // goes out of scope.
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-test-XXXXXX")));
  if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush()) return probe.errorString();
  return QString();
}

}  // namespace ProgramFolder
