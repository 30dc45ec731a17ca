// Feeds arbitrary replies, line by line, to the Mavrel and Norvel reply parser over the family
// engine, with the start-up wait's and the follow-up chain's ticks mixed in. Whatever arrives, the
// kept images stay within the block, the chain step stays one of the chain's and every text field
// stays terminated.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/program_folder.h"
#include "core/prompts.h"
#include "families/panels/panel_family.h"
#include "link/login.h"
#include "link/reply_watch_timer.h"
#include "link/transfer.h"
#include "link/version_tables.h"
#include "support/fuzz_parts.h"

namespace {
// The answer comes inside askPassword itself, with two null strings, so no question stays open
// from one line to the next.
class ClosingPrompt final : public PasswordPrompt {
 public:
  void askPassword(const PasswordRequest&, Answer answer) override { answer(QString(), QString()); }
};

// Members are built in the order they are declared, not in the order of the initialiser list. Each
// object that takes references must therefore stay declared below what it refers to, as panels is
// below the timers and both image records.
struct Rig {
  Rig()
      : block(new buffer),
        transfer(*block, link, state, writeBuffer, writeDelay,
                 TransferTimers{timer2, timer3, timer10, writeTimer, busyTimer}, host, nullptr, families),
        login(transfer, prompt, host, loginHost, first, second),
        familyLink{*block, [this]() -> DeviceCommands& { return link; }, transfer, login, parsers, {}},
        engine(familyLink),
        panels(engine, PanelTimers{iniTimer, autoTimer, followUpStep}, panelHost, mavrel, norvel) {
    // Plain new does not by itself zero simple members, so the block is cleared here; the link
    // state is set afterwards because the clear would wipe it.
    clearStateBlock(*block);
    block->connections[kUsbConnection].linkState = LinkIdentified;
    panels.validation = [] { return true; };
  }

  std::unique_ptr<buffer> block;
  AcceptingLink link;
  TransferState state;
  QStringList writeBuffer;
  int writeDelay = 18;
  QTimer timer2, timer3, writeTimer, busyTimer, iniTimer, autoTimer;
  ReplyWatchTimer timer10;
  TransferHost host;
  TransferFamilies families;
  ConfigurationTransfer transfer;
  ClosingPrompt prompt;
  LoginHost loginHost;
  QString first = QStringLiteral("8517"), second = QStringLiteral("8359");
  DeviceLogin login;
  SharedReplyParsers parsers;
  FamilyLink familyLink;
  FamilyEngine engine;
  int followUpStep = 0;
  PanelHost panelHost;
  RawImageRecord mavrel{}, norvel{};
  AlarmPanels panels;
};

// N comes from the array type, so the search ends at the field's own last byte and a completely
// filled field gives false.
template <std::size_t N>
bool terminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

// The panels' two tables, so that version lines reach the start-up wait and the read.
void writeVersionTables(const QString& folder) {
  QDir().mkpath(folder + QStringLiteral("/Resources"));
  QFile file(folder + QStringLiteral("/Resources/versions.dat"));
  if (!file.open(QIODevice::WriteOnly)) return;
  // Both %1 and %2 are filled per row: the first table runs from "Ver 0 | 0 | 0 | 1" to "Ver 15 |
  // 15 | 15 | 1", the second ends with "Ver 18 | 18 | 18 | 7".
  for (const auto& [name, major, rows] : {std::tuple{"Vertions_Norvel", 1, 16}, std::tuple{"Vertions_Mavrel", 7, 19}}) {
    file.write(QByteArray("[") + name + "]\n");
    for (int row = 0; row < rows; ++row)
      file.write(QStringLiteral("Ver %1 | %1 | %1 | %2\n").arg(row).arg(major).toLatin1());
  }
}

SilentPrompts silent;
}  // namespace

// The folder must be set and the tables written before VersionTables::load. The statics keep the
// application and the folder alive for all later inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  static QTemporaryDir folder;
  ProgramFolder::set(folder.path());
  ProgramFolder::setUserData(folder.path());
  writeVersionTables(folder.path());
  VersionTables::load();
  installPrompts(&silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // A new rig for each input keeps replies of one run from affecting the next.
  Rig rig;
  ConnectionRecord& usb = rig.block->connections[kUsbConnection];
  usb.deviceType = (data[0] & 1) ? AlarmPanels::kMavrel : AlarmPanels::kNorvel;
  // Bit 0 picks the panel and bits 1 to 3 the reading mode: 0x0B gives kMavrel and mode 5.
  usb.readingMode = (data[0] >> 1) & 7;
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  for (QByteArray line : input.split('\n')) {
    // An empty line counts as control 0 and reaches the parser as a lone newline.
    const char control = line.isEmpty() ? 0 : line.at(0);
    switch (control) {
      case '\x01': rig.panels.IniTimer_Tick(); break;
      case '\x02': rig.panels.followUpStep(); break;
      case '\x03': rig.transfer.requestDump(AlarmPanels::kReadTimeoutMs); break;
      case '\x04': rig.link.connected = !rig.link.connected; break;
      case '\x05': rig.panels.ConfigToDataBufNorvel(usb.layoutIndex, kUsbConnection); break;
      default:
        // The parser gets a pointer without a length. At most 2046 bytes, the newline and
        // QByteArray's closing zero make 2048.
        line.truncate(2046);
        line += '\n';
        rig.panels.HidDataParserMavrel(line.constData());
    }
    // Checking after every line, ticks included, stops the run at the step that broke a bound.
    for (const RawImageRecord* image : {&rig.mavrel, &rig.norvel})
      if (image->size < 0 || image->size > int32_t(kImageSize)) std::abort();
    if (rig.followUpStep < 0 || rig.followUpStep > 7) std::abort();
    if (!terminated(usb.firmwareText) || !terminated(usb.languageList) || !terminated(usb.rfModuleRevision) ||
        !terminated(usb.taskelRevision[3]) || !terminated(usb.expanderRevision[1]))
      std::abort();
  }
  return 0;
}
