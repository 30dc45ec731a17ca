#pragma once

// The voice slots of one device type on one connection and their transfers: header probes that
// learn which slots hold a message, reading a whole message, writing one and checking it by its
// header read back, deleting, and the save-all of every slot loaded from the PC. Over USB the
// slots speak the device's text commands and pace and time them themselves; over the network
// they hand the jobs to the remote link and take its results back. Every step reports through the
// connection record's status code. No widget here: the window draws what the slots say.

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/voice_recorder.h"
#include "audio/voice_slot.h"

struct ConnectionRecord;

// What the voice slots ask of the main window.
class VoiceHost {
 public:
  virtual ~VoiceHost() = default;
  virtual ConnectionRecord& record(int connection) = 0;
  // Queues one USB command line; false when it could not be queued.
  virtual bool WriteToHid(const QByteArray& line) = 0;
  // false locks the shown model page for a transfer, true releases it.
  virtual void DevicePageStatus(bool enabled) = 0;
  // 1 adds message audioId + 1 to the connection's voice choices, 0 removes it.
  virtual void RenewAudioList(int action, int audioId, int connection) = 0;
  // Whether message audioId + 1 may be deleted (the zones that use it are asked about).
  virtual bool LetAudioToDelete(int audioId) = 0;
  // The remote starters; each refuses, with its own message, when it cannot start.
  virtual bool RemoteGetAudio(int address, int size) = 0;
  virtual bool RemoteWriteAudio(const QByteArray& data, int address) = 0;
  virtual bool RemoteDeleteAudio(int address) = 0;
  virtual bool RemoteCheckAudio() = 0;
  // The program's one recorder and player.
  virtual VoiceSound& sound() = 0;
};

inline constexpr int kVoiceUsbConnection = 0;
inline constexpr int kVoiceRemoteConnection = 1;

// What a slot row shows (its icons follow from it, and from whether the device holds a message).
enum class SlotView { ObtainingInfo, Error, Empty, Stored, Listen, LoadedFromPc, WrongFile };

class AudioCenter;

class AudioFileControl : public QObject {
  Q_OBJECT

 public:
  // AudioIsActive: what the slot is doing with the device.
  enum State { Idle = 0, Probing = 1, Reading = 2, Deleting = 3, Writing = 4 };
  static constexpr int kReplyWatchdogMs = 2000;
  static constexpr int kWriteSettleMs = 30000;  // the device finishes writing its flash
  static constexpr int kLineIntervalMs = 23;
  static constexpr int kLineBytes = 16;

  AudioFileControl(AudioCenter& center, int index, uint32_t address, QString audioName,
                   bool isIntroAudio);

  // ---- probes and their outcome
  // Sends a header probe: state 0 for a scan, 4 for the check after a write. Empty when it went
  // out, otherwise why not.
  QString RequestIfFileExists(int state);
  void RenewAudioExistance(const SlotProbeResult& probe);

  // ---- reading, writing, deleting
  void DownloadFromDevice();  // the download icon
  void AudioDataParser(bool lastPart, int offset, const QByteArray& dataField);
  void WriteAudioToDevice();
  // The delete icon: a regular slot asks about the zones that use its message first.
  void deleteClicked();
  void DeleteAudioFile();
  void FileDeleteOK();
  void FileWriteOK();
  // A "datawr:" acknowledgement for this slot; ok when the device reported it done.
  void acknowledged(bool ok);
  void TCPdeleteAudio();
  void TCPwriteAudio();
  void TCPAudioDataParser(bool isComplete, int offset, const QByteArray& data);
  void remoteWriteState(bool done);
  void Request_timer_Tick();
  void Write_timer_Tick();

  // ---- what the slot shows (from any thread: the views run on the window's)
  void HideAudioControls(const QString& text);
  void NofileMIC();
  void UploadDeleteMIC();
  void ListenDeleteMIC(const QString& fileName);
  void UploadedWAVfromFile(bool loaded);
  // A message loaded from the PC: kept in the image, shown, and waiting to be saved.
  void loadMessage(const VoiceImage& message, const QString& path);
  // Imports the WAV file at a path; a refusal leaves the slot's message as it was.
  void UploadAudioToMemory(const QString& path);
  // False while the slot talks to the device: its message is not replaced then.
  bool takesNewMessage() const;
  // The listen icon: the message from the device decoded and played, or the file in the box.
  void listenClicked();
  SlotView view() const { return view_; }
  QString fileBox() const { return fileBox_; }
  QString errorText() const { return errorText_; }
  bool NeedForSaveAll() const;
  // The name a message read from the device is shown under.
  QString deviceFileName() const;

  VoiceSlotKind kind() const;
  int headerLength() const;
  bool onUsb() const;
  // The controllers' intro slot lies outside their voice area: it never talks to the device.
  bool takesTransfers() const;

  int AudioIndex;
  uint32_t fileAddress;
  QString AudioName;
  bool isIntroAudio;
  int AudioIsActive = Idle;
  int AudioExistsInDevice = 0;
  int UploadedFromPC = 0;
  int HIDcfAudio = 0;
  VoiceImage voice;  // image and fileSize
  QStringList writeBuffer;
  QTimer Request_timer, Write_timer;
  SlotRecorder recorder;
  AudioCenter& center() const { return center_; }

 signals:
  void viewChanged();

 private:
  void setState(int state);
  void setStatus(int code);
  void showView(SlotView view, const QString& fileBox, const QString& errorText);
  void onWindowThread(const std::function<void()>& view);
  // The ends of a transfer: the status (0 none), the state back to idle.
  void endWrite(int status);
  void failRead(int status);
  void writeOutcome(const SlotProbeResult& probe);
  void renewChoices(int action, bool usbOnly);

  AudioCenter& center_;
  SlotView view_ = SlotView::ObtainingInfo;
  QString fileBox_;
  QString errorText_;
  int writeLines_ = 0;
  bool checkProbeSent_ = false;
};

// The voice window of one (connection, device type): its slots, the intro slot first.
class AudioCenter : public QObject {
  Q_OBJECT

 public:
  static constexpr int kNorvelSlots = 16;
  static constexpr int kControllerSlots = 10;
  static constexpr int kRemoteListLimit = 256;

  AudioCenter(VoiceHost& host, int deviceType, int connectionId, int filesCount, bool introAudioVisible);

  int get_DeviceTipas() const { return deviceType_; }
  int get_ConnectionId() const { return connectionId_; }
  int wavInfoLength() const { return wavInfoLength_; }
  bool get_IntroAudioVisible() const { return introAudioVisible_; }
  void set_IntroAudioVisible(bool visible);
  const std::vector<std::unique_ptr<AudioFileControl>>& AudioFiles() const { return files_; }
  // The regular slot of an index (the intro slot has index filesCount).
  AudioFileControl& slot(int index) const;
  AudioFileControl& introSlot() const { return *files_.front(); }

  void PrepareForUpdating();
  // The USB reply sink, given the text from "datawr:", "frd:" or "fre:" on.
  void AudioParser(const QByteArray& buffer);
  // Scans from list position `offset`; false when no probe went out.
  bool RequestExistingFilesList(int offset);
  void SaveAllToDevice();
  int SaveAll = 0;

  void RemoteUpdateAudioList(const QByteArray& data);
  void RemoteUploadAudioData(bool isComplete, int offset, const QByteArray& data);
  void RemoteUpdateAudioWriteState(bool state);

  // While a slot talks to the device no other transfer starts in this window.
  bool transferRunning() const;
  // Whether the slot at a list position takes part in scans and the save-all now.
  bool inPlay(const AudioFileControl& file) const;

  VoiceHost& host() { return host_; }
  // The receive buffer of a USB read: the hex text of the message, shared by the slots.
  QByteArray AudioBuffer;

  // ---- called by the slots
  void scanStepDone(const AudioFileControl& file);
  void writeEnded(bool ok);
  void slotStateChanged() { emit transferStateChanged(); }

 signals:
  void transferStateChanged();
  void introVisibilityChanged(bool visible);

 private:
  void makeSlots(int filesCount);
  AudioFileControl* activeSlot() const;
  AudioFileControl* acknowledgedSlot() const;
  void flashPart(bool lastPart, const QByteArray& fields);
  void writeNextOfSaveAll();
  int positionOf(const AudioFileControl& file) const;

  VoiceHost& host_;
  int deviceType_;
  int connectionId_;
  int wavInfoLength_;
  bool introAudioVisible_;
  std::vector<std::unique_ptr<AudioFileControl>> files_;
  QSet<const AudioFileControl*> savedThisRun_;
};
