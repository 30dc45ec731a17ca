/*
 * Describes the two drive controllers as constant records, each built on its first call and shared
 * afterwards, so the returned references stay valid.
 */
#include "families/controllers/drive_controllers.h"

#include "families/kit/older_version_check.h"
#include "link/identification.h"

namespace {
constexpr int kConfigBytes = 1024;
}

const DriveFamily& gavethDrive() {
  static const DriveFamily family{DeviceGaveth, gaveth_checkVertionInternal, kConfigBytes, false};
  return family;
}

const DriveFamily& breltDrive() {
  static const DriveFamily family{DeviceBrelt, brelt_checkVertionInternal, kConfigBytes, false};
  return family;
}
