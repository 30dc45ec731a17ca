#pragma once

#include <QString>

#include <array>

// The installation settings of res.dat as the manager tool edits them, and the table sizes and
// model order the shell shares with the settings files. The field names are the settings'.
namespace shell {

inline constexpr int kLanguages = 17;
inline constexpr int kModels = 17;
inline constexpr int kWirelessDevices = 21;
inline constexpr int kHelpTables = kModels + 1;  // one per model, then the general table
inline constexpr int kManagedLanguages = 8;       // the languages the manager tool edits

// The models in the order of the settings file and of the Select device menu.
enum Model {
  Quist, Ulmar, Sorvi, Lumsey, Mavrel, Norvel, Gaveth, Jeltra, Kembro, Brelt, Dunvi, Feskal,
  Vesk, Wendo, Zelko, Pelko, Caskor
};
inline constexpr int HelpGeneral = kModels;

struct HelpTable {
  std::array<bool, kLanguages> on{};
  std::array<QString, kLanguages> path;
  bool operator==(const HelpTable&) const = default;
};

struct InstallationSettings {
  QString remoteFTPaddress;
  QString MovraVersionRelease;
  bool DefaultHeader = true;
  bool RemoteOn = false;
  QString RemoteServerIpAddress;
  std::array<bool, kLanguages> MainLang{};
  std::array<QString, kLanguages> MainLangStr;
  std::array<bool, kModels> Dev{};
  std::array<QString, kModels> ModelStr;
  std::array<QString, kWirelessDevices> WirelessStr;
  bool HelpOn = true;
  QString MovraHelpRelease;
  QString MovraHelpVersion;
  std::array<HelpTable, kHelpTables> Help;
  bool operator==(const InstallationSettings&) const = default;
};

}  // namespace shell
