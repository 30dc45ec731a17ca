// The slot's recorder with a microphone and a player of the test's own, its one-second clock
// ticked by hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "audio/fake_voice_host.h"
#include "audio/voice_recorder.h"
#include "audio/voice_transfer.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

// Drives the slot recorder without sound hardware: the fixture puts a fake input and a fake player
// into the host's sound, and the tests press the recorder's buttons by calling its click methods.
// Sound goes in through the callback the recorder hands to the input, while time passes only when
// a test calls the tick handler. Results are then read from the status text, the flags, the WAV
// files and the recorded prompts. The raw pointers to both fakes are shared by all tests, and the
// host owns the objects behind them.
class FakeInput final : public SoundInput {
 public:
  bool start(Bytes onBytes) override {
    if (!present) return false;
    ++starts;
    deliver = std::move(onBytes);
    return true;
  }
  // Leaves the callback in place, so a test can still feed bytes after a stop and show that the
  // recorder itself ignores them.
  void stop() override { ++stops; }
  void feed(int count) {
    if (deliver) deliver(QByteArray(count, char(140)));
  }
  bool present = true;
  int starts = 0, stops = 0;
  Bytes deliver;
};

class FakePlayer final : public SoundPlayer {
 public:
  bool play(const QString& path) override {
    // The path is noted before the file is looked for, so a test sees what was asked for even when
    // playing fails, as it does for a missing file.
    played << path;
    return QFileInfo(path).isFile();
  }
  void stop() override { ++stops; }
  QStringList played;
  int stops = 0;
};

class VoiceRecorderTest : public ProgramFolderTest {
 protected:
  // The Resources folder has to exist because the recorder puts its work file there. The raw
  // pointers are taken before the moves, since the unique pointers are empty afterwards.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    QDir().mkpath(path(QStringLiteral("Resources")));
    auto inputDevice = std::make_unique<FakeInput>();
    auto playerDevice = std::make_unique<FakePlayer>();
    input = inputDevice.get();
    player = playerDevice.get();
    host.voiceSound.input = std::move(inputDevice);
    host.voiceSound.player = std::move(playerDevice);
    center = std::make_unique<AudioCenter>(host, 14, 0, AudioCenter::kNorvelSlots, false);
  }
  SlotRecorder& recorderOf(int index) { return center->slot(index).recorder; }
  // One second of sound a tick, for as many ticks as asked.
  void record(SlotRecorder& recorder, int seconds) {
    // The sound is fed before the tick, so each second shown has its 8000 bytes behind it, one
    // byte a sample at 8000 samples a second.
    for (int second = 0; second < seconds; ++second) {
      input->feed(8000);
      recorder.Recorder_timer_Tick();
    }
  }

  // Declared before the center, which is built on a reference to it: members are destroyed in
  // reverse order, so the host outlives the center.
  FakeVoiceHost host;
  FakeInput* input = nullptr;
  FakePlayer* player = nullptr;
  std::unique_ptr<AudioCenter> center;
  RecordingPrompts prompts;
};

TEST_F(VoiceRecorderTest, RecordsUpToTheSlotsLimitAndWritesTheWorkFile) {
  SlotRecorder& other = recorderOf(1);
  other.openRecorder();
  SlotRecorder& recorder = recorderOf(0);
  recorder.openRecorder();
  // Opening the second recorder hid the panel of the first, so one panel shows at a time.
  EXPECT_FALSE(other.panelVisible);
  EXPECT_TRUE(recorder.panelVisible);
  EXPECT_EQ(recorder.statusText, "Ready...");

  recorder.startClicked();
  EXPECT_EQ(recorder.statusText, "Recording... [ 0s / 6s ]");
  EXPECT_TRUE(recorder.Recorder_timer.isActive());
  EXPECT_FALSE(recorder.playAndSaveShown);
  record(recorder, 6);
  EXPECT_EQ(recorder.statusText, "Recording... [ 6s / 6s ]");
  // Reaching the limit does not stop the recording yet: the sixth tick shows 6s and the seventh
  // one stops it.
  EXPECT_EQ(recorder.Rec_Recording, 1);
  // The first tick after the limit stops it.
  input->feed(500);
  recorder.Recorder_timer_Tick();
  EXPECT_EQ(recorder.statusText, "Stopped... [ 6s / 6s ]");
  EXPECT_EQ(recorder.Rec_Recording, 0);
  EXPECT_EQ(input->stops, 1);
  EXPECT_FALSE(recorder.Recorder_timer.isActive());
  EXPECT_TRUE(recorder.playAndSaveShown);
  input->feed(8000);  // nothing is taken once stopped

  const QByteArray wav = readFile(QStringLiteral("Resources/recorder.wav"));
  // The 500 bytes fed before the stopping tick are kept and the 8000 fed after it are not: 48000 +
  // 500 = 48500 bytes of sound, and 48544 with the 44-byte header.
  const int n = 6 * 8000 + 500;
  ASSERT_EQ(wav.size(), 44 + n);
  EXPECT_EQ(wav.left(4), "RIFF");
  EXPECT_EQ(wav.mid(36, 4), "data");
  EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(n));
  // The RIFF size leaves out its own first 8 bytes, so it is 48500 + 44 - 8 = 48536.
  EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(n + 36));
  EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 8000u);

  // Play counts up to the seconds recorded.
  recorder.playClicked();
  EXPECT_EQ(player->played.last(), path(QStringLiteral("Resources/recorder.wav")));
  EXPECT_EQ(recorder.statusText, "Playing... [ 0s / 6s ]");
  for (int second = 1; second <= 6; ++second) {
    recorder.Recorder_timer_Tick();
    EXPECT_EQ(recorder.statusText, QStringLiteral("Playing... [ %1s / 6s ]").arg(second));
  }
  // Playing ends as recording does, one tick after the last second has been shown.
  recorder.Recorder_timer_Tick();
  EXPECT_EQ(recorder.statusText, "Stopped playing...");
  EXPECT_EQ(recorder.Rec_Playing, 0);
  EXPECT_TRUE(prompts.texts.isEmpty());
}

TEST_F(VoiceRecorderTest, EachSlotKindHasItsLimit) {
  const struct {
    int deviceType;
    bool intro;
    const char* start;
  } cases[] = {{14, false, "Recording... [ 0s / 6s ]"}, {14, true, "Recording... [ 0s / 20s ]"},
               {9, false, "Recording... [ 0s / 15s ]"}};
  for (const auto& c : cases) {
    // Each case gets a window of its own, as the limit follows from the device type and from
    // whether the slot is the intro one: 6 and 20 seconds for type 14, 15 for type 9.
    AudioCenter window(host, c.deviceType, 0, 10, c.intro);
    SlotRecorder& recorder = c.intro ? window.introSlot().recorder : window.slot(0).recorder;
    recorder.startClicked();
    EXPECT_EQ(recorder.statusText, QLatin1String(c.start));
    // Ends the recording while its window still exists; the window goes at the end of this pass,
    // and the next case starts the same input again.
    recorder.stopClicked();
  }
}

TEST_F(VoiceRecorderTest, OneRecordingAtATimeAndNothingStartsWhilePlaying) {
  SlotRecorder& first = recorderOf(0);
  SlotRecorder& second = recorderOf(1);
  first.startClicked();
  second.startClicked();
  // The input was started once, so the second slot's click was dropped before it reached the
  // device.
  EXPECT_EQ(input->starts, 1);
  EXPECT_EQ(second.Rec_Recording, 0);
  record(first, 2);
  first.stopClicked();
  EXPECT_EQ(first.statusText, "Stopped... [ 2s / 6s ]");

  first.playClicked();
  ASSERT_EQ(first.Rec_Playing, 1);
  first.startClicked();
  EXPECT_EQ(input->starts, 1);
  // Saving is refused during play as well, and no file is left behind.
  first.saveAsClicked(path(QStringLiteral("while-playing.wav")));
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("while-playing.wav"))));
  first.stopClicked();
  EXPECT_EQ(first.statusText, "Stopped playing...");
  EXPECT_EQ(first.Rec_Playing, 0);
  EXPECT_GE(player->stops, 1);
}

TEST_F(VoiceRecorderTest, SaveAsWritesTheRecordingAndImportsIt) {
  SlotRecorder& recorder = recorderOf(4);
  recorder.startClicked();
  record(recorder, 3);
  recorder.stopClicked();
  const QString saved = path(QStringLiteral("door.wav"));
  recorder.saveAsClicked(saved);
  EXPECT_EQ(QFileInfo(saved).size(), 44 + 3 * 8000);
  AudioFileControl& slot = center->slot(4);
  EXPECT_EQ(slot.fileBox(), saved);
  EXPECT_EQ(slot.view(), SlotView::LoadedFromPc);
  // 24000 samples make 150 blocks of 160, and the slot counts one frame fewer, 149.
  EXPECT_EQ(slot.voice.frames(), 3 * 8000 / 160 - 1);
  EXPECT_EQ(slot.UploadedFromPC, 1);

  // A name that cannot be written is told, and nothing is imported.
  recorder.saveAsClicked(path(QStringLiteral("no/such/folder/x.wav")));
  EXPECT_EQ(prompts.texts.last(), "Failed to open file. Please check if it used by another program.");
  EXPECT_EQ(slot.fileBox(), saved);
}

TEST_F(VoiceRecorderTest, WithoutAnInputDeviceTheUserIsTold) {
  input->present = false;
  recorderOf(0).startClicked();
  EXPECT_EQ(prompts.texts, QStringList{"An audio recording device cannot be found"});
  EXPECT_EQ(prompts.captions, QStringList{"Error"});
  // A failed start leaves neither the recording flag nor the clock on, so the slot is not stuck in
  // a recording that never began.
  EXPECT_EQ(recorderOf(0).Rec_Recording, 0);
  EXPECT_FALSE(recorderOf(0).Recorder_timer.isActive());
}

TEST_F(VoiceRecorderTest, AWorkFileThatCannotBeWrittenOffersNoPlay) {
  // SetUp made this folder; without it the work file has nowhere to go, while the recording itself
  // still starts.
  QDir(path(QStringLiteral("Resources"))).removeRecursively();
  SlotRecorder& recorder = recorderOf(0);
  recorder.startClicked();
  record(recorder, 1);
  recorder.stopClicked();
  EXPECT_EQ(prompts.texts, QStringList{"Failed to open file. Please check if it used by another program."});
  EXPECT_FALSE(recorder.playAndSaveShown);
  // The click must not reach the player even though the button is hidden, as there is no work file
  // to play.
  recorder.playClicked();
  EXPECT_TRUE(player->played.isEmpty());
}

TEST_F(VoiceRecorderTest, ListenPlaysTheDecodedMessageOrTheFileAndSaysWhenItCannot) {
  AudioFileControl& slot = center->slot(0);
  // A message read from the device: decoded into the work file, the player let go of it first.
  VoiceImage voice;
  EncodeVoice(std::vector<uint8_t>(8000, 150), 100, VoiceSlotKind::NorvelRegular, voice);
  slot.voice = voice;
  slot.AudioExistsInDevice = 1;
  slot.ListenDeleteMIC(QStringLiteral("Audio_No1.wav"));
  // Counted after the slot is set up, so the difference of one below belongs to the Listen click
  // alone. The player has to release the work file before it is written again.
  const int stopsBefore = player->stops;
  slot.listenClicked();
  EXPECT_EQ(player->stops, stopsBefore + 1);
  EXPECT_EQ(player->played.last(), path(QStringLiteral("Resources/decoder.wav")));
  EXPECT_TRUE(QFileInfo::exists(player->played.last()));

  // A file of the user's that has gone.
  slot.AudioExistsInDevice = 0;
  // Nothing was ever written at this path, so the fake player returns false and the status falls
  // back to stopped.
  slot.loadMessage(voice, path(QStringLiteral("removed.wav")));
  slot.listenClicked();
  EXPECT_EQ(player->played.last(), path(QStringLiteral("removed.wav")));
  EXPECT_EQ(slot.recorder.statusText, "Stopped playing...");
}

}  // namespace
