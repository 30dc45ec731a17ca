#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

struct Options;

// The families differ in their end marker, their login and a few extra commands.
enum class Family {
  Panel,         // alarm panels: three-field login refusal, up-time, pre-write key step
  Pir,           // PIR units: plain login refusal, GPRS busy check, image check on commit
  Controller,    // Dunvi and Feskal controllers: the password travels with the read and write
  Controller02,  // Jeltra and Kembro controllers: no login, their own end marker
  Communicator,  // Wendo and Zelko communicators: plain login refusal, their own end marker
  Managed,       // Pelko and Caskor: no login
};

struct DeviceModel {
  QString name;      // as Options::model names it
  QByteArray word;   // model word the version reply starts with; empty: the bare " V" form
  QString firmware;  // the firmware text used when Options::firmware is empty
  Family family;
  QString versionTable;  // the section of the version tables file its firmware is found in
};

// The model of a name (case-insensitive); for the two words that carry their family in the
// firmware's major number ("VORN", "ZU") the family follows the firmware given.
std::optional<DeviceModel> findModel(const QString& name, const QString& firmware);
// The model the options describe: its firmware is Options::firmware, else with a layout index
// the firmware of that row of the model's version table, else the model's default. None for an
// unknown model or a row the tables file does not have.
std::optional<DeviceModel> modelOf(const Options& options);
QStringList modelNames();

// The four bytes every image of the family ends with.
QByteArray endMarker(Family family);
bool asksLoginWithCfgpsw(Family family);

}  // namespace sim
