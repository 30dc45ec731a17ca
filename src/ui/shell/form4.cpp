/*
 * Shows one prompt window in two layouts and reports what was entered. The caller fills the public
 * fields before the first show, because showEvent() runs Form4_Load() once and that reads them.
 * Confirming stores the results and sets ContinueOrClose, then accept() leads to done(); the other
 * ways of closing reach done() with the flag still false. In password mode done() then sends two
 * empty texts, and answered_ limits the window to one SendPass. Form4PasswordPrompt fills the
 * fields from a login request and forwards that signal.
 */
#include "ui/shell/form4.h"

#include <QDateTime>
#include <QPixmap>
#include <QShowEvent>

#include <algorithm>
#include <exception>

#include "core/error_log.h"
#include "core/prompts.h"
#include "ui_form4.h"

namespace {
constexpr int kPasswordTop = 40;
constexpr int kSecondPasswordTop = 67;
// Both captions sit 3 pixels below the top of their box: 67 + 3 here, kPasswordTop + 3 for the
// first.
constexpr int kSecondCaptionTop = 70;
constexpr int kClockTop = 16;
constexpr int kGap = 4;
}  // namespace

Form4::Form4(QWidget* parent) : QDialog(parent), ui_(new Ui::Form4) {
  ui_->setupUi(this);
  setWindowFlag(Qt::Tool);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  connect(ui_->button1, &QPushButton::clicked, this, &Form4::button1_Click);
  connect(ui_->button2, &QPushButton::clicked, this, &Form4::button2_Click);
}

Form4::~Form4() = default;

void Form4::showEvent(QShowEvent* event) {
  // A later show must not lay the window out again, as that would overwrite what the user has
  // typed.
  if (!loaded_) Form4_Load();
  QDialog::showEvent(event);
}

void Form4::Form4_Load() {
  loaded_ = true;
  ContinueOrClose = false;
  try {
    setWindowTitle(LangoPav);
    ui_->panel1->hide();
    ui_->panel2->hide();
    ui_->button1->setText(Button1_Str);
    ui_->button2->setText(Button2_Str);
    ui_->button1->setDefault(true);
    ui_->button1->setAutoDefault(true);
    const QPixmap picture(IconPlace);
    ui_->pictureBox1->setPixmap(picture);
    ui_->pictureBox2->setPixmap(picture);
    if (RodomasPranesimas == ClockMode) layOutClock();
    else layOutPassword();
  } catch (const std::exception& error) {
    ErrorToFile(error, "Form4_Load");
  }
}

void Form4::layOutPassword() {
  Ui::Form4& ui = *ui_;
  ui.label1->setText(InfoMsg);
  ui.label1->adjustSize();
  ui.textBox1->setText(Pass_Value);
  // The width fits the text only after adjustSize(). A caption at x 10 and 100 wide puts the box
  // at 10 + 100 + 4 = 114.
  const int boxLeft = ui.label1->x() + ui.label1->width() + kGap;
  ui.textBox1->move(boxLeft, kPasswordTop);
  ui.label1->move(ui.label1->x(), kPasswordTop + 3);
  const int width = boxLeft + ui.textBox1->width() + 20;
  // Window height less panel height is 55 in both cases; with the buttons at height - 50 they
  // begin 5 pixels below the panel (165 - 50 = 115 against 110).
  const int height = ShowPass2 ? 185 : 165;
  const int panelHeight = ShowPass2 ? 130 : 110;
  ui.textBox2->setVisible(ShowPass2);
  ui.label2->setVisible(ShowPass2);
  if (ShowPass2) {
    ui.textBox2->setText(Pass_Value2);
    ui.textBox2->move(boxLeft, kSecondPasswordTop);
    ui.label2->setText(InfoMsg2);
    ui.label2->adjustSize();
    // Right-aligned: the caption ends 4 pixels before the box, whatever its length.
    ui.label2->move(boxLeft - kGap - ui.label2->width(), kSecondCaptionTop);
  }
  ui.panel1->setGeometry(0, 0, width, panelHeight);
  ui.label3->setVisible(!LeftTryCount2.isEmpty());
  ui.label3->setText(LeftTryCount2);
  ui.label3->adjustSize();
  ui.label3->move(width - ui.label3->width() - 2, panelHeight - ui.label3->height() - 2);
  ui.panel1->show();
  placeButtons(width, height);
  ui.textBox1->setFocus();
}

void Form4::layOutClock() {
  Ui::Form4& ui = *ui_;
  ui.label4->setText(InfoMsg);
  ui.label4->adjustSize();
  ui.label5->setText(InfoMsgNext);
  ui.label5->adjustSize();
  const QDateTime now = QDateTime::currentDateTime();
  ui.textBoxYear->setText(QString::number(now.date().year()));
  ui.textBoxMonth->setText(QStringLiteral("%1").arg(now.date().month(), 2, 10, QLatin1Char('0')));
  ui.textBoxDay->setText(QStringLiteral("%1").arg(now.date().day(), 2, 10, QLatin1Char('0')));
  ui.textBoxHour->setText(QStringLiteral("%1").arg(now.time().hour(), 2, 10, QLatin1Char('0')));
  ui.textBoxMinute->setText(QStringLiteral("%1").arg(now.time().minute(), 2, 10, QLatin1Char('0')));
  // The wider of the two caption lines decides where the boxes start, so neither is covered.
  const int left = ui.label4->x() + std::max(ui.label4->width(), ui.label5->width()) + 15;
  ui.dateTimeBoxes->adjustSize();
  ui.dateTimeBoxes->move(left, kClockTop);
  const int width = left + ui.dateTimeBoxes->width() + 15;
  ui.panel2->setGeometry(0, 0, width, 110);
  ui.panel2->show();
  placeButtons(width, 165);
}

void Form4::placeButtons(int width, int height) {
  setFixedSize(width, height);
  ui_->button1->move(width - 95, height - 50);
  ui_->button2->move(width - 180, height - 50);
}

void Form4::button1_Click() {
  if (RodomasPranesimas == ClockMode) {
    const QString parts[] = {ui_->textBoxYear->text(), ui_->textBoxMonth->text(),
                             ui_->textBoxDay->text(), ui_->textBoxHour->text(),
                             ui_->textBoxMinute->text()};
    // One empty box stops the confirm before a result field is written, and the window stays open.
    for (const QString& part : parts)
      if (part.isEmpty()) {
        prompts().showMessage(QStringLiteral("Corrupted date and time settings."),
                              QStringLiteral("Error"), Prompts::Icon::Error);
        return;
      }
    TimeYear = parts[0];
    TimeMonth = parts[1];
    TimeDay = parts[2];
    TimeHour = parts[3];
    TimeMinute = parts[4];
  } else {
    EnteredPass = ui_->textBox1->text();
    EnteredPass2 = ShowPass2 ? ui_->textBox2->text() : QString();
    answer(EnteredPass, EnteredPass2);
  }
  // Has to be set before accept(), which runs done() and so ends the prompt.
  ContinueOrClose = true;
  accept();
}

void Form4::button2_Click() { close(); }

void Form4::done(int result) {
  if (RodomasPranesimas == PasswordMode && !ContinueOrClose) answer(QString(), QString());
  QDialog::done(result);
}

void Form4::answer(const QString& first, const QString& second) {
  // One answer a prompt: a close after the confirm does not cancel what was confirmed.
  if (answered_) return;
  // Set before the signal goes out, so a receiver that closes the window cannot cause a second
  // answer.
  answered_ = true;
  emit SendPass(first, second);
}

void Form4PasswordPrompt::askPassword(const PasswordRequest& request, Answer answer) {
  auto* form = new Form4(owner_);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->RodomasPranesimas = Form4::PasswordMode;
  form->LangoPav = request.title;
  form->InfoMsg = request.caption;
  form->InfoMsg2 = request.secondCaption;
  form->Pass_Value = request.prefill;
  form->Pass_Value2 = request.secondPrefill;
  form->ShowPass2 = request.showSecond;
  form->LeftTryCount2 = request.attemptsLine;
  form->IconPlace = request.picture;
  form->Button1_Str = request.confirmText;
  form->Button2_Str = request.closeText;
  // The callback is copied into the connection, since a modeless prompt answers after
  // askPassword() has returned.
  QObject::connect(form, &Form4::SendPass, form, [answer](const QString& a, const QString& b) {
    if (answer) answer(a, b);
  });
  if (request.modal) {
    // With WA_DeleteOnClose the form is already deleted when exec() returns, so it must not be
    // used after this.
    form->exec();
  } else {
    form->show();
  }
}
