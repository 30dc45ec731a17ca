#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Zone and output names: the words a name may not be, and the devices' 8-bit name text.

// The devices' SMS command words, in the order the main window's table keeps them. A zone or
// output named like one of them would be taken for the command.
inline constexpr std::array<const char*, 35> kReservedNameWords = {
    "out",  "in",   "nr1",    "nr2",  "nr3",   "nr4",    "on",     "off",   "timeout",
    "z1",   "z2",   "z3",     "z4",   "z5",    "z6",     "c1",     "c2",    "info",
    "status", "siren", "psw", "mic",  "del",   "helpnr", "24on",   "fon",   "sms",
    "str",  "inout", "resetib", "ibprog", "24off", "foff", "m",   "set"};

QStringList reservedNameWords();

// 1 when the name is refused: fewer than 3 characters (counted as characters, not bytes or
// UTF-16 units), or exactly one of the reserved words (case matters: "OUT" and "out1" pass);
// 0 when it may be used.
int CheckNameRestriction(const QString& value, const QStringList& reservedWords);

// The device bytes 0x80 to 0xFF stand for a 128-character window of Unicode starting at the
// connection's textWindowBase: 1040 (U+0410, Cyrillic) for most devices, 128 (U+0080, Latin-1)
// for panels set to a Latin-1 language. A base of 0 has not been set yet and reads as 1040, as
// does any base whose window would not lie above ASCII, inside Unicode and clear of the
// surrogate codes (a window there could not survive the way back).
inline constexpr int32_t kCyrillicWindowBase = 1040;
inline constexpr int32_t kLatin1WindowBase = 128;
constexpr int32_t effectiveWindowBase(int32_t textWindowBase) {
  constexpr int64_t kWindowLast = 127;
  const int64_t first = textWindowBase;
  const bool aboveAscii = first >= kLatin1WindowBase;
  const bool insideUnicode = first + kWindowLast <= 0x10FFFF;
  const bool clearOfSurrogates = first + kWindowLast < 0xD800 || first > 0xDFFF;
  return aboveAscii && insideUnicode && clearOfSurrogates ? textWindowBase : kCyrillicWindowBase;
}

// Device text to display text: the bytes of name up to its first zero byte or its end, bytes
// below 0x80 as themselves, the others through the window.
QString ZoneNameUnicode(QByteArrayView name, int32_t textWindowBase);

// Display text to device text, up to the first zero unit or the end: characters below 128 as
// themselves, those inside the window as their byte, every other character (one that the
// device cannot show) as "?". The result never holds a zero byte.
QByteArray SaveZoneNameUnicode(QStringView name, int32_t textWindowBase);
