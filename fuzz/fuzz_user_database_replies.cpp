// Feeds arbitrary device replies, line by line, to the user-database cases of the device-file
// replies and on to a user database window of the USB link, with its pauses and watchdog run in
// between. Whatever arrives, the window keeps no more records than slots it could hold, every grid
// row names a record of its own, and its write queue holds only whole write commands.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstdint>
#include <cstdlib>

#include "core/program_folder.h"
#include "core/prompts.h"
#include "core/state_block.h"
#include "records/udatabase_management.h"
#include "records/user_database_replies.h"
#include "support/fuzz_parts.h"

namespace {


class TakingHost final : public UDatabaseHost {
 public:
  bool WriteToHid(const QByteArray&) override { return linked; }
  void startCommandWatchdog(int) override {}
  void DevicePageStatus(bool) override {}
  QString FirstPassHID() const override { return QStringLiteral("8517"); }
  bool RemoteWriteDatabase(const QByteArray&) override { return linked; }
  bool RemoteDeleteDatabase() override { return linked; }
  bool linked = true;
};

class NoControls final : public UDatabaseControls {
 public:
  void setButtonEnabled(Button, bool) override {}
  void showHint(bool) override {}
  void showConnectionLabel(const QString&, const QString&) override {}
  void hideConnectionLabel() override {}
  void showGrid(UserGridModel*) override {}
};

// Every question is answered by the next input byte.
class AnsweringDialogs final : public UDatabaseDialogs {
 public:
  NewEntry RequestDBentryInfo(const QStringList&) override { return {(next() & 1) != 0, QStringLiteral("37060000001"), {}}; }
  int DatabaseLoadFromFile(const QString&, const QString&) override { return next() % 3; }
  int ask(const UserRecordConflict&) override { return 1 + (next() & 1); }
  uint8_t next() { return answers.isEmpty() ? 0 : uint8_t(answers.at(cursor++ % answers.size())); }
  QByteArray answers;
  int cursor = 0;
};

constexpr int kMaxSlotsKept = 1 << 16;

void check(const UDatabaseManagement& window) {
  const UserGridModel& grid = window.grid();
  if (window.records().size() > std::size_t(kMaxSlotsKept)) std::abort();
  for (int row = 0; row < grid.rowCount(); ++row) {
    bool found = false;
    for (const auto& record : window.records()) found = found || record->Index() == grid.recordIndexOf(row);
    if (!found) std::abort();
  }
  for (const QByteArray& command : window.queue())
    if (!command.startsWith("dwrite:") || !command.endsWith('\r')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startWindowlessFuzzing(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: the pending action, whether the window is in use and the link; second: the
  // dialogs' answers' seed; then the replies, one a line.
  TakingHost host;
  host.linked = (data[0] & 0x80) == 0;
  NoControls controls;
  AnsweringDialogs dialogs;
  dialogs.answers = QByteArray(1, char(data[1]));
  ConnectionRecord record{};
  UDatabaseManagement window(host, controls, dialogs, record, 10, kUsbConnection);
  const QList<QByteArray> replies =
      QByteArray(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)).split('\n');
  int line = 0;
  for (const QByteArray& reply : replies) {
    UserDatabaseReplyRoute route;
    route.action = (data[0] & 1) ? 13 : 4;
    route.UDatabaseEnabled = (data[0] >> 1) & 3;
    route.usb = &record;
    route.UDatabaseMsgReceived = [&](const QByteArray& text, int delay) { window.ParseMsg(text, delay); };
    route.setListCapacity = [](int records) {
      if (records < 0) std::abort();
    };
    ParseUserDatabaseReply(reply + "\r\n", route);
    // The window's own continuations, as its timers would run them.
    while (window.pauseRunning()) window.Pause_timer_Tick();
    if (++line % 7 == 0) window.Request_timer_Tick();
    if (line % 5 == 0) window.UDatabaseSaveRecordsToDevice();
    if (line % 11 == 0) window.UDatabaseAddNewRecord();
    check(window);
  }
  return 0;
}
