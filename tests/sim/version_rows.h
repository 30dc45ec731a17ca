#pragma once

#include <QString>

namespace sim {

// The firmware text "<major>.<lowest minor, two digits>.0" of row `row` (from 0) of section
// `table` of a version tables file, whose rows read "label | lowest minor | highest minor |
// major"; empty when the file, the section or the row is missing. The tool reads the same file,
// so a device made for a layout index is one the tool finds in that row.
QString firmwareOfRow(const QString& tablesFile, const QString& table, int row);

}  // namespace sim
