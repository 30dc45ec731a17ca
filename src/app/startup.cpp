/*
 * Guards the start of the tool: startTunewright runs the window callback only after both data
 * files are found, and a user data folder that cannot be used is reported without stopping it.
 */
#include "app/startup.h"

#include <QFileInfo>

#include <cstdio>

#include "core/program_folder.h"
#include "core/prompts.h"

bool dataFilesPresent() {
  return QFileInfo::exists(ProgramFolder::file(QStringLiteral("Resources/res.dat"))) &&
         QFileInfo::exists(ProgramFolder::file(QStringLiteral("Resources/bin.dat")));
}

void reportUnusableUserData() {
  const QString problem = ProgramFolder::userDataProblem();
  if (problem.isEmpty()) return;
  const QString text = kUserDataUnusableText.arg(ProgramFolder::userData(), problem);
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  prompts().showMessage(text, QStringLiteral("Warning"), Prompts::Icon::Warning);
}

int startTunewright(const std::function<void()>& runWindow) {
  if (!dataFilesPresent()) {
    prompts().showMessage(kStartRefusedText, QStringLiteral("Error"), Prompts::Icon::Error);
    return 0;
  }
  // Comes after the data file check, so a refused start shows a single message.
  reportUnusableUserData();
  runWindow();
  return 0;
}
