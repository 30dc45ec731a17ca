// WAV files imported into a voice slot: the files are built here byte by byte, each with the one
// thing that makes it what the case is about.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

#include "audio/voice_transfer.h"
#include "audio/wav_import.h"
#include "audio/fake_voice_host.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

void put16(QByteArray& out, uint16_t value, bool big = false) {
  const char bytes[2] = {char(big ? value >> 8 : value & 0xFF), char(big ? value & 0xFF : value >> 8)};
  out.append(bytes, 2);
}
void put32(QByteArray& out, uint32_t value, bool big = false) {
  put16(out, uint16_t(big ? value >> 16 : value), big);
  put16(out, uint16_t(big ? value : value >> 16), big);
}

// What a WAV file is made of; every default gives the file the slots take.
struct WavSpec {
  QByteArray riff = "RIFF";
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 8;
  bool extraSizeField = false;  // an 18-byte format chunk
  bool listChunk = false;    // a "LIST" chunk (3 bytes and a pad byte) before "data"
  QByteArray listBody = QByteArray("abc", 3);
  qint64 listSizeField = -1;    // -1: the true size
  bool hasData = true;
  int samples = 8000;
  int secondDataSamples = 0;  // a second "data" chunk after the first
  bool silent = false;
  qint64 dataSizeField = -1;  // -1: the true size
};

QByteArray tone(int samples, bool silent) {
  QByteArray out;
  for (int i = 0; i < samples; ++i)
    out.append(silent ? char(0) : char(128 + int(100 * std::sin(i * 2 * M_PI * 440 / 8000))));
  return out;
}

QByteArray wavBytes(const WavSpec& spec) {
  const bool big = spec.riff == "RIFX";
  QByteArray body = "WAVE";
  body += "fmt ";
  put32(body, spec.extraSizeField ? 18 : 16, big);
  put16(body, spec.formatTag, big);
  put16(body, spec.channels, big);
  put32(body, spec.rate, big);
  const uint16_t align = uint16_t(spec.channels * spec.bits / 8);
  put32(body, spec.rate * align, big);
  put16(body, align, big);
  put16(body, spec.bits, big);
  if (spec.extraSizeField) put16(body, 0, big);
  if (spec.listChunk) {
    body += "LIST";
    put32(body, spec.listSizeField >= 0 ? uint32_t(spec.listSizeField) : uint32_t(spec.listBody.size()), big);
    body += spec.listBody;
    if (spec.listBody.size() % 2) body += '\0';
  }
  if (spec.hasData) {
    const QByteArray data = tone(spec.samples * spec.channels * (spec.bits / 8), spec.silent);
    body += "data";
    put32(body, spec.dataSizeField >= 0 ? uint32_t(spec.dataSizeField) : uint32_t(data.size()), big);
    body += data;
  }
  if (spec.secondDataSamples > 0) {
    body += "data";
    put32(body, uint32_t(spec.secondDataSamples), big);
    body += tone(spec.secondDataSamples, spec.silent);
  }
  QByteArray file = spec.riff;
  put32(file, uint32_t(body.size()), big);
  return file + body;
}

constexpr char kWrongFormat[] = "Wrong format - unable to upload .wav file to device.";
constexpr char kCorrupted[] = "Wrong or corrupted file. You can upload only .wav files.";

struct ImportCase {
  const char* name;
  WavSpec spec;
  int frames;           // 0: refused
  const char* message;  // what the user is told, or nullptr
};

WavSpec with(void (*change)(WavSpec&)) {
  WavSpec spec;
  change(spec);
  return spec;
}

const ImportCase kCases[] = {
    {"Good", {}, 49, nullptr},
    {"SixteenBit", with([](WavSpec& s) { s.bits = 16; }), 0, kWrongFormat},
    {"CdRate", with([](WavSpec& s) { s.rate = 44100; }), 0, kWrongFormat},
    {"Stereo", with([](WavSpec& s) { s.channels = 2; }), 0, kWrongFormat},
    {"ALaw", with([](WavSpec& s) { s.formatTag = 6; }), 0, kWrongFormat},
    {"BigEndianRifx", with([](WavSpec& s) { s.riff = "RIFX"; }), 0, kCorrupted},
    {"NoDataChunk", with([](WavSpec& s) { s.hasData = false; }), 0, kCorrupted},
    {"OddListBeforeData", with([](WavSpec& s) { s.listChunk = true; }), 49, nullptr},
    {"EighteenByteFormat", with([](WavSpec& s) { s.extraSizeField = true; }), 49, nullptr},
    // The size field claims 4 GiB; the file holds one second, and that one second is taken.
    {"HugeDataSizeInAShortFile", with([](WavSpec& s) { s.dataSizeField = 0xFFFFFFFF; }), 49, nullptr},
    // A "LIST" that claims 4 GiB swallows the rest of the file: no data chunk is left, and the
    // file is refused at once rather than walked to its claimed end.
    {"HugeListSizeInAShortFile", with([](WavSpec& s) {
       s.listChunk = true;
       s.listSizeField = 0xFFFFFF03;
     }), 0, kCorrupted},
    // A "LIST" of a true size whose inside makes no sense is skipped like any chunk the import
    // has no use for, and at once.
    {"ListWithNonsenseInside", with([](WavSpec& s) {
       s.listChunk = true;
       s.listBody = QByteArray::fromHex("FFFAFF27F7FFFFFF0000");
     }), 49, nullptr},
    // Two "data" chunks of half a second each are one second of sound.
    {"TwoDataChunks", with([](WavSpec& s) {
       s.samples = 4000;
       s.secondDataSamples = 4000;
     }), 49, nullptr},
    {"AllZeroData", with([](WavSpec& s) { s.silent = true; }), 49, nullptr},
    {"EmptyDataChunk", with([](WavSpec& s) { s.samples = 0; }), 0, nullptr},
    {"TooShortForOneFrame", with([](WavSpec& s) { s.samples = 160; }), 0, nullptr},
};

class WavImportTest : public ProgramFolderTest, public ::testing::WithParamInterface<ImportCase> {
 protected:
  AudioFileControl& slot(int index) { return center.slot(index); }
  QString fileOf(const QByteArray& bytes, const QString& name = QStringLiteral("in.wav")) {
    writeFile(name, bytes);
    return path(name);
  }
  FakeVoiceHost host;
  AudioCenter center{host, 14, 0, AudioCenter::kNorvelSlots, false};
  RecordingPrompts prompts;
};

TEST_P(WavImportTest, TakesTheFileOrRefusesItAndKeepsTheSlotsMessage) {
  const ImportCase& c = GetParam();
  AudioFileControl& file = slot(0);
  VoiceImage before;
  before.image[0] = 0x2C;
  before.fileSize = 6004;
  file.loadMessage(before, QStringLiteral("/earlier.wav"));
  const QString path = fileOf(wavBytes(c.spec));
  file.UploadAudioToMemory(path);
  EXPECT_EQ(file.fileBox(), path);
  if (c.frames > 0) {
    EXPECT_EQ(file.view(), SlotView::LoadedFromPc);
    EXPECT_EQ(file.UploadedFromPC, 1);
    EXPECT_EQ(file.voice.frames(), c.frames);
    EXPECT_EQ(file.voice.fileSize, uint32_t(4 + 20 * c.frames));
    EXPECT_TRUE(file.NeedForSaveAll());
  } else {
    EXPECT_EQ(file.view(), SlotView::WrongFile);
    EXPECT_EQ(file.UploadedFromPC, 0);
    EXPECT_EQ(file.voice.fileSize, 6004u);
    EXPECT_EQ(file.voice.image[0], 0x2C);
  }
  if (c.message) {
    EXPECT_EQ(prompts.texts, QStringList{QLatin1String(c.message)});
  } else {
    EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('|').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, WavImportTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class WavImportSlotTest : public WavImportTest {};

TEST_F(WavImportSlotTest, AReadOnlyFileImports) {
  const QString path = fileOf(wavBytes({}));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
  slot(1).UploadAudioToMemory(path);
  EXPECT_EQ(slot(1).view(), SlotView::LoadedFromPc);
  EXPECT_EQ(slot(1).voice.frames(), 49);
}

TEST_F(WavImportSlotTest, AFileThatIsNotThereIsRefusedWithoutAMessage) {
  slot(1).UploadAudioToMemory(path(QStringLiteral("gone.wav")));
  EXPECT_EQ(slot(1).view(), SlotView::WrongFile);
  EXPECT_TRUE(prompts.texts.isEmpty());
}

// Six seconds and 8,001 samples on a regular slot: the question names the two seconds cut.
TEST_F(WavImportSlotTest, ATooLongFileAsksAboutTheCutAndTakesEitherAnswer) {
  WavSpec spec;
  spec.samples = 48000 + 8001;
  const QString path = fileOf(wavBytes(spec));
  const QString question = "Error: Cannot upload full .wav file. System will cut off the last 2 seconds. Proceed?";
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    prompts.texts.clear();
    prompts.confirmAnswer = yes;
    AudioFileControl& file = slot(yes ? 2 : 3);
    file.UploadAudioToMemory(path);
    EXPECT_EQ(prompts.texts, QStringList{question});
    EXPECT_EQ(prompts.captions, QStringList{"Information"});
    prompts.captions.clear();
    EXPECT_EQ(file.view(), yes ? SlotView::LoadedFromPc : SlotView::WrongFile);
    EXPECT_EQ(file.voice.frames(), yes ? 300 : 0);
  }
  // The intro slot holds twenty seconds: the same file fits it whole.
  center.set_IntroAudioVisible(true);
  prompts.texts.clear();
  center.introSlot().UploadAudioToMemory(path);
  EXPECT_TRUE(prompts.texts.isEmpty());
  EXPECT_EQ(center.introSlot().voice.frames(), (48000 + 8001 + 159) / 160 - 1);
}

TEST(WavCutOff, CountsTheSecondsBeyondWhatTheSlotStoresRoundedUp) {
  EXPECT_EQ(secondsCutOff(48000, VoiceSlotKind::NorvelRegular), 0);
  EXPECT_EQ(secondsCutOff(48001, VoiceSlotKind::NorvelRegular), 1);
  EXPECT_EQ(secondsCutOff(48000 + 16000, VoiceSlotKind::NorvelRegular), 2);
  EXPECT_EQ(secondsCutOff(1928000, VoiceSlotKind::NorvelIntro), (1928000 - 160000 + 7999) / 8000);
  EXPECT_EQ(secondsCutOff(119841, VoiceSlotKind::Controller), 1);
}

}  // namespace
