// The main window's side of the settings files: where they are, reading and writing them
// whole, and handing the settings to the widgets.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/whole_file.h"
#include "core/prompts.h"

namespace {

// Both names are relative. ProgramFolder::file turns them into the path that is read,
// ProgramFolder::writable into the path that is written, and the bare name is what error messages
// show.
const QString kResDat = QStringLiteral("Resources/res.dat");
const QString kBinDat = QStringLiteral("Resources/bin.dat");

// Builds the exception without throwing it, so a caller can throw it or, as logLineError does,
// hand it straight to the log.
std::runtime_error fileError(const QString& relative, const QString& what) {
  return std::runtime_error((relative + QStringLiteral(": ") + what).toStdString());
}

// The whole file, or nothing when it does not exist; a file that is there but cannot be read
// throws.
std::optional<QStringList> readSettingsFile(const QString& relative) {
  const QString path = ProgramFolder::file(relative);
  // A missing file is no error: the readers below then keep the values already in memory.
  if (!QFileInfo::exists(path)) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw fileError(relative, file.errorString());
  const QByteArray content = file.readAll();
  // readAll returns whatever it got and reports a failure only through error(), so without this
  // check a half-read file would pass for a whole one.
  if (file.error() != QFileDevice::NoError) throw fileError(relative, file.errorString());
  return settings::settingsLines(content);
}

// Replaces the user's copy of the file whole, so a failure leaves the old one as it was.
void writeSettingsFile(const QString& relative, const QStringList& lines) {
  QByteArray content;
  // A value comes back only when a line is refused. Throwing here, before the folder or the file
  // is touched, keeps the stored settings unchanged.
  if (const auto refused = settings::settingsFileContent(lines, content))
    throw fileError(relative, QStringLiteral("line %1: %2, nothing written")
                                  .arg(refused->line)
                                  .arg(refused->message));
  // The writable folder may not exist yet. mkpath creates the missing parents too and does no harm
  // when the folder is already there.
  QDir().mkpath(ProgramFolder::writable(QStringLiteral("Resources")));
  const QString failure = writeWholeFile(ProgramFolder::writable(relative), content);
  if (!failure.isEmpty()) throw fileError(relative, failure);
}

void logLineError(const QString& relative, const settings::SettingsError& error, const char* where) {
  ErrorToFile(fileError(relative, QStringLiteral("line %1: %2").arg(error.line).arg(error.message)),
              where);
}

void showError(const std::exception& error) {
  prompts().showMessage(QString::fromStdString(error.what()), QStringLiteral("Error"),
                        Prompts::Icon::Error);
}

}  // namespace

// movra must get its defaults before the two passwords are copied out of it. The software setup is
// not reset here; SoftwareSetupFromFile does that itself.
void Form1::DefaultSettings() {
  settingsView().showDefaultLayout();
  movra = settings::defaultMovraSettings();
  DisarmPassHID.clear();
  FirstPassHID = movra.DefaultConfigPassword;
  SecondPassHID = movra.DefaultSecondPassHID;
  AdminPanelOpened = 0;
  record(kUsbConnection).linkState = LinkNone;
  record(kRemoteConnection).linkState = LinkNone;
  if (!controlsList.count(StartPageKey)) createStartPage();
  connectPageSwitching();
}

// A missing or unreadable file leaves movra as it was, and the passwords are still copied from it.
// Problems go to the log without a message box, and the result is 1 in every case.
int Form1::MovraSettingsFromFile() {
  try {
    if (const auto lines = readSettingsFile(kResDat)) {
      const settings::ReadReport report = settings::readMovraSettings(*lines, movra);
      for (const settings::SettingsError& skipped : report.skipped)
        logLineError(kResDat, skipped, "MovraSettingsFromFile");
      if (report.stoppedAt) logLineError(kResDat, *report.stoppedAt, "MovraSettingsFromFile");
    }
  } catch (const std::exception& error) {
    ErrorToFile(error, "MovraSettingsFromFile");
  }
  // The installation's factory passwords are what a first login offers.
  FirstPassHID = movra.DefaultConfigPassword;
  SecondPassHID = movra.DefaultSecondPassHID;
  return 1;
}

int Form1::SoftwareSetupFromFile() {
  // The reset comes before the read, so a missing or unreadable file leaves the defaults and not
  // the values of an earlier read.
  settings::resetSoftwareSetup(setup);
  try {
    if (const auto lines = readSettingsFile(kBinDat)) settings::readSoftwareSetup(*lines, setup);
  } catch (const std::exception& error) {
    ErrorToFile(error, "SoftwareSetupFromFile");
    showError(error);
  }
  // Taken after the try block, so the flag follows setup whether its values came from the file or
  // from the reset.
  RunAutoUpdateCheck = setup.RunAutoUpdateCheck != 0;
  return 1;
}

// Has presentSettings turn the settings, texts and page state into one presentation, which the
// installed view then puts on the widgets. A missing home picture is passed as an empty string.
void Form1::ShowMovraSettings() {
  const QString homePicture = ProgramFolder::file(QStringLiteral("Resources/Pictures/home.jpg"));
  settingsView().showSettings(settings::presentSettings(
      movra, setup, settingsTexts,
      QFileInfo::exists(homePicture) ? homePicture : QString(), controlsList.count(StartPageKey) > 0));
}

void Form1::SavingSetupToFile() {
  const settings::SetupBoxes boxes = settingsView().setupBoxes();
  QStringList previous;
  // The stored lines are read back only when the save box is unticked; softwareSetupLines gets
  // them together with the boxes. With no file yet the list is empty.
  if (!boxes.saveSettings) {
    try {
      previous = readSettingsFile(kBinDat).value_or(QStringList());
    } catch (const std::exception& error) {
      ErrorToFile(error, "SavingSetupToFile");
      showError(error);
    }
  }
  // A failure here reaches the closing handler, which logs it.
  writeSettingsFile(kBinDat, settings::softwareSetupLines(setup, boxes, previous));
  emit settingsFileSaved(ProgramFolder::writable(kBinDat));
}

void Form1::SavingMovraSettingsToFile() {
  try {
    // A failed write throws, so the signal on the next line is sent only for a file that was
    // really written.
    writeSettingsFile(kResDat, settings::movraSettingsLines(movra));
    emit settingsFileSaved(ProgramFolder::writable(kResDat));
  } catch (const std::exception& error) {
    ErrorToFile(error, "SavingMovraSettingsToFile");
    showError(error);
  }
}
