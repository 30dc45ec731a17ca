// The mount table is read to find the device's drive: any bytes must parse without a crash, and
// every entry keeps a device and a mount point.
#include <cstdint>
#include <cstdlib>

#include "link/usb_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray table(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const MountEntry& entry : parseMountTable(table))
    if (entry.device.isNull() || entry.mountPoint.isNull()) std::abort();
  return 0;
}
