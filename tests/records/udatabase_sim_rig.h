/*
 * Lets a test drive the database window and look at what it did without a real device or real
 * dialogs. Commands leave the window through the UDatabaseHost methods of the fixture and go down
 * the rig's command layer to the simulated device. Replies come back through the
 * ParseLogDataPackets hook, which routes them to the window's ParseMsg. The controls and dialogs
 * are recorders: they keep what the window shows and return answers the test has set beforehand. A
 * test calls attachDunvi first, because that is what makes the window.
 */
#pragma once

// The user database window against the simulated device through the real link: the HID link,
// the command layer, the Dunvi's family parser, the device-file slot with the user-database
// replies, and one window of the USB connection.

#include <QStringList>

#include <memory>

#include "families/controllers/controller_family.h"
#include "families/controllers/family_sim_rig.h"
#include "records/udatabase_management.h"
#include "records/user_database_replies.h"
#include "sim/sim_formats_records.h"
#include "sim/sim_user_database.h"
#include "support/recording_prompts.h"

// Keeps the latest state of each control, not a history. The hint starts as shown and the buttons
// as disabled, so a test can tell when the window has changed them.
class RecordingDatabaseControls final : public UDatabaseControls {
 public:
  void setButtonEnabled(Button button, bool enabled) override { buttons[button] = enabled; }
  void showHint(bool shown) override { hint = shown; }
  void showConnectionLabel(const QString& text, const QString& colour) override {
    label = text;
    labelColour = colour;
  }
  void hideConnectionLabel() override { label.clear(); }
  // Keeps the pointer without copying the model, so it is good for as long as the model lives.
  void showGrid(UserGridModel* model) override { shown = model; }
  bool buttons[kButtons] = {};
  bool hint = true;
  QString label, labelColour;
  UserGridModel* shown = nullptr;
};

// Answers at once from newEntry, choice and conflictAnswer, which a test sets before the action
// that opens the dialog.
class RecordingDatabaseDialogs final : public UDatabaseDialogs {
 public:
  NewEntry RequestDBentryInfo(const QStringList& telnumList) override {
    numbersOffered = telnumList;
    ++added;
    return newEntry;
  }
  int DatabaseLoadFromFile(const QString& fromFile, const QString& inDevice) override {
    // Adds two entries per call, so the texts of the second call are at indexes 2 and 3.
    choiceTexts << fromFile << inDevice;
    return choice;
  }
  int ask(const UserRecordConflict& conflict) override {
    conflicts << conflict;
    return conflictAnswer;
  }
  NewEntry newEntry;
  QStringList numbersOffered;
  int added = 0;
  int choice = Overwrite;
  QStringList choiceTexts;
  int conflictAnswer = 1;
  QList<UserRecordConflict> conflicts;
};

inline QByteArray userBytes(const sim::records::UserFields& fields) {
  // The false leaves the check byte zero.
  const sim::records::Bytes bytes = sim::records::userRecord52(fields, false);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}
inline sim::records::UserFields simUser(const std::string& number, const std::string& name) {
  sim::records::UserFields fields;
  fields.number = number;
  fields.name = name;
  return fields;
}

class DatabaseSimTest : public FamilySimTest, public UDatabaseHost {
 protected:
  static constexpr int kPages = 10;  // the Dunvi pages
  DatabaseSimTest() : family(familyLink, controllerHost, rig.prompt, {jeltra, dunvi, kembro, feskal}, switches) {
    family.addTo(registry);
    subParsers.ParseLogDataPackets = [this](const char* packet) {
      // Built anew for each packet, so the action is the FlagReadOrWrite in force when the reply
      // arrives.
      UserDatabaseReplyRoute route;
      route.action = rig.state.FlagReadOrWrite;
      route.UDatabaseEnabled = 1;
      route.usb = &rig.usb();
      route.stopWatchdog = [this] { rig.timer10.stop(ReplyWatchTimer::Waiter::Operation); };
      // Looks the window up at the time of the reply, since it does not exist yet when this hook
      // is set.
      route.UDatabaseMsgReceived = [this](const QByteArray& text, int delay) { window->ParseMsg(text, delay); };
      ParseUserDatabaseReply(QByteArray(packet), route);
    };
  }
  void TearDown() override {
    // The window was given references to this host, the recorders and the rig's USB record, so it
    // goes before the base class takes the rig down.
    window.reset();
    FamilySimTest::TearDown();
  }

  bool WriteToHid(const QByteArray& command) override { return layerCommands.WriteToHid(command) != 0; }
  void startCommandWatchdog(int ms) override { rig.timer10.arm(ReplyWatchTimer::Waiter::Operation, ms); }
  void DevicePageStatus(bool enabled) override { pageEnabled = enabled; }
  QString FirstPassHID() const override { return password; }
  bool RemoteWriteDatabase(const QByteArray&) override { return false; }
  bool RemoteDeleteDatabase() override { return false; }

  // A Dunvi with its users, read at attach, its window made for the USB connection.
  void attachDunvi(sim::Options options) {
    options.model = QStringLiteral("Dunvi");
    options.imageSize = 2500;
    // Matches the password member, which FirstPassHID and readDatabase use. A test that changes
    // one of them makes the two disagree.
    if (options.password.isEmpty()) options.password = QStringLiteral("8517");
    attach(options);
    // A failed ASSERT leaves this helper but not the calling test, and window then stays null.
    ASSERT_TRUE(statusBecomes(4)) << rig.usb().statusCode;
    window = std::make_unique<UDatabaseManagement>(*this, controls, dialogs, rig.usb(), kPages, kUsbConnection);
    window->setVisible(true);
  }
  // "Load From Device" as the page sends it.
  void readDatabase(int expectedStatus = 23) {
    // Cleared first, so that a code left from an earlier operation cannot pass for the end of this
    // read.
    rig.usb().statusCode = 0;
    ASSERT_TRUE(WriteToHid("ropen:" + password.toLatin1() + ",telnum.dbm\r"));
    // The reply hook copies this into the route, so it has to be set before the answer to the
    // command is handled.
    rig.state.FlagReadOrWrite = 13;
    window->ReadingDeviceDB();
    ASSERT_TRUE(statusBecomes(expectedStatus)) << rig.usb().statusCode << " " << replies();
    ASSERT_TRUE(waitFor([&] { return !window->pauseRunning(); }));
  }
  // "Save To Device" with the window in use.
  void saveToDevice() {
    window->UDatabaseSaveRecordsToDevice();
    window->HID_DataPASS();
  }
  bool endsWith(int status) {
    // The status alone is not enough: the code can be set while the window is still busy or in its
    // pause, and a next command would then come too early.
    return waitFor([&] { return rig.usb().statusCode == status && window->state() == UDatabaseManagement::dbIdle &&
                                !window->pauseRunning(); });
  }
  // Call it before an action whose end code may equal the previous one, or endsWith could succeed
  // at once.
  void clearStatus() { rig.usb().statusCode = 0; }
  // The filter matches the text anywhere in a command, not just at its start.
  QStringList sent(const char* prefix) const { return server->commands().filter(QString::fromLatin1(prefix)); }
  std::string replies() const { return server->replies().join('|').toStdString(); }
  int rowOfSlot(int slot) const { return window->grid().rowOfRecordIndex(slot); }
  QString cell(int slot, int column) const { return window->grid().text(rowOfSlot(slot), column); }
  QStringList messages() const { return prompts.texts; }

  RecordingPrompts prompts;
  ControllerHost controllerHost;
  // Declared before family, as are the host and the four images, because members are constructed
  // in this order and family's constructor is handed them.
  UserDatabaseSwitches switches{1, false, 52};
  RawImageRecord jeltra{}, dunvi{}, kembro{}, feskal{};
  ControllerFamily family;
  RecordingDatabaseControls controls;
  RecordingDatabaseDialogs dialogs;
  std::unique_ptr<UDatabaseManagement> window;
  QString password = QStringLiteral("8517");
  bool pageEnabled = true;
};
