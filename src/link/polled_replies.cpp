/*
 * Recognises a polling reply by its key word and turns the text after that word into display rows.
 * parsePolledReply walks the key table, takes the first entry whose word occurs anywhere in the
 * reply and hands the value to that entry's reader. A reader returns false to refuse and may have
 * added rows by then, so the rows are cleared in one place at the end. A reply without a key gives
 * nullopt; a known key with a bad value gives a result marked refused.
 */
#include "link/polled_replies.h"

#include <QList>

#include <array>
#include <cstring>

namespace {

using Kind = PolledReply::Kind;

// An empty word fails too, so a list with a gap such as "OK,,OK,OK" is refused instead of shifting
// or blanking a row.
bool stateWord(const QByteArray& word) {
  if (word.isEmpty() || word.size() > kMaxStateLetters) return false;
  for (const char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The rows of a list of state words, or false when one is not a state word.
bool stateRows(const QList<QByteArray>& words, QStringList& rows) {
  for (const QByteArray& word : words) {
    if (!stateWord(word.trimmed())) return false;
    rows << QString::fromLatin1(word.trimmed());
  }
  return true;
}

// "2:OK,Low" gives two rows, while "3:OK,Low" is refused because count and list disagree. Having
// no zones is written "0" without a colon; "0:" is refused.
bool zones(const QByteArray& value, QStringList& rows) {
  const qsizetype colon = value.indexOf(':');
  bool ok = false;
  const int count = value.left(colon < 0 ? value.size() : colon).trimmed().toInt(&ok);
  if (!ok || count < 0 || count > kMaxWirelessZones) return false;
  if (count == 0) return colon < 0;
  if (colon < 0) return false;
  const QList<QByteArray> words = value.mid(colon + 1).split(',');
  return words.size() == count && stateRows(words, rows);
}

bool keypads(const QByteArray& value, QStringList& rows) {
  const QList<QByteArray> words = value.split(',');
  return words.size() == kKeypadPositions && stateRows(words, rows);
}

// A part that is not a number does not refuse the list: "21.7,1000,x" gives "21 oC", "N/A" and
// "--", so each row stays at its sensor's position.
bool temperatures(const QByteArray& value, QStringList& rows) {
  if (value.trimmed().isEmpty()) return true;  // no sensor
  const QList<QByteArray> values = value.split(',');
  if (values.size() > kMaxTemperatureSensors) return false;
  for (const QByteArray& one : values) rows << temperatureText(readTemperatureValue(one.trimmed()), QStringLiteral("oC"));
  return true;
}

bool gsmSignal(const QByteArray& value, QStringList& rows) {
  bool ok = false;
  const int level = value.trimmed().toInt(&ok);
  if (!ok || !((level >= 0 && level <= 31) || level == 99)) return false;
  rows << (level == 99 ? QStringLiteral("N/A") : QString::number(level));
  return true;
}

bool oneWord(const QByteArray& value, QStringList& rows) {
  if (!stateWord(value.trimmed())) return false;
  rows << QString::fromLatin1(value.trimmed());
  return true;
}

bool moduleStatus(const QByteArray& value, QStringList& rows) {
  if (value.trimmed().size() > kMaxModuleStatus) return false;
  rows << QString::fromLatin1(value.trimmed());
  return true;
}

struct PolledKey {
  const char* word;
  Kind kind;
  bool (*read)(const QByteArray& value, QStringList& rows);
};

// When a reply holds several keys, the earlier entry here wins, wherever the words stand in the
// text. The array size must match the entries, since a larger one would leave an entry with a null
// word and reader.
constexpr std::array<PolledKey, 7> kPolledKeys{{{"zstatus:", Kind::Zones, zones},
                                               {"ubrinstatus:", Kind::UbrinKeypads, keypads},
                                               {"taskelstatus:", Kind::TaskelKeypads, keypads},
                                               {"gettemps:", Kind::Temperatures, temperatures},
                                               {"rfmasterstatus:", Kind::WirelessModule, oneWord},
                                               {"gsmsignal:", Kind::GsmSignal, gsmSignal},
                                               {"msstatus:", Kind::ModuleStatus, moduleStatus}}};

}  // namespace

std::optional<PolledReply> parsePolledReply(QByteArrayView reply) {
  const QByteArray text = reply.toByteArray();
  for (const PolledKey& key : kPolledKeys) {
    const qsizetype at = text.indexOf(key.word);
    if (at < 0) continue;
    PolledReply result;
    result.key = key.word;
    result.kind = key.kind;
    result.shortened = text.left(kLiveValueLimit);
    QByteArray value = text.mid(at + qsizetype(std::strlen(key.word)));
    while (value.endsWith('\n') || value.endsWith('\r')) value.chop(1);
    // A list may be long; each of its parts is bounded by its own form.
    const bool bounded = key.kind == Kind::Zones || key.kind == Kind::Temperatures || fitsLiveValue(value);
    result.refused = !bounded || !key.read(value, result.rows);
    // The list readers trim each part, so a tab or line end inside a list would pass them unseen.
    // This look at the untrimmed value refuses it.
    for (const char c : value)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) result.refused = true;
    if (result.refused) result.rows.clear();
    return result;
  }
  return std::nullopt;
}
