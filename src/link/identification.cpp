/*
 * Recognises a device by words in its version text, notes the result in the connection record, and
 * turns such records into display texts. Controller words are tried first and a hit ends the
 * search; otherwise the full-read words follow, and last the shared words that need a version
 * number. A text that matches nothing leaves the record untouched yet still returns Continue, so
 * that result alone does not prove a device was identified.
 */
#include "link/identification.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <optional>

#include "core/error_log.h"

namespace {

void setType(ConnectionRecord& usb, DeviceType type) {
  usb.linkState = LinkIdentified;
  usb.deviceType = type;
}

// Unlike plain setType, which leaves readingMode as it was, this also requests a full read.
void setTypeForFullRead(ConnectionRecord& usb, DeviceType type) {
  usb.readingMode = ReadingFull;
  setType(usb, type);
}

void setVariant(ConnectionRecord& usb, DeviceType type, int32_t variant) {
  setTypeForFullRead(usb, type);
  usb.variantFlag = variant;
}

bool holds(const char* text, const char* word) { return std::strstr(text, word) != nullptr; }

// Words decided at once; the first found wins and nothing later is tested.
struct DirectWord {
  const char* word;
  DeviceType type;
};
// The trailing space or V is part of the match, so "WENDO" without " V" is not enough.
constexpr DirectWord kControllerWords[] = {
    {"JELTRA ", DeviceJeltra}, {"KEMBRO ", DeviceKembro}, {"WENDO V", DeviceWendo},
    {"ZELKO V", DeviceZelko},  {"RONDEL ", DeviceJeltra},
};
constexpr DirectWord kFeskalWords[] = {{"FESKAL ", DeviceFeskal}, {"KESTL ", DeviceFeskal}};

bool identifiesController(const char* text, ConnectionRecord& usb) {
  for (const DirectWord& entry : kControllerWords)
    if (holds(text, entry.word)) return setType(usb, entry.type), true;
  // " V" counts only at the very start, "DUNVI" anywhere. This runs before the Feskal words, so a
  // text starting with " V" is DeviceDunvi even if "FESKAL " follows.
  if (holds(text, "DUNVI") || std::strncmp(text, " V", 2) == 0) return setType(usb, DeviceDunvi), true;
  for (const DirectWord& entry : kFeskalWords)
    if (holds(text, entry.word)) return setType(usb, entry.type), true;
  return false;
}

// The major number after the first "V" of the text that is not a letter of the model word
// itself; nullopt when no decimal number stands there.
std::optional<int> majorAfterModelWord(const char* text, const char* word) {
  // The word must occur in the text, which the caller has checked; otherwise the range test below
  // would work from a null pointer.
  const char* wordAt = std::strstr(text, word);
  const std::size_t wordLength = std::strlen(word);
  const char* v = text;
  for (; *v; ++v)
    if (*v == 'V' && !(v >= wordAt && v < wordAt + wordLength)) break;
  if (!*v) return std::nullopt;
  // For "VORN V7.2" the V of VORN is skipped, the next one stops the loop, and "7" before the dot
  // gives 7. Trimming lets a line end follow a number without a dot, but "7b" is no number.
  const QByteArray firstPart = QByteArray(v + 1).split('.').front().trimmed();
  bool isNumber = false;
  const int major = firstPart.toInt(&isNumber);
  if (!isNumber) return std::nullopt;
  return major;
}

// Devices of two families answer with one of two shared words; the major number decides.
Identification identifyByMajor(const char* text, ConnectionRecord& usb) {
  const char* word = holds(text, "VORN ") ? "VORN " : holds(text, "ZU ") ? "ZU " : nullptr;
  if (!word) return Identification::Continue;
  const std::optional<int> major = majorAfterModelWord(text, word);
  if (!major) {
    ErrorToFile(QStringLiteral("Identification: no version number after the model word in \"%1\"")
                    .arg(QString::fromLatin1(text).trimmed()));
    return Identification::Drop;
  }
  // Other majors leave the record as it is: with "CASKOR " also in the text, 9 keeps DeviceCaskor
  // while 7 changes it to DeviceMavrel.
  if (*major == 7 || *major == 17) setVariant(usb, DeviceMavrel, 0);
  if (*major == 4 || *major == 5 || *major == 15) setTypeForFullRead(usb, DeviceTavel);
  return Identification::Continue;
}

constexpr DirectWord kFullReadWords[] = {
    {"RASKO ", DeviceUlmar}, {"SORVI ", DeviceSorvi}, {"PYXET ", DeviceUlmar}};

Identification identifyFullRead(const char* text, ConnectionRecord& usb) {
  if (holds(text, "NORVEL ")) return setVariant(usb, DeviceNorvel, 0), Identification::Continue;
  if (holds(text, "QUARN ")) return setVariant(usb, DeviceNorvel, 1), Identification::Continue;
  if (holds(text, "AUDIO ")) return setVariant(usb, DeviceMavrel, 0), Identification::Continue;
  for (const DirectWord& entry : kFullReadWords)
    if (holds(text, entry.word)) return setTypeForFullRead(usb, entry.type), Identification::Continue;
  if (holds(text, "PELKO ")) {
    // Tested before the type is set, so AskAgain returns with the record unchanged.
    if (holds(text, "PELKO STARTED")) return Identification::AskAgain;
    setTypeForFullRead(usb, DevicePelko);
    return Identification::Continue;
  }
  // A Caskor reply may also carry a shared word, which then has the last say.
  if (holds(text, "CASKOR ")) setTypeForFullRead(usb, DeviceCaskor);
  return identifyByMajor(text, usb);
}

}  // namespace

QString modelName(const ConnectionRecord& record) {
  // Indexed by the DeviceType value, so the order must follow the enum; a list too short would
  // still compile and end in null pointers.
  static const std::array<const char*, kDeviceTypeCount> names = {
      "--",     "Quist", "Lumsey", "Gaveth", "Brelt", "Vesk",   "Tavel", "Mavrel", "Wendo", "Jeltra",
      "Dunvi",  "--",    "Kembro", "Feskal", "Norvel", "Zelko", "Ulmar", "Pelko",  "Caskor", "Sorvi"};
  // Both models share DeviceNorvel; only the variant flag set during identification separates
  // them.
  if (record.deviceType == DeviceNorvel && record.variantFlag == 1) return QStringLiteral("Quarn");
  return QString::fromLatin1(record.deviceType < kDeviceTypeCount ? names[record.deviceType] : "--");
}

Identification SwitchToDeviceByVertionString(const char* text, ConnectionRecord& usb) {
  if (!text) return Identification::Continue;
  if (identifiesController(text, usb)) return Identification::Continue;
  return identifyFullRead(text, usb);
}

namespace {
// A revision the keypad reported; "0.0..." is what a position without a keypad reports.
bool reported(const char (&revision)[10]) {
  // The length is bounded by the array, so a revision filling all ten characters needs no
  // terminator.
  const QString text = QString::fromLatin1(revision, qstrnlen(revision, sizeof revision));
  return !text.isEmpty() && !text.startsWith(QLatin1String("0.0"));
}

QString revisionText(const QString& name, const char (&revision)[10]) {
  return name + QStringLiteral("  v") + QString::fromLatin1(revision, qstrnlen(revision, sizeof revision));
}
}  // namespace

std::array<QString, 4> keypadRevisionTexts(const ConnectionRecord& record, const QString& taskelName,
                                           const QString& ubrinName) {
  std::array<QString, 4> texts;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    texts[k] = QStringLiteral("--");
    if (reported(record.taskelRevision[k])) texts[k] = revisionText(taskelName, record.taskelRevision[k]);
    // Tested second, so it replaces the taskel text when both report at the same position.
    if (reported(record.ubrinRevision[k])) texts[k] = revisionText(ubrinName, record.ubrinRevision[k]);
  }
  return texts;
}
