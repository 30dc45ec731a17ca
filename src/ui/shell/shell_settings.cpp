/*
 * Holds the built-in tables of models, wireless devices and help paths, and builds a full set of
 * default settings from them. The tables are read by index, so their order carries meaning. The
 * key functions give the fixed identifiers, while the defaults take the display names, which can
 * differ from the keys.
 */
#include "ui/shell/shell_settings.h"

namespace shell {
namespace {
// The key identifies the model, the name is its default display text, and the help path starts
// with a backslash, relative to a folder that is not part of it.
struct ModelDefaults {
  const char* key;
  const char* name;
  const char* help;
};
// Rows follow the Model enum, so a model's value is its row: Ulmar is 1, with key "Ulmar" but
// display name "Rasko". Several rows share one help file.
constexpr std::array<ModelDefaults, kModels> kModelDefaults = {{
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
// Each pair is key, then default display name. They differ for "PrevoRF", shown as "Gasto", and
// "QueltRF", shown as "Hemra".
constexpr std::array<std::pair<const char*, const char*>, kWirelessDevices> kWirelessDefaults = {{
    {"Prevo", "Prevo"}, {"Quelt", "Quelt"}, {"Kolva", "Kolva"}, {"Lenqa", "Lenqa"},
    {"Yelva", "Yelva"}, {"Zorpa", "Zorpa"}, {"Ispel", "Ispel"}, {"Jundo", "Jundo"},
    {"Alvek", "Alvek"}, {"Borun", "Borun"}, {"PrevoRF", "Gasto"}, {"QueltRF", "Hemra"},
    {"Cadro", "Cadro"}, {"Dimel", "Dimel"}, {"Evrat", "Evrat"}, {"Vantel", "Vantel"},
    {"Mortel", "Mortel"}, {"Nuvik", "Nuvik"}, {"Ubrin", "Ubrin"}, {"Taskel", "Taskel"},
    {"Wiltra", "Wiltra"},
}};
constexpr const char* kGeneralHelp = "\\Resources\\Help\\general\\general_en.chm";
}  // namespace

// An index outside 0 to 16 gives an empty string rather than a null pointer, so the result can go
// straight into a string.
const char* modelKey(int model) {
  return model >= 0 && model < kModels ? kModelDefaults[static_cast<std::size_t>(model)].key : "";
}

const char* wirelessKey(int device) {
  return device >= 0 && device < kWirelessDevices
             ? kWirelessDefaults[static_cast<std::size_t>(device)].first
             : "";
}

// Fields not set here keep their initial values from the struct, such as HelpOn true and RemoteOn
// false.
InstallationSettings defaultInstallationSettings() {
  InstallationSettings made;
  made.MovraVersionRelease = QStringLiteral("2012/09/25");
  // The fill comes first because it overwrites the whole array; English then replaces the
  // placeholder at index 0, the one language switched on.
  made.MainLangStr.fill(QStringLiteral("-empty-"));
  made.MainLang[0] = true;
  made.MainLangStr[0] = QStringLiteral("English");
  for (int model = 0; model < kModels; ++model) {
    made.Dev[static_cast<std::size_t>(model)] = true;
    made.ModelStr[static_cast<std::size_t>(model)] =
        QString::fromLatin1(kModelDefaults[static_cast<std::size_t>(model)].name);
  }
  for (int device = 0; device < kWirelessDevices; ++device)
    made.WirelessStr[static_cast<std::size_t>(device)] =
        QString::fromLatin1(kWirelessDefaults[static_cast<std::size_t>(device)].second);
  made.MovraHelpVersion = QStringLiteral("v1.3.0");
  made.MovraHelpRelease = QStringLiteral("2012/06/15");
  // Tables 0 to 16 belong to the models. Table 17 is HelpGeneral and has no row in kModelDefaults,
  // so the choice below also keeps the index in range. Only language 0 gets a path.
  for (int table = 0; table < kHelpTables; ++table) {
    HelpTable& help = made.Help[static_cast<std::size_t>(table)];
    help.on[0] = true;
    help.path[0] = QString::fromLatin1(
        table == HelpGeneral ? kGeneralHelp : kModelDefaults[static_cast<std::size_t>(table)].help);
  }
  return made;
}

}  // namespace shell
