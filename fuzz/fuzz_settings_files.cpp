// The settings files are the tool's own, but a person may edit them by hand: any bytes given as
// res.dat or bin.dat must read without a crash, and what was read must write back and read again
// to the same lines.
#include <cstdint>
#include <cstdlib>

#include "core/settings_files.h"
#include "core/program_folder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Skipped lines are logged; a folder that cannot exist keeps the fuzzer off the disk.
  ProgramFolder::set(QStringLiteral("/dev/null/tunewright-fuzz"));
  ProgramFolder::setUserData(QStringLiteral("/dev/null/tunewright-fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = settings::settingsLines(content);

  settings::MovraSettings movra = settings::defaultMovraSettings();
  settings::readMovraSettings(lines, movra);
  const QStringList written = settings::movraSettingsLines(movra);
  QByteArray file;
  if (!settings::settingsFileContent(written, file)) {
    settings::MovraSettings again = settings::defaultMovraSettings();
    settings::readMovraSettings(settings::settingsLines(file), again);
    if (settings::movraSettingsLines(again) != written) std::abort();
  }

  settings::SoftwareSetup setup{};
  settings::resetSoftwareSetup(setup);
  settings::readSoftwareSetup(lines, setup);
  return 0;
}
