/*
 * Reads and writes the settings of devices that appear as a USB drive, by way of files on that
 * drive. Each operation first looks for the drive, then works on its files, and sets the USB
 * record's status at the end. readSettings goes from the version file to the layout and then to
 * the configuration, which it leaves in the shared block and in the caller's image. writeSettings
 * sends such an image back. DriveUnit ties one family, its image and its page to these steps.
 */
#include "families/kit/drive_family.h"

#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "texts/texts.h"

namespace {
constexpr int kVersionLineLimit = 31;

const QString kConfigFile = QStringLiteral("sys.cfg");
const QString kVersionFile = QStringLiteral("version.ini");
const QString kClockFile = QStringLiteral("clock.cfg");

// For "V1.2\r\nabc" this gives "V1.2". Content without a line end counts as one line, and the
// length is cut after the carriage return is gone.
QByteArray firstLineOf(const QByteArray& content) {
  const qsizetype end = content.indexOf('\n');
  QByteArray line = end < 0 ? content : content.left(end);
  if (line.endsWith('\r')) line.chop(1);
  return line.left(kVersionLineLimit);
}
}  // namespace

// Always returns false, so a caller can log, show and record a failure and leave in one statement.
bool DriveFamilyAccess::fail(const QString& message, int status) {
  ErrorToFile(message);
  prompts().showMessage(message, QStringLiteral("Error"), Prompts::Icon::Error);
  usb().setStatus(status);
  return false;
}

bool DriveFamilyAccess::findDrive(const DriveFamily& family) {
  // Set before the search, because DiskCk is given this record. The type stays set even when no
  // drive is found.
  usb().pageType = static_cast<uint8_t>(family.pageType);
  return drive_.DiskCk(usb()) == 1;
}

bool DriveFamilyAccess::readSettings(const DriveFamily& family, RawImageRecord& image) {
  if (!findDrive(family))
    return fail(Texts::CoNotSetMsg_str(),
                StatusCode::ReadFailed);
  const std::optional<QByteArray> version = drive_.readDeviceFile(kVersionFile);
  if (!version)
    return fail(QStringLiteral("The device's version.ini could not be read."),
                StatusCode::ReadFailed);
  const QByteArray line = firstLineOf(*version);
  ConnectionRecord& record = usb();
  // The check counts matches from 1: a result of 3 becomes layout index 2 below. Zero, less, or a
  // family without a check means an unsupported version.
  const int matched = family.versionCheck ? family.versionCheck(line.constData(), record) : 0;
  const qsizetype v = line.indexOf('V');
  // Stored before the version is judged, so the record has the text of a refused version too.
  // "V1.07" is kept as "1.07", and a line without a V gives an empty text.
  copyToField(record.firmwareText, v < 0 ? "" : line.mid(v + 1).constData());
  if (matched <= 0)
    return fail(QStringLiteral("Firmware version \"%1\" of this device is not supported.")
                    .arg(QString::fromLatin1(line)),
                StatusCode::ReadFailed);
  const std::optional<QByteArray> config = drive_.readDeviceFile(kConfigFile);
  if (!config || config->isEmpty())
    return fail(QStringLiteral("The device's sys.cfg could not be read."), StatusCode::ReadFailed);
  if (family.wholeBlock && config->size() < family.imageBytes)
    return fail(QStringLiteral("The device's sys.cfg holds %1 bytes, fewer than its configuration's %2.")
                    .arg(config->size()).arg(family.imageBytes),
                StatusCode::ReadFailed);
  // With imageBytes at 1000, a file of 1200 bytes gives its first 1000. One of 800 is refused
  // above for a wholeBlock family and otherwise taken as it is.
  const int length = int(std::min<qsizetype>(config->size(), family.imageBytes));
  std::memcpy(block_.readImage, config->constData(), std::size_t(length));
  // The record is marked as identified only from here on, when the version and the file have both
  // passed.
  record.layoutIndex = matched - 1;
  record.versionKnown = 1;
  record.deviceType = static_cast<uint8_t>(family.pageType);
  record.linkState = LinkIdentified;
  record.dumpLength = length;
  image.assign(block_.readImage, length, record.layoutIndex);
  // What was read may be written back, as after a HID read.
  record.pageLoaded = 1;
  record.setStatus(StatusCode::ReadFinished);
  return true;
}

bool DriveFamilyAccess::writeSettings(const DriveFamily& family, const RawImageRecord& image) {
  const QString refused = Texts::un_write_data();
  // Tested before the drive is touched, so an empty image never reaches the file.
  if (image.size <= 0)
    return fail(refused + QStringLiteral(": Corrupted configuration."), StatusCode::WriteFailed);
  if (!findDrive(family))
    return fail(Texts::CoNotSetMsg_str(),
                StatusCode::WriteFailed);
  // The configuration may be only the start of the file: what follows it is the device's own.
  const std::optional<QByteArray> current = drive_.readDeviceFile(kConfigFile);
  if (!current)
    return fail(refused + QStringLiteral(" The device's sys.cfg could not be read."),
                StatusCode::WriteFailed);
  QByteArray content(reinterpret_cast<const char*>(image.image), image.size);
  // With an image of 1000 bytes and a file of 1200, the last 200 bytes of the file are kept; a
  // shorter file simply takes the image's length.
  if (current->size() > content.size()) content += current->mid(content.size());
  if (!drive_.writeDeviceFile(kConfigFile, content)) return fail(refused, StatusCode::WriteFailed);
  usb().setStatus(StatusCode::WriteFinished);
  return true;
}

QByteArray DriveFamilyAccess::clockFileContent(const QString& year, const QString& month,
                                               const QString& day, const QString& hour,
                                               const QString& minute) {
  QByteArray text = (year + QLatin1Char('.') + month + QLatin1Char('.') + day + QLatin1Char(' ') +
                     hour + QLatin1Char(':') + minute).toLatin1();
  // The closing zero byte becomes part of the file. The parts are joined as given, without
  // padding: hour "7" and minute "5" give "7:5".
  text += '\0';
  return text;
}

bool DriveFamilyAccess::setClock(const DriveFamily& family, const QString& year,
                                 const QString& month, const QString& day, const QString& hour,
                                 const QString& minute) {
  if (!findDrive(family))
    return fail(Texts::CoNotSetMsg_str(),
                StatusCode::NothingToReport);
  if (!drive_.writeDeviceFile(kClockFile, clockFileContent(year, month, day, hour, minute)))
    return fail(QStringLiteral("The device clock could not be set."), StatusCode::NothingToReport);
  usb().setStatus(StatusCode::ClockSet);
  return true;
}

DriveUnit::DriveUnit(DriveFamilyAccess& access, const DriveFamily& family, RawImageRecord& image,
                     QString model)
    : access_(access), family_(family), image_(image), model_(std::move(model)),
      page_(std::make_unique<SummaryPage>(model_.toLower() + QStringLiteral("_page"))) {}

void DriveUnit::showPage(ConnectionRecord& shown) {
  shown.pageType = static_cast<uint8_t>(family_.pageType);
}

bool DriveUnit::readSettings() {
  // The reason has been shown by then. The image is assigned only at the end of a good read, so
  // after a failure the page and the image stay as they were.
  if (!access_.readSettings(family_, image_)) return false;
  const ConnectionRecord& usb = access_.usbRecord();
  page_->showImage(model_, usb, image_);
  return true;
}
