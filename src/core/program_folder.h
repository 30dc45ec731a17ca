#pragma once

#include <QString>

// Where the tool's files are. The files the program ships (Resources/: res.dat, bin.dat,
// versions.dat, Text/, log_config.dat, pictures, help) are found beside the program, or, when it
// is installed, in the install's data folder <prefix>/share/tunewright. Every file the tool writes
// goes under the user's data folder, with the same layout (Resources/bin.dat, Log Files/, ...),
// and a file there is read in preference to the shipped one of the same name.
namespace ProgramFolder {

// The folder of the executable, or the one a test gives.
QString path();
void set(const QString& folder);  // tests: a temporary program folder

// The file as the tool reads it, for a stored relative path ("\" is a folder step too): the
// user's own copy when there is one, else the shipped one beside the program, else the one in
// the install's data folder; the one beside the program when there is none at all.
QString file(const QString& relative);
// Where the tool writes that file: below the user's data folder. Every writer asks here.
QString writable(const QString& relative);

// The user's data folder: $XDG_DATA_HOME/tunewright, usually ~/.local/share/tunewright, or the
// one a test gives.
QString userData();
void setUserData(const QString& folder);  // tests: a temporary data folder; empty: the user's own
// Makes the user's data folder and tries a write in it; empty when it can be used, else why not.
QString userDataProblem();

}  // namespace ProgramFolder
