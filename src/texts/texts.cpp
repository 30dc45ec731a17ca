/*
 * Looks up the tool's texts by key, with translations from files laid over built-in English
 * defaults. The two .inc lists are included repeatedly under different macros, which yields the
 * definitions, an index from English back to key, and one function for each named text. loadTable
 * clears a table's translations and reads its language file into the shared store; named asks that
 * store first and then the defaults, and entry and translate both end there. The store has no
 * lock, so loading must not overlap with lookups on another thread.
 */
#include "texts/texts.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include "core/error_log.h"
#include "core/program_folder.h"

namespace Texts {
namespace {

// The table says which translation file may replace the text; applyLines and dropTranslations both
// go by it.
struct Definition {
  TextTable table;
  QString english;
};

// These sizes are the index limits in entry. An index below the limit that has no definition gives
// an empty text.
constexpr std::array<std::pair<Array, int>, 8> kArraySizes = {{
    {Array::ToolStrings, 500},       {Array::AudioStrings, 30},
    {Array::DiagnosticStrings, 300}, {Array::UDatabaseStrings, 300},
    {Array::WizardQuistStrings, 300}, {Array::RfToolStrings, 300},
    {Array::KivelToolStrings, 100},  {Array::StatusStrings, 100}}};

// The names are part of the keys in the translation files, so changing one here orphans the lines
// that use it.
const char* arrayName(Array array) {
  switch (array) {
    case Array::ToolStrings: return "ToolStrings";
    case Array::AudioStrings: return "AudioStrings";
    case Array::DiagnosticStrings: return "DiagnosticStrings";
    case Array::UDatabaseStrings: return "UDatabaseStrings";
    case Array::WizardQuistStrings: return "WizardQuistStrings";
    case Array::RfToolStrings: return "RfToolStrings";
    case Array::KivelToolStrings: return "KivelToolStrings";
    case Array::StatusStrings: return "StatusStrings";
  }
  return "";
}

// Index 3 of AudioStrings gives "AudioStrings[3]", the form a translation file has to use too.
QString indexedKey(Array array, int index) {
  return QStringLiteral("%1[%2]").arg(QLatin1String(arrayName(array))).arg(index);
}

// Every text the tool knows, by key, with its table and English default.
const QHash<QString, Definition>& definitions() {
  // Built once, on the first call, and constant afterwards, so references and iterators into it
  // stay valid.
  static const QHash<QString, Definition> all = [] {
    QHash<QString, Definition> made;
#define TW_NAMED_TEXT(table, name, english) \
  made.insert(QStringLiteral(#name), {TextTable::table, QStringLiteral(english)});
#include "texts/named_texts.inc"
#undef TW_NAMED_TEXT
#define TW_INDEXED_TEXT(table, array, index, english) \
  made.insert(indexedKey(Array::array, index), {TextTable::table, QStringLiteral(english)});
#include "texts/indexed_texts.inc"
#undef TW_INDEXED_TEXT
    return made;
  }();
  return all;
}

// The key of each English default; where several texts share one, the first listed.
const QHash<QString, QString>& keysByEnglish() {
  // insert would replace an earlier key, hence the contains test. Named texts are read before
  // indexed ones and so win a shared default.
  static const QHash<QString, QString> keys = [] {
    QHash<QString, QString> made;
#define TW_NAMED_TEXT(table, name, english)   \
  if (!made.contains(QStringLiteral(english))) \
    made.insert(QStringLiteral(english), QStringLiteral(#name));
#include "texts/named_texts.inc"
#undef TW_NAMED_TEXT
#define TW_INDEXED_TEXT(table, array, index, english)   \
  if (!made.contains(QStringLiteral(english)))          \
    made.insert(QStringLiteral(english), indexedKey(Array::array, index));
#include "texts/indexed_texts.inc"
#undef TW_INDEXED_TEXT
    return made;
  }();
  return keys;
}

struct Store {
  QHash<QString, QString> current;  // translations read over the defaults
  std::array<int, kTextTableCount> languages{};
  int loads = 0;
};

// A static inside the function exists from its first use, so texts can be asked for while other
// static objects are still being built.
Store& store() {
  static Store held;
  return held;
}

// The value indexes the languages and the folder names, so the tables have to be numbered from 0
// without gaps, below kTextTableCount.
int tableIndex(TextTable table) { return static_cast<int>(table); }

void dropTranslations(TextTable table) {
  auto& current = store().current;
  // erase already returns the next entry, so the iterator advances by itself only when the entry
  // stays.
  for (auto it = current.begin(); it != current.end();) {
    const auto found = definitions().constFind(it.key());
    if (found != definitions().constEnd() && found->table == table)
      it = current.erase(it);
    else
      ++it;
  }
}

// A text takes one line in the file, so a line break inside it is written as a backslash and an n.
QString unescape(QString text) {
  text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return text;
}

// Reads "key=text" lines; keys of other tables and unknown keys are ignored, so a file can never
// change a text it does not own.
void applyLines(TextTable table, const QByteArray& content) {
  // The decoder skips a leading byte order mark, which would otherwise stick to the first key and
  // make it unknown.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(content);
  for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
    QString line = rawLine;
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const int equals = line.indexOf(QLatin1Char('='));
    // Skips lines without an equals sign and lines with nothing before it.
    if (equals <= 0) continue;
    const QString key = line.left(equals).trimmed();
    const auto found = definitions().constFind(key);
    const bool owned = found != definitions().constEnd() && found->table == table;
    // Only the first equals sign splits, so "a=b=c" would give the text "b=c". The text is not
    // trimmed, a repeated key takes its last line, and "key=" stores an empty text that hides the
    // English one.
    if (owned) store().current.insert(key, unescape(line.mid(equals + 1)));
  }
}

void readTranslations(TextTable table, const QString& path) {
  QFile file(path);
  // An absent file is no error: the table simply shows its English defaults. Only a file that
  // exists but cannot be opened is logged.
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    ErrorToFile(QStringLiteral("Text file could not be read: ") + path + QStringLiteral(": ") +
                file.errorString());
    return;
  }
  applyLines(table, file.readAll());
}

}  // namespace

int arraySize(Array array) {
  for (const auto& [which, size] : kArraySizes)
    if (which == array) return size;
  return 0;
}

QString tableFolder(TextTable table) {
  // The order has to follow the values of TextTable, since the table's number picks the folder.
  static const std::array<const char*, kTextTableCount> folders = {
      "main", "messages", "qs_quist", "quist", "mavrel",
      "jeltra", "dunvi", "wendo", "pelko", "caskor"};
  return QString::fromLatin1(folders[static_cast<std::size_t>(tableIndex(table))]);
}

QString translationFile(TextTable table, int language) {
  return QStringLiteral("Resources/Text/%1/t%2.dat").arg(tableFolder(table)).arg(language);
}

void loadTable(TextTable table, int language) {
  // Dropped first, so a key the new file lacks falls back to English and not to the language
  // loaded before.
  dropTranslations(table);
  const bool known = language >= 0 && language < kLanguageCount;
  // A language out of range is recorded as 0 and reads no file, which leaves the table on its
  // defaults.
  store().languages[static_cast<std::size_t>(tableIndex(table))] = known ? language : 0;
  // Counts each table loaded, with or without a file, so one loadAll raises it by the number of
  // tables it goes through.
  ++store().loads;
  if (known) readTranslations(table, ProgramFolder::file(translationFile(table, language)));
}

// Lays the content over what is loaded: it drops nothing first and leaves the recorded language
// and the load count alone.
void readTranslationText(TextTable table, const QByteArray& content) {
  applyLines(table, content);
}

void loadAll(int language) {
  for (TextTable table : kAllTables) loadTable(table, language);
}

int tableLanguage(TextTable table) {
  return store().languages[static_cast<std::size_t>(tableIndex(table))];
}

int loadCount() { return store().loads; }

// A key that is neither translated nor defined gives an empty string.
QString named(const QString& name) {
  const auto translated = store().current.constFind(name);
  if (translated != store().current.constEnd()) return *translated;
  return englishOf(name);
}

QString englishOf(const QString& name) {
  const auto found = definitions().constFind(name);
  return found == definitions().constEnd() ? QString() : found->english;
}

// English that is no known default comes back unchanged. Where several texts share a default, the
// translation of the first listed serves them all.
QString translate(const QString& english) {
  const auto key = keysByEnglish().constFind(english);
  return key == keysByEnglish().constEnd() ? english : named(*key);
}

// The language must match one of these spellings exactly, including case, and the type must be 7
// or 14.
bool usesLatinNameWindow(int deviceType, const QString& deviceLanguage) {
  static const QStringList kLatinLanguages = {QStringLiteral("Svenska"), QStringLiteral("Norsk"),
                                              QStringLiteral("Suomi"), QStringLiteral("Deutsch"),
                                              QStringLiteral("Dansk")};
  return (deviceType == 7 || deviceType == 14) && kLatinLanguages.contains(deviceLanguage);
}

QString entry(Array array, int index) {
  if (index < 0 || index >= arraySize(array)) return {};
  return named(indexedKey(array, index));
}

// Each function looks its text up at every call, so it follows a later loadTable; a string kept by
// a caller does not.
#define TW_NAMED_TEXT(table, name, english) \
  QString name() { return named(QStringLiteral(#name)); }
#include "texts/named_texts.inc"
#undef TW_NAMED_TEXT

}  // namespace Texts
