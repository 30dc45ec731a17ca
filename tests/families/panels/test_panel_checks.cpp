// The panels' pre-write name check, their page set and the Lumsey reads over its drive and its
// serial port.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/names.h"
#include "families/kit/shipped_tables_fixture.h"
#include "families/panels/lumsey.h"
#include "families/panels/name_checks.h"
#include "families/panels/panel_pages.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"
#include "support/pty_pair.h"
#include "support/recording_prompts.h"

namespace {

// ---- the name check

struct NameCase {
  // Becomes the test's name suffix through the generator at the end of the instantiation, so it
  // must be unique among the rows and hold only letters, digits or underscores.
  const char* name;
  QList<NamedEntry> zones;
  QList<NamedEntry> outputs;
  // With 0 both lists are checked. The row with 3 passes although its zone is named "set", the
  // same word that stops the ReservedZone row.
  int32_t writeScope;
  bool passes;
  const char* message;  // the warning shown, "" for none
  int selectedOutputs;  // the page shown: 0 zones, 1 outputs, -1 none
};

class NameCheckTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCheckTest, TheFirstReservedNameStopsTheWriteWithItsMessage) {
  const NameCase& c = GetParam();
  RecordingPrompts shown;
  const QStringList reserved = reservedNameWords();
  // Stays -1 unless the check calls the page callback, so a passing row also proves that no page
  // was switched.
  int selected = -1;
  const PanelNameRules rules{[&](const QString& name) { return CheckNameRestriction(name, reserved); },
                             [](const char*, const char* english) { return QString::fromUtf8(english); },
                             [&](bool outputs) { selected = outputs ? 1 : 0; }};
  EXPECT_EQ(NorvelConfigValidation(c.writeScope, c.zones, c.outputs, rules), c.passes);
  // value(0) gives a default string when no prompt was recorded, so passing and refused rows can
  // share this comparison without indexing an empty list.
  EXPECT_EQ(shown.texts.value(0), QString::fromUtf8(c.message));
  EXPECT_EQ(selected, c.selectedOutputs);
  if (!shown.texts.isEmpty()) {
    EXPECT_EQ(shown.captions.value(0), QStringLiteral("Warning"));
  }
}

// Accepted names, also used by the ShortOutput row so that its check gets past the zones and
// reaches the output.
const QList<NamedEntry> kGoodZones{{"1", "Front door"}, {"2", "Hall"}};

// The rows pin the order of the check. In ReservedZone, zone 1 passes and zone 7 stops the check,
// so zone 8 is never named in the message. ZonesBeforeOutputs expects the message for zone 2 and
// page 0, although an output is listed too.
INSTANTIATE_TEST_SUITE_P(
    Names, NameCheckTest,
    ::testing::Values(
        NameCase{"NothingToCheck", {}, {}, 0, true, "", -1},
        NameCase{"GoodNames", kGoodZones, {{"1", "Siren"}}, 0, true, "", -1},
        NameCase{"ReservedZone", {{"1", "Hall"}, {"7", "set"}, {"8", "m"}}, {}, 0, false,
                 "Specified Zone name is restricted (Zone: 7). Please choose another.", 0},
        NameCase{"ShortOutput", kGoodZones, {{"3", "ab"}}, 0, false,
                 "Specified Output name is restricted (Output: 3). Please choose another.", 1},
        NameCase{"ZonesBeforeOutputs", {{"2", "out"}}, {{"1", "x"}}, 0, false,
                 "Specified Zone name is restricted (Zone: 2). Please choose another.", 0},
        NameCase{"WriteOfOnePartPasses", {{"2", "set"}}, {}, 3, true, "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the page set

TEST(PanelPageSetTest, EachPanelShowsItsOwnPagesAndTheNamedControlsAreThere) {
  PanelPageSet pages;
  QTabWidget* tabs = pages.tabControl9();
  ASSERT_EQ(tabs->objectName(), QStringLiteral("tabControl9"));
  // Pages of other panels stay in the tab control and are only hidden, so the count alone would
  // not do. The names come in tab order, which makes the comparisons below check the order as
  // well.
  auto visiblePages = [&] {
    QStringList names;
    for (int at = 0; at < tabs->count(); ++at)
      if (tabs->isTabVisible(at)) names << tabs->widget(at)->objectName();
    return names;
  };
  pages.showPanel(PanelPageSet::Panel::Norvel);
  EXPECT_EQ(visiblePages(), (QStringList{"norvelSummaryPage", "panelZonesPage", "panelPeripheralDevices",
                                         "panelWirelessManagement", "norvelControlScheduler", "norvelSystem",
                                         "panelCloudServices", "norvelAudioFilesPage", "panelLogPage"}));
  EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("norvelSummaryPage"));
  // The same page set is switched from panel to panel, so each call must also hide what the last
  // one showed. Here the Norvel summary, scheduler, system and audio pages have to go while the
  // five shared pages stay.
  pages.showPanel(PanelPageSet::Panel::Mavrel);
  EXPECT_EQ(visiblePages(), (QStringList{"mavrelSummaryPage", "panelZonesPage", "panelPeripheralDevices",
                                         "panelWirelessManagement", "panelCloudServices", "panelLogPage"}));
  pages.showPanel(PanelPageSet::Panel::Lumsey);
  EXPECT_EQ(visiblePages(), QStringList{"lumseyPage"});

  EXPECT_EQ(pages.tabControl15()->objectName(), QStringLiteral("tabControl15"));
  EXPECT_EQ(pages.tabControl15()->count(), 0);
  EXPECT_NE(pages.findChild<QPushButton*>(QStringLiteral("button260")), nullptr);
  int readLog = 0, refreshLan = 0;
  QObject::connect(&pages, &PanelPageSet::readLog, [&] { ++readLog; });
  QObject::connect(&pages, &PanelPageSet::refreshLan, [&] { ++refreshLan; });
  // click() emits before it returns and does nothing on a disabled button, so the counters below
  // prove both the wiring and that the buttons are enabled.
  pages.findChild<QPushButton*>(QStringLiteral("button103"))->click();
  pages.findChild<QPushButton*>(QStringLiteral("button6"))->click();
  EXPECT_EQ(readLog, 1);
  EXPECT_EQ(refreshLan, 1);
}

TEST(PanelPageSetTest, TheZoneGridsCarryTheirVoiceColumns) {
  NorvelZoneGrids grids;
  // Asserted rather than expected because the checks at the end index entries 0 and 1 directly.
  ASSERT_EQ(NorvelZoneGrids::grids().size(), 8u);
  for (const NorvelZoneGrids::Grid& grid : NorvelZoneGrids::grids()) {
    QStandardItemModel* model = grids.model(QLatin1String(grid.table));
    ASSERT_NE(model, nullptr) << grid.table;
    // column() gives -1 for a name the grid lacks. A wrong column name in the grid's entry would
    // then find no header text and fail the caption checks below.
    const int alarm = NorvelZoneGrids::column(grid, QLatin1String(grid.alarmColumn));
    const int tamper = NorvelZoneGrids::column(grid, QLatin1String(grid.tamperColumn));
    // The headers carry the captions, never the data-table column names.
    EXPECT_EQ(model->headerData(alarm, Qt::Horizontal).toString(), QStringLiteral("Alarm Voice"));
    EXPECT_EQ(model->headerData(tamper, Qt::Horizontal).toString(), QStringLiteral("Tamper Voice"));
    EXPECT_GT(alarm, grid.zoneColumn);
  }
  EXPECT_EQ(NorvelZoneGrids::grids()[1].zoneColumn, 1);  // Table5 names its zone in column 1
  EXPECT_EQ(NorvelZoneGrids::column(NorvelZoneGrids::grids()[0], QStringLiteral("TrackT5")), -1);
  EXPECT_EQ(grids.model(QStringLiteral("Table99")), nullptr);
}

// ---- the Lumsey panel

class FolderVolumes final : public VolumeSource {
 public:
  // Returns a copy of the current list, so a test plugs or unplugs a drive by changing the list
  // between two calls.
  std::vector<MountedVolume> volumes() const override { return list; }
  std::vector<MountedVolume> list;
};

// Runs one panel object over two transports: a folder that poses as its drive, and a
// pseudo-terminal answered by a second thread. The bool at the end of each panel call picks
// between them, false for the drive and true for the serial port.
class LumseyTest : public ShippedTablesTest {
 protected:
  void SetUp() override {
    ShippedTablesTest::SetUp();
    image = QByteArray(1024, '\0');
    // Each byte is its index times 7, cut to eight bits: index 36 gives 252 and index 37 gives 259
    // - 256 = 3. As 7 is odd, the pattern takes 256 different values before it repeats, so a
    // shifted or shortened copy shows up.
    for (int at = 0; at < image.size(); ++at) image[at] = char(at * 7);
  }
  void TearDown() override {
    // The thread uses the pseudo-terminal and the command list, and destroying a thread that is
    // still joinable ends the process. Tests that have already joined it skip this.
    if (responder.joinable()) responder.join();
    serial.close();
    ProgramFolderTest::TearDown();
  }
  // A drive of the Lumsey's size holding its two files.
  void plugDrive(const QByteArray& version, const QByteArray& config) {
    const QString root = path(QStringLiteral("drive"));
    QDir().mkpath(root);
    writeFile(QStringLiteral("drive/VERSION.INI"), version);
    writeFile(QStringLiteral("drive/sys.cfg"), config);
    // The list is replaced, not extended, so plugging again leaves one drive with the new files.
    // The length comes from the drive link's own table for this type, which keeps the volume
    // matching what the link looks for.
    volumes->list = {{QStringLiteral("/dev/sdz1"), root, true,
                      UsbDriveLink::expectedPartitionLength(LumseyPanel::kLumseyType)}};
  }
  // A pseudo-terminal plays the panel: each command gets its reply.
  void plugSerial(std::vector<std::string> replies) {
    pty.emplace();
    ASSERT_TRUE(pty->ok());
    ports = {pty->slavePath()};
    SerialSettings::COM_INDEX = 1;
    // The replies are moved into the thread because the parameter is gone once this function
    // returns. The loop serves one command per reply and then ends, so a test must pass as many
    // replies as it expects commands, or the join waits on a command that does not come.
    responder = std::thread([this, replies = std::move(replies)] {
      for (const std::string& reply : replies) {
        const std::string command = pty->readCommand();
        if (command.empty()) return;
        // Long commands are cut to 40 characters. Only the join makes the list ready to read in
        // the test's thread.
        commands.push_back(command.size() > 40 ? command.substr(0, 40) : command);
        if (::write(pty->master(), reply.data(), reply.size()) < 0) return;
      }
    });
  }

  QByteArray image;
  // Shared with the drive link, so changes to the list reach a link that is already built. Members
  // are initialised in declaration order: keep each one below those it is built from.
  std::shared_ptr<FolderVolumes> volumes = std::make_shared<FolderVolumes>();
  UsbDriveLink drive{volumes};
  DriveFamilyAccess driveAccess{drive, block};
  QStringList ports;
  SerialLink serial{[this] { return ports; }};
  LumseyHost host;
  LumseyPanel lumsey{block, driveAccess, serial, host};
  RecordingPrompts shown;
  std::optional<PtyPair> pty;  // opened by plugSerial
  std::thread responder;
  std::vector<std::string> commands;
};

TEST_F(LumseyTest, TheDriveReadTakesTheVersionAndTheWholeConfiguration) {
  usb().pageType = LumseyPanel::kLumseyType;
  plugDrive("LUMSEY V1.04\r\n", image);
  lumsey.lumsey_read_settings(false);
  EXPECT_EQ(usb().statusCode, 4);
  EXPECT_EQ(usb().layoutIndex, 4);
  EXPECT_EQ(QByteArray(usb().firmwareText), QByteArray("1.04"));
  EXPECT_EQ(usb().deviceType, LumseyPanel::kLumseyType);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lumsey.image().image), lumsey.image().size), image);
  EXPECT_TRUE(shown.texts.isEmpty());

  // Written back as read.
  writeFile(QStringLiteral("drive/sys.cfg"), QByteArray(1024, 'x'));
  // The file was just filled with 1024 x characters, so finding the image there again can only
  // come from this write.
  lumsey.lumsey_write_settings(false);
  EXPECT_EQ(usb().statusCode, 2);
  EXPECT_EQ(readFile(QStringLiteral("drive/sys.cfg")), image);
}

TEST_F(LumseyTest, AWrongDriveReadFailsWithItsMessageAndKeepsNothing) {
  struct Case {
    const char* version;
    QByteArray config;
    const char* message;
  };
  const Case cases[] = {
      {"LUMSEY V1.04", QByteArray(1000, 'a'),
       "The device's sys.cfg holds 1000 bytes, fewer than its configuration's 1024."},
      {"LUMSEY V2.04", QByteArray(1024, 'a'), "Firmware version \"LUMSEY V2.04\" of this device is not supported."},
  };
  usb().pageType = LumseyPanel::kLumseyType;
  for (const Case& c : cases) {
    shown.texts.clear();
    plugDrive(c.version, c.config);
    lumsey.lumsey_read_settings(false);
    EXPECT_EQ(usb().statusCode, 20) << c.version;
    EXPECT_EQ(shown.texts.value(0), QLatin1String(c.message));
    EXPECT_EQ(lumsey.image().size, 0);
  }
  volumes->list.clear();
  lumsey.lumsey_read_settings(false);
  // last() is needed because the list was not cleared after the loop and still starts with the
  // unsupported-version message.
  EXPECT_EQ(shown.texts.last(), QStringLiteral("Comunication with Board Not Set! Check connection."));
  lumsey.lumsey_write_settings(false);
  EXPECT_EQ(usb().statusCode, 5);  // nothing read: nothing to write
}

TEST_F(LumseyTest, TheClockIsSetOnTheDriveOrOverThePortAndTakesDigitsOnly) {
  usb().pageType = LumseyPanel::kLumseyType;
  plugDrive("LUMSEY V1.04", image);
  lumsey.lumsey_set_clock("2026", "12", "21", "21", "50", false);
  EXPECT_EQ(usb().statusCode, 16);
  // The text has 16 characters; the length of 17 takes in the terminating zero, which the file
  // must hold too.
  EXPECT_EQ(readFile(QStringLiteral("drive/clock.cfg")), QByteArray("2026.12.21 21:50", 17));
  // The carriage return is not a digit, so the day is refused with status 19.
  lumsey.lumsey_set_clock("2026", "12", "21\r", "21", "50", false);
  EXPECT_EQ(usb().statusCode, 19);

  plugSerial({"setclock:ok\r\n"});
  lumsey.lumsey_set_clock("2026", "12", "21", "21", "51", true);
  responder.join();
  EXPECT_EQ(usb().statusCode, 16);
  EXPECT_EQ(commands, std::vector<std::string>{"setclock:2026.12.21 21:51\r"});
}

TEST_F(LumseyTest, TheSerialWriteSendsTheImageAsReadAndTakesItsAnswer) {
  const std::string hex = image.toHex().toUpper().toStdString();
  // Three replies for three commands: version, dump and write. A write that asked for the version
  // again would use up the third reply and fail the check on the last command.
  plugSerial({"LUMSEY V1.09\r\n", hex + "\r\n", "setdatadump:ok\r\n"});
  lumsey.lumsey_read_settings(true);
  lumsey.lumsey_write_settings(true);
  responder.join();
  EXPECT_EQ(usb().statusCode, 2);
  // The prefix has 12 characters, which leaves 28 hex digits, or 14 image bytes, within the 40
  // that are kept.
  EXPECT_EQ(commands.back(), "setdatadump:" + hex.substr(0, 28));
}

TEST_F(LumseyTest, TheSerialReadAsksTheVersionAndTheDumpAndKeepsThePortOpen) {
  const std::string hex = image.toHex().toUpper().toStdString();
  plugSerial({"LUMSEY V1.09\r\n", hex + "\r\n"});
  lumsey.lumsey_read_settings(true);
  responder.join();
  EXPECT_EQ(usb().statusCode, 4);
  // The layout index follows the minor version: V1.09 gives 9 here, as V1.04 gives 4 on the drive.
  EXPECT_EQ(usb().layoutIndex, 9);
  EXPECT_TRUE(lumsey.ComPort_262);
  EXPECT_TRUE(serial.isOpen());
  EXPECT_EQ(commands, (std::vector<std::string>{"getvertion\r", "getdatadump\r"}));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lumsey.image().image), 1024), image);
}

TEST_F(LumseyTest, ASerialDumpWithAForeignCharacterIsRefused) {
  std::string hex = image.toHex().toUpper().toStdString();
  // Replaces the first digit of byte 50. The dump keeps its 2048 characters, so the refusal comes
  // from the character and not from the length.
  hex[100] = 'G';
  plugSerial({"LUMSEY V1.09\r\n", hex + "\r\n"});
  lumsey.lumsey_read_settings(true);
  responder.join();
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_EQ(shown.texts.value(0), QStringLiteral("Config structure is corrupted"));
}

TEST_F(LumseyTest, NoSerialPortGivesReadErrorWithTheConnectionMessage) {
  ports.clear();
  lumsey.lumsey_read_settings(true);
  EXPECT_EQ(usb().statusCode, 20);
  EXPECT_FALSE(lumsey.ComPort_262);
  EXPECT_EQ(shown.captions.value(0), QStringLiteral("Error"));
  EXPECT_EQ(shown.texts.value(0), QStringLiteral("Comunication with Board Not Set! Check connection."));
}

}  // namespace
