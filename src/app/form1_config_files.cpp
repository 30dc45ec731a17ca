// The window's side of the configuration files: the menu commands, the file dialogs, and the
// image a page holds for a model going into a file and back.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <cstring>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/kit/config_file.h"
#include "link/identification.h"
#include "texts/texts.h"

namespace {
// Saves the image kept in a model's working record to a file, and loads a file into the selected
// connection. The two menu methods check that the model has files, obtain a path and hand it to
// saveConfigFile or loadConfigFile, which open no file dialog and can be called with a path
// directly. A load fills the connection's record and the shared read image before it runs the
// page's decode. shownConfigurationFitsDevice then tells whether the shown page suits the
// identified device.
const QString kSuffix = QStringLiteral(".cfg");

// The working record in which the family of a model keeps the image its page shows.
RawImageRecord* keptImageOf(Form1& window, int deviceType) {
  // Holds member pointers rather than records, so the one static table serves whichever window is
  // passed in.
  static const std::pair<int, std::unique_ptr<RawImageRecord> Form1::*> records[] = {
      {DeviceTavel, &Form1::ConfigTavel},   {DeviceMavrel, &Form1::ConfigMavrel},
      {DeviceWendo, &Form1::ConfigWendo},   {DeviceJeltra, &Form1::ConfigJeltra},
      {DeviceDunvi, &Form1::ConfigDunvi},   {DeviceKembro, &Form1::ConfigKembro},
      {DeviceNorvel, &Form1::ConfigNorvel}, {DeviceZelko, &Form1::ConfigZelko},
      {DeviceUlmar, &Form1::ConfigUlmar},   {DeviceSorvi, &Form1::ConfigSorvi}};
  for (const auto& [type, member] : records)
    if (type == deviceType) return (window.*member).get();
  // Null means the model is not in the table; a listed model whose record has not been made gives
  // null too, so callers test the result.
  return nullptr;
}

QString modelOf(int deviceType) {
  // modelName takes a record, so a zeroed one is made with just the type set. The type is narrowed
  // to eight bits.
  ConnectionRecord named{};
  named.deviceType = static_cast<uint8_t>(deviceType);
  return modelName(named);
}

void warn(const QString& text) {
  prompts().showMessage(text, QStringLiteral("Warning"), Prompts::Icon::Warning);
}

// The family of a model with a configuration file; a model without one says why.
const ConfigFile::Family* familyWithFiles(int deviceType) {
  if (const ConfigFile::Family* family = ConfigFile::familyOf(deviceType)) return family;
  // An empty reason gives null without a message, so the command then ends silently.
  const QString reason = ConfigFile::unsupportedReason(deviceType);
  if (!reason.isEmpty()) warn(Texts::cfgFileUnsupported_str().arg(modelOf(deviceType), reason));
  return nullptr;
}

// A name typed without a suffix gets the one the dialog offers.
QString withSuffix(const QString& path) {
  // Whatever follows the last dot counts as a suffix: "site" becomes "site.cfg", while "site.txt"
  // is kept.
  return QFileInfo(path).suffix().isEmpty() ? path + kSuffix : path;
}
}  // namespace

QString Form1::chosenConfigFile(bool saving) {
  const QString folder = ProgramFolder::userData();
  // The folder is created for a save alone; opening a file does not leave an empty folder behind.
  if (saving) QDir().mkpath(folder);
  // When set, this callback supplies the path in place of the dialogs. An empty path from either
  // means that the user cancelled.
  if (chooseConfigFile) return chooseConfigFile(saving, folder);
  const QString filter = QStringLiteral("Configuration files (*.cfg)");
  return saving ? QFileDialog::getSaveFileName(this, QString(), folder, filter)
                : QFileDialog::getOpenFileName(this, QString(), folder, filter);
}

bool Form1::saveConfigToFile(int connection, int deviceType) {
  try {
    if (!familyWithFiles(deviceType)) return false;
    const QString path = chosenConfigFile(true);
    // Cancelling returns false with no message, and no suffix is added to the empty path.
    return !path.isEmpty() && saveConfigFile(connection, deviceType, withSuffix(path));
  } catch (const std::exception& error) {
    ErrorToFile(error, "saveConfigToFile");
    return false;
  }
}

bool Form1::saveConfigFile(int connection, int deviceType, const QString& path) {
  // The family is looked up again because this method can be reached without the menu check.
  const RawImageRecord* image = ConfigFile::familyOf(deviceType) ? keptImageOf(*this, deviceType) : nullptr;
  // The size must lie between 1 and kImageSize, checked before any byte is read from the record.
  if (!image || image->size <= 0 || image->size > int32_t(kImageSize)) {
    warn(Texts::noDataToSave_str());
    return false;
  }
  // Passes exactly image->size bytes, not the whole buffer. An empty result string means success.
  const QString failure = ConfigFile::save(
      path, QByteArray(reinterpret_cast<const char*>(image->image), image->size));
  if (!failure.isEmpty()) {
    ErrorToFile(QStringLiteral("%1: %2").arg(path, failure));
    prompts().showMessage(failure, QStringLiteral("Error"), Prompts::Icon::Error);
    return false;
  }
  // The connection merely receives the status; the bytes came from the model's single working
  // record.
  record(connection).setStatus(StatusCode::ConfigFileSaved);
  return true;
}

bool Form1::loadConfigFromFile() {
  try {
    // Goes by the page shown, not by the device connected, so a file can be loaded with no device
    // present.
    if (!familyWithFiles(selectedRecord().pageType)) return false;
    const QString path = chosenConfigFile(false);
    return !path.isEmpty() && loadConfigFile(path);
  } catch (const std::exception& error) {
    ErrorToFile(error, "loadConfigFromFile");
    return false;
  }
}

bool Form1::loadConfigFile(const QString& path) {
  ConnectionRecord& shown = selectedRecord();
  const int pageType = shown.pageType;
  const FamilyPageOps* page = familyPages.find(pageType);
  // A page that cannot decode has no way to show an image, so the load ends before the file is
  // opened.
  if (!ConfigFile::familyOf(pageType) || !page || !page->decode) return false;
  const ConfigFile::Outcome outcome = ConfigFile::load(path, pageType);
  // A refused file leaves record, buffer and page as they were.
  if (!outcome.file) {
    warn(outcome.refusal);
    return false;
  }
  // The page now holds the file's image: it is the connection's configuration until a read.
  const QByteArray& image = outcome.file->image;
  // Clearing first matters for short images: one of 300 bytes leaves zeros from offset 300 on
  // instead of the old configuration's tail. The copy relies on an image of at most kImageSize
  // bytes.
  std::memset(shown.configImage, 0, kImageSize);
  std::memcpy(shown.configImage, image.constData(), std::size_t(image.size()));
  shown.dumpLength = int32_t(image.size());
  shown.pageLoaded = 1;
  // Decode is given nothing but a layout index, so the image has to be in place before it runs.
  std::memcpy(buf99->readImage, shown.configImage, kImageSize);
  // The file's layout is not stored in shown.layoutIndex, which lets shownConfigurationFitsDevice
  // compare the two later.
  page->decode(outcome.file->layoutIndex);
  shown.setStatus(StatusCode::ConfigFileLoaded);
  return true;
}

bool Form1::shownConfigurationFitsDevice() {
  const ConnectionRecord& shown = selectedRecord();
  // With no identified device or no page there is nothing to compare, so the answer is true.
  if (shown.linkState != LinkIdentified || shown.pageType == 0) return true;
  if (shown.pageType != shown.deviceType) {
    warn(Texts::cfgOtherModel_str().arg(modelOf(shown.pageType), modelName(shown)));
    return false;
  }
  // Reached when the models agree. A missing or empty image passes; an image of layout 5 on a
  // device of layout 3 warns and gives false.
  const RawImageRecord* image = keptImageOf(*this, shown.deviceType);
  if (image && image->size > 0 && image->layoutIndex != shown.layoutIndex) {
    warn(Texts::cfgOtherLayout_str()
             .arg(modelOf(shown.deviceType))
             .arg(image->layoutIndex)
             .arg(shown.layoutIndex));
    return false;
  }
  return true;
}
