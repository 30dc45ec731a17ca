/*
 * Runs the three modal dialogs of the user database and hands their results back as plain values.
 * Each constructor fills the texts and connects the buttons; a button method stores its result in
 * a public field and then closes the dialog. The DatabaseDialogWindows methods at the end build a
 * dialog on the stack, run exec() and read that field, so its initial value is what closing the
 * window returns.
 */
#include "records_ui/database_dialogs.h"

#include <QLabel>
#include <QPushButton>

#include <exception>

#include "core/error_log.h"
#include "core/prompts.h"
#include "texts/texts.h"
#include "ui_database_crc_msg.h"
#include "ui_database_load_from_file.h"
#include "ui_request_db_entry_info.h"

namespace {

constexpr int kShortestNumber = 4;

void makeToolWindow(QDialog& dialog) {
  // This replaces the whole set of window flags and would hide a window already on screen, so it
  // belongs in the constructors, before exec().
  dialog.setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
  dialog.setModal(true);
}

QString withColon(int textIndex) { return Texts::database(textIndex) + QLatin1Char(':'); }

// Compares with the ASCII digits, so digits of other scripts, which QChar::isDigit would accept,
// are turned down.
bool allDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QStringList labelTexts(const QList<QLabel*>& labels) {
  QStringList texts;
  for (const QLabel* label : labels) texts << label->text();
  return texts;
}

}  // namespace

// ---- the add dialog

RequestDBentryInfo::RequestDBentryInfo(const QStringList& telnumList, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::RequestDBentryInfo>()), telnumList_(telnumList) {
  ui_->setupUi(this);
  makeToolWindow(*this);
  setWindowTitle(Texts::database(15));
  ui_->label1->setText(withColon(16));
  ui_->label2->setText(withColon(19));
  ui_->label3->setText(withColon(20));
  ui_->button1->setText(Texts::database(18));
  ui_->button2->setText(Texts::database(17));
  connect(ui_->button1, &QPushButton::clicked, this, &RequestDBentryInfo::button1_Click);
  connect(ui_->button2, &QPushButton::clicked, this, &RequestDBentryInfo::button2_Click);
}

RequestDBentryInfo::~RequestDBentryInfo() = default;

// Nothing is checked here; the texts go through the same tests as typed ones when button1_Click
// runs.
void RequestDBentryInfo::setEntry(const QString& userName, const QString& telNumber) {
  ui_->textBox1->setText(userName);
  ui_->textBox2->setText(telNumber);
}

QString RequestDBentryInfo::shownNumber() const { return ui_->textBox2->text(); }

// Only shows the message. The dialog stays open because the caller returns without accept(), so
// the user can correct the entry.
void RequestDBentryInfo::refuse(int textIndex, bool error) {
  prompts().showMessage(Texts::database(textIndex), error ? QStringLiteral("Error") : QStringLiteral("Warning"),
                        error ? Prompts::Icon::Error : Prompts::Icon::Warning);
}

// The checks run in order: empty, form and length, then duplicate. TelNumber and action are set
// only after all of them pass, whereas UserName is taken at once and may hold text from a refused
// attempt, so action decides whether the fields count.
void RequestDBentryInfo::button1_Click() {
  UserName = ui_->textBox1->text();
  if (ui_->textBox2->text().isEmpty()) {
    refuse(33, false);
    return;
  }
  QString number = ui_->textBox2->text();
  // Every plus is removed, not just a leading one, and the result is put back in the box so the
  // user sees the number being judged: "+1234" becomes "1234" and passes with its four digits.
  number.remove(u'+');
  ui_->textBox2->setText(number);
  // Digits only: a sign or a blank would go into the device's record as it stands.
  if (!allDigits(number) || number.size() < kShortestNumber) {
    refuse(31, true);
    return;
  }
  // Runs after the plus is gone, so "+1234" is caught as a duplicate of a listed "1234".
  if (telnumList_.contains(number)) {
    refuse(32, true);
    // With the box emptied, pressing the button again without typing gives the empty-number
    // warning.
    ui_->textBox2->clear();
    return;
  }
  TelNumber = number;
  action = 1;
  accept();
}

void RequestDBentryInfo::button2_Click() {
  action = 0;
  reject();
}

// ---- the import choice

DatabaseLoadFromFile::DatabaseLoadFromFile(const QString& recFromFile_str, const QString& recInCt_str, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DatabaseLoadFromFile>()) {
  ui_->setupUi(this);
  makeToolWindow(*this);
  setWindowTitle(Texts::database(15));
  ui_->label1->setText(Texts::loadingDatabaseRecords_str());
  ui_->label2->setText(recFromFile_str);
  ui_->label3->setText(recInCt_str);
  ui_->button1->setText(Texts::database(21));
  ui_->button2->setText(Texts::database(22));
  connect(ui_->button1, &QPushButton::clicked, this, &DatabaseLoadFromFile::button1_Click);
  connect(ui_->button2, &QPushButton::clicked, this, &DatabaseLoadFromFile::button2_Click);
}

DatabaseLoadFromFile::~DatabaseLoadFromFile() = default;

void DatabaseLoadFromFile::button1_Click() {
  // Stored before accept(), since the caller reads Answer once exec() has returned and does not
  // look at the dialog's result code.
  Answer = UDatabaseDialogs::Overwrite;
  accept();
}

void DatabaseLoadFromFile::button2_Click() {
  Answer = UDatabaseDialogs::AddAsNew;
  accept();
}

QStringList DatabaseLoadFromFile::shownLines() const { return labelTexts({ui_->label1, ui_->label2, ui_->label3}); }

// ---- the conflict

database_crc_msg::database_crc_msg(const UserRecordConflict& conflict, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::database_crc_msg>()) {
  ui_->setupUi(this);
  makeToolWindow(*this);
  setWindowTitle(Texts::database(15));
  // A failure while filling is logged and the dialog still opens, perhaps with some labels
  // unfilled. The buttons are set up after the catch, so the user can still answer.
  try {
    fill(conflict);
  } catch (const std::exception& error) {
    ErrorToFile(QStringLiteral("database_crc_msg_Load: %1").arg(QString::fromLocal8Bit(error.what())));
  }
  // The conflict supplies the button texts, so what answers 1 and 2 mean to the user depends on
  // the caller that built it.
  ui_->button1->setText(Texts::database(conflict.firstButtonText));
  ui_->button2->setText(Texts::database(conflict.secondButtonText));
  connect(ui_->button1, &QPushButton::clicked, this, &database_crc_msg::button1_Click);
  connect(ui_->button2, &QPushButton::clicked, this, &database_crc_msg::button2_Click);
}

database_crc_msg::~database_crc_msg() = default;

void database_crc_msg::fill(const UserRecordConflict& conflict) {
  // Slots are counted from 0 inside and from 1 on screen: slotIndex 0 replaces "XX" with 1.
  ui_->label1->setText(Texts::database(30).replace(QLatin1String("XX"), QString::number(conflict.slotIndex + 1)) +
                       QLatin1Char(':'));
  ui_->deviceGroup->setTitle(Texts::deviceDatabaseRecord_str());
  ui_->toolGroup->setTitle(Texts::toolDatabaseRecord_str());
  auto line = [](int label, const QString& value) { return Texts::database(label) + QStringLiteral(": ") + value; };
  auto column = [&](const UserRecordTexts& texts, const QList<QLabel*>& labels) {
    // The order here must match deviceLabels() and toolLabels(), as texts and labels are paired by
    // position only. The loop runs over the labels, so a label added there needs a line here, or
    // the index passes the end of this array.
    const QString lines[] = {line(19, texts.name),        line(20, texts.number),
                             line(28, texts.schedulers),  line(29, texts.validUntil),
                             line(26, texts.ringCounter), line(27, texts.ringCounterStatus),
                             line(25, texts.output)};
    for (int i = 0; i < labels.size(); ++i) labels[i]->setText(lines[i]);
  };
  column(conflict.deviceRecord, deviceLabels());
  column(conflict.toolRecord, toolLabels());
}

void database_crc_msg::button1_Click() {
  answer = 1;
  accept();
}

void database_crc_msg::button2_Click() {
  // The same value as the initial one, so the second button and closing the window give the caller
  // the same answer.
  answer = 2;
  accept();
}

QString database_crc_msg::prompt() const { return ui_->label1->text(); }
QStringList database_crc_msg::deviceLines() const { return labelTexts(deviceLabels()); }
QStringList database_crc_msg::toolLines() const { return labelTexts(toolLabels()); }

// Serves both fill() and deviceLines(), so the lines read back come in the order they were
// written.
QList<QLabel*> database_crc_msg::deviceLabels() const {
  return {ui_->device_username_label, ui_->device_telnumber_label,   ui_->device_Shedulers_label,
          ui_->device_Valid_label,    ui_->device_RingCounter_label, ui_->device_RingStatus_label,
          ui_->device_Relay_label};
}
// Has to keep the same field order as deviceLabels(), because one lambda fills both columns.
QList<QLabel*> database_crc_msg::toolLabels() const {
  return {ui_->pending_username_label, ui_->pending_telnumber_label,   ui_->pending_Shedulers_label,
          ui_->pending_Valid_label,    ui_->pending_RingCounter_label, ui_->pending_RingStatus_label,
          ui_->pending_Relay_label};
}
QStringList database_crc_msg::buttonTexts() const { return {ui_->button1->text(), ui_->button2->text()}; }

// ---- the dialogs as the window asks for them

UDatabaseDialogs::NewEntry DatabaseDialogWindows::RequestDBentryInfo(const QStringList& telnumList) {
  ::RequestDBentryInfo dialog(telnumList, parent_);
  dialog.exec();
  // The values are matched by position: accepted, number, name. A cancelled dialog gives false
  // first, and the other two are then not to be used.
  return {dialog.action == 1, dialog.TelNumber, dialog.UserName};
}

int DatabaseDialogWindows::DatabaseLoadFromFile(const QString& recFromFile, const QString& recInCt) {
  ::DatabaseLoadFromFile dialog(recFromFile, recInCt, parent_);
  dialog.exec();
  return dialog.Answer;
}

int DatabaseDialogWindows::ask(const UserRecordConflict& conflict) {
  database_crc_msg dialog(conflict, parent_);
  dialog.exec();
  return dialog.answer;
}

QString DatabaseDialogWindows::bothText() const { return Texts::both_str(); }
