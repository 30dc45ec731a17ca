#include "app/startup.h"

#include <QFileInfo>

#include "core/program_folder.h"
#include "core/prompts.h"

bool dataFilesPresent() {
  return QFileInfo::exists(ProgramFolder::file(QStringLiteral("Resources/res.dat"))) &&
         QFileInfo::exists(ProgramFolder::file(QStringLiteral("Resources/bin.dat")));
}

int startTunewright(const std::function<void()>& runWindow) {
  if (!dataFilesPresent()) {
    prompts().showMessage(kStartRefusedText, QStringLiteral("Error"), Prompts::Icon::Error);
    return 0;
  }
  runWindow();
  return 0;
}
