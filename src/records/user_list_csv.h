#pragma once

// The one reader and writer of user list files (".csv"): RFC 4180 text over libcsv. A record is
// split at ";" when it holds one outside quotes, else at ","; quoted fields may hold separators,
// double quotes and line ends. On writing a field is quoted only when it holds the separator, a
// double quote, CR or LF, so files of ordinary records are the plain ";"-joined lines. Lines end
// with CR LF, UTF-8 without a byte-order mark; on reading a mark is honoured and LF alone is
// accepted.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace UserListCsv {

struct Record {
  QStringList fields;  // empty for a blank line
  QString text;        // the record as it stands in the file, without its line end
};

// The three forms a user list is saved in: A (18 fields), B (23, with the valid-from time) and C
// (the number only).
enum class Variant { A, B, C };
// The header line's fields of a form.
QStringList header(Variant variant);

// The records of a file's bytes, one for every line of the file (a blank line gives a record
// without fields; a quoted line end keeps its record whole).
QList<Record> parse(const QByteArray& content);

// One record as written, without its line end.
QByteArray line(const QStringList& fields, char separator = ';');
// A whole file: every record ended by CR LF.
QByteArray text(const QList<QStringList>& records, char separator = ';');

// The records of a file opened read-only; nothing, with the reason in `error`, when it cannot be
// read.
std::optional<QList<Record>> readFile(const QString& path, QString& error);
// Writes the file whole or not at all (a temporary file renamed over it); false, with the reason
// in `error`, when it failed, leaving an earlier file as it was.
bool writeFile(const QString& path, const QList<QStringList>& records, QString& error);

}  // namespace UserListCsv
