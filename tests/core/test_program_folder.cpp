// Where a file is read from and where it is written: the user's copy first, then the one beside
// the program, then the install's data folder; every write below the user's data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/program_folder.h"

namespace {

// Builds an install below a temporary folder: the program in usr/bin, its data in
// usr/share/tunewright and the user's copies in home/.local/share/tunewright.
class ProgramFolderLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    ProgramFolder::set(temp.filePath(QStringLiteral("usr/bin")));
    ProgramFolder::setUserData(temp.filePath(QStringLiteral("home/.local/share/tunewright")));
  }
  void TearDown() override {
    // Both folders are static state of ProgramFolder; left as they are, they would point later
    // tests into a deleted temporary folder.
    ProgramFolder::set(QString());
    ProgramFolder::setUserData(QString());
  }
  QString put(const QString& relative) const {
    const QString file = QDir::cleanPath(temp.filePath(relative));
    // QFile does not create missing folders, so opening the file would fail without this.
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    return file;
  }
  QTemporaryDir temp;
};

// The files appear in reverse order of precedence, so each new one must win over those already
// there. The backslashes in the relative path must be accepted as separators.
TEST_F(ProgramFolderLookupTest, TheUsersCopyComesFirstThenTheOneBesideTheProgramThenTheInstalledOne) {
  const QString relative = QStringLiteral("\\Resources\\Help\\general\\general_en.chm");
  const QString installed = put(QStringLiteral("usr/share/tunewright/Resources/Help/general/general_en.chm"));
  EXPECT_EQ(ProgramFolder::file(relative), installed);
  const QString beside = put(QStringLiteral("usr/bin/Resources/Help/general/general_en.chm"));
  EXPECT_EQ(ProgramFolder::file(relative), beside);
  const QString users = put(QStringLiteral("home/.local/share/tunewright/Resources/Help/general/general_en.chm"));
  EXPECT_EQ(ProgramFolder::file(relative), users);
}

TEST_F(ProgramFolderLookupTest, AFileFoundNowhereIsLookedForBesideTheProgramAndWritesGoToTheUsersFolder) {
  EXPECT_EQ(ProgramFolder::file(QStringLiteral("Resources/res.dat")),
            temp.filePath(QStringLiteral("usr/bin/Resources/res.dat")));
  put(QStringLiteral("usr/bin/Resources/bin.dat"));
  EXPECT_EQ(ProgramFolder::writable(QStringLiteral("Resources\\bin.dat")),
            temp.filePath(QStringLiteral("home/.local/share/tunewright/Resources/bin.dat")));
}

}  // namespace
