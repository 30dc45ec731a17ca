#pragma once

#include <QDateTime>
#include <QString>

// The tool's own update check. No update server or version file format is known to this tool,
// so a check always finds no newer version, and no installer is ever downloaded or started.
namespace ToolUpdate {

// The date and time of a check as the Update page shows it: "2026/12/21  20:55".
QString checkDateText(const QDateTime& when);

inline const QString kTranslationEditionNotice = QStringLiteral(
    "New version is available. Please update instaled Tunewright file (if You have not done it "
    "yet) and replace the Tunewright for translations exe file (ONLY) with the one from "
    "installation folder.");
inline const QString kUpToDateText = QStringLiteral("Tunewright software is up to date.");
inline const QString kNewerVersionText = QStringLiteral(
    "A newer version of Tunewright is available. Please install it from the update address.");

// Runs the check: no newer version is ever known to be available.
bool newerVersionAvailable();

}  // namespace ToolUpdate
