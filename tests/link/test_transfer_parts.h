#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/command_layer.h"
#include "link/device_commands.h"
#include "link/transfer_family.h"

// Pieces the transfer's tests and benchmark share.

// Commands go to the command layer once it exists, none before.
class LayerCommands final : public DeviceCommands {
 public:
  using DeviceCommands::WriteToHid;
  int WriteToHid(const char* text, uint32_t length) override {
    return layer ? layer->WriteToHid(text, length) : 0;
  }
  bool SendDataToHid(const QByteArray& bytes) override { return WriteToHid(bytes) != 0; }
  void SendMsgToDevice(const QString& text) override { WriteToHid(text.toLatin1()); }
  int CheckHidConnection() override { return layer ? layer->CheckHidConnection() : 0; }
  HidCommandLayer* layer = nullptr;
};

// A family that keeps its image as read, as every family's encoder does until it edits fields:
// its decoder keeps the dump and reports the read finished.
inline TransferFamily keepingFamily(const DumpRules& rules, LoginFamily loginRow, RawImageRecord& kept,
                                    buffer& block, std::function<bool()> validate,
                                    std::function<void(int32_t)> afterDecode = {}) {
  TransferFamily family;
  family.dump = rules;
  family.login = loginRow;
  family.pirCommitReplies = loginRow == LoginFamily::PirUnits;
  family.validate = std::move(validate);
  family.encode = [&kept, &block](int32_t layout) {
    return writeBackAsRead(kept, layout, block, block.connections[kUsbConnection]);
  };
  family.decoded = [&kept, &block, afterDecode](int32_t length) {
    ConnectionRecord& usb = block.connections[kUsbConnection];
    keepAsRead(kept, block, length, usb.layoutIndex);
    if (afterDecode) afterDecode(length);
    usb.setStatus(4);
  };
  return family;
}
