#include "families/panels/lumsey.h"

#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "link/version_tables.h"
#include "texts/texts.h"

namespace {
constexpr int32_t kReadOk = 4;
constexpr int32_t kWriteOk = 2;
constexpr int32_t kWriteError = 5;
constexpr int32_t kReadError = 20;
const QString kConfigFile = QStringLiteral("sys.cfg");
const QString kVersionFile = QStringLiteral("version.ini");
constexpr char kSerialVersion[] = "getvertion\r";
constexpr char kSerialDump[] = "getdatadump\r";
constexpr char kSerialWrite[] = "setdatadump:";
}  // namespace

const VersionRules kLumseyVersions{QStringLiteral("VertionsLumsey"), {},
                                   VersionRules::Text::AfterFirstV};

QString LumseyHost::text(const char* name, const char* english) const {
  const QString translated = Texts::named(QString::fromLatin1(name));
  return translated.isEmpty() ? QString::fromUtf8(english) : translated;
}

LumseyPanel::LumseyPanel(buffer& block, UsbDriveLink& drive, SerialLink& serial, LumseyHost& host)
    : block_(block), drive_(drive), serial_(serial), host_(host) {
  image_.size = 0;
  image_.layoutIndex = -1;
}

bool LumseyPanel::lumsey_pradzia() const {
  return !VersionTables::rows(kLumseyVersions.table).empty();
}

void LumseyPanel::lumsey_read_settings(bool overSerial) {
  try {
    if (!(overSerial ? readOverSerial() : readFromDrive())) return;
    ConnectionRecord& record = usb();
    record.deviceType = kLumseyType;
    record.linkState = LinkIdentified;
    record.pageLoaded = 1;
    lumsey_VarOut(record.layoutIndex);
    std::memcpy(record.configImage, block_.readImage, kImageSize);
    host_.showLumseyPage();
    record.setStatus(kReadOk);
  } catch (const std::exception& error) {
    ErrorToFile(error, "lumsey_read_settings");
    usb().setStatus(kReadError);
  }
}

bool LumseyPanel::readFromDrive() {
  const QString notSet = host_.text("CoNotSetMsg_str", "Comunication with Board Not Set! Check connection.");
  if (drive_.DiskCk(usb()) != 1) {
    fail(notSet);
    return false;
  }
  const std::optional<QByteArray> version = drive_.readDeviceFile(kVersionFile);
  const std::optional<QByteArray> config = drive_.readDeviceFile(kConfigFile);
  if (!version || !config) {
    fail(notSet);
    return false;
  }
  return takeVersion(*version) && takeImage(*config);
}

bool LumseyPanel::readOverSerial() {
  if (serial_.com_port() != 1) {
    ComPort_262 = false;
    fail(host_.text("CoNotSetMsg_str", "Comunication with Board Not Set! Check connection."));
    return false;
  }
  ComPort_262 = true;
  const QString noReply = host_.text("un_read_data", "Failed to read data. Please try again.");
  const std::optional<QByteArray> version = serialExchange(kSerialVersion);
  if (!version) {
    fail(noReply);
    return false;
  }
  if (!takeVersion(*version)) return false;
  const std::optional<QByteArray> dump = serialExchange(kSerialDump);
  if (!dump) {
    fail(noReply);
    return false;
  }
  const QByteArray hex = dump->trimmed();
  const QByteArray bytes = QByteArray::fromHex(hex);
  // Every character must have been a hex digit: fromHex skips what it cannot read.
  if (bytes.size() * 2 != hex.size() || bytes.toHex().toUpper() != hex.toUpper()) {
    fail(host_.text("corruptedStructure_str", "Config structure is corrupted"));
    return false;
  }
  return takeImage(bytes);
}

std::optional<QByteArray> LumseyPanel::serialExchange(const char* command) {
  serial_.WriteToWart(command);
  SerialLink::ReplyBuffer reply{};
  int count = 0;
  if (serial_.WaitData(kSerialIdleReads, '\n', reply, count) != SerialLink::ReplyArrived || count <= 0)
    return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(reply.data()), count);
}

bool LumseyPanel::takeVersion(const QByteArray& text) {
  ConnectionRecord& record = usb();
  if (lookUpFamilyVersion(kLumseyVersions, text.constData(), kUsbConnection, record, {})) return true;
  fail(host_.text("versionNotSupported_str", "This firmware version is not supported.") +
       QStringLiteral(" (V") + QString::fromLatin1(record.firmwareText) + QStringLiteral(")"));
  return false;
}

bool LumseyPanel::takeImage(const QByteArray& bytes) {
  if (bytes.size() != kImageBytes) {
    fail(host_.text("corruptedStructure_str", "Config structure is corrupted"));
    return false;
  }
  std::memset(block_.readImage, 0, kImageSize);
  std::memcpy(block_.readImage, bytes.constData(), std::size_t(kImageBytes));
  usb().dumpLength = kImageBytes;
  return true;
}

void LumseyPanel::lumsey_VarOut(int32_t layoutIndex) {
  image_.assign(block_.readImage, kImageBytes, layoutIndex);
}

void LumseyPanel::lumsey_write_settings(bool overSerial) {
  ConnectionRecord& record = usb();
  if (image_.size != kImageBytes) {
    record.setStatus(kWriteError);
    return;
  }
  const QByteArray bytes(reinterpret_cast<const char*>(image_.image), kImageBytes);
  bool written = false;
  if (!overSerial) {
    written = drive_.DiskCk(record) == 1 && drive_.writeDeviceFile(kConfigFile, bytes);
  } else if (ComPort_262 || serial_.com_port() == 1) {
    ComPort_262 = true;
    const QByteArray command = kSerialWrite + bytes.toHex().toUpper() + "\r";
    const std::optional<QByteArray> reply = serialExchange(command.constData());
    written = reply && reply->contains("setdatadump:ok");
  }
  record.setStatus(written ? kWriteOk : kWriteError);
  if (!written) ErrorToFile(QStringLiteral("Lumsey configuration was not written"));
}

void LumseyPanel::fail(const QString& message) {
  usb().setStatus(kReadError);
  prompts().showMessage(message, host_.text("error_str", "Error"), Prompts::Icon::Error);
}
