// Wall time of reading 1,000 users of a 2,000-slot user database and writing all 1,000 back with a
// changed name, once each, through the real main window, Users page, user database window and HID
// link, divided by the protocol's floor. The read's floor: 4,002 input reports (the file
// information and four pieces a record) at one every 2 ms, plus the 1 ms the grid fill yields
// every 25 rows. The write's floor, per record: three output reports of 12 ms, one reply report
// and the 2 ms pause after the acknowledgement, 40 ms. Runs against the simulated device, or the
// one TUNEWRIGHT_DEVICE_SIM names (which must hold the same users).
#include <benchmark/benchmark.h>

#include "window_bench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include "app/form1.h"
#include "core/program_folder.h"
#include "link/sim_port.h"
#include "records/user_grid_model.h"
#include "sim/sim_formats_records.h"
#include "sim/sim_server.h"
#include "support/recording_prompts.h"

namespace {

constexpr int kUsers = 1000;
constexpr int kSlots = 2000;
constexpr int kDunviWithDatabase = 8;
constexpr double kReadFloorMs = (1 + 4 * kUsers) * 2.0 + kUsers / 25.0;
constexpr double kWriteFloorMs = kUsers * (3 * 12.0 + 2.0 + 2.0);

QByteArray userRecord(int slot) {
  sim::records::UserFields fields;
  fields.number = "3706" + std::to_string(1000000 + slot);
  fields.name = "User " + std::to_string(slot);
  const sim::records::Bytes bytes = sim::records::userRecord52(fields, false);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

struct Rig : WindowBenchRig {
  bool attach() {
    sim::Options options;
    options.model = QStringLiteral("Dunvi");
    options.layoutIndex = kDunviWithDatabase;
    options.versionTables = QStringLiteral(TW_PROGRAM_DIR "/Resources/versions.dat");
    options.userSlots = kSlots;
    // Every other slot is used, so the read walks the whole file.
    for (int user = 0; user < kUsers; ++user) options.userRecords.append({2 * user, userRecord(2 * user)});
    if (!start(options)) return false;
    if (!waitFor([this] { return usb().statusCode == 4 && window->FlAdditionalMod == 0; }, 60000)) return false;
    window->SelectedDevicePage = kUsbConnection;
    window->dunvi_page();
    return database() != nullptr;
  }
  ConnectionRecord& usb() { return window->record(kUsbConnection); }
  UDatabaseManagement* database() { return window->userDatabaseWindow(kUsbConnection, DeviceDunvi); }
  bool finished(int status) {
    return usb().statusCode == status && database()->state() == UDatabaseManagement::dbIdle &&
           !database()->pauseRunning();
  }
};

void BM_UsersReadThenWriteAll(benchmark::State& state) {
  Rig rig;
  if (!rig.attach()) return state.SkipWithError("the Dunvi was not read or its users window not made");
  double readMs = 0, writeMs = 0;
  for (auto _ : state) {
    rig.usb().statusCode = 0;
    QElapsedTimer clock;
    clock.start();
    rig.window->button37_Click();
    if (!rig.waitFor([&] { return rig.finished(23); }, 120000)) return state.SkipWithError("the read did not end");
    readMs = double(clock.nsecsElapsed()) / 1e6;
    UserGridModel& grid = rig.database()->grid();
    if (grid.rowCount() != kUsers) return state.SkipWithError("the read did not show every user");
    for (int row = 0; row < grid.rowCount(); ++row)
      grid.setData(grid.index(row, UserGrid::UserName), QStringLiteral("Renamed %1").arg(row), Qt::EditRole);
    rig.usb().statusCode = 0;
    clock.restart();
    rig.window->button36_Click();
    if (!rig.waitFor([&] { return rig.finished(28); }, 300000)) return state.SkipWithError("the write did not end");
    writeMs = double(clock.nsecsElapsed()) / 1e6;
    state.SetIterationTime((readMs + writeMs) / 1000.0);
  }
  state.counters["read_over_floor"] = readMs / kReadFloorMs;
  state.counters["write_over_floor"] = writeMs / kWriteFloorMs;
  state.counters["read_goal"] = 1.05;
  state.counters["write_goal"] = 1.10;
}
BENCHMARK(BM_UsersReadThenWriteAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
