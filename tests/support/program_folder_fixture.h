#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary program folder for each test, holding the data files start-up needs unless
// the test says otherwise.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString path(const QString& relative) const;
  void writeFile(const QString& relative, const QByteArray& content) const;
  QByteArray readFile(const QString& relative) const;
  // The shipped default data files, copied from the built program's folder.
  void installDefaultResources() const;

  QTemporaryDir folder_;
};
