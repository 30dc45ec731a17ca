// Arbitrary input reports through the link's reassembly, identification and the dispatch to the
// family parsers (each looking its firmware up in its version table), as the link tick runs them.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/program_folder.h"
#include "core/state_block.h"
#include "link/command_layer.h"
#include "link/hid_control.h"
#include "link/hid_report.h"
#include "link/link_window.h"
#include "link/version_tables.h"

namespace {

struct NoDevicePort final : DevicePort {
  std::vector<DeviceListing> enumerate() override { return {}; }
  std::shared_ptr<DeviceHandle> open(const DeviceListing&, OpenFailure&) override { return nullptr; }
};

struct QuietWindow final : LinkWindow {
  bool startPageExists() override { return true; }
};

struct Harness {
  Harness() {
    QDir().mkpath(folder.filePath("Resources"));
    const QString shipped = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                            "/../resources/Resources/versions.dat";
    QFile::copy(shipped, folder.filePath("Resources/versions.dat"));
    ProgramFolder::set(folder.path());
    ProgramFolder::setUserData(folder.path());
    VersionTables::load();
    clearStateBlock(*block);
    link.HIDtimer.stop();
    for (int type = 1; type < kDeviceTypeCount; ++type)
      layer.registerFamilyParser(type, [this](const char* text) {
        ConnectionRecord& usb = block->connections[kUsbConnection];
        layer.beginVersionLookup(kUsbConnection);
        lookUpVersion(usb, VersionTables::rows(VersionTables::tableForDevice(usb.deviceType, text)), text);
      });
  }
  QTemporaryDir folder;
  std::unique_ptr<buffer> block = std::make_unique<buffer>();
  QuietWindow window;
  HIDControl link{std::make_unique<NoDevicePort>()};
  HidCommandLayer layer{link, *block, window};
};

Harness* harness = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  harness = new Harness;
  std::atexit([] { delete harness; });  // stops the link thread and removes the program folder
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ConnectionRecord& usb = harness->block->connections[kUsbConnection];
  usb.deviceType = data[0] % kDeviceTypeCount;
  usb.linkState = LinkNone;
  // The rest is a run of reports as the device sent them; a short last one is a short read.
  for (size_t offset = 1; offset < size; offset += kReportSize) {
    HidReport report{};
    const size_t received = std::min<size_t>(kReportSize, size - offset);
    std::memcpy(report.data(), data + offset, received);
    const InputPayload input = decodeInputReport(report, static_cast<int>(received));
    if (!input.bytes.isEmpty()) harness->link.PacketReceived(input.bytes);
  }
  harness->link.PacketReceived(QByteArray("\n"));  // the next input starts empty
  return 0;
}
