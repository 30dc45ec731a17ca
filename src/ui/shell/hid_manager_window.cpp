/*
 * Shows a running log of messages and lets the user filter, clear and save it. ShowMessage() only
 * queues an entry under mutex_; timer1_Tick(), every 100 ms, takes the whole queue and gives each
 * entry to Print(), which applies the switches and hands the text to appendLine(). LogEntrie()
 * adds the time and uses the same queue, while the log on/off buttons write to the view directly.
 * ShowMessage() touches no widget; the functions that do belong on the UI thread.
 */
#include "ui/shell/hid_manager_window.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/prompts.h"

namespace {
constexpr char kClear[] = "clear";
// The prefix entryFor() puts on an advanced entry; Print() tests for it and cuts it off before
// display, so both must use the same mark.
constexpr char kAdvancedMark[] = "[A]";
constexpr int kTickMs = 100;

QString clockText(const QTime& at) { return at.toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

HidManagerWindow::HidManagerWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("HidManagerWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(560, 420);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(this);
  title->setObjectName(QStringLiteral("headerLabel"));
  title->setStyleSheet(QStringLiteral("font-weight: bold;"));
  header->addWidget(title, 1);
  const auto makeButton = [this, header](const char* name, void (HidManagerWindow::*click)()) {
    auto* made = new QToolButton(this);
    made->setObjectName(QString::fromLatin1(name));
    header->addWidget(made);
    connect(made, &QToolButton::clicked, this, click);
    return made;
  };
  // Each toggle's two buttons share one place: only one of them shows.
  button4_ = makeButton("button4", &HidManagerWindow::button4_Click);
  button10_ = makeButton("button10", &HidManagerWindow::button10_Click);
  button9_ = makeButton("button9", &HidManagerWindow::button9_Click);
  button2_ = makeButton("button2", &HidManagerWindow::button2_Click);
  button5_ = makeButton("button5", &HidManagerWindow::button5_Click);
  button6_ = makeButton("button6", &HidManagerWindow::button6_Click);
  button10_->hide();
  button2_->hide();
  layout->addLayout(header);
  richTextBox1_ = new QTextEdit(this);
  richTextBox1_->setReadOnly(true);
  layout->addWidget(richTextBox1_, 1);
  // Needs the header label and all six buttons to exist, as setTexts() uses them without a null
  // check.
  setTexts();
  timer1_.setInterval(kTickMs);
  timer1_.callOnTimeout(this, &HidManagerWindow::timer1_Tick);
  timer1_.start();
}

// At 08:05:09 the text "Ready" becomes "08:05:09 Ready", or "[A] >> 08:05:09 Ready" when advanced.
QString HidManagerWindow::entryFor(const QString& text, bool advanced, const QTime& at) {
  const QString simple = clockText(at) + QLatin1Char(' ') + text;
  return advanced ? QLatin1String(kAdvancedMark) + QStringLiteral(" >> ") + simple : simple;
}

// One file a day; month and day are padded to two digits, so month 3 and day 7 give a name ending
// in "03.07.txt" and the names of a year sort in day order.
QString HidManagerWindow::logFileFor(const QDate& day) {
  return ProgramFolder::writable(QStringLiteral("Log Files/Log")) +
         QStringLiteral("/USB_Log_%1.%2.%3.txt")
             .arg(day.year())
             .arg(day.month(), 2, 10, QLatin1Char('0'))
             .arg(day.day(), 2, 10, QLatin1Char('0'));
}

void HidManagerWindow::ShowMessage(const QString& text) {
  QMutexLocker lock(&mutex_);
  messages_ << text;
}

void HidManagerWindow::ShowManagerWindow() {
  if (isMinimized()) showNormal();
  raise();
}

void HidManagerWindow::LogEntrie(const QString& text) {
  // The clear acts at once and not through the queue, so entries still waiting appear after it,
  // followed by the "Log Cleared" line.
  if (text == QLatin1String(kClear)) {
    richTextBox1_->clear();
    ShowMessage(entryFor(word("Log Cleared"), false));
    return;
  }
  ShowMessage(entryFor(text, false));
}

void HidManagerWindow::timer1_Tick() {
  QStringList due;
  {
    // Swapping takes the whole queue in one short lock; printing then runs unlocked, so senders do
    // not wait for the view and new entries go to the next tick.
    QMutexLocker lock(&mutex_);
    due.swap(messages_);
  }
  if (due.isEmpty()) return;
  richTextBox1_->setUpdatesEnabled(false);
  for (const QString& entry : due) {
    // A failing entry is logged and skipped, so the rest still print and drawing is switched on
    // again.
    try {
      Print(entry);
    } catch (const std::exception& error) {
      ErrorToFile(error, "HidManagerWindow::Print");
    }
  }
  richTextBox1_->verticalScrollBar()->setValue(richTextBox1_->verticalScrollBar()->maximum());
  richTextBox1_->setUpdatesEnabled(true);
}

void HidManagerWindow::Print(const QString& entry) {
  if (entry == QLatin1String(kClear)) {
    richTextBox1_->clear();
    return;
  }
  // Checked before the switches, so even an entry that is then filtered out can trigger the save.
  if (richTextBox1_->document()->blockCount() > kMaxLines) {
    // The view goes to the day's file; a file that cannot be written is let go without a word.
    QDir().mkpath(ProgramFolder::writable(QStringLiteral("Log Files/Log")));
    QFile file(logFileFor(QDate::currentDate()));
    if (file.open(QIODevice::Append))
      file.write((clockText(QTime::currentTime()) + QStringLiteral("->   ") + richTextBox1_->toPlainText() +
                  QStringLiteral("\r\n"))
                     .toUtf8());
    richTextBox1_->setPlainText(QStringLiteral("Saving to file..."));
    richTextBox1_->moveCursor(QTextCursor::End);
    richTextBox1_->insertPlainText(word("Log Cleared") +
                                   QStringLiteral("...\n"));
  }
  const bool advanced = entry.startsWith(QLatin1String(kAdvancedMark));
  // The switches count at printing, not at logging: an entry still queued when its switch is
  // turned off is dropped. An advanced entry needs both switches on.
  if ((advanced && !AdvancedLogEnabled) || !AddLogEnabled) return;
  appendLine(advanced ? entry.mid(int(qstrlen(kAdvancedMark))) : entry);
}

void HidManagerWindow::appendLine(const QString& text) {
  // One line a message: the device's own line end is not a second one.
  QString line = text;
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // Line ends inside the text become spaces, one for each character: "a\r\nb" shows as "a", two
  // spaces and "b".
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Text goes in at the cursor, which a click or selection in the view may have moved.
  richTextBox1_->moveCursor(QTextCursor::End);
  richTextBox1_->insertPlainText(line + QLatin1Char('\n'));
}

QToolButton* HidManagerWindow::button(const char* name) const {
  return findChild<QToolButton*>(QString::fromLatin1(name));
}

void HidManagerWindow::button4_Click() {
  button4_->hide();
  button10_->show();
  AdvancedLogEnabled = true;
  LogEntrie(word("Advanced Log Enabled."));
}

void HidManagerWindow::button10_Click() {
  button10_->hide();
  button4_->show();
  AdvancedLogEnabled = false;
  // Sent as a simple entry, so the flag just cleared does not hide it.
  LogEntrie(word("Advanced Log Disabled."));
}

void HidManagerWindow::button9_Click() {
  button9_->hide();
  button2_->show();
  // Written straight to the view: a queued entry would meet AddLogEnabled false at the next tick
  // and be dropped.
  appendLine(entryFor(word("Log Disabled"), false));
  AddLogEnabled = false;
  // AdvancedLogEnabled keeps its value, so the advanced setting is unchanged when the log is
  // switched on again.
  button10_->setEnabled(false);
  button4_->setEnabled(false);
}

void HidManagerWindow::button2_Click() {
  button2_->hide();
  button9_->show();
  AddLogEnabled = true;
  appendLine(entryFor(word("Log Enabled"), false));
  button10_->setEnabled(true);
  button4_->setEnabled(true);
}

void HidManagerWindow::button5_Click() {
  const QString path = chooseSaveFile
                           ? chooseSaveFile()
                           : QFileDialog::getSaveFileName(this, button5_->toolTip(), QString(),
                                                          QStringLiteral("Text Files (*.txt)"));
  if (path.isEmpty()) return;
  // Written whole beside the chosen file and renamed over it, or not at all.
  QSaveFile file(path);
  const QByteArray text = richTextBox1_->toPlainText().toUtf8();
  // Unbuffered lets write() itself report a failed write. Without a successful commit() QSaveFile
  // leaves the chosen file as it was.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(text) == text.size() &&
      file.commit()) {
    LogEntrie(word("Log saved to file."));
    return;
  }
  const QString failure = word("Log could not be saved to file.") + QLatin1Char(' ') + file.errorString();
  LogEntrie(failure);
  prompts().showMessage(failure, word("Error"), Prompts::Icon::Error);
}

void HidManagerWindow::button6_Click() { LogEntrie(QLatin1String(kClear)); }

void HidManagerWindow::RenewWindowText(const QHash<QString, QString>& words) {
  // Lines already in the view keep their old language.
  words_ = words;
  setTexts();
}

// Has each text this window passes to word(), spelled identically down to the period, as the
// lookup needs an exact match.
QStringList HidManagerWindow::translatedWords() {
  return {QStringLiteral("Admin Panel"),          QStringLiteral("USB Connection Management"),
          QStringLiteral("Advanced Log"),         QStringLiteral("Simplified Log"),
          QStringLiteral("Log Enabled"),          QStringLiteral("Log Disabled"),
          QStringLiteral("Log Cleared"),          QStringLiteral("Log saved to file."),
          QStringLiteral("Advanced Log Disabled."), QStringLiteral("Advanced Log Enabled."),
          QStringLiteral("Clear Log"),            QStringLiteral("Save Log As..."),
          QStringLiteral("Log could not be saved to file."), QStringLiteral("Error")};
}

QString HidManagerWindow::word(const char* english) const {
  const QString text = QString::fromLatin1(english);
  return words_.value(text, text);
}

void HidManagerWindow::setTexts() {
  setWindowTitle(word("Admin Panel"));
  findChild<QLabel*>(QStringLiteral("headerLabel"))->setText(word("USB Connection Management"));
  // A toggle names the present state, not what a click does: button9_ reads "Log Enabled" and its
  // click disables the log.
  const std::pair<QToolButton*, const char*> tips[] = {
      {button4_, "Simplified Log"}, {button10_, "Advanced Log"}, {button9_, "Log Enabled"},
      {button2_, "Log Disabled"},   {button5_, "Save Log As..."}, {button6_, "Clear Log"}};
  for (const auto& [shown, english] : tips) {
    shown->setToolTip(word(english));
    shown->setText(word(english));
  }
}
