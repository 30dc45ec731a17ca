/*
 * Turns the text settings files res.dat and bin.dat into MovraSettings and SoftwareSetup and back.
 * settingsLines splits the bytes into lines; the two readers then pick a member by how a line
 * begins and overwrite it. A member without a line keeps its value, so defaults have to be filled
 * in before reading. The writers build the lines in a fixed order, and settingsFileContent makes
 * the bytes to save. Key words such as "remote=" stand in both reader and writer and must be
 * changed together.
 */
#include "core/settings_files.h"

#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <vector>

namespace settings {

// The row number is the model number, shared with Dev, ModelStr and the models' help tables, so
// rows cannot be reordered alone. The key becomes part of the key words in res.dat: after a change
// to it, lines already in a user's file no longer match. The default name just fills ModelStr and
// may differ from the key.
const std::array<ModelInfo, kModels> kModelInfo = {{
    {"Quist", "Quist", "\\Resources\\Help\\pir\\Quist_en.chm"},
    {"Ulmar", "Rasko", "\\Resources\\Help\\pir\\Quist_en.chm"},
    {"Sorvi", "Sorvi", "\\Resources\\Help\\pir\\Quist_en.chm"},
    {"Lumsey", "Lumsey", "\\Resources\\Help\\Mavrel\\Mavrel_en.chm"},
    {"Mavrel", "Mavrel", "\\Resources\\Help\\Mavrel\\Mavrel_en.chm"},
    {"Norvel", "Norvel", "\\Resources\\Help\\Mavrel\\Mavrel_en.chm"},
    {"Gaveth", "Gaveth", "\\Resources\\Help\\Gaveth\\Gaveth_en.chm"},
    {"Jeltra", "Jeltra", "\\Resources\\Help\\Jeltra\\Jeltra_en.chm"},
    {"Kembro", "Kembro", "\\Resources\\Help\\Kembro\\Kembro_en.chm"},
    {"Brelt", "Brelt", "\\Resources\\Help\\Brelt\\Brelt_en.chm"},
    {"Dunvi", "Dunvi", "\\Resources\\Help\\Dunvi\\Dunvi_en.chm"},
    {"Feskal", "Feskal", "\\Resources\\Help\\Feskal\\Feskal_en.chm"},
    {"Vesk", "Vesk", "\\Resources\\Help\\Vesk\\Vesk_en.chm"},
    {"Wendo", "Wendo", "\\Resources\\Help\\Wendo\\Yarro_en.chm"},
    {"Zelko", "Zelko", "\\Resources\\Help\\Zelko\\Zelko_en.chm"},
    {"Pelko", "Pelko", "\\Resources\\Help\\Pelko\\Pelko_en.chm"},
    {"Caskor", "Caskor", "\\Resources\\Help\\Caskor\\Caskor_en.chm"},
}};

// Wireless names use the same "Dev...Str=" form as the models' names. A key here must therefore
// differ from every model key, or the model, which is tested first, would take the line.
const std::array<WirelessInfo, kWirelessDevices> kWirelessInfo = {{
    {"Prevo", "Prevo"}, {"Quelt", "Quelt"}, {"Kolva", "Kolva"},     {"Lenqa", "Lenqa"},
    {"Yelva", "Yelva"}, {"Zorpa", "Zorpa"}, {"Ispel", "Ispel"},     {"Jundo", "Jundo"},
    {"Alvek", "Alvek"}, {"Borun", "Borun"}, {"PrevoRF", "Gasto"},   {"QueltRF", "Hemra"},
    {"Cadro", "Cadro"}, {"Dimel", "Dimel"}, {"Evrat", "Evrat"},     {"Vantel", "Vantel"},
    {"Mortel", "Mortel"}, {"Nuvik", "Nuvik"}, {"Ubrin", "Ubrin"},   {"Taskel", "Taskel"},
    {"Wiltra", "Wiltra"},
}};

// HelpGeneral has to be caught before the number is used as a row of kModelInfo; any other table
// number must be a valid row.
QString helpTableKey(int table) {
  return table == HelpGeneral ? QStringLiteral("Gen") : QString::fromLatin1(kModelInfo[table].key);
}

QString defaultHelpPath(int table) {
  return table == HelpGeneral ? QStringLiteral("\\Resources\\Help\\general\\general_en.chm")
                              : QString::fromLatin1(kModelInfo[table].defaultHelpPath);
}

namespace {

// The password keys of res.dat, in the order of the file, with the devices' factory values.
struct PasswordKey {
  // The key includes its "=", and the writer puts the value straight after it.
  const char* key;
  // A pointer to member lets one row serve the defaults, the reader and the writer.
  QString MovraSettings::*member;
  const char* factoryValue;
};
const std::array<PasswordKey, 5> kPasswordKeys = {{
    {"config password=", &MovraSettings::DefaultConfigPassword, "8517"},
    {"config password long=", &MovraSettings::DefaultConfigPasswordLong, "851700"},
    {"second password=", &MovraSettings::DefaultSecondPassword, "9638"},
    {"second password long=", &MovraSettings::DefaultSecondPasswordLong, "963800"},
    {"second HID password=", &MovraSettings::DefaultSecondPassHID, "8359"},
}};

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

}  // namespace

// Gives a complete starting state: all models shown, language 0 and its help page on, and the
// factory passwords. Reading res.dat then replaces what the file names.
MovraSettings defaultMovraSettings() {
  MovraSettings movra;
  movra.Dev.fill(true);
  for (int m = 0; m < kModels; ++m) movra.ModelStr[m] = QString::fromUtf8(kModelInfo[m].defaultName);
  for (int w = 0; w < kWirelessDevices; ++w)
    movra.WirelessStr[w] = QString::fromUtf8(kWirelessInfo[w].defaultName);
  movra.MovraVersionMajor = QStringLiteral("3");
  movra.MovraVersionMiddle = QStringLiteral("0");
  movra.MovraVersionMinor = QStringLiteral("62");
  // Joined from the three parts above, which must be set first; here it gives "v3.0.62". No key of
  // res.dat changes this text or its parts.
  movra.MovraVersion = QStringLiteral("v") + movra.MovraVersionMajor + QStringLiteral(".") +
                       movra.MovraVersionMiddle + QStringLiteral(".") + movra.MovraVersionMinor;
  movra.MovraVer_filename = QStringLiteral("movra_version.txt");
  movra.MovraVersionRelease = QStringLiteral("2012/09/25");
  movra.remoteFTPaddress = QStringLiteral("https://updates.tunewright.example/tool/");
  movra.RemoteOn = false;
  movra.RemoteServerIpAddress = QStringLiteral("relay.tunewright.example");
  movra.DefaultHeader = true;
  movra.MainLang.fill(false);
  movra.MainLangStr.fill(QStringLiteral("-empty-"));
  movra.MainLang[0] = true;
  movra.MainLangStr[0] = QStringLiteral("English");
  movra.HelpOn = true;
  movra.MovraHelpVersion = QStringLiteral("v1.3.0");
  movra.MovraHelpRelease = QStringLiteral("2012/06/15");
  for (int table = 0; table < kHelpTables; ++table) {
    HelpTable& help = movra.Help[table];
    help.on.fill(false);
    help.path.fill(QString());
    help.on[0] = true;
    help.path[0] = defaultHelpPath(table);
  }
  for (const PasswordKey& password : kPasswordKeys)
    movra.*password.member = QString::fromLatin1(password.factoryValue);
  return movra;
}

// PhoneFormatON and UpdateCheckDate are not set here and keep what the object already holds.
void resetSoftwareSetup(SoftwareSetup& setup) {
  setup.ActiveLanguage = 0;
  setup.DisplayMode = 0;
  setup.SaveSoftSettings = 1;
  setup.RunAutoUpdateCheck = 1;
  setup.UpdateNotificationON = 1;
  setup.AdminPanelON = 0;
  setup.DevelopmentON = 0;
  setup.IsTranslationMovraEdition = false;
}

// Takes CR LF, a lone CR and a lone LF as line ends. Blank lines are kept, since the reader
// reports errors by line number: "a", a blank line and "b" give three entries.
QStringList settingsLines(const QByteArray& content) {
  // The encoding is found from a byte order mark, with UTF-8 when there is none. The decoder drops
  // the mark, which would otherwise sit before the first key word and keep that line from
  // matching.
  const auto encoding = QStringConverter::encodingForData(content);
  QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
  const QString text = decoder.decode(content);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines << text.mid(start, i - start);
    // Takes CR LF as one break; otherwise the LF would add an empty line and shift the reported
    // line numbers.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A last line without a break still counts, while a break at the very end adds no empty line.
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

// ---- reading res.dat

namespace {

// How a res.dat key stores its value.
enum class KeyKind { OnOff, Text, Header, Password, TableOn, TableText };

// One res.dat key and where its value goes. Only the pointer that fits the kind is set and the
// others stay null, so applyResLine must use the one belonging to the kind; Header uses flag and
// Password uses text. The pointers lead into the MovraSettings given to resKeys, which must
// outlive the list.
struct ResKey {
  QString prefix;
  KeyKind kind;
  bool* flag = nullptr;
  QString* text = nullptr;
  std::array<bool, kLanguages>* flags = nullptr;
  std::array<QString, kLanguages>* texts = nullptr;
  bool skipsHighIndex = false;  // the language tables skip an index of 17 or more
};

// This helper and the three below fill ResKey by position, so a member added or moved in the
// struct has to be followed here.
ResKey onOffKey(QString prefix, bool* flag) { return {std::move(prefix), KeyKind::OnOff, flag}; }
ResKey textKey(QString prefix, QString* text, KeyKind kind = KeyKind::Text) {
  return {std::move(prefix), kind, nullptr, text};
}
ResKey tableOnKey(QString prefix, std::array<bool, kLanguages>* flags, bool skipsHighIndex) {
  return {std::move(prefix), KeyKind::TableOn, nullptr, nullptr, flags, nullptr, skipsHighIndex};
}
ResKey tableTextKey(QString prefix, std::array<QString, kLanguages>* texts, bool skipsHighIndex) {
  return {std::move(prefix), KeyKind::TableText, nullptr, nullptr, nullptr, texts, skipsHighIndex};
}

// The keys in the order a line is tested against them; the first that the line begins with acts.
std::vector<ResKey> resKeys(MovraSettings& movra) {
  // Some text keys leave out the "=", so "ftp server = x" matches too; its value is then " x",
  // with the blank.
  std::vector<ResKey> keys = {
      onOffKey(QStringLiteral("helpSection"), &movra.HelpOn),
      {QStringLiteral("header="), KeyKind::Header, &movra.DefaultHeader},
      onOffKey(QStringLiteral("remote="), &movra.RemoteOn),
      textKey(QStringLiteral("ftp server"), &movra.remoteFTPaddress),
      textKey(QStringLiteral("release date"), &movra.MovraVersionRelease),
      textKey(QStringLiteral("help release"), &movra.MovraHelpRelease),
      textKey(QStringLiteral("help version"), &movra.MovraHelpVersion),
      textKey(QStringLiteral("remote server"), &movra.RemoteServerIpAddress),
      tableOnKey(QStringLiteral("Lang["), &movra.MainLang, true),
      tableTextKey(QStringLiteral("LangStr["), &movra.MainLangStr, true),
  };
  // Builds "DevQuist=" and "DevQuistStr=" for the key "Quist". The "=" in the suffix matters:
  // without it the on/off key would also match the line of the name and, being tested first, take
  // it.
  const auto dev = [](const char* key, const char* suffix) {
    return QStringLiteral("Dev") + QString::fromLatin1(key) + QString::fromLatin1(suffix);
  };
  for (int m = 0; m < kModels; ++m) keys.push_back(onOffKey(dev(kModelInfo[m].key, "="), &movra.Dev[m]));
  for (int m = 0; m < kModels; ++m)
    keys.push_back(textKey(dev(kModelInfo[m].key, "Str="), &movra.ModelStr[m]));
  for (int w = 0; w < kWirelessDevices; ++w)
    keys.push_back(textKey(dev(kWirelessInfo[w].key, "Str="), &movra.WirelessStr[w]));
  // Gives "helpGen[" and "helpGenStr[" for the general table. The prefixes end at the bracket
  // because the index is read from the line itself.
  for (int table = 0; table < kHelpTables; ++table) {
    const QString help = QStringLiteral("help") + helpTableKey(table);
    keys.push_back(tableOnKey(help + QStringLiteral("["), &movra.Help[table].on, false));
    keys.push_back(tableTextKey(help + QStringLiteral("Str["), &movra.Help[table].path, false));
  }
  for (const PasswordKey& password : kPasswordKeys)
    keys.push_back(textKey(QString::fromLatin1(password.key), &(movra.*password.member),
                           KeyKind::Password));
  return keys;
}

// Thrown while a single line is applied and caught in readMovraSettings, which knows the line
// number and adds it.
struct LineError {
  QString message;
};

// The index between the first "[" and the first "]", read as a signed 16-bit decimal number
// with optional blanks and sign around it; anything else is an error of the line.
int tableIndex(const QString& line) {
  const qsizetype open = line.indexOf(u'[');
  const qsizetype close = line.indexOf(u']');
  if (open < 0 || close < 0 || close < open)
    throw LineError{QStringLiteral("a table index needs \"[\" and a later \"]\"")};
  const QString digits = line.mid(open + 1, close - open - 1).trimmed();
  bool ok = false;
  const int index = digits.toInt(&ok, 10);
  // toInt fails for an empty "Lang[]", but it accepts 70000, which only the range test refuses.
  if (!ok || index < std::numeric_limits<int16_t>::min() ||
      index > std::numeric_limits<int16_t>::max())
    throw LineError{QStringLiteral("the table index \"%1\" is not a 16-bit decimal number").arg(digits)};
  if (index < 0) throw LineError{QStringLiteral("the table index %1 is negative").arg(index)};
  return index;
}

// Looks at the beginning alone: "on" and "on " both count as on, while "On" and " on" count as
// off. The bin.dat reader is stricter, see exactlyOn.
bool onValue(const QString& value) { return value.startsWith(QStringLiteral("on")); }

// The empty text is ruled out separately because all_of is true for no characters. The comparison
// admits ASCII digits alone, where QChar::isDigit would also take those of other scripts.
bool allDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Applies one line of its key; returns the reason for a line skipped and gone past, and throws
// for a line that stops the reading.
std::optional<QString> applyResLine(const ResKey& key, const QString& line) {
  int index = 0;
  // The index is checked before the "=" is looked for, so a bad index stops the reading even when
  // the line has no value. Past this block the index is within the arrays.
  if (key.kind == KeyKind::TableOn || key.kind == KeyKind::TableText) {
    index = tableIndex(line);
    // Returning no reason means that the line does not appear among the skipped ones of the
    // report. The help tables treat the same index as an error.
    if (index >= kLanguages && key.skipsHighIndex) return std::nullopt;
    if (index >= kLanguages)
      throw LineError{QStringLiteral("the help table index %1 is above 16").arg(index)};
  }
  // The whole line is compared, so "header=new" and any other ending give false, even
  // "header=default" with a blank after it.
  if (key.kind == KeyKind::Header) {
    *key.flag = line == QStringLiteral("header=default");
    return std::nullopt;
  }
  // The first "=" ends the key, so the value may contain more of them: "ftp server=a=b" gives
  // "a=b".
  const qsizetype equals = line.indexOf(u'=');
  if (equals < 0) return QStringLiteral("the line has no \"=\" and no value");
  const QString value = line.mid(equals + 1);
  switch (key.kind) {
    case KeyKind::OnOff: *key.flag = onValue(value); break;
    case KeyKind::Password:
      if (!allDigits(value)) return QStringLiteral("a password must be all digits");
      *key.text = value;
      break;
    case KeyKind::TableOn: (*key.flags)[index] = onValue(value); break;
    case KeyKind::TableText: (*key.texts)[index] = value; break;
    case KeyKind::Text: *key.text = value; break;
    // Header has returned above; the case is listed so that the switch names each kind.
    case KeyKind::Header: break;
  }
  return std::nullopt;
}

}  // namespace

// Lines take effect as they come. A later line for the same key replaces the earlier value, and
// when a line stops the reading, the values from the lines before it stay in movra.
ReadReport readMovraSettings(const QStringList& lines, MovraSettings& movra) {
  ReadReport report;
  const std::vector<ResKey> keys = resKeys(movra);
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const QString& line = lines[n];
    const auto key = std::find_if(keys.begin(), keys.end(),
                                  [&](const ResKey& k) { return line.startsWith(k.prefix); });
    // A line that begins with no known key, blank ones included, is passed over without an entry
    // in the report.
    if (key == keys.end()) continue;
    try {
      // Reported line numbers count from 1, while n counts from 0.
      if (auto skipped = applyResLine(*key, line)) report.skipped.push_back({int(n + 1), *skipped});
    } catch (const LineError& error) {
      report.stoppedAt = SettingsError{int(n + 1), error.message};
      return report;
    }
  }
  return report;
}

// ---- writing res.dat

QStringList movraSettingsLines(const MovraSettings& movra) {
  // The reader finds keys by prefix, so it does not depend on this order. Each line does have to
  // begin with a prefix that resKeys lists, or its value would be ignored at the next read.
  QStringList lines;
  lines << QStringLiteral("ftp server=") + movra.remoteFTPaddress
        << QStringLiteral("release date=") + movra.MovraVersionRelease
        << (movra.DefaultHeader ? QStringLiteral("header=default") : QStringLiteral("header=new"))
        << QStringLiteral("remote=") + onOff(movra.RemoteOn)
        << QStringLiteral("remote server=") + movra.RemoteServerIpAddress;
  for (int i = 0; i < kLanguages; ++i)
    lines << QStringLiteral("Lang[%1]=").arg(i) + onOff(movra.MainLang[i]);
  for (int i = 0; i < kLanguages; ++i)
    lines << QStringLiteral("LangStr[%1]=").arg(i) + movra.MainLangStr[i];
  for (int m = 0; m < kModels; ++m)
    lines << QStringLiteral("Dev%1=").arg(QString::fromLatin1(kModelInfo[m].key)) + onOff(movra.Dev[m]);
  for (int m = 0; m < kModels; ++m)
    lines << QStringLiteral("Dev%1Str=").arg(QString::fromLatin1(kModelInfo[m].key)) + movra.ModelStr[m];
  for (int w = 0; w < kWirelessDevices; ++w)
    lines << QStringLiteral("Dev%1Str=").arg(QString::fromLatin1(kWirelessInfo[w].key)) +
                 movra.WirelessStr[w];
  lines << QStringLiteral("helpSection=") + onOff(movra.HelpOn)
        << QStringLiteral("help release=") + movra.MovraHelpRelease
        << QStringLiteral("help version=") + movra.MovraHelpVersion;
  // For the general table and index 0 this writes "helpGen[0]=" and "helpGenStr[0]=". The brackets
  // must stay as they are, since tableIndex takes the number from between them.
  for (int table = 0; table < kHelpTables; ++table) {
    const QString help = QStringLiteral("help") + helpTableKey(table);
    for (int i = 0; i < kLanguages; ++i)
      lines << help + QStringLiteral("[%1]=").arg(i) + onOff(movra.Help[table].on[i]);
    for (int i = 0; i < kLanguages; ++i)
      lines << help + QStringLiteral("Str[%1]=").arg(i) + movra.Help[table].path[i];
  }
  // Values go out unchecked, but the reader accepts digits alone: an empty password written here
  // is reported as skipped when read, and the value already in memory stays.
  for (const PasswordKey& password : kPasswordKeys)
    lines << QString::fromLatin1(password.key) + movra.*password.member;
  return lines;
}

// ---- bin.dat

namespace {

// The on/off members of bin.dat after "Saving", by key word.
struct SetupFlag {
  const char* keyWord;
  int SoftwareSetup::*member;
};
const std::array<SetupFlag, 5> kSetupFlags = {{
    {"AutoUpdateCheck", &SoftwareSetup::RunAutoUpdateCheck},
    {"UpdateNotification", &SoftwareSetup::UpdateNotificationON},
    {"AdminPanel", &SoftwareSetup::AdminPanelON},
    {"Development", &SoftwareSetup::DevelopmentON},
    {"PhoneFormat", &SoftwareSetup::PhoneFormatON},
}};

// Compares the whole line, so "Saving=on" is on, but "Saving=on" followed by a blank is off.
bool exactlyOn(const QString& line, const QString& keyWord) {
  return line == keyWord + QStringLiteral("=on");
}

// The beginning of the line chooses the branch, and then most members are set whatever follows:
// "Saving=yes" turns saving off and does not leave the old value.
void readSetupLine(const QString& line, SoftwareSetup& setup) {
  if (line.startsWith(QStringLiteral("Language"))) {
    // Comparing with each valid line in turn means that "Language=03" or an index past the last
    // language matches none and leaves ActiveLanguage alone.
    for (int i = 0; i < kLanguages; ++i)
      if (line == QStringLiteral("Language=%1").arg(i)) setup.ActiveLanguage = i;
  } else if (line.startsWith(QStringLiteral("Display"))) {
    setup.DisplayMode = line == QStringLiteral("Display=advanced") ? 1 : 0;
  } else if (line.startsWith(QStringLiteral("Saving"))) {
    setup.SaveSoftSettings = exactlyOn(line, QStringLiteral("Saving")) ? 1 : 0;
  } else if (line.startsWith(QStringLiteral("AutoUpdateCheck"))) {
    setup.RunAutoUpdateCheck = exactlyOn(line, QStringLiteral("AutoUpdateCheck")) ? 1 : 0;
  } else if (line.startsWith(QStringLiteral("CDate"))) {
    // "no data" in the file stands for "--" in memory, and softwareSetupLines turns it back. On a
    // line without "=", indexOf gives -1 and the whole line becomes the date.
    setup.UpdateCheckDate = line == QStringLiteral("CDate=no data")
                                ? QStringLiteral("--")
                                : line.mid(line.indexOf(u'=') + 1);
  } else if (line.startsWith(QStringLiteral("TranslationEdition"))) {
    setup.IsTranslationMovraEdition = exactlyOn(line, QStringLiteral("TranslationEdition"));
  } else {
    // A line that begins with none of these key words either changes nothing.
    for (const SetupFlag& flag : kSetupFlags) {
      const QString keyWord = QString::fromLatin1(flag.keyWord);
      if (!line.startsWith(keyWord)) continue;
      setup.*flag.member = exactlyOn(line, keyWord) ? 1 : 0;
      return;
    }
  }
}

QString flagLine(const char* keyWord, bool on) {
  return QString::fromLatin1(keyWord) + QStringLiteral("=") + onOff(on);
}

}  // namespace

// Unlike the res.dat reader this reports no errors; for repeated key words the last line that sets
// the member wins.
void readSoftwareSetup(const QStringList& lines, SoftwareSetup& setup) {
  for (const QString& line : lines) readSetupLine(line, setup);
}

// Besides building the lines this updates setup: SaveSoftSettings, RunAutoUpdateCheck when the box
// is checked, and possibly the translation flag when it is not. previousLines is used only when
// the box is unchecked.
QStringList softwareSetupLines(SoftwareSetup& setup, const SetupBoxes& boxes,
                               const QStringList& previousLines) {
  // With the box unchecked, the last line of each kept key word survives from the old file.
  const QStringList keptWords = {QStringLiteral("Language"), QStringLiteral("Display"),
                                 QStringLiteral("AutoUpdateCheck"), QStringLiteral("UpdateNotification"),
                                 QStringLiteral("AdminPanel"), QStringLiteral("Development"),
                                 QStringLiteral("PhoneFormat")};
  // One slot for each kept word, in the order of the numbers passed to choose below, so the two
  // lists must change together. A word that the old file lacks leaves its slot empty; an empty
  // line is then written in its place, which the reader ignores.
  QStringList kept(keptWords.size());
  if (!boxes.saveSettings) {
    for (const QString& line : previousLines) {
      for (qsizetype k = 0; k < keptWords.size(); ++k)
        if (line.startsWith(keptWords[k])) kept[k] = line;
      // With the box unchecked the old file also decides the translation flag, which is written
      // further down.
      if (line.startsWith(QStringLiteral("Translation")))
        setup.IsTranslationMovraEdition = line == QStringLiteral("TranslationEdition=on");
    }
  }
  const auto choose = [&](int k, const QString& current) {
    return boxes.saveSettings ? current : kept[k];
  };
  // The "Saving" line is written from the box itself and not through choose, so the decision not
  // to save is remembered even though the other settings keep their old lines.
  setup.SaveSoftSettings = boxes.saveSettings ? 1 : 0;
  if (boxes.saveSettings) setup.RunAutoUpdateCheck = boxes.updateCheck ? 1 : 0;
  QStringList lines;
  // With ActiveLanguage 5 and "Language=3" in the old file, a checked box writes "Language=5" and
  // an unchecked one keeps "Language=3".
  lines << choose(0, QStringLiteral("Language=%1").arg(setup.ActiveLanguage))
        << choose(1, setup.DisplayMode != 0 ? QStringLiteral("Display=advanced")
                                            : QStringLiteral("Display=standart"))
        << flagLine("Saving", boxes.saveSettings)
        << choose(2, flagLine("AutoUpdateCheck", boxes.updateCheck))
        << choose(3, flagLine("UpdateNotification", setup.UpdateNotificationON != 0))
        << (setup.UpdateCheckDate == QStringLiteral("--")
                ? QStringLiteral("CDate=no data")
                : QStringLiteral("CDate=") + setup.UpdateCheckDate)
        << choose(4, flagLine("AdminPanel", setup.AdminPanelON != 0))
        << choose(5, flagLine("Development", setup.DevelopmentON != 0))
        << choose(6, flagLine("PhoneFormat", boxes.phoneFormat));
  // Written only when on. A missing line does not clear the flag on reading, so the reader has to
  // start from false, as resetSoftwareSetup leaves it.
  if (setup.IsTranslationMovraEdition) lines << QStringLiteral("TranslationEdition=on");
  return lines;
}

// Gives no value on success. After an error, content still holds the lines before the refused one,
// so it must not be saved as a whole file.
std::optional<SettingsError> settingsFileContent(const QStringList& lines, QByteArray& content) {
  content.clear();
  for (qsizetype n = 0; n < lines.size(); ++n) {
    // A break inside a value would split it at the next read, and its second part could be taken
    // for a key of its own. The message names the text before the first "=", which is the key.
    if (lines[n].contains(u'\r') || lines[n].contains(u'\n'))
      return SettingsError{int(n + 1), QStringLiteral("the value of \"%1\" holds a line break")
                                           .arg(lines[n].section(u'=', 0, 0))};
    // UTF-8 without a byte order mark is what settingsLines assumes when it finds no mark.
    content += lines[n].toUtf8();
    content += "\r\n";
  }
  return std::nullopt;
}

}  // namespace settings
