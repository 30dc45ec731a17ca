#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "link/login.h"

namespace Ui {
class Form4;
}

// The prompt window: the device password (mode 1) and the device clock that is not set (mode 2).
// The caller sets the public fields, shows it, and reads the results after it closed; in mode 1
// the answer also comes as SendPass, with two empty texts when the window closes unconfirmed.
class Form4 : public QDialog {
  Q_OBJECT

 public:
  enum Mode { PasswordMode = 1, ClockMode = 2 };

  explicit Form4(QWidget* parent = nullptr);
  ~Form4() override;

  int RodomasPranesimas = PasswordMode;
  QString LangoPav, InfoMsg, InfoMsg2, InfoMsgNext;
  QString Pass_Value, Pass_Value2;
  bool ShowPass2 = false;
  QString LeftTryCount2;
  QString IconPlace;
  QString Button1_Str, Button2_Str;

  bool ContinueOrClose = false;
  QString EnteredPass, EnteredPass2;
  QString TimeYear, TimeMonth, TimeDay, TimeHour, TimeMinute;

  // Lays the window out for its mode from the fields; runs when the window is first shown.
  void Form4_Load();
  void button1_Click();  // confirm
  void button2_Click();  // close

 signals:
  void SendPass(const QString& firstPass, const QString& secondPass);

 protected:
  void showEvent(QShowEvent* event) override;
  // Every way the window closes (confirm, close button, Esc, the title bar) ends here.
  void done(int result) override;

 private:
  void layOutPassword();
  void layOutClock();
  void placeButtons(int width, int height);
  void answer(const QString& first, const QString& second);

  std::unique_ptr<Ui::Form4> ui_;
  bool loaded_ = false;
  bool answered_ = false;
};

// The login's password prompt over Form4.
class Form4PasswordPrompt final : public PasswordPrompt {
 public:
  explicit Form4PasswordPrompt(QWidget* owner) : owner_(owner) {}
  void askPassword(const PasswordRequest& request, Answer answer) override;

 private:
  QWidget* owner_;
};
