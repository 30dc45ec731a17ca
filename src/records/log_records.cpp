/*
 * Turns the device's log records into lines of text. The event texts are loaded into a map from
 * event id to a template whose bracketed fields say how to read the parameter bytes. The generator
 * walks the file in steps of 32 bytes, checks each record's CRC and has the parser fill in the
 * template, field by field, with a position in the parameters that moves along. A record that does
 * not fit its template falls back to a datadump, so it does not stop the ones after it. Plain text
 * records take a separate, much shorter way.
 */
#include "records/log_records.h"

#include <QDateTime>
#include <QFile>

#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "core/crc8.h"
#include "core/error_log.h"

namespace {

constexpr int kParams = 18;
constexpr int kRecordSize = 32;

// The record cannot be read by its text: it is shown in the datadump form.
struct Unreadable : std::runtime_error {
  Unreadable() : std::runtime_error("unreadable event record") {}
};

QString dropLeadingBlank(QString text) {
  if (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
  return text;
}

QString hexBytes(const uint8_t* bytes, int count) {
  QStringList parts;
  for (int i = 0; i < count; ++i) parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(QLatin1Char(','));
}

QString datadump(const logMsg_s& record) {
  return QStringLiteral("Event ID:%1   [Datadump:%2]").arg(record.id).arg(hexBytes(record.params, kParams));
}

QString shortestFloat(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return QString::fromLatin1(text, int(result.ptr - text));
}

// Copied rather than cast, because a parameter position need not be aligned for T. The bytes are
// taken in the host's order, so the host has to be little-endian.
template <typename T>
T readLittle(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The state of reading one record: p is the next parameter byte, fields the text written so far,
// and head the text in front, which choice may replace. It holds references, so it must not
// outlive the record or the callback.
struct FieldReader {
  const logMsg_s& record;
  const RadioIdSource& GetRFID;
  QString head;
  QString fields;
  int p = 0;

  // One "[kind:label]" field; false once "[error:overflow]" ended the reading.
  bool read(const QString& field) {
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    const QString label = colon < 0 ? QString() : field.mid(colon + 1);
    bool numeric = false;
    const int kind = field.left(colon < 0 ? field.size() : colon).toInt(&numeric);
    // A kind that is no number leaves a marker and uses up no parameter byte, so the next field
    // still reads from the same place.
    if (!numeric) {
      fields += QStringLiteral("[unknown]");
      return true;
    }
    // Keeps the kind within the table below; a kind outside it turns the whole record into a
    // datadump.
    if (kind < 0 || kind > 6) throw Unreadable();
    const int room[] = {1, 1, 2, 9, 1, 1, 1};
    if (p + room[kind] >= kParams) {
      fields += QStringLiteral("[error:overflow]");
      return false;
    }
    const uint8_t* bytes = record.params;
    switch (kind) {
      case 0: p += 1; break;
      case 1: fields += QLatin1Char('[') + label + byteValue(bytes[p]) + QLatin1Char(']'); p += 1; break;
      case 2: {
        // The check above made room for two bytes only, while four are read: at p = 15 it passes
        // with 17, but byte 18 would lie outside the parameters.
        if (p + 3 >= kParams) throw Unreadable();
        // Highest byte first, unlike the record's own numbers: 00 00 01 2C gives 300 and FF FF FF
        // FE gives -2. The unsigned casts keep the shift out of the sign bit.
        const int32_t value = int32_t(uint32_t(bytes[p]) << 24 | uint32_t(bytes[p + 1]) << 16 |
                                      uint32_t(bytes[p + 2]) << 8 | bytes[p + 3]);
        fields += QLatin1Char('[') + label + QString::number(value) + QLatin1Char(']');
        p += 2;
        break;
      }
      case 3:
        fields += QLatin1Char('[') + label + shortestFloat(readLittle<float>(bytes + p)) + QLatin1Char(']');
        p += 9;
        break;
      case 4: choice(label, bytes[p]); p += 1; break;
      // Writes all bytes from p to the end of the parameters and leaves p where it is.
      case 5: fields += QLatin1Char('[') + label + hexBytes(bytes + p, kParams - p) + QLatin1Char(']'); break;
      case 6: {
        const char* text = reinterpret_cast<const char*>(bytes);
        // The length is bounded because a text that fills all the parameters has no zero byte.
        // Moving p past the end makes a later field of a known kind report the overflow.
        fields += QLatin1Char('[') + label + QString::fromUtf8(text, qstrnlen(text, kParams)) + QLatin1Char(']');
        p += kParams;
        break;
      }
    }
    return true;
  }

  QString byteValue(uint8_t byte) const {
    // For these two ids the byte is a zone that is looked up by its number; for others it is
    // printed as it is.
    if (record.id != 3 && record.id != 4) return QString::number(byte);
    if (byte == 0) return QStringLiteral("On board");
    if (byte == 255) return {};
    const QString id = GetRFID ? GetRFID(byte) : QString();
    return QStringLiteral("RF ID:") + (id.isEmpty() ? QStringLiteral("-n/a-") : id);
  }

  void choice(const QString& label, uint8_t byte) {
    // These two ids print nothing for the field; the value 5 replaces the text in front, and other
    // values change nothing.
    if (record.id == 2 || record.id == 0x10001) {
      if (byte == 5) head = QStringLiteral("RF NODE GONE   ");
      return;
    }
    const qsizetype slash = label.indexOf(QLatin1Char('/'));
    if (slash < 0) {
      fields += QStringLiteral("[unknown]");
      return;
    }
    // The byte picks from the list after the slash: "State /off,on" with byte 1 gives "[State
    // on]". Byte 2 has no entry there and leads to the datadump.
    const QStringList choices = label.mid(slash + 1).split(QLatin1Char(','));
    if (byte >= choices.size()) throw Unreadable();
    const QString chosen = choices[byte].isEmpty() ? QStringLiteral("unknown:%1").arg(byte) : choices[byte];
    fields += QLatin1Char('[') + label.left(slash) + chosen + QLatin1Char(']');
  }
};

}  // namespace

EventTexts parseEventTexts(const QByteArray& content) {
  EventTexts texts;
  bool inside = false;
  QString text = QString::fromUtf8(content);
  // Left in place, a byte order mark would keep a section line at the very start from being
  // recognised.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1String("[/log events]"))) break;
    if (line.startsWith(QLatin1String("[log events]"))) {
      inside = true;
      continue;
    }
    const qsizetype key = line.indexOf(QLatin1String("[id:"));
    const qsizetype close = line.indexOf(QLatin1Char(']'), key + 4);
    if (!inside || key < 0 || close < 0) continue;
    bool numeric = false;
    // A line [id:7]"Door [1:no. ]" gives id 7 and the text Door [1:no. ], without the quotes. Id 0
    // and ids that are no number are passed over.
    const uint32_t id = line.mid(key + 4, close - key - 4).toUInt(&numeric);
    if (!numeric || id == 0) continue;
    if (texts.count(id)) {
      ErrorToFile(QStringLiteral("log_config.dat: event id %1 is given twice; loading ends").arg(id));
      break;
    }
    texts[id] = line.mid(close + 1).remove(QLatin1Char('"'));
  }
  return texts;
}

EventTexts loadEventTexts(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ErrorToFile(QStringLiteral("log_config.dat: %1").arg(file.errorString()));
    return {};
  }
  return parseEventTexts(file.readAll());
}

QString upTimeText(uint32_t seconds) {
  // 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second. Parts that are zero are left
  // out, so 3605 gives "1hours 5sec.".
  const uint32_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
  const char* units[] = {"days", "hours", "min.", "sec."};
  QStringList written;
  for (int i = 0; i < 4; ++i)
    if (parts[i] != 0) written << QString::number(parts[i]) + QLatin1String(units[i]);
  return written.join(QLatin1Char(' '));
}

QString LogEventParser(const logMsg_s& record, const EventTexts& texts, const RadioIdSource& GetRFID) {
  const auto found = texts.find(record.id);
  if (found == texts.end()) return datadump(record);
  const QString& text = found->second;
  const qsizetype open = text.indexOf(QLatin1Char('['));
  if (open < 0) return dropLeadingBlank(text) + QStringLiteral("  ");
  FieldReader reader{record, GetRFID, dropLeadingBlank(text.left(open)) + QStringLiteral("  "), {}};
  try {
    // Fields must follow each other directly: any other character after a closing bracket ends the
    // reading, and the rest of the text is not shown. An overflow also ends it but keeps the
    // fields written so far.
    for (qsizetype at = open; at >= 0 && at < text.size() && text[at] == QLatin1Char('[');) {
      const qsizetype close = text.indexOf(QLatin1Char(']'), at);
      if (close < 0) break;
      if (!reader.read(text.mid(at + 1, close - at - 1))) break;
      at = close + 1;
    }
  } catch (const Unreadable&) {
    return datadump(record);
  }
  return reader.head + reader.fields;
}

QStringList GenerateRecordsUsingStruct(QByteArrayView LogBytes, const EventTexts& texts,
                                       const RadioIdSource& GetRFID) {
  QStringList lines;
  for (qsizetype at = 0; at + kRecordSize <= LogBytes.size(); at += kRecordSize) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(LogBytes.data() + at);
    logMsg_s record;
    std::memcpy(&record, bytes, kRecordSize);
    // Tested before the CRC, so an empty record is skipped whatever checksum its zeros would give.
    if (record.crc == 0 && record.id == 0 && record.time == 0 && record.upTime == 0) continue;
    // The 30 bytes run from the time to the last parameter. The flag lies behind the checksum and
    // is not covered by it.
    if (crc8({bytes, 30}) != record.crc) {
      lines << QStringLiteral("-corrupted log record-");
      continue;
    }
    const QString when = QDateTime::fromSecsSinceEpoch(record.time, Qt::UTC)
                             .toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    QString event = LogEventParser(record, texts, GetRFID);
    if (event.isEmpty()) event = QStringLiteral("-corrupted-");
    QString line = when + QStringLiteral("  -->>  ") + event + QStringLiteral("[in '") + upTimeText(record.upTime) +
                   QStringLiteral("' after System START]");
    if (record.flag != 0) line += QStringLiteral("[VORN]");
    lines << line;
  }
  return lines;
}

QString textRecordLine(QByteArrayView record) {
  const char* text = record.data();
  QString line = QString::fromUtf8(text, qstrnlen(text, record.size()));
  // Done before the trimming, so a line end that closes the text goes as well: "abc\r\n" becomes
  // "abc".
  line.replace(QLatin1String("\r\n"), QLatin1String(" "));
  while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}
