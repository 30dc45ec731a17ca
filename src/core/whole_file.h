#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path` whole or not at all: into a temporary file beside it that is then
// renamed over it, so an earlier file of that name stays as it was when anything fails. The
// writes are unbuffered, so a full disk is seen at the write itself; a buffered QSaveFile can
// report a commit as done after its last flush failed, and so empty the earlier file.
// Empty on success, else the reason; `opened`, when given, tells whether the file could be
// opened at all, for messages that tell the two failures apart.
QString writeWholeFile(const QString& path, const QByteArray& content, bool* opened = nullptr);
