/*
 * Drives the password and clock dialog without a user: the tests fill its public fields, show it,
 * then call its click handlers directly. A password dialog reports through one SendPass signal
 * carrying two texts, which are both empty when it closes unconfirmed. Clock mode checks its boxes
 * first and stays open while one is empty. The last test goes through Form4PasswordPrompt, which
 * builds the dialog from a request and disposes of it after the answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "support/recording_prompts.h"
#include "ui/shell/form4.h"

namespace {
// Keeps every answer in order instead of the latest one, so that comparing with a one-element list
// also catches a signal sent twice.
struct Answers {
  QStringList firsts, seconds;
  void operator()(const QString& a, const QString& b) {
    firsts << a;
    seconds << b;
  }
};

// The caller owns the returned form. With one password the attempts text stays empty, which the
// tests expect to see as a hidden label.
Form4* passwordForm(bool twoPasswords) {
  auto* form = new Form4;
  form->LangoPav = QStringLiteral("Security Request");
  form->InfoMsg = QStringLiteral("Please provide:   Installer code");
  form->InfoMsg2 = QStringLiteral("Please provide:   Master code");
  form->Pass_Value = QStringLiteral("851700");
  form->Pass_Value2 = QStringLiteral("963800");
  form->ShowPass2 = twoPasswords;
  form->LeftTryCount2 = twoPasswords ? QStringLiteral("Remaining Attempts: 3") : QString();
  form->Button1_Str = QStringLiteral("Continue");
  form->Button2_Str = QStringLiteral("Close");
  return form;
}
}  // namespace

// Besides the texts, this fixes the layout in pixels: with a second box the form is 185 high, and
// the confirm button is placed from the right and bottom edges, so a change of form size has to
// move it too.
TEST(Form4Test, TwoPasswordPromptShowsItsPrefillsMaskedAndAnswersOnce) {
  std::unique_ptr<Form4> form(passwordForm(true));
  Answers answers;
  QObject::connect(form.get(), &Form4::SendPass, [&](const QString& a, const QString& b) {
    answers(a, b);
  });
  form->show();
  auto* first = form->findChild<QLineEdit*>(QStringLiteral("textBox1"));
  auto* second = form->findChild<QLineEdit*>(QStringLiteral("textBox2"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(form->windowTitle(), "Security Request");
  EXPECT_EQ(first->text(), "851700");
  EXPECT_EQ(second->text(), "963800");
  EXPECT_EQ(first->echoMode(), QLineEdit::Password);
  EXPECT_EQ(second->echoMode(), QLineEdit::Password);
  EXPECT_EQ(first->maxLength(), 6);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("label3"))->text(), "Remaining Attempts: 3");
  EXPECT_EQ(form->height(), 185);
  EXPECT_EQ(first->y(), 40);
  EXPECT_EQ(second->y(), 67);
  EXPECT_EQ(first->x(), second->x());
  auto* confirm = form->findChild<QPushButton*>(QStringLiteral("button1"));
  EXPECT_EQ(confirm->pos(), QPoint(form->width() - 95, form->height() - 50));
  EXPECT_EQ(confirm->text(), "Continue");

  first->setText(QStringLiteral("1234"));
  second->setText(QStringLiteral("5678"));
  form->button1_Click();
  // Closing after a confirmation must not report again; a second signal would add an empty entry
  // to both lists.
  form->close();
  EXPECT_TRUE(form->ContinueOrClose);
  EXPECT_EQ(answers.firsts, QStringList{"1234"});
  EXPECT_EQ(answers.seconds, QStringList{"5678"});
  EXPECT_EQ(form->EnteredPass2, "5678");
}

// The login takes two empty texts as a cancelled prompt, so the button and the Escape key have to
// give the same result. The one-password form is also lower, 165 instead of 185.
TEST(Form4Test, ClosingUnconfirmedAnswersWithTwoEmptyTexts) {
  for (bool byEscape : {false, true}) {
    std::unique_ptr<Form4> form(passwordForm(false));
    Answers answers;
    QObject::connect(form.get(), &Form4::SendPass, [&](const QString& a, const QString& b) {
      answers(a, b);
    });
    form->show();
    EXPECT_FALSE(form->findChild<QLineEdit*>(QStringLiteral("textBox2"))->isVisible());
    EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("label3"))->isVisible());
    EXPECT_EQ(form->height(), 165);
    // QDialog turns the Escape key into a call of reject(), which does not pass through the
    // button's handler.
    if (byEscape) form->reject();
    else form->button2_Click();
    EXPECT_FALSE(form->ContinueOrClose);
    EXPECT_EQ(answers.firsts, QStringList{""});
    EXPECT_EQ(answers.seconds, QStringList{""});
  }
}

// The same click is tried twice: with the minute box empty it leaves the form open and shows a
// message, and with 07 filled in it closes and hands over the text, leading zero included.
TEST(Form4Test, ClockPromptRefusesToCloseWhileABoxIsEmpty) {
  RecordingPrompts prompts;
  Form4 form;
  form.RodomasPranesimas = Form4::ClockMode;
  form.InfoMsg = QStringLiteral("The device clock is not set.");
  form.InfoMsgNext = QStringLiteral("Set it now:");
  form.show();
  auto* minute = form.findChild<QLineEdit*>(QStringLiteral("textBoxMinute"));
  EXPECT_EQ(minute->text().size(), 2);
  minute->clear();
  form.button1_Click();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(prompts.texts.last(), "Corrupted date and time settings.");
  minute->setText(QStringLiteral("07"));
  form.button1_Click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.ContinueOrClose);
  EXPECT_EQ(form.TimeMinute, "07");
}

TEST(Form4Test, ModelessPromptAnswersTheLoginAndGoesAway) {
  Form4PasswordPrompt prompt(nullptr);
  PasswordRequest request;
  request.caption = QStringLiteral("Please provide:   SMS password");
  request.prefill = QStringLiteral("9638");
  Answers answers;
  prompt.askPassword(request, [&](const QString& a, const QString& b) { answers(a, b); });
  Form4* shown = nullptr;
  // The prompt does not hand out its dialog, so it is looked up among the application's windows.
  // The visibility test passes over hidden forms.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<Form4*>(widget); form && form->isVisible()) shown = form;
  ASSERT_TRUE(shown);
  // A QPointer turns null when its object is destroyed, which makes the deletion below observable
  // without touching freed memory.
  QPointer<Form4> guard(shown);
  shown->button1_Click();
  EXPECT_EQ(answers.firsts, QStringList{"9638"});
  // No event loop runs in this test, so the deferred deletion has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}
