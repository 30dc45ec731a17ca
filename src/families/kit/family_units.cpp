/*
 * Ties each model's record, page and table together and moves configuration images between the
 * shared block and the record. Reading goes through acceptRead or decode, which first keep the
 * image and then show it; writeBack takes the record the other way. The records belong to the
 * caller and are held by pointer, so they must outlive the units. Two free functions report
 * unsupported firmware.
 */
#include "families/kit/family_units.h"

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/kit/configuration_check.h"
#include "families/kit/family_registry.h"

FamilyUnits::FamilyUnits(std::vector<Model> models) {
  units_.reserve(models.size());
  for (Model& model : models) {
    // The table starts empty and has to be filled in before its contents are used through the
    // registry.
    units_.push_back(FamilyUnit{model.deviceType, model.model, &model.record,
                                std::make_unique<SummaryPage>(model.pageName), {}});
  }
}

bool FamilyUnits::serves(int deviceType) const {
  for (const FamilyUnit& each : units_)
    if (each.deviceType == deviceType) return true;
  return false;
}

FamilyUnit& FamilyUnits::unit(int deviceType) {
  for (FamilyUnit& each : units_)
    if (each.deviceType == deviceType) return each;
  // Needs at least one model: front() on an empty list is undefined. Callers that must not get
  // another model's unit ask serves() first.
  return units_.front();
}

const FamilyUnit& FamilyUnits::unit(int deviceType) const {
  for (const FamilyUnit& each : units_)
    if (each.deviceType == deviceType) return each;
  return units_.front();
}

void FamilyUnits::addTo(FamilyRegistry& registry) const {
  // The registry stores the address of each table inside units_, so the list must not grow or be
  // reordered afterwards.
  for (const FamilyUnit& each : units_) registry.add(each.deviceType, each.table);
}

void FamilyUnits::acceptRead(FamilyUnit& familyUnit, buffer& block, int32_t length) {
  ConnectionRecord& usb = block.connections[kUsbConnection];
  keepAsRead(*familyUnit.record, block, length, usb.layoutIndex);
  familyUnit.page->showImage(familyUnit.model, usb, *familyUnit.record);
  usb.pageLoaded = 1;
  // Set last, when the record, the page and pageLoaded already agree with the finished read.
  usb.setStatus(StatusCode::ReadFinished);
}

void FamilyUnits::decode(int deviceType, buffer& block, const ConnectionRecord& shown,
                         int32_t layoutIndex) {
  FamilyUnit& shownUnit = unit(deviceType);
  // The length comes from the shown connection and the layout from the caller, whereas acceptRead
  // takes its layout from the USB record.
  keepAsRead(*shownUnit.record, block, shown.dumpLength, layoutIndex);
  shownUnit.page->showImage(shownUnit.model, shown, *shownUnit.record);
}

int32_t FamilyUnits::writeBack(int deviceType, int32_t layoutIndex, buffer& block, int connection) {
  // Without the serves() check, unit() would fall back to the first model and its record would be
  // written for a foreign device type.
  if ((connection != kUsbConnection && connection != kRemoteConnection) || !serves(deviceType)) return 0;
  return writeBackAsRead(*unit(deviceType).record, layoutIndex, block, block.connections[connection]);
}

bool FamilyUnits::holdsConfiguration(const ConnectionRecord& shown) const {
  // serves() guards against the same fallback, so a foreign type answers false.
  return serves(shown.deviceType) && holdsConfigurationToWrite(*unit(shown.deviceType).record, shown);
}

void reportUnsupportedFirmware(ConnectionRecord& usb) {
  const QString firmware = QString::fromLatin1(usb.firmwareText);
  ErrorToFile(QStringLiteral("Firmware version not supported: %1").arg(firmware));
  prompts().showMessage(QStringLiteral("This firmware version is not supported: ") + firmware,
                        QStringLiteral("Error"), Prompts::Icon::Error);
  usb.setStatus(StatusCode::ReadFailed);
}

void warnUnsupportedFirmware(ConnectionRecord& usb, const char* family,
                             const std::function<QString(const char* name, const char* english)>& text) {
  const QString firmware = QString::fromLatin1(usb.firmwareText);
  ErrorToFile(QStringLiteral("%1 firmware not supported: %2").arg(QLatin1String(family), firmware));
  // With firmware text 1.20 and the default wording, the message ends in "not supported. (V1.20)".
  prompts().showMessage(text("versionNotSupported_str", "This firmware version is not supported.") +
                            QStringLiteral(" (V") + firmware + QStringLiteral(")"),
                        text("warning_str", "Warning"), Prompts::Icon::Warning);
  usb.setStatus(StatusCode::NothingToReport);
}
