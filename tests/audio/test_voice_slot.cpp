/*
 * Packs 8-bit, 8 kHz samples into a slot image, unpacks them again, and tells from a slot's header
 * alone what the slot holds. Images from EncodeVoice go on to DecodeVoice, DecodeVoiceToWorkFile
 * and the header probe, and header bytes are also compared with the simulator's. One arithmetic
 * runs through the expected values: a frame is 160 samples and takes 20 stored bytes, behind a
 * header of four bytes, or two for the controller kind. The codec and probe tests run on the
 * ProgramFolderTest fixture; the header, WAV and playback tests use plain TEST.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/voice_slot.h"
#include "core/program_folder.h"
#include "sim/sim_formats_records.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A tone in unsigned 8-bit PCM at 8 kHz, centred on 128 as the recorder delivers it.
Bytes tone(int samples, double hertz = 440.0, double amplitude = 90.0) {
  // The default amplitude keeps samples within 38 to 218. An amplitude above 127 would leave the
  // 8-bit range, and the cast would wrap instead of clipping.
  Bytes pcm(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i)
    pcm[std::size_t(i)] = uint8_t(
        std::lround(128.0 + amplitude * std::sin(2 * std::numbers::pi * hertz * i / 8000.0)));
  return pcm;
}

// Level around the midpoint 128, so silence gives 0. The caller keeps from + count within the
// buffer and count above zero.
double rms(const Bytes& pcm, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += (pcm[i] - 128.0) * (pcm[i] - 128.0);
  return std::sqrt(sum / double(count));
}

// Correlation of the decoded signal with the original at the best delay of the codec.
double bestCorrelation(const Bytes& original, const Bytes& decoded, std::size_t from,
                       std::size_t count) {
  // The result is normalised by both energies, so a wrong volume does not show here; the caller
  // compares levels separately. A silent decode makes the quotient NaN, which std::max drops, and
  // the result stays -1.
  double best = -1;
  // Reads decoded up to from + count + 398, so the caller must leave that many samples behind its
  // window.
  for (std::size_t lag = 0; lag < 400; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      const double x = original[i] - 128.0;
      const double y = decoded[i + lag] - 128.0;
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    best = std::max(best, xy / std::sqrt(xx * yy));
  }
  return best;
}

constexpr int kGain = 128;  // 8-bit samples to the 16-bit range the codec expects

}  // namespace

TEST(AudioSlotHeader, IsTheDocumentedBytesAndTheDevicesOwn) {
  struct Case {
    uint16_t frames;
    std::array<uint8_t, 4> bytes;
  };
  // The count is stored low byte first: 300 is 0x012C, hence 2C 01.
  const std::vector<Case> cases = {{300, {0x2C, 0x01, 0x01, 0xB5}},
                                   {1000, {0xE8, 0x03, 0x01, 0xE9}}};
  for (const Case& c : cases)
    EXPECT_EQ(AudioSlotHeaderBytes(MakeAudioSlotHeader(c.frames)), c.bytes) << c.frames;
  // The counts lie on both sides of the byte boundary (255, 256) and at the ends of the 16-bit
  // range, where a swapped or cut byte would show.
  for (uint16_t frames : {0, 1, 49, 255, 256, 749, 750, 0xFFFF}) {
    const std::array<uint8_t, 4> tool = AudioSlotHeaderBytes(MakeAudioSlotHeader(frames));
    EXPECT_EQ(Bytes(tool.begin(), tool.end()), sim::records::voiceHeader(frames, 4)) << frames;
  }
}

using VoiceCodecTest = ProgramFolderTest;

TEST_F(VoiceCodecTest, OneSecondOfToneEncodesToFortyNineFramesAndDecodesCloseToTheOriginal) {
  const Bytes original = tone(8000);
  VoiceImage voice;
  ASSERT_TRUE(EncodeVoice(original, kGain, VoiceSlotKind::NorvelRegular, voice));
  // 50 frames of input; the one the input ends in is not stored.
  EXPECT_EQ(voice.frames(), 49);
  // 4 header bytes and 49 frames of 20 bytes make 984.
  EXPECT_EQ(voice.fileSize, 4u + 49 * 20);
  EXPECT_EQ(Bytes(voice.image.begin(), voice.image.begin() + 4), sim::records::voiceHeader(49, 4));
  EXPECT_EQ(ProbeSlotHeaderRaw(voice.image, VoiceSlotKind::NorvelRegular).state, SlotProbe::Valid);

  const Bytes decoded = DecodeVoice(voice, VoiceSlotKind::NorvelRegular);
  ASSERT_EQ(decoded.size(), 49u * 160);
  // Past the codec's start-up, over 0.75 s: the decoded tone follows the original with a
  // correlation of at least 0.98 at the codec's delay (0.997 measured), and its level is within
  // 15 % of the original's (4 % measured).
  const std::size_t from = 800, count = 6000;
  EXPECT_GE(bestCorrelation(original, decoded, from, count), 0.98);
  const double level = rms(decoded, from, count) / rms(original, from, count);
  EXPECT_GT(level, 0.85);
  EXPECT_LT(level, 1.15);
}

// The stored count is (samples - 1) / 160 rounded down, then capped by the slot kind: 160 samples
// give 0 frames, 161 give 1, and 80000 would give 499 but a regular slot ends at 300. Empty input
// is no failure; it yields an image of the header alone.
TEST_F(VoiceCodecTest, StoresWholeFramesOnlyAndStopsAtTheSlotsRoom) {
  struct Case {
    const char* what;
    int samples;
    VoiceSlotKind kind;
    int frames;
    uint32_t fileSize;
  };
  const std::vector<Case> cases = {
      {"empty input", 0, VoiceSlotKind::NorvelRegular, 0, 4},
      {"160 samples", 160, VoiceSlotKind::NorvelRegular, 0, 4},
      {"161 samples", 161, VoiceSlotKind::NorvelRegular, 1, 24},
      {"3 x 160 samples", 480, VoiceSlotKind::Controller, 2, 42},
      {"long, regular slot", 80000, VoiceSlotKind::NorvelRegular, 300, 6004},
      {"long, intro slot", 200000, VoiceSlotKind::NorvelIntro, 1000, 20004},
      {"long, controller", 200000, VoiceSlotKind::Controller, 749, 14982},
  };
  for (const Case& c : cases) {
    VoiceImage voice;
    ASSERT_TRUE(EncodeVoice(tone(c.samples), kGain, c.kind, voice)) << c.what;
    EXPECT_EQ(voice.frames(), c.frames) << c.what;
    EXPECT_EQ(voice.fileSize, c.fileSize) << c.what;
  }
  // The controller's header is two bytes, so its frames begin at offset 2: 2 + 2 * 20 = 42 bytes
  // in all, decoding to 2 * 160 samples.
  VoiceImage controller;
  ASSERT_TRUE(EncodeVoice(tone(480), kGain, VoiceSlotKind::Controller, controller));
  EXPECT_EQ(Bytes(controller.image.begin(), controller.image.begin() + 2),
            sim::records::voiceHeader(2, 2));
  EXPECT_EQ(DecodeVoice(controller, VoiceSlotKind::Controller).size(), 320u);
}

TEST_F(VoiceCodecTest, AStoredLengthPastTheSlotDecodesToNothing) {
  VoiceImage voice;
  // One byte more than the image array holds; decoding has to refuse it before reading past the
  // end.
  voice.fileSize = uint32_t(kVoiceImageSize) + 1;
  EXPECT_TRUE(DecodeVoice(voice, VoiceSlotKind::NorvelIntro).empty());
  // Shorter than the four-byte header itself, so subtracting the header from it would go below
  // zero.
  voice.fileSize = 1;
  EXPECT_TRUE(DecodeVoice(voice, VoiceSlotKind::NorvelRegular).empty());
  voice.fileSize = 4;
  EXPECT_TRUE(DecodeVoice(voice, VoiceSlotKind::NorvelRegular).empty()) << "no frames, no samples";
}

TEST_F(VoiceCodecTest, DecodesIntoThePlaybackWorkFileWholeOrNotAtAll) {
  RecordingPrompts prompts;
  VoiceImage voice;
  ASSERT_TRUE(EncodeVoice(tone(8000), kGain, VoiceSlotKind::NorvelRegular, voice));
  // The older content must be replaced as a whole: the size check below counts just the 44 header
  // bytes and 7840 samples.
  writeFile(QStringLiteral("Resources/decoder.wav"), "an older message");
  ASSERT_TRUE(DecodeVoiceToWorkFile(voice, VoiceSlotKind::NorvelRegular));
  const QByteArray wav = readFile(QStringLiteral("Resources/decoder.wav"));
  EXPECT_EQ(wav.size(), 44 + 49 * 160);
  EXPECT_TRUE(wav.startsWith("RIFF"));
  EXPECT_TRUE(prompts.texts.isEmpty());

  // A folder that cannot hold the file: the message is shown and nothing is written.
  ProgramFolder::setUserData(QStringLiteral("/dev/null/no-folder"));
  EXPECT_FALSE(DecodeVoiceToWorkFile(voice, VoiceSlotKind::NorvelRegular));
  ASSERT_EQ(prompts.texts.size(), 1);
  EXPECT_EQ(prompts.texts[0], QStringLiteral("Error when trying to open file for decoding."));
  EXPECT_EQ(prompts.captions[0], QStringLiteral("Error"));
  EXPECT_EQ(prompts.lastIcon, Prompts::Icon::Error);
}

// Three samples make the data length odd. The outer size is 0x27 = 36 + 3, so no padding byte is
// added or counted. Sample rate and byte rate are both 0x1F40 = 8000, since a sample is one byte.
TEST(VoiceWav, HasTheHeaderOfEightBitMonoAtEightKilohertz) {
  const QByteArray wav = DecodedWav(Bytes{0x80, 0x81, 0x7F});
  const QByteArray expected = QByteArray::fromHex(
      "52494646"
      "27000000"
      "57415645"
      "666d7420"
      "10000000"
      "0100"
      "0100"
      "401f0000"
      "401f0000"
      "0100"
      "0800"
      "64617461"
      "03000000"
      "80817f");
  EXPECT_EQ(wav, expected);
}

using VoiceSlotProbe = ProgramFolderTest;

// The limit on the count depends on the kind: 300, 1000 for the intro and 749 for the controller,
// so the same E80301E9 is valid in one slot and no message in another. The size is reported for
// valid headers and is 0 in the other cases, for example 2 + 749 * 20 = 14982 for ED02.
TEST_F(VoiceSlotProbe, TellsEmptyCorruptedAbsentAndValidSlotsApart) {
  struct Case {
    const char* what;
    QByteArray hex;
    VoiceSlotKind kind;
    SlotProbe state;
    uint32_t fileSize;
  };
  const std::vector<Case> cases = {
      {"erased", "FFFF0000", VoiceSlotKind::NorvelRegular, SlotProbe::Empty, 0},
      {"erased, 2-byte form", "FFFF", VoiceSlotKind::Controller, SlotProbe::Empty, 0},
      {"300 frames", "2C0101B5", VoiceSlotKind::NorvelRegular, SlotProbe::Valid, 6004},
      {"lower-case hex", "2c0101b5", VoiceSlotKind::NorvelRegular, SlotProbe::Valid, 6004},
      {"bad CRC", "2C0101B6", VoiceSlotKind::NorvelRegular, SlotProbe::Corrupted, 0},
      {"1000 frames in a regular slot", "E80301E9", VoiceSlotKind::NorvelRegular,
       SlotProbe::NoMessage, 0},
      {"1000 frames in the intro slot", "E80301E9", VoiceSlotKind::NorvelIntro, SlotProbe::Valid,
       20004},
      {"no frames", "0000015E", VoiceSlotKind::NorvelRegular, SlotProbe::NoMessage, 0},
      {"749 frames, 2-byte form", "ED02", VoiceSlotKind::Controller, SlotProbe::Valid, 14982},
      {"750 frames, 2-byte form", "EE02", VoiceSlotKind::Controller, SlotProbe::NoMessage, 0},
      {"301 frames in a regular slot", "2D01011E", VoiceSlotKind::NorvelRegular, SlotProbe::NoMessage, 0},
      {"negative count", "0080", VoiceSlotKind::Controller, SlotProbe::NoMessage, 0},
      {"short text", "2C01", VoiceSlotKind::NorvelRegular, SlotProbe::Corrupted, 0},
      {"not hex", "2C0101ZZ", VoiceSlotKind::NorvelRegular, SlotProbe::Corrupted, 0},
  };
  for (const Case& c : cases) {
    const SlotProbeResult result = ProbeSlotHeaderHex(c.hex, c.kind);
    EXPECT_EQ(result.state, c.state) << c.what;
    EXPECT_EQ(result.fileSize, c.fileSize) << c.what;
  }
  // Raw bytes over the remote link: the count decides after a CRC failure too.
  const Bytes farCount = {0xE8, 0x03, 0x01, 0x00};
  EXPECT_EQ(ProbeSlotHeaderRaw(farCount, VoiceSlotKind::NorvelRegular).state, SlotProbe::NoMessage);
  const Bytes badCrc = {0x2C, 0x01, 0x01, 0x00};
  EXPECT_EQ(ProbeSlotHeaderRaw(badCrc, VoiceSlotKind::NorvelRegular).state, SlotProbe::Corrupted);
  // Two leading FF bytes are enough for Empty, whatever follows them.
  EXPECT_EQ(ProbeSlotHeaderRaw(Bytes{0xFF, 0xFF, 0x12, 0x34}, VoiceSlotKind::NorvelRegular).state,
            SlotProbe::Empty);
  EXPECT_EQ(ProbeSlotHeaderRaw(Bytes{0x2C}, VoiceSlotKind::NorvelRegular).state,
            SlotProbe::Corrupted);
}

// The expected value is sample / 128 + 128, held within 0 to 255. The division rounds towards
// zero: -127 gives 128, where an arithmetic shift would give 127. 16384 would reach 256 and -16512
// would reach -1 without the limits.
TEST(VoicePlayback, LoudSamplesAreHeldAtTheEndsOfTheRange) {
  const std::pair<int16_t, int> cases[] = {{0, 128},      {-127, 128},   {127, 128},   {16383, 255},
                                           {16384, 255},  {32767, 255},  {-16384, 0},  {-16512, 0},
                                           {-32768, 0},   {1280, 138},   {-1280, 118}};
  for (const auto& [sample, expected] : cases) EXPECT_EQ(PlaybackSample(sample), expected) << sample;
}
