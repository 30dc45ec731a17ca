#pragma once

#include <functional>

#include <QString>

// The entry point's guard: both data files must be beside the program before a window exists.
inline const QString kStartRefusedText =
    QStringLiteral("Can not start Tunewright software - corrupted or missing data files.");

// The user's data folder, where the settings, logs and saved files go, cannot be used.
inline const QString kUserDataUnusableText = QStringLiteral(
    "The folder %1, where the settings, logs and saved files go, cannot be used: %2. What the "
    "tool saves while it runs may be lost.");

bool dataFilesPresent();
// Tells the user once, and standard error, when the user's data folder cannot be made or written.
void reportUnusableUserData();

// Runs the tool: refuses with the message and exit code 0 when a data file is missing, else
// reports an unusable data folder, runs the window through runWindow and returns 0 once it has
// closed.
int startTunewright(const std::function<void()>& runWindow);
