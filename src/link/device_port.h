#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "link/hid_report.h"

// One device as the system lists it.
struct DeviceListing {
  QString path;  // what open() takes
  QString node;  // what a person recognises in a message: the device node or the socket
  bool operator==(const DeviceListing&) const = default;
};

// One open device. Reads and writes happen on the link thread only; the handle is closed when
// its last owner lets go of it, so a read in flight always finishes on a live handle.
class DeviceHandle {
 public:
  enum class ReadStatus { Report, TimedOut, Failed };

  virtual ~DeviceHandle() = default;
  // Waits at most timeoutMs for one input report; on Report, `received` holds its length in the
  // 49-byte form (report ID first).
  virtual ReadStatus read(HidReport& report, int& received, int timeoutMs) = 0;
  virtual bool write(const HidReport& report) = 0;
  // True once a read or write has shown the device gone.
  virtual bool failed() const = 0;
};

// Why a listed device could not be opened.
struct OpenFailure {
  QString reason;
  bool vanished = false;  // the device went away between listing and opening: nothing to report
};

// Finds and opens the devices of the tool. Called on the UI thread.
class DevicePort {
 public:
  virtual ~DevicePort() = default;
  // The matching devices listed now, in the system's order. Cheap: called on every link tick.
  virtual std::vector<DeviceListing> enumerate() = 0;
  virtual std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) = 0;
  // A descriptor that turns readable when the list may have changed, so that the link can rest
  // while nothing is attached; -1 when the port must be asked on every tick.
  virtual int changeDescriptor() const { return -1; }
  // What a person must do when a listed device cannot be opened (empty when nothing helps).
  virtual QString accessAdvice() const { return {}; }
};

// The port the tool runs with: the simulated device's socket when TUNEWRIGHT_DEVICE_SIM names
// one, else the system's HID devices.
std::unique_ptr<DevicePort> makeDevicePort();
