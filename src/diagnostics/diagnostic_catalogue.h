#pragma once

// What the tool knows of each diagnostic object code a device may list: where it sits in the
// window's tree, how its panel is placed, which view shows its values and which object gates it.
// Texts are indexes of the diagnostic text table; -1 stands for none.

#include <cstdint>
#include <span>

enum class DiagnosticLayout : uint8_t { Stacked, SideBySide };

enum class DiagnosticView : uint8_t {
  None,               // an entry without a view (its answers feed another entry)
  Bool,               // one labelled Boolean
  Float,              // one labelled Float32, two decimals
  Int,                // one labelled Int32
  String,             // one labelled device name
  NumberList,         // which outputs or zones exist and of what kind
  OutputStateList,    // outputs on and off, with their switches
  ZoneStateList,      // zones in alarm or restored
  ZoneVoltageList,    // zone voltages
  OutputValueList,    // output voltage, current or power
  OutputFaultList,    // output fault codes
  PartitionStateList,
  PartitionDelayList,
  PartitionAlarmList,
  TroubleList,
  DataTransfer,
  SocketStates,
  BusDevices,
  Keypads,
  Temperatures,
};

struct DiagnosticCatalogueRow {
  uint16_t code;
  int section;  // text index of the tree's top-level node
  int group;    // text index of its child node, -1 for none
  DiagnosticLayout layout;
  DiagnosticView view;
  int label;              // text index of the name, -1 when the view has a fixed name or none
  const char* fixedName;  // a name that has no text index ("Voltage"), or nullptr
  int trueText;           // texts of a Boolean or of a non-zero / zero number, -1 when none
  int falseText;
  const char* unit;  // "" for none
  int divisor;       // 1, or what the device's number is divided by for display
  bool inverted;     // the Boolean is shown inverted
  uint16_t gate;     // the object whose answer says whether this one is available, 0 none
  const char* prefix;  // number lists: the letter before each element number
};

// Every code the tool knows, in catalogue order.
std::span<const DiagnosticCatalogueRow> DiagnosticCatalogue();
// The row of a code, or nullptr for a code the tool does not know.
const DiagnosticCatalogueRow* DiagnosticCatalogueRowOf(uint32_t code);

// Codes with a fixed part in the window's handling.
inline constexpr uint16_t kBatteryResistance = 0x0102;
inline constexpr uint16_t kBatteryResistanceMethod = 0x0103;
inline constexpr uint16_t kOutputStates = 0x0401;
inline constexpr uint16_t kOutputNumbers = 0x0402;
inline constexpr uint16_t kOutputKinds = 0x0403;
inline constexpr uint16_t kZoneNumbers = 0x0504;
inline constexpr uint16_t kZoneKinds = 0x0505;

// The entry an answer is applied to: the method's and the kind lists' answers go to the entries
// they belong to; every other answer to the entry of its own code.
uint32_t DiagnosticAnswerTarget(uint32_t code);
