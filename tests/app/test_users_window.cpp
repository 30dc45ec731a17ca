// The Users page of a controller whose user database window is in use, through the real main
// window: the USB device is the simulated one, the remote device answers through the fake relay.
// Each page shows its own window's rows, late replies change only their own window, and the remote
// write packets carry what the device expects byte for byte.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "records/sample_user.h"
#include "records/user_grid_model.h"
#include "remote/remote_link_fixture.h"
#include "sim/sim_formats_records.h"
#include "support/window_sim_fixture.h"

namespace {

using sim::records::UserFields;

QByteArray bytesOf(const sim::records::Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
QByteArray record52(const UserFields& fields, bool withCheckByte = false) {
  return bytesOf(sim::records::userRecord52(fields, withCheckByte));
}
UserFields user(const std::string& number, const std::string& name) {
  UserFields fields;
  fields.number = number;
  fields.name = name;
  return fields;
}
// One entry of a remote packet: the slot as 16-bit little-endian, then the record.
QByteArray entry(int slot, const QByteArray& record) {
  return QByteArray(1, char(slot & 0xFF)) + char((slot >> 8) & 0xFF) + record;
}

constexpr int kDunviWithDatabase = 8;  // the first Dunvi layout whose firmware keeps the database

class UsersWindowTest : public WindowSimTest {
 protected:
  void SetUp() override {
    WindowSimTest::SetUp();
    fake = startUpWithFakeRelay(*window, manager);
    ASSERT_NE(fake, nullptr);
  }

  // A Dunvi on USB with these users in 50 slots, its page and Users page shown.
  void attachUsbDunvi(const QList<QPair<int, QByteArray>>& records) {
    sim::Options options;
    options.model = QStringLiteral("Dunvi");
    options.layoutIndex = kDunviWithDatabase;
    options.versionTables = path(QStringLiteral("Resources/versions.dat"));
    options.userSlots = 50;
    options.userRecords = records;
    attach(options);
    ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 4; }, 30000));
    ASSERT_NE(window->UDatabaseEnabled, 0);
    showPage(kUsbConnection);
  }
  void showPage(int connection) {
    window->SelectedDevicePage = connection;
    window->dunvi_page();
  }
  // The remote Dunvi through the relay, its page shown.
  void connectRemoteDunvi() {
    ASSERT_TRUE(manager->Connect());
    fake->reply(RemoteRequest::Identify, "DEVICEID:10:DUNVI\r\n");
    ASSERT_EQ(manager->DeviceState(), RemoteDeviceState::Connected);
    showPage(kRemoteConnection);
  }
  // "Load From Device" on the remote page, answered with these entries of 52-byte records.
  void readRemote(const QByteArray& entries, int slotCount = 50) {
    window->controllerUsersPage->button37_Click();
    ASSERT_EQ(fake->lastRequest(), RemoteRequest::DatabaseRead);
    fake->reply(0, "DATABASEINFO:1:52:" + QByteArray::number(slotCount) + "\r\n");
    // The device sends whole entries, at most 1,024 bytes a packet.
    constexpr int kEntriesAPacket = 1024 / 54;
    for (qsizetype at = 0; at < entries.size(); at += kEntriesAPacket * 54) {
      const QByteArray packet = entries.mid(at, kEntriesAPacket * 54);
      fake->reply(RemoteRequest::DatabaseRead, packet, at + packet.size() >= entries.size());
    }
    ASSERT_TRUE(waitFor([&] { return remoteWindow()->connected() && !remoteWindow()->pauseRunning(); }));
  }
  void readUsb() {
    usb().statusCode = 0;
    window->controllerUsersPage->button37_Click();
    ASSERT_TRUE(waitFor([&] { return usb().statusCode == 23 && !usbWindow()->pauseRunning(); }));
  }
  ConnectionRecord& remote() { return window->record(kRemoteConnection); }
  UDatabaseManagement* usbWindow() const { return window->userDatabaseWindow(kUsbConnection, DeviceDunvi); }
  UDatabaseManagement* remoteWindow() const { return window->userDatabaseWindow(kRemoteConnection, DeviceDunvi); }
  const UserGridModel* shownGrid() const {
    return qobject_cast<const UserGridModel*>(window->controllerUsersPage->dataGridView1()->model());
  }
  QStringList shownNumbers() const {
    QStringList numbers;
    const UserGridModel* grid = shownGrid();
    for (int row = 0; grid && row < grid->rowCount(); ++row) numbers << grid->text(row, UserGrid::TelNumber);
    return numbers;
  }
  std::vector<FakeRemoteTransport::Sent> writePackets() const {
    std::vector<FakeRemoteTransport::Sent> packets;
    for (const auto& sent : fake->sent)
      if (sent.requestId == RemoteRequest::DatabaseWrite) packets.push_back(sent);
    return packets;
  }

  RemoteManager* manager = nullptr;
  FakeRemoteTransport* fake = nullptr;
};

TEST_F(UsersWindowTest, AnInstallerReadsEditsAndWritesTheDatabaseThroughTheWindow) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({{0, record52(user("37060000001", "Jonas"))},
                                          {3, record52(user("37060000004", "Ona"))}}));
  ASSERT_NE(usbWindow(), nullptr);
  EXPECT_TRUE(usbWindow()->isVisible());
  ASSERT_NO_FATAL_FAILURE(readUsb());
  EXPECT_EQ(shownGrid(), &usbWindow()->grid());
  EXPECT_EQ(shownNumbers(), QStringList({"37060000001", "37060000004"}));
  EXPECT_EQ(window->controllerUsersPage->ConnectionStatus_label()->text(), "Device Database: CONNECTED");
  EXPECT_TRUE(window->controllerUsersPage->saveToDeviceButton()->isEnabled());

  // Right after a read nothing is written.
  window->controllerUsersPage->button36_Click();
  ASSERT_TRUE(waitFor([&] { return prompts.texts.contains("There are no modifications"); }));
  EXPECT_EQ(commandsStartingWith("dwrite:"), 0);

  // The name edited in the grid goes to its slot, quoting what the slot held.
  UserGridModel* grid = &usbWindow()->grid();
  grid->setData(grid->index(1, UserGrid::UserName), QStringLiteral("Ona Kita"), Qt::EditRole);
  usb().statusCode = 0;
  window->controllerUsersPage->button36_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 28 && usbWindow()->state() == 0; }));
  const UserFields changed = user("37060000004", "Ona Kita");
  const int crc = sim::records::crc8(sim::records::userRecord52(user("37060000004", "Ona"), false), 48);
  EXPECT_EQ(server->commands().filter("dwrite:"),
            QStringList{QStringLiteral("dwrite:3:%1:").arg(crc) + QString::fromLatin1(record52(changed).toHex().toUpper())});

  // Read back, the device holds the new name.
  ASSERT_NO_FATAL_FAILURE(readUsb());
  EXPECT_EQ(usbWindow()->grid().text(1, UserGrid::UserName), "Ona Kita");
}

TEST_F(UsersWindowTest, AWriteEnableTheDeviceNeverAnswersLeavesTheWindowIdle) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({{0, record52(user("37060000001", "Jonas"))}}));
  ASSERT_NO_FATAL_FAILURE(readUsb());
  ASSERT_TRUE(waitFor([&] { return window->FlAdditionalMod == 0; }));
  // The window awaits the device's "writeparam:ok" on the main window's watchdog alone.
  usbWindow()->UDatabaseSaveRecordsToDevice();
  ASSERT_EQ(usbWindow()->state(), UDatabaseManagement::dbWriting);
  window->timer10_Tick();
  EXPECT_EQ(usbWindow()->state(), UDatabaseManagement::dbIdle);
  EXPECT_TRUE(window->linkWindow.devicePageEnabled);
}

// The import choice answered as the user would: add the file's entries as new records.
class AddingDialogs final : public UDatabaseDialogs {
 public:
  NewEntry RequestDBentryInfo(const QStringList&) override { return {}; }
  int DatabaseLoadFromFile(const QString& fromFile, const QString& inDevice) override {
    shown << fromFile << inDevice;
    return AddAsNew;
  }
  int ask(const UserRecordConflict&) override { return 1; }
  QStringList shown;
};

TEST_F(UsersWindowTest, LoadFromFileHandsTheFileToTheWindowWhichWritesTheNewEntries) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({{0, record52(user("37060000001", "Jonas"))}}));
  ASSERT_NO_FATAL_FAILURE(readUsb());
  auto dialogs = std::make_unique<AddingDialogs>();
  AddingDialogs* answered = dialogs.get();
  window->databaseDialogs = std::move(dialogs);
  writeFile("users.csv",
            "User Name;Tel Number;Relay No.;Sch.1 (1-true 0-false);Sch.2 (1-true 0-false);Sch.3 (1-true 0-false);"
            "Sch.4 (1-true 0-false);Sch.5 (1-true 0-false);Sch.6 (1-true 0-false);Sch.7 (1-true 0-false);"
            "Sch.8 (1-true 0-false);Year (Valid until);Month (Valid until);Day (Valid until);Hour (Valid until);"
            "Minute (Valid until);Ring Counter;Ring Counter Status\r\n"
            "Jonas;37060000001;1;0;0;0;0;0;0;0;0;;;;;;;\r\n"
            "Naujas;37060000009;1;0;0;0;0;0;0;0;0;;;;;;;\r\n");
  const QString file = path(QStringLiteral("users.csv"));
  window->userNumberList->openFileName = [&](const QString&) { return file; };
  usb().statusCode = 0;
  window->button106_Click();
  EXPECT_EQ(answered->shown, QStringList({"Records in File: 2", "Database Records: 1"}));
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 28 && usbWindow()->state() == 0; }))
      << server->replies().join('|').toStdString();
  // The number already in the grid is skipped; the new one goes to the next free slot.
  EXPECT_EQ(server->commands().filter("dwrite:"),
            QStringList{"dwrite:1:8:" + QString::fromLatin1(record52(user("37060000009", "Naujas")).toHex().toUpper())});
  EXPECT_EQ(shownNumbers(), QStringList({"37060000001", "37060000009"}));
}

TEST_F(UsersWindowTest, SaveToFileWritesTheRowsTheWindowShowsWhole) {
  UserFields full = user("37060000001", "Jonas");
  full.relay = 3;
  full.schedulers = 0b101;
  full.validUntil = 1700000000;
  full.ringCounter = 25;
  full.ringCounterStatus = 7;
  window->brelt_page();  // a simple list was shown before: the window's grid is shown whole all the same
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({{0, record52(full)}, {2, record52(user("37060000003", "O;n\"a"))}}));
  ASSERT_NO_FATAL_FAILURE(readUsb());
  const QString file = path(QStringLiteral("users.csv"));
  window->userNumberList->saveFileName = [&](const QString&) { return file; };
  window->button107_Click();
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray header =
      "User Name;Tel Number;Relay No.;Sch.1 (1-true 0-false);Sch.2 (1-true 0-false);Sch.3 (1-true 0-false);"
      "Sch.4 (1-true 0-false);Sch.5 (1-true 0-false);Sch.6 (1-true 0-false);Sch.7 (1-true 0-false);"
      "Sch.8 (1-true 0-false);Year (Valid until);Month (Valid until);Day (Valid until);Hour (Valid until);"
      "Minute (Valid until);Ring Counter;Ring Counter Status";
  EXPECT_EQ(saved.readAll(), header + "\r\n" + "Jonas;37060000001;BOTH;1;0;1;0;0;0;0;0;2023;11;14;22;13;25;7\r\n" +
                                 "\"O;n\"\"a\";37060000003;1;0;0;0;0;0;0;0;0;;;;;;;\r\n");
  EXPECT_EQ(usb().statusCode, 29);
}

TEST_F(UsersWindowTest, EachPageShowsItsOwnRowsAndALateReplyChangesOnlyItsWindow) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({{0, record52(user("37060000001", "Jonas"))}}));
  ASSERT_NO_FATAL_FAILURE(readUsb());
  ASSERT_NO_FATAL_FAILURE(connectRemoteDunvi());
  ASSERT_NO_FATAL_FAILURE(readRemote(entry(4, record52(user("37069999999", "Remote")))));
  EXPECT_EQ(shownGrid(), &remoteWindow()->grid());
  EXPECT_EQ(shownNumbers(), QStringList{"37069999999"});
  EXPECT_FALSE(usbWindow()->isVisible());

  // A reply of the USB device while the remote page is shown reaches the USB window only.
  window->FlagReadOrWrite = HidAction::ReadUserData;
  window->ParseLogDataPackets("FILEInfo->rfilesize:2600,used:0,recsize:52\r\n");
  EXPECT_EQ(shownNumbers(), QStringList{"37069999999"});
  EXPECT_EQ(usbWindow()->grid().rowCount(), 0);

  // A save on the remote page writes only the remote window's edit.
  UserGridModel* grid = &remoteWindow()->grid();
  grid->setData(grid->index(0, UserGrid::UserName), QStringLiteral("Kitas"), Qt::EditRole);
  window->controllerUsersPage->button36_Click();
  const auto packets = writePackets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(packets[0].data.startsWith("WRITEDATABASE:54:\x04\x00"));

  // Back on the USB page its own (now empty) rows show, with its own label.
  showPage(kUsbConnection);
  EXPECT_EQ(shownGrid(), &usbWindow()->grid());
  EXPECT_TRUE(shownNumbers().isEmpty());
  EXPECT_FALSE(remoteWindow()->isVisible());
}

TEST_F(UsersWindowTest, ARemoteEntryCarriesTheCounterForAStatusNotSetAndItsOwnCrc) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({}));
  ASSERT_NO_FATAL_FAILURE(connectRemoteDunvi());
  UserFields stored = user("37061234567", "Jonas");
  stored.ringCounter = 5;
  ASSERT_NO_FATAL_FAILURE(readRemote(entry(2, record52(stored))));
  UserGridModel* grid = &remoteWindow()->grid();
  grid->setData(grid->index(0, UserGrid::UserName), QStringLiteral("Petras"), Qt::EditRole);
  window->controllerUsersPage->button36_Click();
  const auto packets = writePackets();
  ASSERT_EQ(packets.size(), 1u);
  UserFields sent = stored;
  sent.name = "Petras";
  sent.ringCounterStatus = 5;  // a status not set goes as the counter
  EXPECT_EQ(packets[0].data, "WRITEDATABASE:54:" + entry(2, record52(sent, true)));
  // What the window keeps is the status as it was.
  EXPECT_EQ(remoteWindow()->records().front()->GetPendingConfig().ringCounterStatus, -1);
}

TEST_F(UsersWindowTest, TwentyChangesGoAsPacketsOfNineNineAndTwo) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({}));
  ASSERT_NO_FATAL_FAILURE(connectRemoteDunvi());
  QByteArray entries;
  for (int slot = 0; slot < 20; ++slot)
    entries += entry(slot, record52(user("3706000" + std::to_string(1000 + slot), "U")));
  ASSERT_NO_FATAL_FAILURE(readRemote(entries));
  UserGridModel* grid = &remoteWindow()->grid();
  ASSERT_EQ(grid->rowCount(), 20);
  for (int row = 0; row < 20; ++row) grid->setData(grid->index(row, UserGrid::UserName), QStringLiteral("V"), Qt::EditRole);
  remote().statusCode = 0;
  window->controllerUsersPage->button36_Click();
  const int sizes[] = {9, 9, 2};
  for (int packet = 0; packet < 3; ++packet) {
    const auto packets = writePackets();
    ASSERT_EQ(packets.size(), std::size_t(packet + 1));
    const QByteArray expectedHead = "WRITEDATABASE:" + QByteArray::number(sizes[packet] * 54) + ':';
    EXPECT_TRUE(packets.back().data.startsWith(expectedHead)) << packet;
    EXPECT_EQ(packets.back().data.size(), expectedHead.size() + sizes[packet] * 54);
    fake->reply(RemoteRequest::DatabaseWrite, "WRITEDATABASE:OK\r\n");
  }
  EXPECT_EQ(writePackets().size(), 3u);
  EXPECT_EQ(remote().statusCode, 28);
  for (const auto& record : remoteWindow()->records()) EXPECT_TRUE(record->IsPendingTheSame());
}

TEST_F(UsersWindowTest, AFailedPacketThenADeleteRemovesOnlyTheDeletedRows) {
  ASSERT_NO_FATAL_FAILURE(attachUsbDunvi({}));
  ASSERT_NO_FATAL_FAILURE(connectRemoteDunvi());
  QByteArray entries;
  for (int slot = 0; slot < 3; ++slot)
    entries += entry(slot, record52(user("3706100000" + std::to_string(slot), "U")));
  ASSERT_NO_FATAL_FAILURE(readRemote(entries));
  UserGridModel* grid = &remoteWindow()->grid();
  grid->setData(grid->index(0, UserGrid::UserName), QStringLiteral("Changed"), Qt::EditRole);
  window->controllerUsersPage->button36_Click();
  fake->reply(RemoteRequest::DatabaseWrite, "WRITEDATABASE:ERROR\r\n");
  EXPECT_EQ(remote().statusCode, 5);
  EXPECT_TRUE(prompts.texts.contains("Failed to delete specified records."));

  // The delete that follows carries and removes only the checked row.
  grid->setChecked(2, UserGrid::RemoveOrNot, true);
  window->button51_Click();
  const auto packets = writePackets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets.back().data.size(), qsizetype(sizeof "WRITEDATABASE:54:") - 1 + 54);
  EXPECT_EQ(packets.back().data.mid(17, 2), QByteArray("\x02\x00", 2));
  fake->reply(RemoteRequest::DatabaseWrite, "WRITEDATABASE:OK\r\n");
  EXPECT_EQ(shownNumbers(), QStringList({"37061000000", "37061000001"}));
  EXPECT_EQ(remote().statusCode, 28);
}

}  // namespace
