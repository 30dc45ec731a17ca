#pragma once

#include <QString>

#include <cstdint>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/serial_port.h"

// The Vesk communicator over the serial port: its version ("getvertion\r", a reply beginning
// "TEL"), its 1,124-byte record ("getdatadump\r", one hex line) and the write of the same bytes
// ("setdatadump:<hex>\r", answered "setdatadump:ok"). The port stays open after a device answered
// and is closed when the version request went unanswered.
class VeskSerial {
 public:
  static constexpr int kVesk = 5;
  static constexpr int kRecordBytes = 1124;
  static constexpr int kIdleReads = 10;
  enum class Result { Done, PortNotSet, NoAnswer, NotVesk, Corrupted };

  VeskSerial(buffer& block, SerialLink& serial, RawImageRecord& record)
      : block_(block), serial_(serial), record_(record) {
    record_.size = 0;
    record_.layoutIndex = -1;
  }

  // Reads the version and the record into readImage and the USB connection record.
  Result read();
  // The 1,124-byte record into its own copy (the page's take-back) and the connection's image.
  void vesk_RenewVariables(int connection);
  void vesk_RefreshValues();
  // Writes the record back; true when the device acknowledged it.
  bool vesk_write_settings();
  const RawImageRecord& image() const { return record_; }

 private:
  ConnectionRecord& usb() { return block_.connections[kUsbConnection]; }

  buffer& block_;
  SerialLink& serial_;
  RawImageRecord& record_;
};
