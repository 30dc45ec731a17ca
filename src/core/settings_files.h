#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The tool's own settings and their two files beside the program: "Resources/res.dat" (what the
// installation offers: models, languages, help files, addresses, default device passwords) and
// "Resources/bin.dat" (the user's preferences). Everything here is plain data and pure
// functions over text, so the window, the manager tool and the tests share one reader and writer.
namespace settings {

inline constexpr int kLanguages = 17;
inline constexpr int kModels = 17;
inline constexpr int kWirelessDevices = 21;
inline constexpr int kHelpTables = kModels + 1;  // one per model, then the general table

// The models in the order of the file and of the Select device menu.
enum Model {
  Quist, Ulmar, Sorvi, Lumsey, Mavrel, Norvel, Gaveth, Jeltra, Kembro, Brelt, Dunvi, Feskal,
  Vesk, Wendo, Zelko, Pelko, Caskor
};
inline constexpr int HelpGeneral = kModels;  // index of the general help table

struct ModelInfo {
  const char* key;             // "Quist": keys "DevQuist=", "DevQuistStr=", "helpQuist[", ...
  const char* defaultName;     // display name
  const char* defaultHelpPath; // entry 0 of the model's help table
};
extern const std::array<ModelInfo, kModels> kModelInfo;

struct WirelessInfo {
  const char* key;  // "Prevo": key "DevPrevoStr="
  const char* defaultName;
};
extern const std::array<WirelessInfo, kWirelessDevices> kWirelessInfo;

// The help table key word ("Quist" ... "Caskor", then "Gen") and its entry-0 default.
QString helpTableKey(int table);
QString defaultHelpPath(int table);

// One help table: whether the help file of language i is offered, and its path relative to the
// program folder (it begins with a backslash).
struct HelpTable {
  std::array<bool, kLanguages> on{};
  std::array<QString, kLanguages> path;
  bool operator==(const HelpTable&) const = default;
};

// The installation settings of res.dat, and the version texts that only the defaults set.
struct MovraSettings {
  QString remoteFTPaddress;
  QString MovraVersionRelease;
  bool DefaultHeader = true;
  bool RemoteOn = false;
  QString RemoteServerIpAddress;
  std::array<bool, kLanguages> MainLang{};
  std::array<QString, kLanguages> MainLangStr;
  std::array<bool, kModels> Dev{};                     // DevQuist ... DevCaskor
  std::array<QString, kModels> ModelStr;               // Quist_str ... Caskor_str
  std::array<QString, kWirelessDevices> WirelessStr;   // Prevo_str ... Wiltra_str
  bool HelpOn = true;
  QString MovraHelpRelease;
  QString MovraHelpVersion;
  std::array<HelpTable, kHelpTables> Help;             // HelpQuist ... HelpCaskor, HelpGeneral

  // The devices' factory passwords the tool offers before the user types one: the 4- and
  // 6-digit configuration passwords, the second password in both lengths, and the start value
  // of the second HID password. They are settings so an installation can change them.
  QString DefaultConfigPassword;
  QString DefaultConfigPasswordLong;
  QString DefaultSecondPassword;
  QString DefaultSecondPasswordLong;
  QString DefaultSecondPassHID;

  // Not held in the file.
  QString MovraVersion, MovraVersionMajor, MovraVersionMiddle, MovraVersionMinor;
  QString MovraVer_filename;

  bool operator==(const MovraSettings&) const = default;
};

// The user's preferences of bin.dat.
struct SoftwareSetup {
  int ActiveLanguage = 0;
  int DisplayMode = 0;  // 1 advanced, 0 standard
  int SaveSoftSettings = 1;
  int RunAutoUpdateCheck = 1;
  QString UpdateCheckDate;  // "--" when no update check ever ran
  int UpdateNotificationON = 1;
  int AdminPanelON = 0;
  int DevelopmentON = 0;
  int PhoneFormatON = 0;
  bool IsTranslationMovraEdition = false;
  bool operator==(const SoftwareSetup&) const = default;
};

// The three "Enabled" check boxes of the Setup page that the bin.dat writer consults.
struct SetupBoxes {
  bool saveSettings = true;
  bool updateCheck = true;
  bool phoneFormat = false;
};

// Built-in defaults of every res.dat setting and the version texts.
MovraSettings defaultMovraSettings();
// Sets the bin.dat defaults the reader starts from; the phone-format option and the date of
// the last update check are left as they are.
void resetSoftwareSetup(SoftwareSetup& setup);

// A line that stopped a reader, or a problem that refused a write.
struct SettingsError {
  int line = 0;  // 1-based line of the file, 0 when not about one line
  QString message;
};

// Decodes a settings file: byte-order mark detected (UTF-8 without one), lines split at CR LF,
// CR or LF as a text reader does.
QStringList settingsLines(const QByteArray& content);

// What a reader met: the line that stopped it, and the lines it skipped and went on.
struct ReadReport {
  std::optional<SettingsError> stoppedAt;
  QList<SettingsError> skipped;
};

// Reads res.dat lines over the current values. A line of no known key is ignored, the last of
// several lines of one key wins. A key line without "=" has no value, and a password that is not
// all digits cannot be sent to a device: both are skipped. A table index that cannot be used
// stops the reading there: the lines before it stay read.
ReadReport readMovraSettings(const QStringList& lines, MovraSettings& movra);
// Reads bin.dat lines over the values (reset them first with resetSoftwareSetup).
void readSoftwareSetup(const QStringList& lines, SoftwareSetup& setup);

// The lines of res.dat in the order the file keeps them.
QStringList movraSettingsLines(const MovraSettings& movra);
// The lines of bin.dat. With the save-settings box unchecked, previousLines is the old file,
// whose lines of the kept keys survive; SaveSoftSettings follows the box, and a translation
// line of the old file sets IsTranslationMovraEdition.
QStringList softwareSetupLines(SoftwareSetup& setup, const SetupBoxes& boxes,
                               const QStringList& previousLines);

// The file content of lines: UTF-8 without a byte-order mark, every line ended by CR LF. A line
// holding a line break would split into two settings and is refused.
std::optional<SettingsError> settingsFileContent(const QStringList& lines, QByteArray& content);

}  // namespace settings
