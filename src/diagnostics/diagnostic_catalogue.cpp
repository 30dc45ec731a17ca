/*
 * Holds a fixed table that ties each diagnostic object code to its place, view, texts and unit,
 * and answers lookups into it. A row's gate is the code of another row in the same table: 0x0102
 * and 0x0104 both depend on 0x0101. Rows with V::None have no display of their own, so
 * DiagnosticAnswerTarget maps their codes to rows that do; map an answer's code first, then look
 * up its row. The table is constexpr and never changes, so reading it needs no lock.
 */
#include "diagnostics/diagnostic_catalogue.h"

#include <algorithm>
#include <array>

namespace {

using L = DiagnosticLayout;
using V = DiagnosticView;
constexpr L S = L::Stacked;
constexpr L B = L::SideBySide;

// code, section, group, layout, view, label, fixed name, true text, false text, unit, divisor,
// inverted, gate, prefix
constexpr std::array<DiagnosticCatalogueRow, 36> kCatalogue = {{
    {0x0101, 7, 8, S, V::Bool, 24, nullptr, 45, 46, "", 1, false, 0, ""},
    {0x0102, 7, 8, S, V::Float, 25, nullptr, -1, -1, "mOhm", 1, false, 0x0101, ""},
    {0x0103, -1, -1, S, V::None, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0104, 7, 8, S, V::Int, 26, nullptr, -1, -1, "V", 1000, false, 0x0101, ""},
    {0x0201, 7, 9, S, V::Bool, 27, nullptr, 45, 46, "", 1, false, 0, ""},
    {0x0202, 7, 9, S, V::Int, 28, nullptr, -1, -1, "V", 1000, false, 0x0201, ""},
    {0x0301, 10, 11, S, V::Bool, 29, nullptr, 45, 46, "", 1, false, 0, ""},
    {0x0302, 10, 11, S, V::Bool, 11, nullptr, 47, 98, "", 1, true, 0x0301, ""},
    {0x0303, 10, 11, S, V::Int, 99, nullptr, -1, -1, "kOhm", 1000, false, 0, ""},
    {0x0401, 12, -1, B, V::OutputStateList, 30, nullptr, -1, -1, "", 1, false, 0x0402, ""},
    {0x0402, 12, -1, B, V::NumberList, 31, nullptr, -1, -1, "", 1, false, 0, "C"},
    {0x0403, 12, -1, B, V::None, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0501, 13, -1, B, V::ZoneStateList, 32, nullptr, -1, -1, "", 1, false, 0x0504, ""},
    {0x0502, 13, -1, B, V::ZoneVoltageList, 33, nullptr, -1, -1, "", 1, false, 0x0504, ""},
    {0x0503, 13, -1, B, V::ZoneStateList, 35, nullptr, -1, -1, "", 1, false, 0x0504, ""},
    {0x0504, 13, -1, B, V::NumberList, 34, nullptr, -1, -1, "", 1, false, 0, "Z"},
    {0x0505, 13, -1, B, V::None, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0601, 10, 14, S, V::Temperatures, 42, nullptr, 50, -1, "oC", 10, false, 0, ""},
    {0x0701, 15, 16, S, V::Int, 36, nullptr, -1, -1, "%", 1, false, 0, ""},
    {0x0702, 15, 16, S, V::String, 37, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0703, 15, 16, S, V::Int, 38, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0801, 15, 17, B, V::PartitionStateList, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0802, 15, 17, B, V::PartitionDelayList, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0803, 15, 17, B, V::PartitionAlarmList, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0901, 18, -1, S, V::TroubleList, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0A01, 15, 19, S, V::DataTransfer, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0B01, 15, 20, S, V::Int, 39, nullptr, 48, 49, "", 1, false, 0, ""},
    {0x0B02, 15, 20, S, V::String, 40, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0B03, 15, 20, S, V::SocketStates, -1, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0C01, 10, 21, S, V::BusDevices, 43, nullptr, 51, -1, "", 1, false, 0, ""},
    {0x0D01, 10, 22, S, V::Keypads, 44, nullptr, 52, -1, "", 1, false, 0, ""},
    {0x0E01, 15, 23, S, V::String, 41, nullptr, -1, -1, "", 1, false, 0, ""},
    {0x0F01, 12, -1, B, V::OutputValueList, -1, "Voltage", -1, -1, "V", 1, false, 0x0402, ""},
    {0x0F02, 12, -1, B, V::OutputValueList, -1, "Current", -1, -1, "A", 1000, false, 0x0402, ""},
    {0x0F03, 12, -1, B, V::OutputValueList, -1, "Power", -1, -1, "W", 1, false, 0x0402, ""},
    {0x0F04, 12, -1, B, V::OutputFaultList, -1, "Fault", -1, -1, "", 1, false, 0x0402, ""},
}};

}  // namespace

// The span points into static storage, so it and the rows stay valid for the whole run. Rows come
// in table order, which is also ascending order of code.
std::span<const DiagnosticCatalogueRow> DiagnosticCatalogue() { return kCatalogue; }

// Linear search in which the first match wins, so a code must appear only once in the table. The
// parameter is wider than the row's uint16_t: 0x10101 is compared unshortened and finds nothing,
// rather than row 0x0101.
const DiagnosticCatalogueRow* DiagnosticCatalogueRowOf(uint32_t code) {
  const auto found = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                  [code](const DiagnosticCatalogueRow& row) { return row.code == code; });
  return found == kCatalogue.end() ? nullptr : &*found;
}

// Three codes carry data that belongs to another entry: 0x0103 goes to 0x0102, 0x0505 to 0x0504
// and 0x0403 to 0x0402. All others, unknown ones included, come back unchanged, so the result can
// still have no row.
uint32_t DiagnosticAnswerTarget(uint32_t code) {
  switch (code) {
    case kBatteryResistanceMethod: return kBatteryResistance;
    case kZoneKinds: return kZoneNumbers;
    case kOutputKinds: return kOutputNumbers;
    default: return code;
  }
}
