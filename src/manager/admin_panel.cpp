/*
 * Shows the host's installation settings in a dialog and hands the edited values back through the
 * same host. The constructor loads the settings into plain fields and four tables; save() fetches
 * them again, lays the controls' values over them and returns the result without writing the file.
 * done() and closeEvent() both lead to finish(), which does its work once and asks for the file to
 * be written only after a save. fill() and readInto() have to agree on the column numbers and the
 * row order, because a row is tied to its setting by position alone.
 */
#include "manager/admin_panel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>

#include "core/prompts.h"
#include "ui_admin_panel.h"

namespace {

// For the cells that label a row. Only the editable flag is cleared, so the cell can still be
// selected.
QTableWidgetItem* fixedItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// The flags are set outright instead of adjusted, which leaves out editing and selecting: the user
// can toggle the box and nothing else.
QTableWidgetItem* checkItem(bool on) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  return item;
}

// The cell must have been set by fill() before, since item() gives null for a cell without an
// item. The same holds for text() below.
bool checked(const QTableWidget* table, int row, int column) {
  return table->item(row, column)->checkState() == Qt::Checked;
}

QString text(const QTableWidget* table, int row, int column) {
  return table->item(row, column)->text();
}

// Empties the table and gives it its new shape. The column count has to be set before the
// headings, because labels are applied only to columns that exist.
void prepare(QTableWidget* table, const QStringList& headings, int rows) {
  table->clear();
  table->setColumnCount(static_cast<int>(headings.size()));
  table->setHorizontalHeaderLabels(headings);
  table->setRowCount(rows);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
}

// One row for each pair of help table and language, all languages of a table standing together.
constexpr int kHelpRows = settings::kHelpTables * AdminPanel::kManagedLanguages;

}  // namespace

AdminPanel::AdminPanel(AdminPanelHost& host, QWidget* parent)
    : QDialog(parent), host_(host), ui_(std::make_unique<Ui::AdminPanel>()) {
  // Creates the widgets, so it has to come before fill() and the connections, which use them.
  ui_->setupUi(this);
  const settings::MovraSettings settings = host_.installationSettings();
  // Kept before any edit is possible: finish() puts this value back, whatever was saved in
  // between.
  updateAddressAtOpening_ = settings.remoteFTPaddress;
  fill(settings);
  connect(ui_->saveButton, &QPushButton::clicked, this, &AdminPanel::save);
  connect(ui_->closeButton, &QPushButton::clicked, this, &AdminPanel::close);
  host_.setAdminPanelOpened(1);
}

// Defined here because deleting the unique_ptr's Ui::AdminPanel needs the complete type, which the
// header only declares.
AdminPanel::~AdminPanel() = default;

QTableWidget* AdminPanel::languagesTable() const { return ui_->languagesTable; }
QTableWidget* AdminPanel::devicesTable() const { return ui_->devicesTable; }
QTableWidget* AdminPanel::wirelessTable() const { return ui_->wirelessTable; }
QTableWidget* AdminPanel::helpTable() const { return ui_->helpTable; }

void AdminPanel::fill(const settings::MovraSettings& settings) {
  // Entry 0 stands for true. readInto() tests for 0 as well, so another index, even -1 for no
  // selection, reads back as false.
  ui_->headerComboBox->setCurrentIndex(settings.DefaultHeader ? 0 : 1);
  ui_->remoteServerEdit->setText(settings.RemoteServerIpAddress);
  ui_->remoteOnCheckBox->setChecked(settings.RemoteOn);
  ui_->ftpAddressEdit->setText(settings.remoteFTPaddress);
  ui_->releaseDateEdit->setText(settings.MovraVersionRelease);
  ui_->helpOnCheckBox->setChecked(settings.HelpOn);
  ui_->helpVersionEdit->setText(settings.MovraHelpVersion);
  ui_->helpReleaseEdit->setText(settings.MovraHelpRelease);

  prepare(ui_->languagesTable, {QStringLiteral("No."), QStringLiteral("Offered"),
                                QStringLiteral("Name")}, AdminPanel::kManagedLanguages);
  for (int i = 0; i < AdminPanel::kManagedLanguages; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ui_->languagesTable->setItem(i, 0, fixedItem(QString::number(i)));
    ui_->languagesTable->setItem(i, 1, checkItem(settings.MainLang[at]));
    ui_->languagesTable->setItem(i, 2, new QTableWidgetItem(settings.MainLangStr[at]));
  }
  prepare(ui_->devicesTable, {QStringLiteral("Model"), QStringLiteral("Offered"),
                              QStringLiteral("Display name")}, settings::kModels);
  for (int i = 0; i < settings::kModels; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ui_->devicesTable->setItem(i, 0, fixedItem(host_.modelKey(i)));
    ui_->devicesTable->setItem(i, 1, checkItem(settings.Dev[at]));
    ui_->devicesTable->setItem(i, 2, new QTableWidgetItem(settings.ModelStr[at]));
  }
  prepare(ui_->wirelessTable, {QStringLiteral("Device"), QStringLiteral("Display name")},
          settings::kWirelessDevices);
  for (int i = 0; i < settings::kWirelessDevices; ++i) {
    ui_->wirelessTable->setItem(i, 0, fixedItem(host_.wirelessKey(i)));
    ui_->wirelessTable->setItem(
        i, 1, new QTableWidgetItem(settings.WirelessStr[static_cast<std::size_t>(i)]));
  }
  prepare(ui_->helpTable, {QStringLiteral("Help table"), QStringLiteral("Language"),
                           QStringLiteral("Offered"), QStringLiteral("File")}, kHelpRows);
  for (int row = 0; row < kHelpRows; ++row) {
    // Splits the row number into table and language. With eight languages, row 19 is table 2 (19 /
    // 8) and language 3 (19 % 8). readInto() uses the same division, so both must change together.
    const int table = row / AdminPanel::kManagedLanguages;
    const int language = row % AdminPanel::kManagedLanguages;
    const settings::HelpTable& help = settings.Help[static_cast<std::size_t>(table)];
    // Apart from the general table, a help table's number is passed on as a model number, so the
    // two numberings have to match.
    ui_->helpTable->setItem(row, 0, fixedItem(table == settings::HelpGeneral
                                                  ? QStringLiteral("General")
                                                  : host_.modelKey(table)));
    ui_->helpTable->setItem(row, 1, fixedItem(QString::number(language)));
    ui_->helpTable->setItem(row, 2, checkItem(help.on[static_cast<std::size_t>(language)]));
    ui_->helpTable->setItem(row, 3,
                            new QTableWidgetItem(help.path[static_cast<std::size_t>(language)]));
  }
}

// Overwrites only the fields the panel shows and leaves the others as the caller passed them.
// Texts are taken exactly as typed, empty ones included.
void AdminPanel::readInto(settings::MovraSettings& settings) const {
  settings.DefaultHeader = ui_->headerComboBox->currentIndex() == 0;
  settings.RemoteServerIpAddress = ui_->remoteServerEdit->text();
  settings.RemoteOn = ui_->remoteOnCheckBox->isChecked();
  settings.remoteFTPaddress = ui_->ftpAddressEdit->text();
  settings.MovraVersionRelease = ui_->releaseDateEdit->text();
  settings.HelpOn = ui_->helpOnCheckBox->isChecked();
  settings.MovraHelpVersion = ui_->helpVersionEdit->text();
  settings.MovraHelpRelease = ui_->helpReleaseEdit->text();
  for (int i = 0; i < AdminPanel::kManagedLanguages; ++i) {
    settings.MainLang[static_cast<std::size_t>(i)] = checked(ui_->languagesTable, i, 1);
    settings.MainLangStr[static_cast<std::size_t>(i)] = text(ui_->languagesTable, i, 2);
  }
  // Column 0 is skipped here and in the other tables: it only labels the row and cannot be edited.
  for (int i = 0; i < settings::kModels; ++i) {
    settings.Dev[static_cast<std::size_t>(i)] = checked(ui_->devicesTable, i, 1);
    settings.ModelStr[static_cast<std::size_t>(i)] = text(ui_->devicesTable, i, 2);
  }
  for (int i = 0; i < settings::kWirelessDevices; ++i)
    settings.WirelessStr[static_cast<std::size_t>(i)] = text(ui_->wirelessTable, i, 1);
  for (int row = 0; row < kHelpRows; ++row) {
    settings::HelpTable& help =
        settings.Help[static_cast<std::size_t>(row / AdminPanel::kManagedLanguages)];
    const auto language = static_cast<std::size_t>(row % AdminPanel::kManagedLanguages);
    help.on[language] = checked(ui_->helpTable, row, 2);
    help.path[language] = text(ui_->helpTable, row, 3);
  }
}

void AdminPanel::save() {
  // Starts from the host's present settings and not from a blank structure, so the fields without
  // a control here keep their values.
  settings::MovraSettings settings = host_.installationSettings();
  readInto(settings);
  host_.setInstallationSettings(settings);
  // Tells finish() to have the file written. It is never reset, so one save is enough, however
  // many edits follow it unsaved.
  saved_ = true;
  host_.ShowMovraSettings();
  prompts().showMessage(savedText(), QStringLiteral("Information"), Prompts::Icon::Information);
}

// Closing: the window no longer counts the tool as open; the update address goes back to what it
// was, so an address set here serves this session's checks only (unless the tool is closed with
// the manager still open); res.dat is written when something was saved; the texts load again.
void AdminPanel::finish() {
  // A close event gets here twice: closeEvent() calls this, then QDialog::closeEvent() rejects a
  // visible dialog, which arrives through done(). The flag keeps the second call from repeating
  // the steps.
  if (finished_) return;
  finished_ = true;
  host_.setAdminPanelOpened(0);
  // Fetched again so that everything saved meanwhile is kept and only the address changes.
  settings::MovraSettings settings = host_.installationSettings();
  settings.remoteFTPaddress = updateAddressAtOpening_;
  host_.setInstallationSettings(settings);
  // Comes after the address is put back, so the host already has the opening address when it is
  // asked to write. Without a save the file step is left out, but the address and the texts are
  // still handled.
  if (saved_) host_.SavingMovraSettingsToFile();
  host_.UpdateText();
}

// accept() and reject() both end here, so this also covers the Escape key, which sends no close
// event.
void AdminPanel::done(int result) {
  finish();
  QDialog::done(result);
}

// Reached through the Close button, which is connected to close(), and through the window's own
// close control.
void AdminPanel::closeEvent(QCloseEvent* event) {
  finish();
  QDialog::closeEvent(event);
}
