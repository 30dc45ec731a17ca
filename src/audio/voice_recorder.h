#pragma once

// The small sound recorder each voice slot can show, and playback. The microphone and the player
// sit behind two seams, so that the recorder's logic runs with no sound card: the tool's own
// implementations use Qt Multimedia, tests put their own in.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// Where recorded sound comes from: 8-bit unsigned mono samples at 8 kHz, handed over on the
// window thread as they arrive.
class SoundInput {
 public:
  using Bytes = std::function<void(const QByteArray& samples)>;
  virtual ~SoundInput() = default;
  // False when there is no input device to record from.
  virtual bool start(Bytes onBytes) = 0;
  virtual void stop() = 0;
};

// Plays a WAV file without waiting for it to end.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // False when the file is missing or cannot be played.
  virtual bool play(const QString& path) = 0;
  virtual void stop() = 0;
};

// The one recorder of the program: one slot records at a time.
struct VoiceSound {
  static constexpr int kMaxRecordedBytes = 409600;  // 51.2 s
  std::unique_ptr<SoundInput> input;
  std::unique_ptr<SoundPlayer> player;
  bool m_bRecording = false;
  QByteArray Rec_WavBuffer{};  // the recording as it is written to WAV files
};

// The system's microphone and speaker through Qt Multimedia.
std::unique_ptr<SoundInput> makeSystemSoundInput();
std::unique_ptr<SoundPlayer> makeSystemSoundPlayer();

// Writes the samples as a WAV file of 8-bit mono at 8 kHz, whole or not at all.
bool writeVoiceWav(const QString& path, const QByteArray& samples);

class AudioFileControl;

// A slot's recorder panel: its state, its texts and its one-second clock.
class SlotRecorder : public QObject {
  Q_OBJECT

 public:
  SlotRecorder(AudioFileControl& slot, VoiceSound& sound, int limitSeconds);

  void openRecorder();  // hides every other recorder panel of the window
  void startClicked();
  void stopClicked();
  void playClicked();
  // Save As with the name the user chose (an empty name: the dialog was cancelled).
  void saveAsClicked(const QString& path);
  int StartRecording();
  int StopRecording();
  void Recorder_timer_Tick();
  // The listen icon's sound: played without waiting, "Stopped playing..." when it cannot be.
  void playFile(const QString& path);
  void stopPlayer();

  bool panelVisible = false;
  bool playAndSaveShown = false;
  QString statusText;
  int Rec_Recording = 0;
  int Rec_Playing = 0;
  int Rec_TimerClock = 0;
  int Rec_PlayTime = 0;
  QTimer Recorder_timer;

 signals:
  void changed();

 private:
  QString clockText(const QString& word, int count, int of) const;
  void show(const QString& text);
  bool SaveRecordToMemory();

  AudioFileControl& slot_;
  VoiceSound& sound_;
  int limit_;
};

// The playback work files below the program folder.
QString recorderWorkFile();
QString decoderWorkFile();
