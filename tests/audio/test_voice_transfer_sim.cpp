// The voice slots on the real program path: the window's HID link over the simulated device's
// socket, the family parsers handing the voice replies to the voice window, and the slots'
// transfers against the device's voice flash.
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include <memory>
#include <stdexcept>

#include "audio/voice_transfer.h"
#include "families/panels/panel_pages.h"
#include "sim/sim_voice.h"
#include "support/window_sim_fixture.h"

namespace {

constexpr int kNorvel = 14;
constexpr int kJeltra = 9;
constexpr int kNorvelFirst = 32768;
// Slots lie back to back, each just large enough for a header of 4 bytes and 300 frames of 20
// bytes.
constexpr int kNorvelStride = 6004;
// The intro slot follows the sixteen regular ones. The simulator's storedFrames counts it as index
// 16.
constexpr int kNorvelIntro = 32768 + 6004 * 16;

// Shared ground for the tests below: a window attached to a simulated device, access to its voice
// slots, and the device's command log and flash to compare them with.
class VoiceSimTest : public WindowSimTest {
 protected:
  // A Norvel read in full, its voice slots scanned by the read's follow-ups.
  void attachNorvel(int layoutIndex, const sim::VoiceFlashOptions& voice = {}) {
    sim::Options options;
    options.model = QStringLiteral("Norvel");
    // The layout index becomes the middle number of the firmware version; it decides whether the
    // intro slot is there.
    options.firmware = QStringLiteral("1.%1.0").arg(layoutIndex);
    options.imageSize = 512;
    options.voice = voice;
    attach(options);
    // One probe for each of the sixteen regular slots, and one more for the intro slot from layout
    // 14 on.
    const int probes = layoutIndex >= 14 ? 17 : 16;
    // The number of probes alone is not enough, because the last one is logged before its reply
    // has been handled. The wait therefore also asks for an idle voice window and the finished
    // status of the read. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(waitFor([&] {
      return commandsStartingWith("getflash:") >= probes && center(kNorvel) && !center(kNorvel)->transferRunning() &&
             usb().statusCode == 4 && window->FlAdditionalMod == 0;
    }, 15000)) << usb().statusCode << ' ' << server->commands().join('|').toStdString();
  }
  AudioCenter* center(int deviceType) const { return window->audioWindow(kUsbConnection, deviceType); }
  // A read that never finished leaves no window: the test fails here rather than reading through
  // nothing.
  AudioFileControl& norvelSlot(int index) const {
    AudioCenter* norvel = center(kNorvel);
    if (!norvel) throw std::runtime_error("no Norvel voice window");
    return norvel->slot(index);
  }
  // Searches the log of the whole session, in order of arrival. The scan's own getflash probes are
  // in it, so tests of reads look at the last entry, while datawr lines come from writes and
  // deletes alone.
  QStringList voiceCommands(const char* start) const {
    QStringList found;
    for (const QString& command : server->commands())
      if (command.startsWith(QLatin1String(start))) found << command;
    return found;
  }
  // A message of `frames` frames of a fixed pattern, loaded into a slot as an import leaves it.
  static VoiceImage message(int frames) {
    VoiceImage voice;
    const QByteArray stored = sim::storedVoiceMessage(sim::Family::Panel, frames);
    std::copy(stored.begin(), stored.end(), voice.image.begin());
    // Starts behind the four header bytes, which must stay valid. The frame count is part of the
    // pattern, so messages of different lengths also differ in content.
    for (int i = 4; i < stored.size(); ++i) voice.image[std::size_t(i)] = uint8_t(i * 13 + frames);
    voice.fileSize = uint32_t(stored.size());
    return voice;
  }
  // Takes fileSize bytes only; what lies behind them in the image array is no part of the message.
  QByteArray imageBytes(const AudioFileControl& file) const {
    return QByteArray(reinterpret_cast<const char*>(file.voice.image.data()), qsizetype(file.voice.fileSize));
  }
  // The flag reads 1 while the window is free; a running read or write takes it away and has to
  // give it back on every way out.
  bool windowReleased() const { return window->isMovraActive == 1; }
};

struct ScanCase {
  int layoutIndex;
  bool introShown;
};

class VoiceScanTest : public VoiceSimTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(VoiceScanTest, ProbesEverySlotInOrderAndTheChoicesFollowWhatItFound) {
  const ScanCase& c = GetParam();
  sim::VoiceFlashOptions voice;
  // Keys are slot indices from 0, while names and choices count from 1: index 9 is message 10.
  voice.storedFrames = {{0, 300}, {2, 10}, {9, 1}};
  attachNorvel(c.layoutIndex, voice);
  QStringList expected;
  // The intro slot is probed first although its address is the highest.
  if (c.introShown) expected << QStringLiteral("getflash:%1,4").arg(kNorvelIntro);
  for (int slot = 0; slot < 16; ++slot) expected << QStringLiteral("getflash:%1,4").arg(kNorvelFirst + kNorvelStride * slot);
  EXPECT_EQ(voiceCommands("getflash:"), expected);
  EXPECT_EQ(center(kNorvel)->get_IntroAudioVisible(), c.introShown);
  for (int slot = 0; slot < 16; ++slot) {
    const bool stored = slot == 0 || slot == 2 || slot == 9;
    EXPECT_EQ(norvelSlot(slot).view(), stored ? SlotView::Stored : SlotView::Empty) << slot;
    EXPECT_EQ(norvelSlot(slot).AudioExistsInDevice, stored ? 1 : 0) << slot;
  }
  // The size is known from the header alone, 4 + 300 * 20, before any of the message's frames have
  // been read.
  EXPECT_EQ(norvelSlot(0).voice.fileSize, 6004u);
  EXPECT_EQ(norvelSlot(0).fileBox(), "Audio_No1.wav");
  // The numbers are sorted as text, which puts 10 before 3.
  EXPECT_EQ(window->AudiolistHidNorvel, (QStringList{"1", "10", "3"}));
  EXPECT_EQ(window->panelPages->zoneGrids().voiceChoices(), (QStringList{"None", "1", "10", "3"}));
}

// Layouts 12 and 14 lie on the two sides of the intro slot's appearance.
INSTANTIATE_TEST_SUITE_P(IntroHiddenAndShown, VoiceScanTest, ::testing::Values(ScanCase{12, false}, ScanCase{14, true}));

TEST_F(VoiceSimTest, AWholeMessageIsReadPartByPart) {
  sim::VoiceFlashOptions voice;
  voice.storedFrames = {{0, 300}};
  attachNorvel(12, voice);
  AudioFileControl& slot = norvelSlot(0);
  // The call returns with the read still under way, so the busy status and the taken window can be
  // checked before the wait.
  slot.DownloadFromDevice();
  EXPECT_FALSE(windowReleased());
  EXPECT_EQ(usb().statusCode, 53);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 44; }));
  // The message is asked for with a single command; the parts are the device's way of answering
  // it.
  EXPECT_EQ(voiceCommands("getflash:").last(), QStringLiteral("getflash:%1,6004").arg(kNorvelFirst));
  EXPECT_EQ(usb().progressTotal, 6004);
  EXPECT_EQ(usb().progressDone, 6004);
  EXPECT_EQ(imageBytes(slot), server->voiceFlash(kNorvelFirst, 6004));
  EXPECT_EQ(slot.view(), SlotView::Listen);
  EXPECT_EQ(slot.fileBox(), "Audio_No1.wav");
  EXPECT_EQ(slot.AudioIsActive, 0);
  EXPECT_TRUE(windowReleased());
}

TEST_F(VoiceSimTest, AWriteSendsEveryLineThenChecksTheHeader) {
  attachNorvel(12);
  AudioFileControl& slot = norvelSlot(2);
  slot.loadMessage(message(300), QStringLiteral("/home/user/door.wav"));
  const int address = kNorvelFirst + 2 * kNorvelStride;
  slot.WriteAudioToDevice();
  EXPECT_EQ(usb().statusCode, 45);
  EXPECT_FALSE(windowReleased());
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 47; }, 30000)) << usb().statusCode;
  const QStringList lines = voiceCommands("datawr:");
  // 6004 bytes in lines of 16 make 375 full lines and a last one of 4 bytes at offset 6000.
  ASSERT_EQ(lines.size(), 376);
  const QByteArray image = imageBytes(slot);
  // A line carries the total size, the slot's address, the offset, the number of bytes and the
  // bytes in upper-case hex.
  EXPECT_EQ(lines.first(), QStringLiteral("datawr:6004,%1,0,16,").arg(address) +
                               QString::fromLatin1(image.left(16).toHex().toUpper()));
  EXPECT_EQ(lines.last(), QStringLiteral("datawr:6004,%1,6000,4,").arg(address) +
                              QString::fromLatin1(image.mid(6000).toHex().toUpper()));
  const QStringList commands = server->commands();
  // The scan has already probed this address once, hence lastIndexOf: the probe that counts is the
  // one right after the last data line.
  EXPECT_EQ(commands.lastIndexOf(QStringLiteral("getflash:%1,4").arg(address)), commands.indexOf(lines.last()) + 1);
  EXPECT_EQ(server->voiceFlash(address, 6004), image);
  EXPECT_EQ(slot.view(), SlotView::Listen);
  // A written message keeps the name of its file on the PC, while one read from the device is
  // called after its slot.
  EXPECT_EQ(slot.fileBox(), "/home/user/door.wav");
  EXPECT_EQ(slot.UploadedFromPC, 0);
  EXPECT_EQ(slot.AudioExistsInDevice, 1);
  EXPECT_EQ(window->AudiolistHidNorvel, (QStringList{"3"}));
  EXPECT_TRUE(windowReleased());
}

// A message loaded while the slot's own read or write runs would be cut in half by it: it is not
// taken, and the transfer ends with the device's bytes and the slot's alike. The device stops
// half-way (a read after three of its parts, a write before its closing OK) until the late
// message has been offered.
class VoiceLoadMidTransferTest : public VoiceSimTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VoiceLoadMidTransferTest, TheSlotTakesNoNewMessageUntilItIsDone) {
  const bool writing = GetParam();
  sim::VoiceFlashOptions voice;
  voice.storedFrames = {{4, 300}};
  // The options are copied on their way to the device, but the copies share this one hold, so the
  // test can still steer it.
  voice.hold = std::make_shared<sim::VoiceHold>();
  attachNorvel(12, voice);
  AudioFileControl& slot = norvelSlot(4);
  const int address = kNorvelFirst + 4 * kNorvelStride;
  // Armed only after attachNorvel, so that the scan's replies are not held back.
  voice.hold->arm(writing ? 0 : 3);
  if (writing) {
    slot.loadMessage(message(40), QStringLiteral("/tmp/four.wav"));
    slot.WriteAudioToDevice();
  } else {
    slot.DownloadFromDevice();
  }
  // Waiting for progress as well makes sure that the transfer is really half-way, not merely
  // requested.
  ASSERT_TRUE(waitFor([&] { return voice.hold->holding() && usb().progressDone > 0; }, 20000));
  EXPECT_TRUE(center(kNorvel)->transferRunning());
  EXPECT_FALSE(slot.takesNewMessage());
  // Both ways into the slot are tried. The late message would be 404 bytes long, so the sizes
  // checked below would give it away.
  slot.loadMessage(message(20), QStringLiteral("/tmp/late.wav"));
  slot.UploadAudioToMemory(QStringLiteral("/tmp/late.wav"));
  // The withheld lines are delivered now, which lets the transfer run to its normal end.
  for (const QByteArray& line : voice.hold->release()) server->sendNotice(line);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == (writing ? 47 : 44); }, 30000)) << usb().statusCode;
  // The 40 frames of the write take 4 + 40 * 20 bytes; the read brings the 300 frames stored
  // before.
  const int size = writing ? 804 : 6004;
  EXPECT_EQ(slot.voice.fileSize, uint32_t(size));
  EXPECT_EQ(imageBytes(slot), server->voiceFlash(address, size));
  EXPECT_EQ(slot.fileBox(), writing ? "/tmp/four.wav" : "Audio_No5.wav");
  EXPECT_TRUE(slot.takesNewMessage());
}

INSTANTIATE_TEST_SUITE_P(ReadAndWrite, VoiceLoadMidTransferTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Write" : "Read"); });

TEST_F(VoiceSimTest, DeletingSendsTheFormOfTheSlotsHeader) {
  sim::VoiceFlashOptions voice;
  voice.storedFrames = {{0, 300}, {4, 30}};
  attachNorvel(12, voice);
  norvelSlot(0).DeleteAudioFile();
  EXPECT_EQ(usb().statusCode, 46);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 48; }));
  // Deleting overwrites the start of the slot only, in one line of three bytes. The leading FFFF
  // is what a probe takes for an empty slot; the frames behind it are left alone.
  EXPECT_EQ(voiceCommands("datawr:"), QStringList{QStringLiteral("datawr:3,%1,0,3,FFFF00").arg(kNorvelFirst)});
  EXPECT_EQ(server->voiceFlash(kNorvelFirst, 3), QByteArray::fromHex("FFFF00"));
  EXPECT_EQ(norvelSlot(0).view(), SlotView::Empty);
  EXPECT_EQ(norvelSlot(0).AudioExistsInDevice, 0);
  EXPECT_FALSE(window->AudiolistHidNorvel.contains("1"));
}

// The zones whose alarm or tamper voice is the message are named before it goes, and both voices
// are "None" after it; the intro slot asks nothing.
TEST_F(VoiceSimTest, DeletingAMessageInUseNamesItsZonesFirst) {
  sim::VoiceFlashOptions voice;
  // Index 4 is the message the grids call 5; index 16 is the intro.
  voice.storedFrames = {{4, 30}, {16, 100}};
  attachNorvel(14, voice);
  window->OpeningUsbConfig();
  NorvelZoneGrids& grids = window->panelPages->zoneGrids();
  const auto addRow = [&](const char* table, const QStringList& cells) {
    QList<QStandardItem*> items;
    for (const QString& cell : cells) items << new QStandardItem(cell);
    // The model takes ownership of the items.
    grids.model(QLatin1String(table))->appendRow(items);
  };
  // Zone, alarm voice, tamper voice (the wireless zones' grid has a number column first).
  addRow("Table4", {"3", "5", "None"});
  addRow("Table4", {"7", "5", "2"});
  addRow("Table4", {"9", "None", "5"});
  addRow("Table4", {"11", "2", "None"});
  addRow("Table5", {"1", "W4", "5", "None"});
  // Reads the last two columns, so the extra number column of Table5 makes no difference.
  const auto cells = [&] {
    QStringList found;
    for (const char* table : {"Table4", "Table5"}) {
      const QStandardItemModel* model = grids.model(QLatin1String(table));
      for (int row = 0; row < model->rowCount(); ++row)
        for (int column = model->columnCount() - 2; column < model->columnCount(); ++column)
          found << model->item(row, column)->text();
    }
    return found;
  };
  const QStringList before = cells();
  const QString question = "Specified audio track is used for the following zones: 3, 7, 9, W4. \n\n"
                           "Proceed? [Audio track will be disabled]";
  // Answering no must leave both the device and the grids as they were.
  prompts.confirmAnswer = false;
  norvelSlot(4).deleteClicked();
  EXPECT_EQ(prompts.texts, QStringList{question});
  EXPECT_EQ(prompts.captions, QStringList{"Information"});
  // Gives a line sent by mistake time to arrive before the log is checked.
  settle(100);
  EXPECT_TRUE(voiceCommands("datawr:").isEmpty());
  EXPECT_EQ(cells(), before);

  prompts.confirmAnswer = true;
  norvelSlot(4).deleteClicked();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 48; }));
  // Only the cells that held 5 have changed; the two voices 2, of zones 7 and 11, are still there.
  EXPECT_EQ(cells(), (QStringList{"None", "None", "None", "2", "None", "None", "2", "None", "None", "None"}));
  EXPECT_FALSE(window->AudiolistHidNorvel.contains("5"));

  // Cleared so that a question asked for the intro slot would be noticed.
  prompts.texts.clear();
  center(kNorvel)->introSlot().deleteClicked();
  ASSERT_TRUE(waitFor([&] { return center(kNorvel)->introSlot().AudioExistsInDevice == 0; }));
  EXPECT_TRUE(prompts.texts.isEmpty());
  EXPECT_EQ(voiceCommands("datawr:").last(), QStringLiteral("datawr:3,%1,0,3,FFFF00").arg(kNorvelIntro));
}

// A confirmed write adds its number to the choices, the list kept in text order.
TEST_F(VoiceSimTest, AConfirmedWriteAddsItsNumberToTheChoices) {
  sim::VoiceFlashOptions voice;
  voice.storedFrames = {{0, 300}, {2, 10}, {9, 1}};
  attachNorvel(12, voice);
  norvelSlot(1).loadMessage(message(20), QStringLiteral("/tmp/two.wav"));
  norvelSlot(1).WriteAudioToDevice();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 47; }, 20000)) << usb().statusCode;
  // Index 1 is message 2, which as text belongs between 10 and 3.
  EXPECT_EQ(window->panelPages->zoneGrids().voiceChoices(), (QStringList{"None", "1", "10", "2", "3"}));
}

TEST_F(VoiceSimTest, AJeltrasSlotsCarryTheTwoByteHeader) {
  sim::Options options;
  options.model = QStringLiteral("Jeltra");
  options.imageSize = 512;
  options.voice.storedFrames = {{1, 40}};
  attach(options);
  // Ten slots are probed, with two bytes asked for each instead of the Norvel's four.
  ASSERT_TRUE(waitFor([&] {
    return center(kJeltra) && commandsStartingWith("getflash:") == 10 && !center(kJeltra)->transferRunning();
  }));
  EXPECT_EQ(voiceCommands("getflash:").first(), "getflash:262144,2");
  AudioFileControl& slot = center(kJeltra)->slot(1);
  ASSERT_EQ(slot.AudioExistsInDevice, 1);
  slot.DeleteAudioFile();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 48; }));
  // Slot 1 lies 15000 bytes after the first at 262144. The erased form is as long as the header
  // here, two bytes, where the Norvel gets three.
  EXPECT_EQ(voiceCommands("datawr:"), QStringList{"datawr:2,277144,0,2,FFFF"});
  EXPECT_EQ(server->voiceFlash(277144, 2), QByteArray::fromHex("FFFF"));
}

TEST_F(VoiceSimTest, SaveAllWritesEachSlotLoadedFromThePcInTurn) {
  attachNorvel(12);
  window->OpeningUsbConfig();
  norvelSlot(3).loadMessage(message(20), QStringLiteral("/tmp/three.wav"));
  norvelSlot(7).loadMessage(message(25), QStringLiteral("/tmp/seven.wav"));
  window->button260_Click();
  // Both loaded slots are still outstanding right after the click; the value is back at 0 once the
  // round is over.
  EXPECT_EQ(center(kNorvel)->SaveAll, 2);
  ASSERT_TRUE(waitFor([&] { return center(kNorvel)->SaveAll == 0 && !center(kNorvel)->transferRunning(); }, 20000));
  EXPECT_EQ(usb().statusCode, 47);
  for (const int index : {3, 7}) {
    const int address = kNorvelFirst + index * kNorvelStride;
    EXPECT_EQ(server->voiceFlash(address, int(norvelSlot(index).voice.fileSize)), imageBytes(norvelSlot(index))) << index;
    EXPECT_EQ(norvelSlot(index).UploadedFromPC, 0);
  }
  // 20 frames are 404 bytes in 26 lines, 25 frames are 504 bytes in 32 lines. Any more would mean
  // that a slot was written twice or one without a new message was sent.
  EXPECT_EQ(voiceCommands("datawr:").size(), 26 + 32);

  // Nothing new: the user is told, and nothing is sent.
  window->button260_Click();
  EXPECT_EQ(prompts.texts.last(), "Please upload at least one new audio file before proceeding.");
  EXPECT_EQ(voiceCommands("datawr:").size(), 26 + 32);
}

TEST_F(VoiceSimTest, ASaveAllWhoseCheckFailsWritesTheSlotOnceAndEnds) {
  sim::VoiceFlashOptions voice;
  // The device takes the lines but the header check afterwards fails, which is found out only once
  // the whole slot has been sent.
  voice.scenario = sim::kVoiceLostWrite;
  attachNorvel(12, voice);
  window->OpeningUsbConfig();
  norvelSlot(3).loadMessage(message(20), QStringLiteral("/tmp/three.wav"));
  norvelSlot(7).loadMessage(message(20), QStringLiteral("/tmp/seven.wav"));
  window->button260_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 49 && center(kNorvel)->SaveAll == 0; }, 20000));
  // Leaves time for a repeated write or the start of slot 7, neither of which may happen.
  settle(300);
  // The 26 lines of slot 3 alone: it is not tried again, and the failure also ends the round for
  // slot 7.
  EXPECT_EQ(voiceCommands("datawr:").size(), 26);
  EXPECT_FALSE(center(kNorvel)->transferRunning());
  // The message from the PC stays and still needs saving.
  EXPECT_TRUE(norvelSlot(3).NeedForSaveAll());
  EXPECT_TRUE(windowReleased());
}

TEST_F(VoiceSimTest, AnEmptyMessageIsNeverSent) {
  attachNorvel(12);
  VoiceImage empty;
  // A header with no frames behind it.
  empty.fileSize = 4;
  norvelSlot(1).loadMessage(empty, QStringLiteral("/tmp/empty.wav"));
  norvelSlot(1).WriteAudioToDevice();
  // The refusal comes within the call itself, with the status of a failed write, so no wait is
  // needed.
  EXPECT_EQ(usb().statusCode, 49);
  EXPECT_EQ(norvelSlot(1).AudioIsActive, 0);
  settle(100);
  EXPECT_TRUE(voiceCommands("datawr:").isEmpty());
}

// Each misbehaviour of the device ends its transfer with its status and leaves nothing locked.
struct ScenarioCase {
  const char* name;
  const char* scenario;
  // The command the device leaves unanswered. A read needs its full length here: the scan's
  // getflash:32768,4 has to be answered still, or attachNorvel would never see its end.
  const char* silentCommand;
  enum Action { Read, Write, Delete } action;
  int status;
  bool watchdog;  // the device stays silent: the watchdog's tick ends it
  // The last message expected; null means that no message at all may be shown.
  const char* message;
};

class VoiceScenarioTest : public VoiceSimTest, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(VoiceScenarioTest, EndsInItsStatusWithTheWindowReleased) {
  const ScenarioCase& c = GetParam();
  sim::VoiceFlashOptions voice;
  voice.storedFrames = {{0, 300}};
  voice.scenario = QLatin1String(c.scenario);
  voice.silentCommand = c.silentCommand;
  voice.scenarioLine = c.action == ScenarioCase::Delete ? 1 : 3;
  attachNorvel(12, voice);
  // Reading and deleting need the stored message in slot 0; the write goes to an empty slot.
  AudioFileControl& slot = norvelSlot(c.action == ScenarioCase::Write ? 5 : 0);
  if (c.action == ScenarioCase::Read) slot.DownloadFromDevice();
  if (c.action == ScenarioCase::Delete) slot.DeleteAudioFile();
  if (c.action == ScenarioCase::Write) {
    slot.loadMessage(message(40), QStringLiteral("/tmp/five.wav"));
    slot.WriteAudioToDevice();
  }
  if (c.watchdog) {
    // The tick is called by hand instead of waiting for the timer to run out. All lines must have
    // left the slot first, so that the tick meets a transfer that is only waiting for its reply.
    ASSERT_TRUE(waitFor([&] { return slot.writeBuffer.isEmpty() && !slot.Write_timer.isActive(); }, 20000));
    settle(200);
    slot.Request_timer_Tick();
  }
  ASSERT_TRUE(waitFor([&] { return slot.AudioIsActive == 0; }, 20000));
  settle(100);
  EXPECT_EQ(usb().statusCode, c.status);
  // Lines left in the buffer or a running timer would go on into the next transfer, so each is
  // checked, not just the status.
  EXPECT_TRUE(slot.writeBuffer.isEmpty());
  EXPECT_FALSE(slot.Write_timer.isActive());
  EXPECT_FALSE(slot.Request_timer.isActive());
  EXPECT_TRUE(windowReleased());
  if (c.message) {
    ASSERT_FALSE(prompts.texts.isEmpty());
    EXPECT_EQ(prompts.texts.last(), QLatin1String(c.message));
  } else {
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('|').toStdString();
  }
}

constexpr char kNotResponding[] = "Failed to read/write data to device: Device is not responding.";
constexpr char kReadAgain[] = "Failed to read data. Please try again.";

// Failed reads end in 20, failed writes in 49 and failed deletes in 50. AckOfEveryLine is the one
// case that succeeds: the additional replies must not end the write early or disturb it, so it
// reaches the usual 47.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, VoiceScenarioTest,
    ::testing::Values(
        ScenarioCase{"SilentRead", sim::kVoiceSilent, "getflash:32768,6004", ScenarioCase::Read, 20, true, kNotResponding},
        ScenarioCase{"SilentWrite", sim::kVoiceSilent, "datawr", ScenarioCase::Write, 49, true, kNotResponding},
        ScenarioCase{"SilentDelete", sim::kVoiceSilent, "datawr", ScenarioCase::Delete, 50, true, kNotResponding},
        ScenarioCase{"NotOkAtLineThree", sim::kVoiceNotOk, "", ScenarioCase::Write, 49, false, nullptr},
        ScenarioCase{"NotOkDelete", sim::kVoiceNotOk, "", ScenarioCase::Delete, 50, false, nullptr},
        ScenarioCase{"AckOfEveryLine", sim::kVoiceAckEveryLine, "", ScenarioCase::Write, 47, false, nullptr},
        ScenarioCase{"PartPastTheSlot", sim::kVoicePartPastSlot, "", ScenarioCase::Read, 20, false, kReadAgain},
        ScenarioCase{"LostWrite", sim::kVoiceLostWrite, "", ScenarioCase::Write, 49, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceSimTest, ANotOkLineStopsTheWriteAtOnce) {
  sim::VoiceFlashOptions voice;
  voice.scenario = sim::kVoiceNotOk;
  voice.scenarioLine = 3;
  attachNorvel(12, voice);
  AudioFileControl& slot = norvelSlot(5);
  // 300 frames make 376 lines, long enough for most of them to be still unsent when the device
  // refuses the third.
  slot.loadMessage(message(300), QStringLiteral("/tmp/five.wav"));
  slot.WriteAudioToDevice();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 49; }));
  EXPECT_TRUE(slot.writeBuffer.isEmpty());
  EXPECT_FALSE(slot.Write_timer.isActive());
  // What the link had already taken still goes out, at the link's pace; once a whole second
  // passes without a line, nothing more comes.
  qsizetype sent = voiceCommands("datawr:").size();
  // Starting from -1 makes the loop run at least once. It ends when a round adds no line, or after
  // 30 rounds if lines keep coming.
  for (qsizetype before = -1, rounds = 0; before != sent && rounds < 30; ++rounds) {
    before = sent;
    settle(1000);
    sent = voiceCommands("datawr:").size();
  }
  settle(500);
  EXPECT_EQ(voiceCommands("datawr:").size(), sent);
  EXPECT_LT(sent, 376);
}

TEST_F(VoiceSimTest, ACorruptedHeaderShowsOnItsSlot) {
  sim::VoiceFlashOptions voice;
  voice.storedFrames = {{1, 300}};
  voice.scenario = sim::kVoiceCorruptHeader;
  attachNorvel(12, voice);
  // The error belongs to the slot alone: the scan still completes, as attachNorvel has waited for
  // it, and the message is not offered as a choice.
  EXPECT_EQ(norvelSlot(1).view(), SlotView::Error);
  EXPECT_EQ(norvelSlot(1).errorText(), "Audio File corrupted. Try to upload new one.");
  EXPECT_EQ(norvelSlot(1).AudioExistsInDevice, 0);
  EXPECT_FALSE(window->AudiolistHidNorvel.contains("2"));
}

TEST_F(VoiceSimTest, AnUnansweredProbeShowsOnItsSlotAndTheScanGoesOn) {
  // Attached by hand, since attachNorvel waits for all sixteen probes and this scan stops at its
  // first until the watchdog ends it.
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.firmware = QStringLiteral("1.12.0");
  options.imageSize = 512;
  options.voice.scenario = sim::kVoiceProbeUnanswered;
  attach(options);
  ASSERT_TRUE(waitFor([&] { return center(kNorvel) && commandsStartingWith("getflash:") == 1; }, 15000));
  settle(200);
  // Makes sure the tick below meets an open probe; on an idle slot it would prove nothing.
  ASSERT_EQ(norvelSlot(0).AudioIsActive, AudioFileControl::Probing);
  norvelSlot(0).Request_timer_Tick();
  EXPECT_EQ(norvelSlot(0).view(), SlotView::Error);
  EXPECT_EQ(norvelSlot(0).errorText(), "Audio File check failed. Please read settings again.");
  // Sixteen in total means that the failed probe is not repeated and the fifteen slots after it
  // are still asked.
  ASSERT_TRUE(waitFor([&] { return commandsStartingWith("getflash:") == 16 && !center(kNorvel)->transferRunning(); }));
  settle(100);
  // The same status as after a scan without a failure: one silent slot does not spoil the read of
  // the settings.
  EXPECT_EQ(usb().statusCode, 4);
  EXPECT_EQ(norvelSlot(1).view(), SlotView::Empty);
}

}  // namespace
