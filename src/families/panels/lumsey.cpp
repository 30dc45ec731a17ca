/*
 * Reads and writes the configuration image of one panel type, through the panel's drive or by text
 * commands on a serial port. Both ways of reading leave the bytes in the shared readImage and end
 * in readDone, which keeps them in image_ and shows the page. The serial read asks for the version
 * first, because the lookup must accept the firmware before a dump is worth taking. A step of it
 * that fails reports through fail() and ends the read.
 */
#include "families/panels/lumsey.h"

#include <algorithm>
#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "link/version_tables.h"
#include "texts/texts.h"

namespace {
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

LumseyPanel::LumseyPanel(buffer& block, DriveFamilyAccess& drive, SerialLink& serial, LumseyHost& host)
    : block_(block), drive_(drive), serial_(serial), host_(host) {
  // Size 0 marks that nothing has been read; the serial write compares the size with kImageBytes
  // and so refuses to send before a read.
  image_.size = 0;
  image_.layoutIndex = -1;
}

bool LumseyPanel::lumsey_pradzia() const {
  return !VersionTables::rows(kLumseyVersions.table).empty();
}

// The drive holds "sys.cfg" whole, its firmware in "version.ini".
const DriveFamily& LumseyPanel::driveFamily() {
  static const DriveFamily family{kLumseyType,
                                  [](const char* line, ConnectionRecord& usb) {
                                    // The layout index is returned plus one, so that 0 can mean an
                                    // unknown version: layout 0 gives 1, layout 4 gives 5.
                                    return lookUpFamilyVersion(kLumseyVersions, line, kUsbConnection, usb, {})
                                               ? usb.layoutIndex + 1
                                               : 0;
                                  },
                                  kImageBytes, true};
  return family;
}

void LumseyPanel::lumsey_read_settings(bool overSerial) {
  try {
    // A false result sets no status here, since the serial road has already reported through
    // fail(). An exception, also one from readDone, ends as ReadFailed below.
    if (overSerial ? readOverSerial() : drive_.readSettings(driveFamily(), image_)) readDone();
  } catch (const std::exception& error) {
    ErrorToFile(error, "lumsey_read_settings");
    usb().setStatus(StatusCode::ReadFailed);
  }
}

void LumseyPanel::readDone() {
  ConnectionRecord& record = usb();
  record.deviceType = kLumseyType;
  record.linkState = LinkIdentified;
  record.pageLoaded = 1;
  lumsey_VarOut(record.layoutIndex);
  // The whole buffer is copied, not only this panel's 1,024 bytes; on the serial road takeImage
  // has cleared the rest, so nothing of an earlier image comes along.
  std::memcpy(record.configImage, block_.readImage, kImageSize);
  host_.showLumseyPage();
  // The status comes last, when the record, the kept image and the page are in place.
  record.setStatus(StatusCode::ReadFinished);
}

bool LumseyPanel::openSerial() {
  // The flag alone is not enough: the port may have closed since it was set, so the link is asked
  // too.
  if (ComPort_262 && serial_.isOpen()) return true;
  ComPort_262 = serial_.com_port() == 1;
  return ComPort_262;
}

bool LumseyPanel::readOverSerial() {
  if (!openSerial()) {
    fail(host_.text("CoNotSetMsg_str", "Comunication with Board Not Set! Check connection."));
    return false;
  }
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
  // The line end must go first, or it would count as characters that are not hex digits.
  const QByteArray hex = dump->trimmed();
  const QByteArray bytes = QByteArray::fromHex(hex);
  // Every character must have been a hex digit: fromHex skips what it cannot read.
  if (bytes.size() * 2 != hex.size() || bytes.toHex().toUpper() != hex.toUpper()) {
    // The length test alone would miss some damage: "AZ12" decodes to the two bytes 0A 12, which
    // fits four characters, and only the comparison of the text finds the Z.
    fail(host_.text("corruptedStructure_str", "Config structure is corrupted"));
    return false;
  }
  return takeImage(bytes);
}

std::optional<QByteArray> LumseyPanel::serialExchange(const char* command) {
  serial_.WriteToWart(command);
  SerialLink::ReplyBuffer reply{};
  int count = 0;
  // A wait that ends without a reply and a reply of no bytes both give nullopt, so callers have
  // one failure to handle.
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

// Takes only an image of the exact size. A dump of nothing but white space passes the hex test as
// zero bytes and is refused here, before readImage is touched.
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
  if (!overSerial) {
    drive_.writeSettings(driveFamily(), image_);
    return;
  }
  ConnectionRecord& record = usb();
  bool written = false;
  // The size is tested first, so the port is not opened when there is no complete image to send.
  if (image_.size == kImageBytes && openSerial()) {
    const QByteArray bytes(reinterpret_cast<const char*>(image_.image), kImageBytes);
    const std::optional<QByteArray> reply =
        serialExchange((kSerialWrite + bytes.toHex().toUpper() + "\r").constData());
    written = reply && reply->contains("setdatadump:ok");
  }
  record.setStatus(written ? StatusCode::WriteFinished : StatusCode::WriteFailed);
  if (!written) ErrorToFile(QStringLiteral("Lumsey configuration was not written over the serial port"));
}

void LumseyPanel::lumsey_set_clock(const QString& year, const QString& month, const QString& day,
                                   const QString& hour, const QString& minute, bool overSerial) {
  // Only digits go into the clock file or the command.
  for (const QString* part : {&year, &month, &day, &hour, &minute}) {
    // The range is written out because QChar::isDigit would also accept the digits of other
    // scripts.
    if (part->isEmpty() || !std::all_of(part->begin(), part->end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
      usb().setStatus(StatusCode::NothingToReport);
      return;
    }
  }
  if (!overSerial) {
    drive_.setClock(driveFamily(), year, month, day, hour, minute);
    return;
  }
  // The command reuses the clock file's text without its last character and ends in a carriage
  // return instead.
  const QByteArray command = "setclock:" +
                             DriveFamilyAccess::clockFileContent(year, month, day, hour, minute).chopped(1) +
                             "\r";
  // A port that does not open, a missing reply and a refusal all end in the same status.
  const std::optional<QByteArray> reply = openSerial() ? serialExchange(command.constData()) : std::nullopt;
  usb().setStatus(reply && reply->contains("setclock:ok") ? StatusCode::ClockSet
                                                          : StatusCode::NothingToReport);
}

void LumseyPanel::fail(const QString& message) {
  usb().setStatus(StatusCode::ReadFailed);
  prompts().showMessage(message, host_.text("error_str", "Error"), Prompts::Icon::Error);
}
