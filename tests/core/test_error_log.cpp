/*
 * Checks the error log from its file name and line prefix up to the text that ErrorToFile leaves
 * on disk. The fixture supplies the folder that the log paths are built from, and the tests read
 * the day's file back as raw bytes. Writing is also tried from two threads at once and with the
 * folder blocked.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

#include <thread>
#include <vector>

#include "core/error_log.h"
#include "support/program_folder_fixture.h"

using ErrorLogTest = ProgramFolderTest;

TEST_F(ErrorLogTest, NamesOneFilePerDayUnderLogFilesErrors) {
  EXPECT_EQ(ErrorLog::fileNameFor(QDate(2013, 4, 7)),
            path(QStringLiteral("Log Files/Errors/Err_2013.04.07.txt")));
  EXPECT_EQ(ErrorLog::fileNameFor(QDate(2026, 12, 21)),
            path(QStringLiteral("Log Files/Errors/Err_2026.12.21.txt")));
}

TEST_F(ErrorLogTest, PrefixesEachLineWithTheTimeAndAnArrow) {
  EXPECT_EQ(ErrorLog::linePrefixFor(QTime(7, 5, 3, 9)), QStringLiteral("07:05:03:009->   "));
  EXPECT_EQ(ErrorLog::linePrefixFor(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59:999->   "));
}

TEST_F(ErrorLogTest, FirstErrorCreatesTheFolderAndLaterOnesAppend) {
  ErrorToFile(QStringLiteral("first"));
  ErrorToFile(QStringLiteral("second"));
  const QByteArray text = readFile(QStringLiteral("Log Files/Errors/") +
                                   QFileInfo(ErrorLog::fileNameFor(QDate::currentDate())).fileName());
  // The text is split at \n, so the \r before the end shows that lines end in \r\n.
  const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d->   (\\w+)\\r$"));
  const QList<QByteArray> lines = text.split('\n');
  ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest after the last line end
  EXPECT_EQ(line.match(QString::fromUtf8(lines[0])).captured(1), QStringLiteral("first"));
  EXPECT_EQ(line.match(QString::fromUtf8(lines[1])).captured(1), QStringLiteral("second"));
  // The file must not start with a UTF-8 byte order mark.
  EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
}

TEST_F(ErrorLogTest, TwoThreadsAppendingAtOnceLoseNoLine) {
  constexpr int kLinesEach = 500;
  auto writer = [](char tag) {
    for (int i = 0; i < kLinesEach; ++i) ErrorToFile(QStringLiteral("%1-%2").arg(tag).arg(i));
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  // Both threads have to finish before the file is read, or lines could still be on their way.
  a.join();
  b.join();
  QFile file(ErrorLog::fileNameFor(QDate::currentDate()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_EQ(text.count("\r\n"), 2 * kLinesEach);
  // Samples six lines of each thread (0, 97, up to 485). Matching from the arrow to the line end
  // shows that no other line was written into the middle.
  for (int i = 0; i < kLinesEach; i += 97) {
    EXPECT_TRUE(text.contains(QStringLiteral("->   a-%1\r\n").arg(i).toUtf8()));
    EXPECT_TRUE(text.contains(QStringLiteral("->   b-%1\r\n").arg(i).toUtf8()));
  }
}

TEST_F(ErrorLogTest, AnUnwritableFolderIsSwallowedSilently) {
  // A plain file where the folder should be: the folder cannot be made, the call returns.
  writeFile(QStringLiteral("Log Files"), "not a folder");
  ErrorToFile(QStringLiteral("lost"));
  EXPECT_FALSE(QFile::exists(ErrorLog::fileNameFor(QDate::currentDate())));
}
