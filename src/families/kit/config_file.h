#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Configuration files (".cfg") of the families whose file is the raw image of one firmware
// version. A file is recognised by its size, which the image size of one row of its family's
// version table gives, and by the end marker of the family's images; the row is its layout.
namespace ConfigFile {

struct Family {
  int deviceType;
  QString model;         // as messages name it
  QString versionTable;  // the table whose rows give the image size of each layout
  QByteArray endMarker;  // the last four bytes of every image of the family
};

// The families whose file is their raw image, and the one of a device type (nullptr for none).
const std::vector<Family>& families();
const Family* familyOf(int deviceType);
// Why a device type has no configuration file here, in the interface's words; empty for the
// families that have one.
QString unsupportedReason(int deviceType);

struct Recognised {
  int deviceType = 0;
  int layoutIndex = -1;
  QByteArray image;
};
// What a load made of a file: the image with its family and layout, or why it was refused.
struct Outcome {
  std::optional<Recognised> file;
  QString refusal;
};

// Recognises the bytes of a file for the page of a device type: the file must be an image of that
// family, of a layout its table gives.
Outcome recognise(const QByteArray& bytes, int pageDeviceType);
// Opens the file read-only and recognises it; nothing larger than an image is read.
Outcome load(const QString& path, int pageDeviceType);
// Writes the image whole or not at all: an earlier file of that name stays as it was when the
// save fails. Empty on success, else the reason in the interface's words.
QString save(const QString& path, const QByteArray& image);

}  // namespace ConfigFile
