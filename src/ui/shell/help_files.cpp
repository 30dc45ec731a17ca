/*
 * Maps a page to its help table, picks the stored path for a language and opens the file through a
 * replaceable opener. HelpOpener remembers the last path given, which is what F1 opens.
 */
#include "ui/shell/help_files.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <array>

#include "core/prompts.h"

namespace shell {

int helpTableForPage(int pageCode) {
  // Page code -> help table; the settings::Quist table serves both settings::Quist units and the Tavel.
  static constexpr std::array<std::pair<int, int>, 18> kTables = {{
      {1, settings::Quist}, {6, settings::Quist}, {2, settings::Lumsey}, {3, settings::Gaveth}, {4, settings::Brelt}, {5, settings::Vesk}, {7, settings::Mavrel},
      {8, settings::Wendo}, {9, settings::Jeltra}, {10, settings::Dunvi}, {12, settings::Kembro}, {13, settings::Feskal}, {14, settings::Norvel},
      {15, settings::Zelko}, {16, settings::Ulmar}, {17, settings::Pelko}, {18, settings::Caskor}, {19, settings::Sorvi}}};
  for (const auto& [code, table] : kTables)
    if (code == pageCode) return table;
  // Codes without an entry, such as 0 or 11, get the general help.
  return settings::HelpGeneral;
}

QString chooseHelpFile(const std::array<bool, settings::kLanguages>& on,
                       const std::array<QString, settings::kLanguages>& path, int language) {
  if (language >= 0 && language < settings::kLanguages) {
    const auto entry = static_cast<std::size_t>(language);
    if (on[entry] && !path[entry].isEmpty()) return path[entry];
  }
  // Entry 0 is returned without a look at on[0], and may itself be empty.
  return path[0];
}

HelpOpener::HelpOpener() : open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

bool HelpOpener::show(const QString& absolutePath, bool openNow) {
  // Stored before the checks, so F1 tries this path again even after a failed opening.
  registered_ = absolutePath;
  if (!openNow) return true;
  const QFileInfo file(absolutePath);
  // The opener runs only once the file is known to exist.
  if (absolutePath.isEmpty() || !file.isFile() || !open_(QUrl::fromLocalFile(absolutePath))) {
    prompts().showMessage(kHelpMissingText, QStringLiteral("Error"), Prompts::Icon::Error);
    return false;
  }
  return true;
}

}  // namespace shell
