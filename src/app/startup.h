#pragma once

#include <functional>

#include <QString>

// The entry point's guard: both data files must be beside the program before a window exists.
inline const QString kStartRefusedText =
    QStringLiteral("Can not start Tunewright software - corrupted or missing data files.");

bool dataFilesPresent();

// Runs the tool: refuses with the message and exit code 0 when a data file is missing, else
// runs the window through runWindow and returns 0 once it has closed.
int startTunewright(const std::function<void()>& runWindow);
