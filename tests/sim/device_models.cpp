/*
 * Resolves the options of a simulated device to one entry of a fixed model table, and answers what
 * depends on its family: the image's end marker and the form of login. modelOf settles the
 * firmware first and leaves the lookup to findModel, which may then correct the family from that
 * firmware.
 */
#include "device_models.h"

#include "sim_options.h"
#include "version_rows.h"

#include <array>

namespace sim {
namespace {

// Default firmware texts are our own; a test that needs a particular layout names its firmware.
const std::array<DeviceModel, 22> kModels{{
    {"Jeltra", "JELTRA", "1.03.0", Family::Controller02, "Vertions_Jeltra"},
    {"Kembro", "KEMBRO", "1.02.0", Family::Controller02, "Vertions_Kembro"},
    {"Wendo", "WENDO", "2.04.0", Family::Communicator, "Vertions_Wendo"},
    {"Zelko", "ZELKO", "3.07.0", Family::Communicator, "Vertions_Zelko"},
    {"Rondel", "RONDEL", "1.03.0", Family::Controller02, "Vertions_Jeltra"},
    {"Dunvi", "DUNVI", "2.03.1", Family::Controller, "Vertions_Dunvi"},
    {"V", "", "2.03.1", Family::Controller, "Vertions_Dunvi"},  // a Dunvi that sends its version alone
    {"Feskal", "FESKAL", "1.04.1", Family::Controller, "Vertions_Hulmet"},
    {"Kestl", "KESTL", "1.04.1", Family::Controller, "Vertions_Hulmet"},
    {"Norvel", "NORVEL", "1.05.0", Family::Panel, "Vertions_Norvel"},
    {"Quarn", "QUARN", "1.05.0", Family::Panel, "Vertions_Norvel"},
    {"Audio", "AUDIO", "7.10.0", Family::Panel, "Vertions_Mavrel"},
    {"Rasko", "RASKO", "1.02.0", Family::Pir, "Vertions_ulmar"},
    {"Sorvi", "SORVI", "1.07.0", Family::Pir, "Vertions_sorvi"},
    {"Pyxet", "PYXET", "1.02.0", Family::Pir, "VertionsPyxet"},
    {"Pelko", "PELKO", "1.02.0", Family::Managed, "Vertions_pelko"},
    {"Caskor", "CASKOR", "1.01.0", Family::Managed, "Vertions_caskor"},
    {"Vorn", "VORN", "7.10.0", Family::Panel, "Vertions_Mavrel"},
    {"Zu", "ZU", "5.06.0", Family::Pir, "Vertions_Tavel"},
    // Family names whose devices report themselves with one of the words above.
    {"Mavrel", "VORN", "7.10.0", Family::Panel, "Vertions_Mavrel"},
    {"Tavel", "ZU", "5.06.0", Family::Pir, "Vertions_Tavel"},
    {"Ulmar", "RASKO", "1.02.0", Family::Pir, "Vertions_ulmar"},
}};

// "VORN" and "ZU" devices are panels with major 7 or 17 and PIR units with 4, 5 or 15.
Family familyByMajor(const QString& firmware) {
  // Text without a leading number converts to 0 and so counts as a panel.
  const int major = firmware.section('.', 0, 0).toInt();
  return (major == 4 || major == 5 || major == 15) ? Family::Pir : Family::Panel;
}

}  // namespace

// Names match without regard to case. The result is a copy, so the changes below leave the table
// as it is; an empty firmware keeps the entry's default.
std::optional<DeviceModel> findModel(const QString& name, const QString& firmware) {
  for (const DeviceModel& model : kModels) {
    if (model.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    DeviceModel chosen = model;
    if (!firmware.isEmpty()) chosen.firmware = firmware;
    // Has to follow the firmware override: "Vorn" with firmware "5.06.0" becomes a PIR unit,
    // though its entry says panel.
    if (chosen.word == "VORN" || chosen.word == "ZU") chosen.family = familyByMajor(chosen.firmware);
    return chosen;
  }
  return std::nullopt;
}

// A named firmware wins over layoutIndex, and a negative index means no row is chosen.
std::optional<DeviceModel> modelOf(const Options& options) {
  if (!options.firmware.isEmpty() || options.layoutIndex < 0) return findModel(options.model, options.firmware);
  // This first lookup only supplies the version table; the one at the end applies the row's
  // firmware, and with it the family.
  const auto model = findModel(options.model, QString());
  if (!model) return std::nullopt;
  const QString firmware = firmwareOfRow(options.versionTables, model->versionTable, options.layoutIndex);
  // Passed on, an empty text would silently select the default firmware instead of failing.
  if (firmware.isEmpty()) return std::nullopt;
  return findModel(options.model, firmware);
}

QStringList modelNames() {
  QStringList names;
  for (const DeviceModel& model : kModels) names << model.name;
  return names;
}

// Each marker is four bytes long, as kMarkerSize in config_image.cpp requires.
QByteArray endMarker(Family family) {
  switch (family) {
    case Family::Controller02: return QByteArray::fromHex("023355AA");
    case Family::Communicator: return QByteArray::fromHex("0488151A");
    default: return QByteArray::fromHex("223355AA");
  }
}

// DeviceLogic passes "cfgpsw:" to its login for these families only; Family::Controller gives its
// password with "getdata:" or "writeconfig:".
bool asksLoginWithCfgpsw(Family family) {
  return family == Family::Panel || family == Family::Pir || family == Family::Communicator;
}

}  // namespace sim
