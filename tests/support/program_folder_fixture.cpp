/*
 * Points the program folder and the user data folder at a temporary directory while a test runs,
 * and gives the test file helpers whose paths are relative to it.
 */
#include "support/program_folder_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "core/program_folder.h"

void ProgramFolderTest::SetUp() {
  ASSERT_TRUE(folder_.isValid());
  ProgramFolder::set(folder_.path());
  // The tool writes where it reads, so a test finds what the tool wrote under its program folder.
  ProgramFolder::setUserData(folder_.path());
}

// Runs before folder_ is destroyed and its directory deleted, so the settings never name a folder
// that is gone.
void ProgramFolderTest::TearDown() {
  ProgramFolder::set(QString());
  ProgramFolder::setUserData(QString());
}

QString ProgramFolderTest::path(const QString& relative) const {
  return QDir(folder_.path()).filePath(relative);
}

// A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
void ProgramFolderTest::writeFile(const QString& relative, const QByteArray& content) const {
  const QString target = path(relative);
  QDir().mkpath(QFileInfo(target).path());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray ProgramFolderTest::readFile(const QString& relative) const {
  QFile file(path(relative));
  // A missing file and an empty one look the same to the caller.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void ProgramFolderTest::installDefaultResources() const {
  const QString source = QStringLiteral(TW_PROGRAM_DIR "/Resources");
  QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString relative = QStringLiteral("Resources/") + QDir(source).relativeFilePath(file);
    QDir().mkpath(QFileInfo(path(relative)).path());
    // QFile::copy does not overwrite, so a file the test wrote beforehand stays as it is.
    QFile::copy(file, path(relative));
  }
}
