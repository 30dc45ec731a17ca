// Feeds arbitrary device replies, line by line, to the device file replies in every pending
// action, with the watchdog's tick and fresh readers mixed in. Whatever arrives, the reader's
// file stays within the largest size a device may announce, and nothing is written outside the
// Contact ID areas (the sanitizers watch the memory itself).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/state_block.h"
#include "link/reply_watch_timer.h"
#include "link/transfer.h"
#include "records/device_files.h"
#include "records/log_management.h"
#include "support/fuzz_parts.h"

namespace {

// A save dialog that is always cancelled, so nothing reaches the disk.
class CancelledSaving final : public LogSaving {
 public:
  QString askFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString openWithDefaultProgram(const QString&) override { return {}; }
};

class Host final : public DeviceFilesHost {
 public:
  LogManagement& createLogReader(const QString& softwareInfo, const QString& deviceInfo) override {
    reader = std::make_unique<LogManagement>(softwareInfo, deviceInfo, saving);
    return *reader;
  }
  LogManagement* logReader() override { return reader.get(); }
  void disposeLogReader() override { reader.reset(); }
  int UDatabaseEnabled() const override { return databaseWindow; }

  CancelledSaving saving;
  std::unique_ptr<LogManagement> reader;
  int databaseWindow = 0;
};

struct Rig {
  Rig() : block(new buffer) {
    clearStateBlock(*block);
    block->connections[kUsbConnection].linkState = LinkIdentified;
  }
  std::unique_ptr<buffer> block;
  TransferState state;
  ReplyWatchTimer timer10;
  Host host;
};

constexpr uint8_t kDeviceTypes[] = {6, 7, 9, 10, 12, 13, 14, 16, 19};
constexpr int kActions[] = {HidAction::Idle,         HidAction::ReadLog,      HidAction::ClearLog,
                            HidAction::ReadEventLog, HidAction::ClearEvents1, HidAction::ClearEvents2,
                            HidAction::ClearEvents3, HidAction::ReadUserData, HidAction::ListImages,
                            HidAction::ReadImage,    HidAction::DeleteImage};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startWindowlessFuzzing(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Rig rig;
  ConnectionRecord& usb = rig.block->connections[kUsbConnection];
  usb.deviceType = kDeviceTypes[data[0] % std::size(kDeviceTypes)];
  usb.pageType = usb.deviceType;
  usb.layoutIndex = data[1] & 15;
  rig.host.databaseWindow = (data[0] >> 4) & 1;
  DeviceFiles files(DeviceFilesLink{*rig.block, rig.state, rig.timer10, [](const QByteArray&) { return true; }},
                    rig.host);
  const QByteArray input(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  for (const QByteArray& line : input.split('\n')) {
    // A line that starts with a control byte sets the pending action or makes a reader instead.
    const char control = line.isEmpty() ? 0 : line.at(0);
    if (control >= 1 && control <= 11) {
      rig.state.FlagReadOrWrite = kActions[control - 1];
    } else if (control == 12) {
      LogManagement& reader = rig.host.createLogReader({}, {});
      reader.set_FileSize(line.size() > 1 ? uint8_t(line.at(1)) * 64 : 0);
      reader.set_RecordSize(32);
      reader.set_RecordsCount(8);
    } else {
      files.ParseLogDataPackets((line + "\r\n").constData());
    }
    if (rig.host.reader && rig.host.reader->fileSize() > kMaxDeviceFileSize) std::abort();
    if (usb.progressTotal < 0 || usb.progressDone < 0) std::abort();
  }
  return 0;
}
