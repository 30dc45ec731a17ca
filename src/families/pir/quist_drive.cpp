/*
 * Supplies the one shared description of the Quist drive, built on the first call.
 */
#include "families/pir/quist_drive.h"

#include "families/kit/older_version_check.h"
#include "link/identification.h"

const DriveFamily& quistDrive() {
  static const DriveFamily family{DeviceQuist, quist_checkVertionInternal, 512, true};
  return family;
}
