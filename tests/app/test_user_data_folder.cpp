// Where the tool reads and writes on a desktop: the program folder may be read-only, as an
// installed one is; every file the tool writes goes to the user's data folder, which it reads
// first, and a data folder it cannot use is told once at start.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "app/form1.h"
#include "app/startup.h"
#include "core/error_log.h"
#include "core/program_folder.h"
#include "support/recording_prompts.h"

namespace {

class UserDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    program_ = temp_.filePath(QStringLiteral("program"));
    QDir().mkpath(program_);
    if (::mount("tmpfs", program_.toLocal8Bit().constData(), "tmpfs", 0, "size=4m") != 0)
      GTEST_SKIP() << "a read-only program folder needs a tmpfs of its own, which cannot be mounted here: "
                   << std::strerror(errno);
    mounted_ = true;
    copyShippedResources();
    ASSERT_EQ(::mount("tmpfs", program_.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                      "size=4m"),
              0)
        << std::strerror(errno);
    ProgramFolder::set(program_);
    // A fresh home: nothing of the tool's there yet.
    userData_ = temp_.filePath(QStringLiteral("home/.local/share/tunewright"));
    ProgramFolder::setUserData(userData_);
  }
  void TearDown() override {
    ProgramFolder::set(QString());
    ProgramFolder::setUserData(QString());
    if (mounted_) ::umount2(program_.toLocal8Bit().constData(), MNT_DETACH);
  }
  void copyShippedResources() const {
    const QString source = QStringLiteral(TW_PROGRAM_DIR "/Resources");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      const QString target = QDir(program_).filePath(QStringLiteral("Resources/") + QDir(source).relativeFilePath(file));
      QDir().mkpath(QFileInfo(target).path());
      QFile::copy(file, target);
    }
  }
  QByteArray userFile(const QString& relative) const {
    QFile file(QDir(userData_).filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QString todaysErrorLog() const {
    return QStringLiteral("Log Files/Errors/") + QFileInfo(ErrorLog::fileNameFor(QDate::currentDate())).fileName();
  }

  QTemporaryDir temp_;
  QString program_, userData_;
  bool mounted_ = false;
  RecordingPrompts prompts_;
};

TEST_F(UserDataFolderTest, SettingsAndTheErrorLogGoToTheUserDataFolderAndSurviveARestart) {
  int runs = 0;
  const int code = startTunewright([&] {
    ++runs;
    Form1 window;
    window.show();
    window.setup.ActiveLanguage = 3;
    ErrorToFile(QStringLiteral("a line the error log keeps"));
    window.close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(prompts_.texts.isEmpty()) << prompts_.texts.join('|').toStdString();
  EXPECT_TRUE(userFile(QStringLiteral("Resources/bin.dat")).contains("Language=3\r\n"));
  EXPECT_TRUE(userFile(todaysErrorLog()).contains("a line the error log keeps"));
  // Only what was saved is there: the shipped files stay where they are.
  EXPECT_FALSE(QFileInfo::exists(QDir(userData_).filePath(QStringLiteral("Resources/res.dat"))));

  // The next start reads the user's copy before the shipped one.
  Form1 again;
  again.show();
  EXPECT_EQ(again.setup.ActiveLanguage, 3);
  again.close();
}

TEST_F(UserDataFolderTest, AUserDataFolderThatCannotBeMadeIsToldOnceAtStartAndTheToolRunsOn) {
  // Below the read-only program folder, the data folder cannot be made.
  userData_ = QDir(program_).filePath(QStringLiteral("data"));
  ProgramFolder::setUserData(userData_);
  int runs = 0;
  testing::internal::CaptureStderr();
  startTunewright([&] {
    ++runs;
    Form1 window;
    window.show();
    window.close();
  });
  const std::string standardError = testing::internal::GetCapturedStderr();
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(prompts_.texts.size(), 1) << prompts_.texts.join('|').toStdString();
  EXPECT_TRUE(prompts_.texts[0].contains(userData_)) << prompts_.texts[0].toStdString();
  EXPECT_EQ(prompts_.captions[0], QStringLiteral("Warning"));
  EXPECT_NE(standardError.find(prompts_.texts[0].toStdString()), std::string::npos) << standardError;
}

}  // namespace
