#include "device_models.h"

#include <array>

namespace sim {
namespace {

// Default firmware texts are our own; a test that needs a particular layout names its firmware.
const std::array<DeviceModel, 22> kModels{{
    {"Jeltra", "JELTRA", "1.03.0", Family::Controller02},
    {"Kembro", "KEMBRO", "1.02.0", Family::Controller02},
    {"Wendo", "WENDO", "2.04.0", Family::Communicator},
    {"Zelko", "ZELKO", "3.07.0", Family::Communicator},
    {"Rondel", "RONDEL", "1.03.0", Family::Controller02},
    {"Dunvi", "DUNVI", "2.03.1", Family::Controller},
    {"V", "", "2.03.1", Family::Controller},  // a Dunvi that sends its version alone
    {"Feskal", "FESKAL", "1.04.1", Family::Controller},
    {"Kestl", "KESTL", "1.04.1", Family::Controller},
    {"Norvel", "NORVEL", "1.05.0", Family::Panel},
    {"Quarn", "QUARN", "1.05.0", Family::Panel},
    {"Audio", "AUDIO", "7.10.0", Family::Panel},
    {"Rasko", "RASKO", "1.02.0", Family::Pir},
    {"Sorvi", "SORVI", "1.07.0", Family::Pir},
    {"Pyxet", "PYXET", "1.02.0", Family::Pir},
    {"Pelko", "PELKO", "1.02.0", Family::Managed},
    {"Caskor", "CASKOR", "1.01.0", Family::Managed},
    {"Vorn", "VORN", "7.10.0", Family::Panel},
    {"Zu", "ZU", "5.06.0", Family::Pir},
    // Family names whose devices report themselves with one of the words above.
    {"Mavrel", "VORN", "7.10.0", Family::Panel},
    {"Tavel", "ZU", "5.06.0", Family::Pir},
    {"Ulmar", "RASKO", "1.02.0", Family::Pir},
}};

// "VORN" and "ZU" devices are panels with major 7 or 17 and PIR units with 4, 5 or 15.
Family familyByMajor(const QString& firmware) {
  const int major = firmware.section('.', 0, 0).toInt();
  return (major == 4 || major == 5 || major == 15) ? Family::Pir : Family::Panel;
}

}  // namespace

std::optional<DeviceModel> findModel(const QString& name, const QString& firmware) {
  for (const DeviceModel& model : kModels) {
    if (model.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    DeviceModel chosen = model;
    if (!firmware.isEmpty()) chosen.firmware = firmware;
    if (chosen.word == "VORN" || chosen.word == "ZU") chosen.family = familyByMajor(chosen.firmware);
    return chosen;
  }
  return std::nullopt;
}

QStringList modelNames() {
  QStringList names;
  for (const DeviceModel& model : kModels) names << model.name;
  return names;
}

QByteArray endMarker(Family family) {
  switch (family) {
    case Family::Controller02: return QByteArray::fromHex("023355AA");
    case Family::Communicator: return QByteArray::fromHex("0488151A");
    default: return QByteArray::fromHex("223355AA");
  }
}

bool asksLoginWithCfgpsw(Family family) {
  return family == Family::Panel || family == Family::Pir || family == Family::Communicator;
}

}  // namespace sim
