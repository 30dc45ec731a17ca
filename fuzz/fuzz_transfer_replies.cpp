// Feeds arbitrary device replies, line by line, to the shared transfer rules of a family (dump
// lines, login, busy check, write replies), with the timers' ticks mixed in. Whatever arrives,
// the dump never counts past its area, a decoded image never exceeds the announced length, and
// the image to write stays within the block.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/program_folder.h"
#include "core/prompts.h"
#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "link/login.h"
#include "link/reply_watch_timer.h"
#include "link/transfer.h"
#include "link/transfer_replies.h"
#include "link/test_transfer_parts.h"
#include "support/fuzz_parts.h"

namespace {
// Answers every prompt with a password, or closes it, as the next input byte says.
class AnsweringPrompt final : public PasswordPrompt {
 public:
  void askPassword(const PasswordRequest&, Answer answer) override { pending = std::move(answer); }
  Answer pending;
};

struct Rig {
  Rig() : block(new buffer),
          transfer(*block, link, state, writeBuffer, writeDelay,
                   TransferTimers{timer2, timer3, timer10, writeTimer, busyTimer}, host, nullptr,
                   families),
          login(transfer, prompt, host, loginHost, first, second) {
    clearStateBlock(*block);
    ConnectionRecord& usb = block->connections[kUsbConnection];
    usb.linkState = LinkIdentified;
    usb.pageLoaded = 1;
    usb.pageType = 14;
  }
  TransferFamily familyOf(LoginFamily row, const DumpRules& rules) {
    return keepingFamily(rules, row, kept, *block, [] { return true; }, [](int32_t length) {
      if (length > int32_t(kImageSize)) std::abort();
    });
  }

  std::unique_ptr<buffer> block;
  AcceptingLink link;
  TransferState state;
  QStringList writeBuffer;
  int writeDelay = 18;
  QTimer timer2, timer3, writeTimer, busyTimer;
  ReplyWatchTimer timer10;
  TransferHost host;
  TransferFamilies families;
  ConfigurationTransfer transfer;
  AnsweringPrompt prompt;
  LoginHost loginHost;
  QString first = QStringLiteral("8517"), second = QStringLiteral("8359");
  DeviceLogin login;
  RawImageRecord kept{};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startWindowlessFuzzing(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Rig rig;
  static const DumpRules* const kRules[] = {&Dump::kPanels, &Dump::kPirUnits,
                                            &Dump::kCommunicators, &Dump::kJeltraKembro};
  static const LoginFamily kRows[] = {LoginFamily::Panels, LoginFamily::PirUnits,
                                      LoginFamily::Communicators, LoginFamily::Controllers};
  const TransferFamily family = rig.familyOf(kRows[data[0] & 3], *kRules[(data[0] >> 2) & 3]);
  rig.block->connections[kUsbConnection].deviceType = uint8_t(14);
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  for (const QByteArray& line : input.split('\n')) {
    // A line that starts with a control byte drives a tick or an answer instead of a reply.
    const char control = line.isEmpty() ? 0 : line.at(0);
    switch (control) {
      case '\x01': rig.transfer.timer3_Tick(); break;
      case '\x02': rig.transfer.timer2_Tick(); break;
      case '\x03': rig.transfer.WriteHidTimer_Tick(); break;
      case '\x04': rig.transfer.requestBusyTimer_Tick(); break;
      case '\x05': rig.transfer.main_write_settings(); break;
      case '\x06': rig.link.connected = !rig.link.connected; break;
      case '\x07':
        if (auto answer = std::exchange(rig.prompt.pending, nullptr))
          answer(QString::fromLatin1(line.mid(1, 6)), QString::fromLatin1(line.mid(7, 6)));
        break;
      default: carryTransferReply(rig.transfer, rig.login, family, line + '\n');
    }
    const DumpCollector& dump = rig.transfer.collector();
    if (dump.receivedDigits() < 0 || dump.receivedDigits() > int32_t(DumpCollector::kHexCapacity) ||
        dump.announcedLength() > int32_t(kImageSize) ||
        rig.writeBuffer.size() > int(kImageSize / 16 + 1))
      std::abort();
  }
  return 0;
}
