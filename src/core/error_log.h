#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <exception>

// The daily error log under "Log Files/Errors" of the program folder. Callable from any thread
// and before the main window exists; never throws: a line that cannot be written is lost.
void ErrorToFile(const QString& message);

// The message, ": " and a description of where it came from, as the handlers log a caught
// exception.
void ErrorToFile(const std::exception& error, const char* where);

namespace ErrorLog {
QString fileNameFor(const QDate& day);     // "<folder>/Err_2013.04.07.txt"
QString linePrefixFor(const QTime& time);  // "hh:mm:ss:mmm->   "
}  // namespace ErrorLog
