#pragma once

#include <vector>

#include "families/kit/family_engine.h"

class HidCommandLayer;

// The families of the tool, each a table over the engine, and the one place they are announced
// to the command layer (as reply parsers) and to the transfer (as transfer families).
class FamilyRegistry {
 public:
  explicit FamilyRegistry(FamilyEngine& engine) : engine_(engine) {}

  // The table stays the family's own and must outlive the registry.
  void add(int deviceType, const FamilyTable& table);
  // Announces every family; the command layer is announced to again whenever it is made anew.
  void install(HidCommandLayer& layer) const;
  void install(TransferFamilies& families) const;
  const FamilyTable* find(int deviceType) const;

 private:
  struct Entry {
    int deviceType;
    const FamilyTable* table;
  };
  FamilyEngine& engine_;
  std::vector<Entry> entries_;
};
