/*
 * Keeps the management views of the managed devices and builds the two family tables that feed
 * them. A reply enters through one of the HidDataParser calls, goes to the engine with that
 * family's table and ends in parseReply of the USB connection's object. A write goes to the object
 * of whichever connection is selected when it starts. Both paths take their object from
 * management(), which makes it on first use.
 */
#include "families/managed/managed_devices.h"

#include <algorithm>

// An entry is a QPointer and turns null when its view is destroyed elsewhere, so each is tested
// before use.
DeviceManagement* ManagedDevices::find(int connection, int deviceType) const {
  for (const QPointer<DeviceManagement>& entry : list_)
    if (entry && entry->ConnectionId() == connection && entry->DeviceId() == deviceType) return entry.data();
  return nullptr;
}

DeviceManagement& ManagedDevices::management(int connection, int deviceType) {
  if (DeviceManagement* existing = find(connection, deviceType)) return *existing;
  // Entries of destroyed views are dropped here, before a new one is added, so the list does not
  // grow with dead pointers.
  std::erase_if(list_, [](const QPointer<DeviceManagement>& entry) { return entry.isNull(); });
  auto* made = new DeviceManagement(connection, deviceType, block_.connections[connection], host_,
                                    engine_.link().beginVersionLookup);
  place_(made);
  list_.emplace_back(made);
  return *made;
}

void ManagedDevices::showPage(int connection, int deviceType) {
  block_.connections[connection].pageType = uint8_t(deviceType);
  management(connection, deviceType).setVisible(true);
}

void ManagedDevices::hidePages(int connection, int pageType) {
  for (const QPointer<DeviceManagement>& entry : list_)
    if (entry && entry->ConnectionId() == connection && entry->DeviceId() == pageType) entry->setVisible(false);
}

void ManagedDevices::disposeAll() {
  // Deleting a null pointer does nothing, so views already destroyed elsewhere need no test.
  for (const QPointer<DeviceManagement>& entry : list_) delete entry.data();
  list_.clear();
}

namespace {
// The shared parsers every family hands its replies to; the managed devices have no device files.
const HandOff kManagedHandOff{SubParser::Pin,   SubParser::Clock, SubParser::TesselId,
                              SubParser::Sivet, SubParser::Nst,   SubParser::Temperature};
}  // namespace

ManagedDevices::ManagedDevices(FamilyEngine& engine, buffer& block, ManagementHost& host,
                               std::function<void(QWidget*)> place, std::function<int()> selectedConnection)
    : engine_(engine),
      block_(block),
      host_(host),
      place_(std::move(place)),
      selectedConnection_(std::move(selectedConnection)),
      pelko_(tableFor(DeviceManagement::kPelko)),
      caskor_(tableFor(DeviceManagement::kCaskor)) {}

// The lambdas capture this, so a table works only while this object lives.
FamilyTable ManagedDevices::tableFor(int deviceType) {
  FamilyTable table;
  table.name = deviceType == DeviceManagement::kPelko ? "Pelko" : "Caskor";
  table.handOff = kManagedHandOff;
  table.transfer.validate = [] { return true; };
  table.transfer.ownWriter = [this, deviceType] {
    management(selectedConnection_(), deviceType).writeSettings();
  };
  // Every reply of the device is its management object's: an empty keyword is found in any text.
  table.keywords = {{QByteArray(),
                     [this, deviceType](const FamilyReply& reply) {
                       management(kUsbConnection, deviceType).parseReply(reply.text);
                     },
                     {}}};
  return table;
}

void ManagedDevices::HidDataParserPelko(const char* text) { engine_.parse(pelko_, text); }
void ManagedDevices::HidDataParserCaskor(const char* text) { engine_.parse(caskor_, text); }
