/*
 * Records a short voice message from the microphone, plays it back and hands it to a voice slot.
 * SystemSoundInput passes device audio through VoiceConverter, and SlotRecorder appends the
 * converted samples to the buffer in VoiceSound, which all slots given that object share. Stopping
 * writes the buffer to the recorder work file, which Play uses; Save As writes the same buffer to
 * the chosen path and uploads it to the slot. One timer per slot drives both clocks, and
 * Rec_Recording and Rec_Playing decide what a tick means.
 */
#include "audio/voice_recorder.h"

#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "audio/voice_slot.h"
#include "audio/voice_transfer.h"
#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/whole_file.h"
#include "core/prompts.h"
#include "texts/texts.h"

namespace {

constexpr int kTickMs = 1000;

// Turns what the input device gives into 8-bit unsigned mono at 8 kHz: the channels averaged,
// the rate brought down or up by taking the nearest sample.
class VoiceConverter {
 public:
  explicit VoiceConverter(const QAudioFormat& format) : format_(format) {}

  // Steps through the input frames by the ratio of the two rates and keeps the fractional position
  // between blocks, so block borders cause no drift. At 44,100 Hz the step is 5.5125: a block of
  // 10 frames gives frames 0 and 5, the position reaches 11.025, and the next block starts at
  // 1.025. Below 8 kHz the step is under 1 and frames repeat.
  QByteArray convert(const QByteArray& bytes) {
    const int frameBytes = format_.bytesPerFrame();
    QByteArray out;
    if (frameBytes <= 0 || format_.sampleRate() <= 0) return out;
    const double step = double(format_.sampleRate()) / kVoiceSampleRate;
    const int frames = int(bytes.size() / frameBytes);
    for (; position_ < frames; position_ += step) {
      const char* frame = bytes.constData() + qsizetype(position_) * frameBytes;
      float sum = 0;
      for (int channel = 0; channel < format_.channelCount(); ++channel)
        sum += format_.normalizedSampleValue(frame + channel * format_.bytesPerSample());
      const float value = std::clamp(sum / float(format_.channelCount()), -1.0f, 1.0f);
      // Silence becomes 128, and the limits -1 and 1 become 1 and 255, so the byte never wraps.
      out.append(char(uint8_t(std::lround(value * 127.0f) + 128)));
    }
    position_ -= frames;
    return out;
  }

 private:
  QAudioFormat format_;
  double position_ = 0;
};

class SystemSoundInput final : public SoundInput {
 public:
  bool start(Bytes onBytes) override {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(kVoiceSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    // The preferred format may have another rate, channel count or sample type; the converter is
    // built from whichever format was chosen.
    if (!device.isFormatSupported(format)) format = device.preferredFormat();
    source_ = std::make_unique<QAudioSource>(device, format);
    converter_ = std::make_unique<VoiceConverter>(format);
    QIODevice* stream = source_->start();
    if (!stream) return false;
    // source_ is the context object, so the connection ends when stop() or a new start destroys
    // the source.
    QObject::connect(stream, &QIODevice::readyRead, source_.get(), [this, stream, onBytes] {
      onBytes(converter_->convert(stream->readAll()));
    });
    return source_->error() == QAudio::NoError;
  }
  void stop() override {
    if (source_) source_->stop();
    source_.reset();
  }

 private:
  std::unique_ptr<QAudioSource> source_;
  std::unique_ptr<VoiceConverter> converter_;
};

// The media player is made on the first play, so a tool that never plays never starts one.
class SystemSoundPlayer final : public SoundPlayer {
 public:
  bool play(const QString& path) override {
    if (!QFileInfo(path).isFile()) return false;
    if (!player_) {
      player_ = std::make_unique<QMediaPlayer>();
      output_ = std::make_unique<QAudioOutput>();
      player_->setAudioOutput(output_.get());
    }
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
    return player_->error() == QMediaPlayer::NoError;
  }
  // Lets go of the file too, so that it can be written again.
  void stop() override {
    if (!player_) return;
    player_->stop();
    player_->setSource(QUrl());
  }

 private:
  std::unique_ptr<QMediaPlayer> player_;
  std::unique_ptr<QAudioOutput> output_;
};

}  // namespace

std::unique_ptr<SoundInput> makeSystemSoundInput() { return std::make_unique<SystemSoundInput>(); }
std::unique_ptr<SoundPlayer> makeSystemSoundPlayer() { return std::make_unique<SystemSoundPlayer>(); }

QString recorderWorkFile() { return ProgramFolder::file(QStringLiteral("Resources/recorder.wav")); }
QString decoderWorkFile() { return ProgramFolder::file(QStringLiteral("Resources/decoder.wav")); }

bool writeVoiceWav(const QString& path, const QByteArray& samples) {
  const QByteArray wav =
      DecodedWav(std::span(reinterpret_cast<const uint8_t*>(samples.constData()), std::size_t(samples.size())));
  return writeWholeFile(path, wav).isEmpty();
}

// ==== a slot's recorder

SlotRecorder::SlotRecorder(AudioFileControl& slot, VoiceSound& sound, int limitSeconds)
    : slot_(slot), sound_(sound), limit_(limitSeconds) {
  Recorder_timer.setInterval(kTickMs);
  Recorder_timer.callOnTimeout(this, &SlotRecorder::Recorder_timer_Tick);
}

QString SlotRecorder::clockText(const QString& word, int count, int of) const {
  return word + QStringLiteral(" [ %1s / %2s ]").arg(count).arg(of);
}

void SlotRecorder::show(const QString& text) {
  statusText = text;
  emit changed();
}

void SlotRecorder::openRecorder() {
  for (const auto& other : slot_.center().AudioFiles()) {
    if (other.get() == &slot_ || !other->recorder.panelVisible) continue;
    other->recorder.panelVisible = false;
    emit other->recorder.changed();
  }
  panelVisible = true;
  playAndSaveShown = false;
  show(Texts::Ready());
}

void SlotRecorder::startClicked() {
  if (Rec_Playing) return;
  StartRecording();
  // StartRecording empties the buffer before it tries the input, so Play and Save are withdrawn
  // even when the start fails.
  playAndSaveShown = false;
  emit changed();
}

int SlotRecorder::StartRecording() {
  // m_bRecording is shared by the slots, so a second slot cannot empty the buffer while another
  // one records.
  if (sound_.m_bRecording) return 0;
  sound_.Rec_WavBuffer.clear();
  const bool started = sound_.input && sound_.input->start([this](const QByteArray& samples) {
    if (!sound_.m_bRecording || !Rec_Recording) return;
    // Samples past the cap are dropped while the clock runs on: with 409,000 bytes held, an
    // 800-byte block adds only 600.
    const qsizetype room = VoiceSound::kMaxRecordedBytes - sound_.Rec_WavBuffer.size();
    sound_.Rec_WavBuffer.append(samples.left(std::max<qsizetype>(0, room)));
  });
  if (!started) {
    prompts().showMessage(QStringLiteral("An audio recording device cannot be found"),
                          Texts::translate(QStringLiteral("Error")), Prompts::Icon::Error);
    return 0;
  }
  sound_.m_bRecording = true;
  Rec_TimerClock = 0;
  Rec_Recording = 1;
  show(clockText(Texts::RecordingStr(), 0, limit_));
  Recorder_timer.start();
  return 0;
}

// The recording flag goes first, then the input stops: nothing is appended after that, and the
// work file is written from what was recorded.
int SlotRecorder::StopRecording() {
  // Both flags are needed: m_bRecording may belong to another slot, whose recording must not be
  // stopped from here.
  if (sound_.m_bRecording && Rec_Recording) {
    sound_.m_bRecording = false;
    if (sound_.input) sound_.input->stop();
    const bool saved = SaveRecordToMemory();
    if (!saved)
      prompts().showMessage(Texts::FailOpenFile(), Texts::translate(QStringLiteral("Error")), Prompts::Icon::Error);
    playAndSaveShown = saved;
    statusText = clockText(Texts::Stopped(), Rec_TimerClock, limit_);
  }
  Recorder_timer.stop();
  Rec_Recording = 0;
  emit changed();
  return 0;
}

bool SlotRecorder::SaveRecordToMemory() {
  // The player may still hold the work file that is about to be written.
  if (sound_.player) sound_.player->stop();
  return writeVoiceWav(recorderWorkFile(), sound_.Rec_WavBuffer);
}

// Rec_TimerClock counts the recording and then stays as the length for playback, whose end is told
// by this clock, not by the player. With a limit of 3, three ticks show 1 to 3 and the fourth
// stops the recording; playing it back likewise ends on the fourth tick.
void SlotRecorder::Recorder_timer_Tick() {
  if (Rec_Recording) {
    if (Rec_TimerClock < limit_) {
      ++Rec_TimerClock;
      show(clockText(Texts::RecordingStr(), Rec_TimerClock, limit_));
    } else {
      Recorder_timer.stop();
      StopRecording();
    }
    return;
  }
  if (!Rec_Playing) return;
  if (Rec_PlayTime < Rec_TimerClock) {
    ++Rec_PlayTime;
    show(clockText(Texts::PlayingStr(), Rec_PlayTime, Rec_TimerClock));
    return;
  }
  Rec_Playing = 0;
  Recorder_timer.stop();
  show(Texts::StopPlaying());
}

void SlotRecorder::stopClicked() {
  if (Rec_Recording) StopRecording();
  if (!Rec_Playing) return;
  Rec_Playing = 0;
  stopPlayer();
  Recorder_timer.stop();
  show(Texts::StopPlaying());
}

void SlotRecorder::playClicked() {
  if (Rec_Recording || !playAndSaveShown) return;
  Rec_Playing = 1;
  Rec_PlayTime = 0;
  show(clockText(Texts::PlayingStr(), 0, Rec_TimerClock));
  if (!sound_.player || !sound_.player->play(recorderWorkFile())) {
    Rec_Playing = 0;
    // Play may be clicked again while playing, so the timer can still be running from the earlier
    // play.
    Recorder_timer.stop();
    show(Texts::StopPlaying());
    return;
  }
  Recorder_timer.start();
}

void SlotRecorder::saveAsClicked(const QString& path) {
  if (Rec_Playing || Rec_Recording || path.isEmpty() || !slot_.takesNewMessage()) return;
  // The file must be complete before the upload, which is given its path alone; a failed write
  // leaves the slot untouched.
  if (!writeVoiceWav(path, sound_.Rec_WavBuffer)) {
    prompts().showMessage(Texts::FailOpenFile(), Texts::translate(QStringLiteral("Error")), Prompts::Icon::Error);
    return;
  }
  slot_.UploadAudioToMemory(path);
}

// Sets neither Rec_Playing nor the clock, so stopClicked does not end this sound; stopPlayer does.
void SlotRecorder::playFile(const QString& path) {
  if (!sound_.player || !sound_.player->play(path)) show(Texts::StopPlaying());
}

void SlotRecorder::stopPlayer() {
  if (sound_.player) sound_.player->stop();
}
