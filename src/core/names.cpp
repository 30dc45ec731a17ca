/*
 * Checks names and converts them between display text and device bytes. Both conversions pass
 * their base through effectiveWindowBase, so the same base maps a byte to a character and that
 * character back to the byte.
 */
#include "core/names.h"

#include <QList>

namespace {
constexpr int kShortestName = 3;
constexpr int kWindowWidth = 128;
constexpr char kUnshownCharacter = '?';
}  // namespace

QStringList reservedNameWords() {
  QStringList words;
  words.reserve(static_cast<qsizetype>(kReservedNameWords.size()));
  for (const char* word : kReservedNameWords) words.append(QString::fromLatin1(word));
  return words;
}

int CheckNameRestriction(const QString& value, const QStringList& reservedWords) {
  if (QStringView(value).toUcs4().size() < kShortestName) return 1;
  return reservedWords.contains(value, Qt::CaseSensitive) ? 1 : 0;
}

QString ZoneNameUnicode(QByteArrayView name, int32_t textWindowBase) {
  const int32_t base = effectiveWindowBase(textWindowBase);
  QString text;
  text.reserve(name.size());
  for (const char raw : name) {
    // Plain char may be signed; without the cast the bytes from 0x80 up could be negative and pass
    // the test for ASCII.
    const auto byte = static_cast<uint8_t>(raw);
    if (byte == 0) break;
    // With base 1040, byte 0x80 becomes U+0410 and byte 0xFF becomes U+048F.
    const char32_t code = byte < 0x80 ? byte : static_cast<char32_t>(byte - 0x80 + base);
    text.append(QStringView(QChar::fromUcs4(code)));
  }
  return text;
}

QByteArray SaveZoneNameUnicode(QStringView name, int32_t textWindowBase) {
  const int64_t base = effectiveWindowBase(textWindowBase);
  QByteArray bytes;
  bytes.reserve(name.size());
  // Lone surrogates come out of toUcs4 as U+FFFD and so, like any character outside the
  // window, as "?".
  for (const char32_t code : name.toUcs4()) {
    if (code == 0) break;
    if (code < 0x80) {
      bytes.append(static_cast<char>(code));
    } else if (code >= base && code < base + kWindowWidth) {
      bytes.append(static_cast<char>(code - base + 0x80));
    } else {
      bytes.append(kUnshownCharacter);
    }
  }
  return bytes;
}
