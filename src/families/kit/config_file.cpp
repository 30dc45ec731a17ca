/*
 * Decides whether a file's bytes are an image for the page's device, and loads and saves such
 * files. load limits how much is read and hands the bytes to recognise, which tries the page's own
 * family first and then the others, to find the most fitting refusal. Both rest on the fixed list
 * from families(). Reasons travel back as text, so no message is shown here.
 */
#include "families/kit/config_file.h"

#include <QFile>
#include <QFileInfo>

#include "core/state_block.h"
#include "core/whole_file.h"
#include "link/identification.h"
#include "link/transfer_family.h"
#include "link/version_tables.h"
#include "texts/texts.h"

namespace ConfigFile {
namespace {

Family rawImageFamily(int deviceType, const char* model, const char* table, const DumpRules& dump) {
  // The marker is kept as hex text in the dump rules and turned into bytes here, so endsWith can
  // compare it directly.
  return {deviceType, QString::fromLatin1(model), QString::fromLatin1(table),
          QByteArray::fromHex(dump.endMarker)};
}

// The layout whose image has `size` bytes in the family's table, or -1.
int layoutOfSize(const Family& family, qsizetype size) {
  const std::vector<Ver> rows = VersionTables::rows(family.versionTable);
  // The row's position is the layout index. Rows without an image size never match, and of two
  // rows with equal sizes the first one wins.
  for (std::size_t row = 0; row < rows.size(); ++row)
    if (rows[row].imageSize > 0 && rows[row].imageSize == size) return int(row);
  return -1;
}

Outcome refused(const QString& reason) { return {std::nullopt, reason}; }

// Another family whose image the bytes are, when they are not of the page's.
const Family* otherFamilyOf(const QByteArray& bytes, int pageDeviceType) {
  // Families can share a marker, as Mavrel and Norvel do, so the size has to match as well. If
  // several families fit, the first in the list is named.
  for (const Family& family : families())
    if (family.deviceType != pageDeviceType && bytes.endsWith(family.endMarker) &&
        layoutOfSize(family, bytes.size()) >= 0)
      return &family;
  return nullptr;
}

}  // namespace

const std::vector<Family>& families() {
  // Built once, on first use, and never changed, so the pointers familyOf returns stay valid.
  static const std::vector<Family> all = {
      rawImageFamily(DeviceTavel, "Tavel", "Vertions_Tavel", Dump::kPirUnits),
      rawImageFamily(DeviceMavrel, "Mavrel", "Vertions_Mavrel", Dump::kPanels),
      rawImageFamily(DeviceWendo, "Wendo", "Vertions_Wendo", Dump::kCommunicators),
      rawImageFamily(DeviceJeltra, "Jeltra", "Vertions_Jeltra", Dump::kJeltraKembro),
      rawImageFamily(DeviceDunvi, "Dunvi", "Vertions_Dunvi", Dump::kControllers),
      rawImageFamily(DeviceKembro, "Kembro", "Vertions_Kembro", Dump::kJeltraKembro),
      rawImageFamily(DeviceNorvel, "Norvel", "Vertions_Norvel", Dump::kPanels),
      rawImageFamily(DeviceZelko, "Zelko", "Vertions_Zelko", Dump::kCommunicators),
      rawImageFamily(DeviceUlmar, "Ulmar", "Vertions_ulmar", Dump::kPirUnits),
      rawImageFamily(DeviceSorvi, "Sorvi", "Vertions_sorvi", Dump::kPirUnits)};
  return all;
}

const Family* familyOf(int deviceType) {
  for (const Family& family : families())
    if (family.deviceType == deviceType) return &family;
  return nullptr;
}

QString unsupportedReason(int deviceType) {
  switch (deviceType) {
    case DeviceLumsey: return Texts::cfgFileHeaderUnknown_str();
    case DeviceFeskal: return Texts::cfgFileTextHeaderUnknown_str();
    case DeviceVesk: return Texts::cfgFileTrailerUnknown_str();
    case DevicePelko:
    case DeviceCaskor: return Texts::cfgFileKeysUnknown_str();
    case DeviceQuist:
    case DeviceGaveth:
    case DeviceBrelt: return Texts::cfgFileDriveImage_str();
    default: return QString();
  }
}

Outcome recognise(const QByteArray& bytes, int pageDeviceType) {
  const Family* page = familyOf(pageDeviceType);
  // No reason is given for a device type without a family; unsupportedReason has the words for
  // those.
  if (!page) return refused(QString());
  if (bytes.isEmpty()) return refused(Texts::cfgFileEmpty_str());
  if (bytes.size() > qsizetype(kImageSize))
    return refused(Texts::cfgFileTooLarge_str().arg(kImageSize));
  const int layout = layoutOfSize(*page, bytes.size());
  if (layout >= 0 && bytes.endsWith(page->endMarker))
    return {Recognised{page->deviceType, layout, bytes}, QString()};
  // Asked before the marker is blamed: a file of the right size with a foreign marker may be a
  // good image of another family, and naming that family tells the user more.
  if (const Family* other = otherFamilyOf(bytes, pageDeviceType))
    return refused(Texts::cfgFileOtherFamily_str().arg(other->model, page->model));
  if (layout >= 0) return refused(Texts::cfgFileWrongMarker_str().arg(page->model));
  return refused(Texts::cfgFileWrongSize_str().arg(bytes.size()).arg(page->model));
}

Outcome load(const QString& path, int pageDeviceType) {
  // Tested apart from the open, so a folder gets its own wording and not the system's error text.
  if (QFileInfo(path).isDir())
    return refused(Texts::cfgFileNotOpened_str().arg(Texts::cfgFileIsFolder_str()));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return refused(Texts::cfgFileNotOpened_str().arg(file.errorString()));
  // One byte past the image area is enough to know the file is too large.
  const QByteArray bytes = file.read(qint64(kImageSize) + 1);
  // A read that breaks off returns fewer bytes; without this test it would be refused for a wrong
  // size.
  if (file.error() != QFileDevice::NoError)
    return refused(Texts::cfgFileNotOpened_str().arg(file.errorString()));
  return recognise(bytes, pageDeviceType);
}

QString save(const QString& path, const QByteArray& image) {
  // The image is written as given, without passing through recognise.
  const QString failure = writeWholeFile(path, image);
  return failure.isEmpty() ? QString() : Texts::cfgFileSaveFailed_str().arg(failure);
}

}  // namespace ConfigFile
