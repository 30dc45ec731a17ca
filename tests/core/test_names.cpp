#include <gtest/gtest.h>

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "core/names.h"

namespace {

TEST(ReservedNames, TheThirtyFiveWordsInTheirOrder) {
  const QStringList words = reservedNameWords();
  ASSERT_EQ(words.size(), 35);
  EXPECT_EQ(words.join(u' '),
            "out in nr1 nr2 nr3 nr4 on off timeout z1 z2 z3 z4 z5 z6 c1 c2 info status siren psw "
            "mic del helpnr 24on fon sms str inout resetib ibprog 24off foff m set");
}

struct NameCase {
  const char* utf8;
  int refused;
};

class NameRestriction : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRestriction, RefusesShortAndReservedNames) {
  EXPECT_EQ(CheckNameRestriction(QString::fromUtf8(GetParam().utf8), reservedNameWords()),
            GetParam().refused)
      << GetParam().utf8;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRestriction,
    ::testing::Values(NameCase{"", 1}, NameCase{"ab", 1}, NameCase{"abc", 0},
                      NameCase{"siren", 1}, NameCase{"Siren", 0}, NameCase{"24on", 1},
                      NameCase{"OUT", 0}, NameCase{"out1", 0}, NameCase{"set", 1},
                      NameCase{"timeout", 1}, NameCase{" set", 0},
                      // Counted in characters: two Cyrillic letters are four bytes but too short,
                      // three are enough.
                      NameCase{"Ям", 1}, NameCase{"Зал", 0}, NameCase{"Кухня", 0},
                      // One character outside the BMP is two UTF-16 units but one character.
                      NameCase{"a\xF0\x9F\x94\x94", 1}, NameCase{"ab\xF0\x9F\x94\x94", 0}));

// The reserved words the check uses are the table it is given: the window's KeyWord.
TEST(ReservedNames, TheCheckUsesTheTableItIsGiven) {
  EXPECT_EQ(CheckNameRestriction("garage", {"garage"}), 1);
  EXPECT_EQ(CheckNameRestriction("siren", {"garage"}), 0);
}

QByteArray oneByte(int byte) { return QByteArray(1, static_cast<char>(byte)); }

TEST(DeviceNameText, HighBytesStandForTheWindow) {
  struct Case {
    int32_t base;
    int byte;
    char16_t unit;
  };
  const Case cases[] = {
      {1040, 0xC0, u'\u0450'}, {1040, 0x80, u'\u0410'}, {1040, 0xFF, u'\u048F'},
      {128, 0xC0, u'\u00C0'},  {128, 0x80, u'\u0080'},  {128, 0xFF, u'\u00FF'},
      {0, 0xC0, u'\u0450'},  // never set: the Cyrillic window
      {1040, 0x41, u'A'},      {128, 0x7F, u'\u007F'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZoneNameUnicode(oneByte(c.byte), c.base), QString(QChar(c.unit)))
        << "base " << c.base << " byte " << c.byte;
    EXPECT_EQ(SaveZoneNameUnicode(QString(QChar(c.unit)), c.base), oneByte(c.byte))
        << "base " << c.base << " unit " << int(c.unit);
  }
}

TEST(DeviceNameText, EveryByteSurvivesTheRoundTripInBothWindows) {
  QByteArray all;
  for (int byte = 1; byte <= 0xFF; ++byte) all.append(static_cast<char>(byte));
  for (const int32_t base : {kCyrillicWindowBase, kLatin1WindowBase, 0}) {
    const QString shown = ZoneNameUnicode(all, base);
    ASSERT_EQ(shown.size(), 255) << base;
    EXPECT_EQ(SaveZoneNameUnicode(shown, base), all) << base;
  }
}

TEST(DeviceNameText, CharactersOutsideTheWindowAreStoredAsQuestionMarks) {
  struct Case {
    const char* utf8;
    int32_t base;
    const char* device;
  };
  const Case cases[] = {
      // "é" is no Cyrillic letter; cut to 8 bits it would be "Y", and U+0410 + 0x100 - 0x80
      // would even give a zero byte that ends the name early.
      {"caf\xC3\xA9", 1040, "caf?"},
      {"\xD4\x90x", 1040, "?x"},           // U+0510, just past the window
      {"\xD0\x8F", 1040, "?"},             // U+040F, just before it
      {"\xD0\x90\xD0\x91", 128, "??"},     // Cyrillic on a Latin-1 device
      {"a\xF0\x9F\x94\x94" "b", 1040, "a?b"},  // one character outside the BMP, one "?"
      {"\xE2\x82\xAC", 128, "?"},          // the euro sign is no Latin-1 character
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveZoneNameUnicode(QString::fromUtf8(c.utf8), c.base), QByteArray(c.device))
        << c.utf8;
}

TEST(DeviceNameText, NoStoredNameHoldsAZeroByte) {
  for (const int32_t base : {kCyrillicWindowBase, kLatin1WindowBase}) {
    for (char32_t code = 1; code < 0x3000; ++code) {
      const QString text = QString::fromUcs4(&code, 1);
      const QByteArray stored = SaveZoneNameUnicode(text, base);
      ASSERT_EQ(stored.size(), 1) << int(code);
      ASSERT_NE(stored[0], '\0') << int(code);
    }
  }
}

TEST(DeviceNameText, NamesEndAtTheirZeroAndNeverPastTheirField) {
  const char field[] = {'Z', 'o', 'n', 'e', '\0', 'x', 'y'};
  EXPECT_EQ(ZoneNameUnicode(QByteArrayView(field, sizeof field), 1040), "Zone");
  // A field filled to its last byte has no zero: the name is the whole field.
  const char full[] = {'G', 'a', 't', 'e'};
  EXPECT_EQ(ZoneNameUnicode(QByteArrayView(full, sizeof full), 1040), "Gate");
  EXPECT_EQ(SaveZoneNameUnicode(QStringView(u"Hall\0Room", 9), 1040), "Hall");
  EXPECT_EQ(ZoneNameUnicode(QByteArrayView(), 1040), "");
  EXPECT_EQ(SaveZoneNameUnicode(QString(), 1040), "");
}

TEST(DeviceNameText, NamesOfAnyLengthConvertWhole) {
  const QByteArray longName(300, '\xC1');
  const QString shown = ZoneNameUnicode(longName, 1040);
  EXPECT_EQ(shown, QString(300, QChar(u'\u0451')));
  EXPECT_EQ(SaveZoneNameUnicode(shown, 1040), longName);
}

TEST(DeviceNameText, BasesThatCannotHoldAWindowReadAsCyrillic) {
  for (const int32_t base : {0, -1, 127, 0xD800 - 127, 0xDFFF, 0x10FFFF - 126, INT32_MAX, INT32_MIN})
    EXPECT_EQ(effectiveWindowBase(base), kCyrillicWindowBase) << base;
  for (const int32_t base : {128, 0xD800 - 128, 0xE000, 0x10FFFF - 127})
    EXPECT_EQ(effectiveWindowBase(base), base) << base;
}

}  // namespace
