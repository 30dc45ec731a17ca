#include "ui/shell/help_files.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <array>

#include "core/prompts.h"

namespace shell {

int helpTableForPage(int pageCode) {
  // Page code -> help table; the Quist table serves both Quist units and the Tavel.
  static constexpr std::array<std::pair<int, int>, 18> kTables = {{
      {1, Quist}, {6, Quist}, {2, Lumsey}, {3, Gaveth}, {4, Brelt}, {5, Vesk}, {7, Mavrel},
      {8, Wendo}, {9, Jeltra}, {10, Dunvi}, {12, Kembro}, {13, Feskal}, {14, Norvel},
      {15, Zelko}, {16, Ulmar}, {17, Pelko}, {18, Caskor}, {19, Sorvi}}};
  for (const auto& [code, table] : kTables)
    if (code == pageCode) return table;
  return HelpGeneral;
}

QString chooseHelpFile(const std::array<bool, kLanguages>& on,
                       const std::array<QString, kLanguages>& path, int language) {
  if (language >= 0 && language < kLanguages) {
    const auto entry = static_cast<std::size_t>(language);
    if (on[entry] && !path[entry].isEmpty()) return path[entry];
  }
  return path[0];
}

HelpOpener::HelpOpener() : open_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

bool HelpOpener::show(const QString& absolutePath, bool openNow) {
  registered_ = absolutePath;
  if (!openNow) return true;
  const QFileInfo file(absolutePath);
  if (absolutePath.isEmpty() || !file.isFile() || !open_(QUrl::fromLocalFile(absolutePath))) {
    prompts().showMessage(kHelpMissingText, QStringLiteral("Error"), Prompts::Icon::Error);
    return false;
  }
  return true;
}

}  // namespace shell
