#include "audio/wav_import.h"

#include <sndfile.h>

#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/prompts.h"
#include "texts/texts.h"

namespace {

constexpr int kContainerBytes = 12;

// libsndfile reads through the device, which bounds every read and seek to what the file holds.
sf_count_t deviceLength(void* device) { return static_cast<QIODevice*>(device)->size(); }
sf_count_t deviceSeek(sf_count_t offset, int whence, void* user) {
  auto* device = static_cast<QIODevice*>(user);
  const qint64 base = whence == SEEK_CUR ? device->pos() : whence == SEEK_END ? device->size() : 0;
  const qint64 target = std::clamp<qint64>(base + offset, 0, device->size());
  device->seek(target);
  return device->pos();
}
sf_count_t deviceRead(void* buffer, sf_count_t count, void* device) {
  const qint64 read = static_cast<QIODevice*>(device)->read(static_cast<char*>(buffer), count);
  return read < 0 ? 0 : read;
}
sf_count_t deviceWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t deviceTell(void* device) { return static_cast<QIODevice*>(device)->pos(); }

using SoundFile = std::unique_ptr<SNDFILE, decltype(&sf_close)>;

void refuseAsCorrupted() {
  prompts().showMessage(Texts::WrongCorruptedFile(), Texts::information_str(), Prompts::Icon::Information);
}
void refuseFormat() {
  prompts().showMessage(Texts::WrongAudioFormat(), Texts::translate(QStringLiteral("Info")),
                        Prompts::Icon::Information);
}

bool isRiffWave(QIODevice& file) {
  const QByteArray start = file.read(kContainerBytes);
  file.seek(0);
  return start.size() == kContainerBytes && start.startsWith("RIFF") && start.mid(8, 4) == "WAVE";
}

bool isVoiceFormat(const SF_INFO& info) {
  return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 && info.samplerate == kVoiceSampleRate &&
         info.channels == 1;
}

uint8_t largestByte(const std::vector<uint8_t>& samples) {
  return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

}  // namespace

int64_t storableSamples(VoiceSlotKind kind) {
  const VoiceSlotLimits limits = LimitsOf(kind);
  return int64_t(limits.headerFramesMax) * kSpeexFrameSamples;
}

int64_t secondsCutOff(int64_t samples, VoiceSlotKind kind) {
  const int64_t surplus = samples - storableSamples(kind);
  return surplus <= 0 ? 0 : (surplus + kVoiceSampleRate - 1) / kVoiceSampleRate;
}

std::optional<VoiceImage> ImportWav(QIODevice& file, VoiceSlotKind kind) {
  if (!isRiffWave(file)) {
    refuseAsCorrupted();
    return std::nullopt;
  }
  SF_VIRTUAL_IO io{deviceLength, deviceSeek, deviceRead, deviceWrite, deviceTell};
  SF_INFO info{};
  SoundFile sound(sf_open_virtual(&io, SFM_READ, &info, &file), &sf_close);
  if (!sound || (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV ||
      (info.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG) {
    refuseAsCorrupted();
    return std::nullopt;
  }
  if (!isVoiceFormat(info)) {
    refuseFormat();
    return std::nullopt;
  }
  if (info.frames <= 0) return std::nullopt;
  if (const int64_t cut = secondsCutOff(info.frames, kind); cut > 0) {
    QString question = Texts::errorWavFile_str();
    question.replace(QStringLiteral("XX"), QString::number(cut));
    if (!prompts().confirm(question, Texts::information_str())) return std::nullopt;
  }
  // The encoder stops at the slot's frames; one frame more is all it ever looks at.
  const int64_t wanted = std::min<int64_t>(info.frames, storableSamples(kind) + kSpeexFrameSamples);
  std::vector<uint8_t> samples(static_cast<std::size_t>(wanted));
  samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, sf_read_raw(sound.get(), samples.data(), wanted))));
  const uint8_t largest = largestByte(samples);
  const int gain = largest == 0 ? 1 : 32767 / largest;
  VoiceImage voice;
  if (!EncodeVoice(samples, gain, kind, voice) || voice.frames() == 0) return std::nullopt;
  return voice;
}

std::optional<VoiceImage> ImportWavFile(const QString& path, VoiceSlotKind kind) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ImportWav(file, kind);
}
