#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The tool's interface texts. Every text has its English default built in; loading a table in a
// language puts the defaults back and then reads that language's file over them. Texts are read
// and loaded on the UI thread.
//
// The ten tables, each with its translation file "Resources/Text/<folder>/t<language>.dat"
// (UTF-8, one "key=text" line a text; the key is a text's name, or an array name and index as in
// "ToolStrings[140]"; "\n" in a text stands for a line break; other lines are ignored).
enum class TextTable {
  Main, Messages, QsQuist, Quist, Mavrel, Jeltra, Dunvi, Wendo, Pelko, Caskor
};

inline constexpr int kTextTableCount = 10;
inline constexpr int kLanguageCount = 17;

namespace Texts {

// The positional arrays and their sizes.
enum class Array { ToolStrings, AudioStrings, DiagnosticStrings, UDatabaseStrings,
                   WizardQuistStrings, RfToolStrings, KivelToolStrings, StatusStrings };
int arraySize(Array array);

inline constexpr std::array<TextTable, kTextTableCount> kAllTables = {
    TextTable::Main,  TextTable::Messages, TextTable::QsQuist, TextTable::Quist,
    TextTable::Mavrel, TextTable::Jeltra,  TextTable::Dunvi,   TextTable::Wendo,
    TextTable::Pelko, TextTable::Caskor};

QString tableFolder(TextTable table);
// The program-folder-relative path of a table's file in a language.
QString translationFile(TextTable table, int language);

// Puts the table's English defaults back, then reads its file in the language when there is one.
// A language outside 0..16 keeps the English texts. Failures go to the error log.
void loadTable(TextTable table, int language);
void loadAll(int language);
// Reads the lines of a table's file over its current texts (the file reader's own step).
void readTranslationText(TextTable table, const QByteArray& content);
// The language the table was last loaded in (0 before any load).
int tableLanguage(TextTable table);
// Counts every load of any table; windows compare it to know their texts are stale.
int loadCount();

// An entry of a positional array; empty outside the array or where the entry has no text.
QString entry(Array array, int index);
inline QString tool(int n) { return entry(Array::ToolStrings, n); }
inline QString audio(int n) { return entry(Array::AudioStrings, n); }
inline QString diagnostic(int n) { return entry(Array::DiagnosticStrings, n); }
inline QString database(int n) { return entry(Array::UDatabaseStrings, n); }
inline QString wizardQuist(int n) { return entry(Array::WizardQuistStrings, n); }
inline QString rfTool(int n) { return entry(Array::RfToolStrings, n); }
inline QString kivelTool(int n) { return entry(Array::KivelToolStrings, n); }
// The status display's text of a status code; empty for a code without a translated text.
inline QString status(int code) { return entry(Array::StatusStrings, code); }

// A named text by its name; empty for an unknown name.
QString named(const QString& name);
// A text's English default by its name; empty for an unknown name.
QString englishOf(const QString& name);
// The active language's text of the text whose English default this is; the English itself
// when no text has it. For code that holds a quoted English text rather than a text's name.
QString translate(const QString& english);

// Mavrel (7) and Norvel (14) devices set to Svenska, Norsk, Suomi, Deutsch or Dansk write names
// in the 128-code window from U+0080 instead of U+0410.
bool usesLatinNameWindow(int deviceType, const QString& deviceLanguage);
inline constexpr int kLatinNameWindow = 128;

// Accessors of the named texts, one per name: Texts::CoNotSetMsg_str() and so on.
#define TW_NAMED_TEXT(table, name, english) QString name();
#include "texts/named_texts.inc"
#undef TW_NAMED_TEXT

}  // namespace Texts
