/*
 * Picks the port at run time; an unset variable and an empty one both select HidapiPort.
 */
#include "link/device_port.h"

#include <QtGlobal>

#include "link/hidapi_port.h"
#include "link/sim_port.h"

std::unique_ptr<DevicePort> makeDevicePort() {
  const QString simulator = qEnvironmentVariable("TUNEWRIGHT_DEVICE_SIM");
  if (!simulator.isEmpty()) return std::make_unique<SimPort>(simulator);
  return std::make_unique<HidapiPort>();
}
