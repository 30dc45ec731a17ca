#pragma once

// The user database window's three dialogs: the add dialog, the import choice and the conflict
// shown when a slot changed on the device. Each is a fixed tool window, modal and centred on its
// parent; its buttons are plain methods, so a test presses them without a modal loop.

#include <QDialog>
#include <QStringList>

#include <memory>

#include "records/udatabase_management.h"

namespace Ui {
class RequestDBentryInfo;
class DatabaseLoadFromFile;
class database_crc_msg;
}  // namespace Ui
class QLabel;

class RequestDBentryInfo final : public QDialog {
  Q_OBJECT

 public:
  explicit RequestDBentryInfo(const QStringList& telnumList, QWidget* parent = nullptr);
  ~RequestDBentryInfo() override;

  void button1_Click();  // "Continue": the entry is checked, and the dialog closes when it is sound
  void button2_Click();  // "Cancel"
  void setEntry(const QString& userName, const QString& telNumber);
  QString shownNumber() const;

  int action = 0;  // 1 continue, 0 cancelled
  QString TelNumber, UserName;

 private:
  void refuse(int textIndex, bool error);

  std::unique_ptr<Ui::RequestDBentryInfo> ui_;
  QStringList telnumList_;
};

class DatabaseLoadFromFile final : public QDialog {
  Q_OBJECT

 public:
  DatabaseLoadFromFile(const QString& recFromFile_str, const QString& recInCt_str, QWidget* parent = nullptr);
  ~DatabaseLoadFromFile() override;

  void button1_Click();  // "Overwrite Database"
  void button2_Click();  // "Add As New Records"
  QStringList shownLines() const;

  int Answer = 0;  // 1 overwrite, 2 add as new, 0 closed

 private:
  std::unique_ptr<Ui::DatabaseLoadFromFile> ui_;
};

class database_crc_msg final : public QDialog {
  Q_OBJECT

 public:
  explicit database_crc_msg(const UserRecordConflict& conflict, QWidget* parent = nullptr);
  ~database_crc_msg() override;

  void button1_Click();
  void button2_Click();
  // The prompt, the lines of the device's column and of the tool's, and the two buttons' texts.
  QString prompt() const;
  QStringList deviceLines() const;
  QStringList toolLines() const;
  QStringList buttonTexts() const;

  int answer = 2;  // closing the window keeps the device's record

 private:
  void fill(const UserRecordConflict& conflict);
  // The seven lines of each column, in the order they are shown.
  QList<QLabel*> deviceLabels() const;
  QList<QLabel*> toolLabels() const;

  std::unique_ptr<Ui::database_crc_msg> ui_;
};

// The dialogs as the user database window asks for them, each shown modally over `parent`.
class DatabaseDialogWindows final : public UDatabaseDialogs {
 public:
  explicit DatabaseDialogWindows(QWidget* parent) : parent_(parent) {}
  NewEntry RequestDBentryInfo(const QStringList& telnumList) override;
  int DatabaseLoadFromFile(const QString& recFromFile, const QString& recInCt) override;
  int ask(const UserRecordConflict& conflict) override;
  QString bothText() const override;

 private:
  QWidget* parent_;
};
