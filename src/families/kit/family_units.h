#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "families/kit/family_engine.h"
#include "families/kit/summary_page.h"

class FamilyRegistry;

// One model a family parser serves: its working record, its read-only page and its table.
struct FamilyUnit {
  int deviceType;
  QString model;
  RawImageRecord* record;
  std::unique_ptr<SummaryPage> page;
  FamilyTable table;
};

// The models of a family that keeps its images exactly as read.
class FamilyUnits {
 public:
  struct Model {
    int deviceType;
    QString model;
    RawImageRecord& record;
    QString pageName;
  };
  explicit FamilyUnits(std::vector<Model> models);

  bool serves(int deviceType) const;
  // The unit of a device type; the first unit for a type the family does not serve.
  FamilyUnit& unit(int deviceType);
  const FamilyUnit& unit(int deviceType) const;
  std::vector<FamilyUnit>& all() { return units_; }
  void addTo(FamilyRegistry& registry) const;

  // The dump just accepted (`length` bytes of readImage) becomes the unit's record, shown on its
  // page for the USB connection; the page holds a configuration, and the read is finished.
  void acceptRead(FamilyUnit& unit, buffer& block, int32_t length);
  // readImage, holding a connection's configuration, becomes the unit's record for a layout and
  // is shown on its page.
  void decode(int deviceType, buffer& block, const ConnectionRecord& shown, int32_t layoutIndex);
  // The unit's record back into writeImage and the connection's configImage; the size, 0 when
  // nothing of that layout was read or the connection is not one of the two.
  int32_t writeBack(int deviceType, int32_t layoutIndex, buffer& block, int connection);
  // The pre-write check: the shown connection's unit holds an image of its layout.
  bool holdsConfiguration(const ConnectionRecord& shown) const;

 private:
  std::vector<FamilyUnit> units_;
};

// A version the family's table does not hold: logged, told, and the read ends with status 20.
void reportUnsupportedFirmware(ConnectionRecord& usb);
// The same as the panels and communicators tell it: a warning in the interface's words, and
// nothing for the status display to report (status 19). `text` gives a named interface text or
// its English default.
void warnUnsupportedFirmware(ConnectionRecord& usb, const char* family,
                             const std::function<QString(const char* name, const char* english)>& text);
