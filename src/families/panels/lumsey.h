#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "families/kit/version_lookup.h"
#include "link/serial_port.h"
#include "link/usb_drive.h"

// What the Lumsey panel asks of the window.
class LumseyHost {
 public:
  virtual ~LumseyHost() = default;
  // Builds the Lumsey page and shows the record read.
  virtual void showLumseyPage() {}
  virtual QString text(const char* name, const char* english) const;
};

// The Lumsey panel: its configuration is the 1,024-byte file "sys.cfg" on the drive the panel
// shows itself as, with its firmware in "version.ini"; or the same over the serial port.
class LumseyPanel {
 public:
  static constexpr int32_t kImageBytes = 1024;
  static constexpr int kSerialIdleReads = 10;
  static constexpr int kLumseyType = 2;

  LumseyPanel(buffer& block, UsbDriveLink& drive, SerialLink& serial, LumseyHost& host);

  void lumsey_read_settings(bool overSerial);
  void lumsey_write_settings(bool overSerial);
  bool lumsey_pradzia() const;  // the table is there with its ten rows
  // Keeps readImage as the Lumsey record (the page's decoding of the layout).
  void lumsey_VarOut(int32_t layoutIndex);

  const RawImageRecord& image() const { return image_; }
  bool ComPort_262 = false;  // the serial port stays open for the commands that follow a read

 private:
  ConnectionRecord& usb() { return block_.connections[kUsbConnection]; }
  bool readFromDrive();
  bool readOverSerial();
  std::optional<QByteArray> serialExchange(const char* command);
  bool takeVersion(const QByteArray& text);
  bool takeImage(const QByteArray& bytes);
  void fail(const QString& message);

  buffer& block_;
  UsbDriveLink& drive_;
  SerialLink& serial_;
  LumseyHost& host_;
  RawImageRecord image_;
};

extern const VersionRules kLumseyVersions;
