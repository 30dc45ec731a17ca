/*
 * Keeps one table pointer per device type and hands the tables to the command layer and the
 * transfer.
 */
#include "families/kit/family_registry.h"

#include "link/command_layer.h"

void FamilyRegistry::add(int deviceType, const FamilyTable& table) {
  for (Entry& entry : entries_) {
    if (entry.deviceType == deviceType) {
      // Replaced in place, so a type never has two entries; an install done earlier keeps the old
      // table.
      entry.table = &table;
      return;
    }
  }
  entries_.push_back({deviceType, &table});
}

void FamilyRegistry::install(HidCommandLayer& layer) const {
  for (const Entry& entry : entries_) {
    // The callback captures the table and engine, not the entry, since entries_ may reallocate
    // when it grows.
    const FamilyTable* table = entry.table;
    FamilyEngine* engine = &engine_;
    layer.registerFamilyParser(entry.deviceType,
                               [engine, table](const char* text) { engine->parse(*table, text); });
  }
}

void FamilyRegistry::install(TransferFamilies& families) const {
  for (const Entry& entry : entries_) families.add(entry.deviceType, entry.table->transfer);
}

const FamilyTable* FamilyRegistry::find(int deviceType) const {
  for (const Entry& entry : entries_)
    if (entry.deviceType == deviceType) return entry.table;
  return nullptr;
}
