#pragma once

#include <QString>

// The folder every file of the tool is found in: the folder of the executable, or the one a
// test gives. Resources/, Log Files/ and the help files live below it.
namespace ProgramFolder {

QString path();
void set(const QString& folder);        // tests: a temporary program folder
QString file(const QString& relative);  // program folder joined with a stored relative path

// The user's data folder, where every file the tool writes goes: $XDG_DATA_HOME/tunewright,
// usually ~/.local/share/tunewright, or the one a test gives.
QString userData();
void setUserData(const QString& folder);  // tests: a temporary data folder; empty: the user's

}  // namespace ProgramFolder
