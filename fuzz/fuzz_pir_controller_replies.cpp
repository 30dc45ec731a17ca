// Device replies of any content, one a line, through the PIR and controller parsers as the link
// delivers them: the shared transfer rules, the login and the families' own keywords. Nothing
// may crash, read or write out of bounds, or leave a family record claiming more than the image.
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/program_folder.h"
#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "families/controllers/controller_family.h"
#include "families/kit/family_engine.h"
#include "families/pir/pir_family.h"
#include "link/command_layer.h"
#include "link/device_commands.h"
#include "link/login.h"
#include "link/reply_watch_timer.h"
#include "link/transfer.h"

namespace {

class AcceptingCommands final : public DeviceCommands {
 public:
  using DeviceCommands::WriteToHid;
  int WriteToHid(const char*, uint32_t) override { return 1; }
  bool SendDataToHid(const QByteArray&) override { return true; }
  void SendMsgToDevice(const QString&) override {}
  int CheckHidConnection() override { return 1; }
};

// Every prompt is closed at once.
class ClosingPrompt final : public PasswordPrompt {
 public:
  void askPassword(const PasswordRequest&, Answer answer) override { answer(QString(), QString()); }
};

struct Rig {
  Rig()
      : block(new buffer),
        transfer(*block, commands, state, writeBuffer, writeDelay,
                 TransferTimers{timer2, timer3, timer10, WriteHidTimer, requestBusyTimer}, host, nullptr,
                 families),
        login(transfer, prompt, host, loginHost, FirstPassHID, SecondPassHID),
        link{*block, [this]() -> DeviceCommands& { return commands; }, transfer, login, subParsers, {}},
        engine(link),
        pir(link, pirHost, {tavel, ulmar, sorvi}),
        controllers(link, controllerHost, prompt, {jeltra, dunvi, kembro, feskal}, switches) {}

  std::unique_ptr<buffer> block;
  AcceptingCommands commands;
  TransferState state;
  QStringList writeBuffer;
  int writeDelay = 18;
  QTimer timer2, timer3, WriteHidTimer, requestBusyTimer;
  ReplyWatchTimer timer10;
  TransferHost host;
  TransferFamilies families;
  ConfigurationTransfer transfer;
  ClosingPrompt prompt;
  LoginHost loginHost;
  QString FirstPassHID = QStringLiteral("8517"), SecondPassHID = QStringLiteral("8359");
  DeviceLogin login;
  SharedReplyParsers subParsers;
  FamilyLink link;
  FamilyEngine engine;
  PirHost pirHost;
  ControllerHost controllerHost;
  UserDatabaseSwitches switches;
  RawImageRecord tavel{}, ulmar{}, sorvi{}, jeltra{}, dunvi{}, kembro{}, feskal{};
  PirFamily pir;
  ControllerFamily controllers;
};

constexpr int kTypes[] = {6, 16, 19, 9, 10, 12, 13};

bool sound(const RawImageRecord& image) { return image.size >= 0 && image.size <= int32_t(kImageSize); }

}  // namespace

// The pages' fixed-pitch font comes from fontconfig, which keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Messages of refused replies write log lines; a folder that cannot exist keeps them off disk.
  ProgramFolder::set(QStringLiteral("/dev/null/tunewright-fuzz"));
  ProgramFolder::setUserData(QStringLiteral("/dev/null/tunewright-fuzz"));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The pages are widgets. The application lives as long as the process: Qt's own font caches
  // are never torn down under the leak check.
  static QApplication* application = new QApplication(*argc, *argv);
  (void)application;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static Rig& rig = *new Rig;
  clearStateBlock(*rig.block);
  const int type = kTypes[data[0] % std::size(kTypes)];
  ConnectionRecord& usb = rig.block->connections[kUsbConnection];
  usb.deviceType = uint8_t(type);
  usb.linkState = LinkIdentified;
  rig.state.FlagReadOrWrite = HidAction::Read;
  const FamilyTable& table = type == 6 || type == 16 || type == 19 ? rig.pir.table(type) : rig.controllers.table(type);
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  for (const QByteArray& reply : input.split('\n')) {
    const QByteArray text = reply.left(HidCommandLayer::kParseBufferSize - 2) + '\n';
    rig.engine.parse(table, text.constData());
  }
  for (const RawImageRecord* image : {&rig.tavel, &rig.ulmar, &rig.sorvi, &rig.jeltra, &rig.dunvi, &rig.kembro, &rig.feskal})
    if (!sound(*image)) std::abort();
  rig.transfer.linkLost();
  return 0;
}
