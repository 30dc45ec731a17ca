/*
 * Reads the replies that several device families share into small result structs. Each parser
 * looks for its key, cuts out the value and passes it through recognised, which fills the common
 * fields and refuses a value that is too long or holds control characters. Only then is the value
 * given its meaning. nullopt means that the reply is not of this sort, so another parser may be
 * tried; a refused result means that it is, but must not be used.
 */
#include "link/shared_reply_values.h"

#include <QList>
#include <QRegularExpression>

#include <array>

namespace {

// The piece between the first and second ':' of `text`.
QByteArray secondPiece(QByteArrayView text) {
  // The text is cut at every colon, so the value ends at the next one. Without any colon value(1)
  // yields an empty array instead of reading past the list.
  const QList<QByteArray> pieces = text.toByteArray().split(':');
  return pieces.value(1);
}

// The text before the key is dropped because secondPiece counts colons from the start, and an
// earlier colon would shift the value. An empty result means that the key was not found.
QByteArray fromKey(QByteArrayView reply, const char* key) {
  const qsizetype at = reply.indexOf(QByteArrayView(key));
  return at < 0 ? QByteArray() : reply.sliced(at).toByteArray();
}

// Fields of the derived type keep their defaults here, so a caller that returns at once on refusal
// hands out no half-read value.
template <typename Value>
Value recognised(const char* key, QByteArrayView reply, QByteArrayView value) {
  Value result;
  result.key = key;
  result.shortened = reply.toByteArray().left(kLiveValueLimit);
  result.refused = !fitsLiveValue(value);
  return result;
}

bool wholeNumber(const QByteArray& text, int& number) {
  bool ok = false;
  number = text.toInt(&ok);
  return ok;
}

}  // namespace

// Position must lie within the text, as only null and negative positions are caught here. For
// example 'c' and 'C' both give 12.
int parinktas_id(const char* chars, int position) {
  if (!chars || position < 0) return 0;
  const char digit = chars[position];
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return 0;
}

// Spaces and line ends around the value do not count towards the limit, but one "\r" in the middle
// refuses it. The cast keeps bytes from 0x80 up from comparing as negative, which would refuse
// them where char is signed.
bool fitsLiveValue(QByteArrayView value) {
  const QByteArray trimmed = value.toByteArray().trimmed();
  if (trimmed.size() > kLiveValueLimit) return false;
  for (const char c : trimmed)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::optional<SupervisionTime> parseSupervisionTime(QByteArrayView reply) {
  static constexpr char kKey[] = "usernst:";
  const QByteArray text = fromKey(reply, kKey);
  if (text.isEmpty()) return std::nullopt;
  QByteArray value = secondPiece(text);
  // Cut before the check in recognised: "usernst:15000\rOK" leaves "15000", whereas the inner "\r"
  // would otherwise refuse the whole reply.
  value = value.left(value.indexOf('\r') < 0 ? value.size() : value.indexOf('\r'));
  auto result = recognised<SupervisionTime>(kKey, reply, value);
  if (result.refused) return result;
  value = value.trimmed();
  int milliseconds = 0;
  if (value.startsWith("Err")) {
    result.kind = SupervisionTime::Kind::None;
  } else if (wholeNumber(value, milliseconds)) {
    result.kind = SupervisionTime::Kind::Seconds;
    // Integer division drops the rest, so 15900 ms gives 15 seconds.
    result.seconds = milliseconds / 1000;
  } else {
    result.kind = SupervisionTime::Kind::NotANumber;
    // The number in brackets is the length of the whole reply, not of the text printed before it.
    result.logLine = QStringLiteral("ParseNstPacket -> %1 [%2]")
                         .arg(QString::fromLatin1(text.trimmed()))
                         .arg(reply.size());
  }
  return result;
}

std::optional<TesselIdentity> parseTesselId(QByteArrayView reply) {
  static constexpr char kKey[] = "Tessel ID:";
  if (reply.indexOf(QByteArrayView(kKey)) < 0) return std::nullopt;
  QByteArray value = secondPiece(reply);
  auto result = recognised<TesselIdentity>(kKey, reply, value);
  if (result.refused) return result;
  value.replace('\r', ' ');
  value = value.trimmed();
  // The value of a device without an ID has the same form as a real ID, so it passes the check
  // below and is returned unrefused with hasId false and an empty id. hasId is set before that
  // check, so callers must look at refused first.
  result.hasId = !value.contains(kNoTesselId);
  static const QRegularExpression kIdForm(QStringLiteral("^[0-9A-F]{4}( [0-9A-F]{4}){7}$"));
  if (!kIdForm.match(QString::fromLatin1(value)).hasMatch()) {
    result.refused = true;
    return result;
  }
  if (result.hasId) result.id = QString::fromLatin1(value);
  return result;
}

// The fraction is cut off, not rounded: "21.9" gives 21 and "-3.5" gives -3. The device's no-value
// mark is 1000, so "1000.0" is NotAvailable as well, and ".5" leaves nothing to read and is
// NotANumber.
Temperature readTemperatureValue(QByteArrayView value) {
  Temperature result;
  QByteArray whole = value.toByteArray();
  if (const qsizetype point = whole.indexOf('.'); point >= 0) whole.truncate(point);
  int degrees = 0;
  if (!wholeNumber(whole.trimmed(), degrees)) {
    result.kind = Temperature::Kind::NotANumber;
  } else if (degrees == 1000) {
    result.kind = Temperature::Kind::NotAvailable;
  } else {
    result.kind = Temperature::Kind::Degrees;
    result.degrees = degrees;
  }
  return result;
}

QString temperatureText(const Temperature& temperature, const QString& unit) {
  switch (temperature.kind) {
    case Temperature::Kind::Degrees: return QStringLiteral("%1 %2").arg(temperature.degrees).arg(unit);
    case Temperature::Kind::NotAvailable: return QStringLiteral("N/A");
    case Temperature::Kind::NotANumber: break;
  }
  return QStringLiteral("--");
}

std::optional<Temperature> parseTemperature(QByteArrayView reply) {
  // "T:" is accepted only at the start of the reply, because so short a key could turn up inside
  // other text.
  const char* key = reply.indexOf(QByteArrayView("RTTEMP:")) >= 0 ? "RTTEMP:"
                    : reply.startsWith("T:")                       ? "T:"
                                                                   : nullptr;
  if (!key) return std::nullopt;
  const QByteArray value = secondPiece(reply);
  auto result = recognised<Temperature>(key, reply, value);
  if (result.refused) return result;
  const Temperature read = readTemperatureValue(value);
  // Only these two fields are copied: assigning the whole struct would wipe the key and the
  // shortened reply set by recognised.
  result.kind = read.kind;
  result.degrees = read.degrees;
  return result;
}

// The key itself is not checked, only that there is a colon, so the caller must have matched it
// already. Whatever does not start with "off" counts as on, and on is filled in for a refused
// value too, so refused has to be read first.
std::optional<ServiceModeState> parseServiceModeState(QByteArrayView fromKey) {
  static constexpr char kKey[] = "servicemode:";
  const qsizetype colon = fromKey.indexOf(':');
  if (colon < 0) return std::nullopt;
  const QByteArray state = fromKey.sliced(colon + 1).toByteArray();
  auto result = recognised<ServiceModeState>(kKey, fromKey, state);
  result.on = !state.trimmed().startsWith("off");
  return result;
}

std::optional<LanReply> parseLanReply(QByteArrayView reply) {
  struct Key {
    const char* word;
    LanKey which;
  };
  static constexpr std::array<Key, 10> kKeys{{{"sivetstatus:", LanKey::Status},
                                              {"sivetdhcp:", LanKey::Dhcp},
                                              {"sivetip:", LanKey::Ip},
                                              {"sivetnetmask:", LanKey::NetMask},
                                              {"sivetgetaway:", LanKey::Gateway},
                                              {"sivetprimarydns:", LanKey::PrimaryDns},
                                              {"sivetsecondarydns:", LanKey::SecondaryDns},
                                              {"sivetweburl:", LanKey::WebUrl},
                                              {"sivetport:", LanKey::Port},
                                              {"getsivetver:", LanKey::Version}}};
  for (const Key& key : kKeys) {
    QByteArray text = fromKey(reply, key.word);
    if (text.isEmpty()) continue;
    // Without its spaces "sivetdhcp: 0" has a value that begins with the digit tested below.
    if (key.which == LanKey::Dhcp) text.replace(' ', QByteArray());
    const QByteArray value = secondPiece(text);
    auto result = recognised<LanReply>(key.word, reply, value);
    // Set before the refusal check, so that a refused reply still tells which LAN value it was
    // about.
    result.which = key.which;
    if (result.refused) return result;
    result.value = QString::fromLatin1(value.trimmed());
    // Nine characters are compared, the length of "connected", so text after the word is ignored,
    // while "disconnected" yields "disconnec" and stays off.
    if (key.which == LanKey::Status) result.on = value.trimmed().left(9) == "connected";
    if (key.which == LanKey::Dhcp) result.on = !value.startsWith('0');
    return result;
  }
  return std::nullopt;
}
