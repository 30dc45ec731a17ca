#pragma once

#include <QString>

namespace sim {

// The firmware text "<major>.<lowest minor, two digits>.0" of row `row` (from 0) of section
// `table` of a version tables file, whose rows read "label | lowest minor | highest minor |
// major" (and "| image size" for the families whose configuration file is their raw image);
// empty when the file, the section or the row is missing. The tool reads the same file, so a
// device made for a layout index is one the tool finds in that row.
QString firmwareOfRow(const QString& tablesFile, const QString& table, int row);
// The image size that row gives; 0 when it gives none.
int imageSizeOfRow(const QString& tablesFile, const QString& table, int row);

struct Options;
struct DeviceModel;
// The image a device is made with when the options give no size: the size of its layout's row
// when they give a layout index and the row has one, else 4,096 bytes.
int defaultImageSize(const Options& options, const DeviceModel& model);

}  // namespace sim
