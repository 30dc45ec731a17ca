/*
 * Checks the tool's text tables: the English defaults, the bounds of the arrays, the translation
 * files and the lookup of a translation by its English text. A test that needs a translation
 * writes the file into the temporary program folder first and then calls loadAll, which reads it.
 * The loaded texts are static state shared by all tests, so the fixture goes back to English after
 * each one.
 */
#include <gtest/gtest.h>

#include "support/program_folder_fixture.h"
#include "texts/texts.h"

namespace {

class TextsTest : public ProgramFolderTest {
 protected:
  // English is loaded again while the program folder is still set; otherwise a translated text
  // would carry over into the next test.
  void TearDown() override {
    Texts::loadAll(0);
    ProgramFolderTest::TearDown();
  }
  void writeTranslation(TextTable table, int language, const QByteArray& lines) {
    writeFile(Texts::translationFile(table, language), lines);
  }
};

// The fixture starts with an empty folder and no resources are installed, so these texts can only
// come from the program itself.
TEST_F(TextsTest, EnglishDefaultsStandWithoutAnyFile) {
  Texts::loadAll(0);
  EXPECT_EQ(Texts::CoNotSetMsg_str(),
            QStringLiteral("Comunication with Board Not Set! Check connection."));
  EXPECT_EQ(Texts::information_str(), QStringLiteral("Information"));
  EXPECT_EQ(Texts::tool(140), QStringLiteral("Please provide:   XX"));
  EXPECT_EQ(Texts::tool(56), QStringLiteral("Keypad Lost"));
  EXPECT_EQ(Texts::audio(23), QStringLiteral("Intro Audio"));
  EXPECT_EQ(Texts::database(37), QStringLiteral("Critical Error while trying to update database on "
                                                "device. Please restart device and try again."));
  EXPECT_EQ(Texts::diagnostic(4), QStringLiteral("Diagnostic Management"));
  EXPECT_EQ(Texts::diagnostic(6), QStringLiteral("-unknown format-"));
  EXPECT_EQ(Texts::status(4), QStringLiteral("Read OK"));
  EXPECT_EQ(Texts::status(21), QStringLiteral("File .cfg is created successfully. "));
}

// The cases mix indexes outside an array with ones inside it that have no text. ToolStrings has
// 500 entries, 0 to 499, so 500 is the first index past its end.
TEST_F(TextsTest, EntriesOutsideTheArraysOrWithoutTextAreEmpty) {
  struct Case { Texts::Array array; int index; };
  const Case cases[] = {{Texts::Array::ToolStrings, -1}, {Texts::Array::ToolStrings, 500},
                        {Texts::Array::AudioStrings, 30}, {Texts::Array::AudioStrings, 19},
                        {Texts::Array::KivelToolStrings, 100}, {Texts::Array::StatusStrings, 0}};
  for (const auto& c : cases) EXPECT_TRUE(Texts::entry(c.array, c.index).isEmpty()) << c.index;
  EXPECT_EQ(Texts::arraySize(Texts::Array::ToolStrings), 500);
  EXPECT_EQ(Texts::arraySize(Texts::Array::DiagnosticStrings), 300);
  EXPECT_TRUE(Texts::named(QStringLiteral("NoSuchText_str")).isEmpty());
}

// The file holds a name from another table, a line without "=" and an unknown name. They must be
// skipped without ending the load, because the DiagnosticStrings line after them still has to take
// effect.
TEST_F(TextsTest, ALanguageFileReplacesOnlyTheTextsOfItsTable) {
  writeTranslation(TextTable::Messages, 3,
                   "CoNotSetMsg_str=Ryšys nenustatytas\r\n"
                   "ToolStrings[140]=Įveskite:   XX\r\n"
                   "ACloss_str=belongs to the panel table\r\n"
                   "no equals sign here\r\n"
                   "Stray_str=unknown\r\n"
                   "DiagnosticStrings[4]=Diagnostika\\nantra eilutė\r\n");
  Texts::loadAll(3);
  EXPECT_EQ(Texts::CoNotSetMsg_str(), QStringLiteral("Ryšys nenustatytas"));
  EXPECT_EQ(Texts::tool(140), QStringLiteral("Įveskite:   XX"));
  // The file holds a backslash and an "n", which the loader turns into a real line break.
  EXPECT_EQ(Texts::diagnostic(4), QStringLiteral("Diagnostika\nantra eilutė"));
  EXPECT_EQ(Texts::ACloss_str(), QStringLiteral("Main Power Loss"));
  // A text the file does not mention keeps its English default.
  EXPECT_EQ(Texts::information_str(), QStringLiteral("Information"));
}

TEST_F(TextsTest, ChangingTheLanguageReloadsEveryTableAndEnglishComesBack) {
  // One text of each table, translated in language 2.
  const std::pair<TextTable, QByteArray> lines[] = {
      {TextTable::Main, "Connected_str=PRISIJUNGTA"},
      {TextTable::Messages, "information_str=Informacija"},
      {TextTable::Quist, "sent_str=IŠSIŲSTA"},
      {TextTable::Mavrel, "ACloss_str=Dingo maitinimas"},
      {TextTable::Jeltra, "TOGGLEJeltra_check=PERJUNGTI"}};
  // These files are a single line without a line end, so the loader must also take a last line
  // that is not terminated.
  for (const auto& [table, line] : lines) writeTranslation(table, 2, line);
  Texts::loadAll(2);
  EXPECT_EQ(Texts::Connected_str(), QStringLiteral("PRISIJUNGTA"));
  EXPECT_EQ(Texts::information_str(), QStringLiteral("Informacija"));
  EXPECT_EQ(Texts::sent_str(), QStringLiteral("IŠSIŲSTA"));
  EXPECT_EQ(Texts::ACloss_str(), QStringLiteral("Dingo maitinimas"));
  EXPECT_EQ(Texts::TOGGLEJeltra_check(), QStringLiteral("PERJUNGTI"));
  for (TextTable table : Texts::kAllTables) EXPECT_EQ(Texts::tableLanguage(table), 2);

  // The files of language 2 are still on disk, so English returns only if loading resets the texts
  // that were replaced before.
  Texts::loadAll(0);
  EXPECT_EQ(Texts::Connected_str(), QStringLiteral("CONNECTED"));
  EXPECT_EQ(Texts::ACloss_str(), QStringLiteral("Main Power Loss"));
  for (TextTable table : Texts::kAllTables) EXPECT_EQ(Texts::tableLanguage(table), 0);
}

// Languages run from 0 to 16, so 17 is the first one outside. Its file does exist, which shows
// that the number is refused and not merely that a file is missing. The table then reports
// language 0, not the 17 asked for.
TEST_F(TextsTest, ALanguageOutsideTheSeventeenKeepsEnglish) {
  writeTranslation(TextTable::Messages, 17, "information_str=never read");
  Texts::loadAll(17);
  EXPECT_EQ(Texts::information_str(), QStringLiteral("Information"));
  EXPECT_EQ(Texts::tableLanguage(TextTable::Messages), 0);
}

TEST_F(TextsTest, FilesLiveInOneFolderPerTable) {
  EXPECT_EQ(Texts::translationFile(TextTable::QsQuist, 5),
            QStringLiteral("Resources/Text/qs_quist/t5.dat"));
  EXPECT_EQ(Texts::translationFile(TextTable::Caskor, 16),
            QStringLiteral("Resources/Text/caskor/t16.dat"));
}

}  // namespace

namespace {

// The lookup goes by the English default: "Write OK" is StatusStrings[2], which this file
// translates. "Read OK" is a known text without a translation here and the last one is unknown;
// both come back unchanged, so a caller cannot tell the two apart.
TEST_F(TextsTest, AQuotedEnglishTextFindsItsTranslation) {
  writeTranslation(TextTable::Messages, 4, "StatusStrings[2]=Įrašyta\r\n");
  Texts::loadAll(4);
  EXPECT_EQ(Texts::translate(QStringLiteral("Write OK")), QStringLiteral("Įrašyta"));
  EXPECT_EQ(Texts::translate(QStringLiteral("Read OK")), QStringLiteral("Read OK"));
  EXPECT_EQ(Texts::translate(QStringLiteral("not a text of the tool")),
            QStringLiteral("not a text of the tool"));
}

// Number and language must both match: 19 is refused even with a listed language, and 14 is
// refused with English. The language name is compared with its case, so "svenska" does not count
// as "Svenska".
TEST(NameWindowTest, OnlyPanelsInTheFiveLanguagesUseTheLatinWindow) {
  for (const char* language : {"Svenska", "Norsk", "Suomi", "Deutsch", "Dansk"}) {
    EXPECT_TRUE(Texts::usesLatinNameWindow(7, QString::fromLatin1(language)));
    EXPECT_TRUE(Texts::usesLatinNameWindow(14, QString::fromLatin1(language)));
    EXPECT_FALSE(Texts::usesLatinNameWindow(19, QString::fromLatin1(language)));
  }
  EXPECT_FALSE(Texts::usesLatinNameWindow(14, QStringLiteral("English")));
  EXPECT_FALSE(Texts::usesLatinNameWindow(14, QStringLiteral("svenska")));
}

}  // namespace
