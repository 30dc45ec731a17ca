#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/state_block.h"

// One row of a family's version table: the firmware versions major.minorFrom to major.minorTo,
// which share one image layout (the row's index).
struct Ver {
  std::string label;
  int32_t minorFrom = 0;
  int32_t minorTo = 0;
  int32_t major = 0;
  int32_t imageSize = 0;  // bytes of the layout's image, which its configuration file holds; 0: not given
};
using VerBrelt = Ver;
using VerGaveth = Ver;
using VerLumsey = Ver;
using VerNorvel = Ver;
using VerSorvi = Ver;
using VerUlmar = Ver;
using VerDunvi = Ver;
using VerHulmet = Ver;
using VerJeltra = Ver;
using VerKembro = Ver;
using VerWendo = Ver;
using VerZelko = Ver;
using VerPyxet = Ver;
using VerPelko = Ver;   // the managed devices' rows carry no label
using VerCaskor = Ver;

// A firmware version as the devices write it: major.minor.build.
struct FirmwareVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  QString build;
};

// The version text of a reply: what follows " V" up to the line end.
QString versionTextOf(const char* reply);
// The version text after the first "V", as the older families' checks read it.
QString versionTextAfterFirstV(const char* reply);
std::optional<FirmwareVersion> parseFirmwareVersion(const QString& text);

// The first row whose major equals the version's and whose minor range holds it; -1 for none.
int matchVersionRow(const std::vector<Ver>& rows, const FirmwareVersion& version);

// The tables every family looks its firmware up in. They are data: Resources/versions.dat of
// the program folder holds one section a table, and a section whose row count is not the
// table's own is refused and logged (its family then knows no version).
namespace VersionTables {

struct TableInfo {
  const char* name;
  int rows;
};
const std::vector<TableInfo>& all();

// Reads the file again; false when it is missing or a table was refused.
bool load();
// The rows of a table by name ("Vertions_Norvel"); empty when unknown or refused.
std::vector<Ver> rows(const QString& name);
// The table a reply of the given device type is looked up in (Rasko and Pyxet share a type).
QString tableForDevice(int deviceType, const char* reply);

}  // namespace VersionTables

// Steps the families' version parsers share: the version text of the reply is stored in the
// record (cut to its field), the first matching row becomes its layout. Returns the row, or -1
// when the firmware is not in the table (the layout is then left as it was).
int lookUpVersion(ConnectionRecord& record, const std::vector<Ver>& rows, const char* reply);
