/*
 * Moves voice messages between the program and a device's flash slots, through text commands over
 * USB or through host calls on the remote link. Each slot object holds its message and a state;
 * AudioCenter owns the slots and hands a USB reply to the slot whose state shows that it waits for
 * one. A USB write goes out line by line on a timer, waits for the device's OK and then reads the
 * header back, which decides the outcome. A scan and a Save all run are chains in which the end of
 * one slot's step starts the next. Request_timer limits the wait for a USB reply and returns a
 * silent slot to Idle.
 */
#include "audio/voice_transfer.h"

#include "audio/wav_import.h"

#include <QThread>

#include <exception>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/state_block.h"
#include "core/status_codes.h"
#include "texts/texts.h"

namespace {

constexpr int kVoiceJeltraLike = 2;  // header length of the controllers' slots
constexpr uint32_t kNorvelFirstSlot = 32768;
constexpr uint32_t kControllerFirstSlot = 262144;
constexpr uint32_t kControllerSlotStride = 15000;
// The body alone: a Norvel slot also holds its header, so those slots lie 6000 + 4 = 6004 bytes
// apart.
constexpr uint32_t kSlotBody = 6000;

// Status codes of the voice transfers.
constexpr int kProbeSent = 41;
constexpr int kProbeAnswered = 42;
constexpr int kReadDone = 44;
constexpr int kWriteFailed = 49;
constexpr int kWriteDone = 47;
constexpr int kDeleteDone = 48;
constexpr int kDeleteFailed = 50;

QString caption(const char* english) { return Texts::translate(QString::fromLatin1(english)); }

void tellNotResponding(Prompts::Icon icon = Prompts::Icon::Error) {
  prompts().showMessage(Texts::FailedReadWriteData(), caption("Error"), icon);
}

// Letters of either case pass, and so does an empty text, since the loop then finds nothing to
// refuse.
bool isUpperHexText(const QByteArray& text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A decimal field of a reply; -1 when it is not one.
int decimalField(const QByteArray& field) {
  bool ok = false;
  const int value = field.toInt(&ok);
  // At most 7 characters keeps the value below 10 million, so doubling an offset into a hex
  // position stays far inside an int.
  return ok && value >= 0 && field.size() <= 7 ? value : -1;
}

// The callers measure the hex text by its length, so a line end left on it would be counted as
// digits. Every trailing CR and LF goes, in whatever order they stand.
QByteArray dataWithoutLineEnd(const QByteArray& field) {
  QByteArray data = field;
  while (data.endsWith('\n') || data.endsWith('\r')) data.chop(1);
  return data;
}

// The recorder's limit: the slot's playing time, in whole seconds.
int recordingLimitSeconds(int deviceType, bool isIntro) {
  // 20 bytes per 20 ms make 1000 bytes a second: the 6000-byte body of a regular Norvel slot plays
  // 6 s, and the intro's 20000 bytes play 20 s.
  if (deviceType != kVoiceNorvel) return 15;
  return isIntro ? 20 : 6;
}

}  // namespace

// ==== the slot

AudioFileControl::AudioFileControl(AudioCenter& center, int index, uint32_t address, QString audioName,
                                   bool isIntro)
    : AudioIndex(index),
      fileAddress(address),
      AudioName(std::move(audioName)),
      isIntroAudio(isIntro),
      recorder(*this, center.host().sound(), recordingLimitSeconds(center.get_DeviceTipas(), isIntro)),
      center_(center) {
  // The watchdog fires once per wait, and each step that expects an answer starts it again.
  // Write_timer repeats, because it paces the lines of a write.
  Request_timer.setSingleShot(true);
  Request_timer.callOnTimeout(this, &AudioFileControl::Request_timer_Tick);
  Write_timer.setInterval(kLineIntervalMs);
  Write_timer.callOnTimeout(this, &AudioFileControl::Write_timer_Tick);
}

VoiceSlotKind AudioFileControl::kind() const {
  return VoiceSlotKindFor(center_.get_DeviceTipas(), isIntroAudio);
}
int AudioFileControl::headerLength() const { return center_.wavInfoLength(); }
bool AudioFileControl::onUsb() const { return center_.get_ConnectionId() == kVoiceUsbConnection; }
// The intro slot takes part only where headers are 4 bytes long. On the controllers every probe,
// read, write and delete of it is turned away here, so its address never goes out to them.
bool AudioFileControl::takesTransfers() const { return !isIntroAudio || headerLength() != kVoiceJeltraLike; }

// The "Audio" prefix carries meaning: NeedForSaveAll and listenClicked use it to tell a message
// read from the device from a path on the PC. Index 0 gives "Audio_No1.wav".
QString AudioFileControl::deviceFileName() const {
  return isIntroAudio ? QStringLiteral("Audio_Intro.wav") : QStringLiteral("Audio_No%1.wav").arg(AudioIndex + 1);
}

// Wants a message loaded from the PC and not yet written. A successful write or a completed read
// clears UploadedFromPC, and so takes the slot out of the next Save all.
bool AudioFileControl::NeedForSaveAll() const {
  return !fileBox_.isEmpty() && !fileBox_.startsWith(QLatin1String("Audio")) && UploadedFromPC == 1;
}

// The center is told of real changes only, so the paths that set Idle twice cause a single notice.
void AudioFileControl::setState(int state) {
  if (AudioIsActive == state) return;
  AudioIsActive = state;
  center_.slotStateChanged();
}

void AudioFileControl::setStatus(int code) { center_.host().record(center_.get_ConnectionId()).setStatus(code); }

// ---- views

void AudioFileControl::showView(SlotView view, const QString& fileBox, const QString& errorText) {
  // Only the views of an import keep the recorder panel open.
  if (view != SlotView::LoadedFromPc && view != SlotView::WrongFile) recorder.panelVisible = false;
  view_ = view;
  fileBox_ = fileBox;
  errorText_ = errorText;
  emit viewChanged();
}

// A view asked for from another thread runs on the slot's own, the window's, and the caller waits
// for it; what goes wrong in it is logged there.
void AudioFileControl::onWindowThread(const std::function<void()>& view) {
  // Captures by reference hold because the caller stays blocked until the queued call has
  // finished.
  const auto logged = [&] {
    try {
      view();
    } catch (const std::exception& error) {
      ErrorToFile(error, "AudioFileControl view");
    }
  };
  // A blocking queued call to the thread one is already on would wait for itself for ever, so the
  // same thread calls directly.
  if (QThread::currentThread() == thread()) logged();
  else QMetaObject::invokeMethod(this, logged, Qt::BlockingQueuedConnection);
}

// An empty text means that the answer is still awaited and shows the obtaining view; any other
// text is shown as an error.
void AudioFileControl::HideAudioControls(const QString& text) {
  onWindowThread([&] { showView(text.isEmpty() ? SlotView::ObtainingInfo : SlotView::Error, {}, text); });
}
void AudioFileControl::NofileMIC() {
  onWindowThread([&] { showView(SlotView::Empty, {}, {}); });
}
void AudioFileControl::UploadDeleteMIC() {
  onWindowThread([&] { showView(SlotView::Stored, deviceFileName(), {}); });
}
// An empty name keeps the one on display. After a write the PC path therefore stays, and listening
// plays that file instead of decoding the slot's image.
void AudioFileControl::ListenDeleteMIC(const QString& fileName) {
  onWindowThread([&] { showView(SlotView::Listen, fileName.isEmpty() ? fileBox_ : fileName, {}); });
}
void AudioFileControl::UploadedWAVfromFile(bool loaded) {
  onWindowThread([&] { showView(loaded ? SlotView::LoadedFromPc : SlotView::WrongFile, fileBox_, {}); });
}

// The lines of a write are cut from the slot's message and a read or a probe fills it, so a new
// message waits until the slot is done with the device.
bool AudioFileControl::takesNewMessage() const { return AudioIsActive == Idle; }

void AudioFileControl::loadMessage(const VoiceImage& message, const QString& path) {
  if (!takesNewMessage()) return;
  voice = message;
  fileBox_ = path;
  UploadedFromPC = 1;
  UploadedWAVfromFile(true);
}

void AudioFileControl::UploadAudioToMemory(const QString& path) {
  if (!takesNewMessage()) return;
  // The path is put into fileBox_ before the import, because UploadedWAVfromFile shows whatever
  // stands there; a refused file is thus still named.
  showView(SlotView::ObtainingInfo, path, {});
  if (const std::optional<VoiceImage> message = ImportWavFile(path, kind())) {
    loadMessage(*message, path);
    return;
  }
  // A failed import leaves the earlier message in voice, but with the flag cleared Save all no
  // longer picks it.
  UploadedFromPC = 0;
  UploadedWAVfromFile(false);
}

void AudioFileControl::listenClicked() {
  // A PC path is played as it stands, and so is a slot with nothing in the device. Only a message
  // known to be in the device and shown under its "Audio" name is decoded from voice.
  if (AudioExistsInDevice == 0 || !fileBox_.startsWith(QLatin1String("Audio"))) {
    recorder.playFile(fileBox_);
    return;
  }
  // The work file is written only once the player has let go of it.
  recorder.stopPlayer();
  recorder.playFile(DecodeVoiceToWorkFile(voice, kind()) ? decoderWorkFile() : QString());
}

// ---- probes

QString AudioFileControl::RequestIfFileExists(int state) {
  // Called with Idle for a scan and with Writing for the check after a write. An empty return
  // means that the request is out; otherwise the text is the reason for the log.
  if (state == Idle) {
    setState(Idle);
    HideAudioControls({});
  } else {
    Request_timer.stop();
  }
  if (!onUsb()) {
    HideAudioControls(Texts::audio(17));
    return QStringLiteral("GPRS is not available yet.");
  }
  // Asks for the header alone: the first Norvel slot gives "getflash:32768,4" and a carriage
  // return.
  const QByteArray line = "getflash:" + QByteArray::number(fileAddress) + ',' +
                          QByteArray::number(headerLength()) + '\r';
  if (!takesTransfers() || !center_.host().WriteToHid(line)) {
    HideAudioControls(Texts::audio(17));
    return QStringLiteral("Failed to send request via USB");
  }
  setStatus(kProbeSent);
  // The check after a write stays in Writing, which is how RenewAudioExistance knows that the
  // header judges a write and not a scan.
  if (state == Idle) setState(Probing);
  Request_timer.start(kReplyWatchdogMs);
  return {};
}

// The host's list has no part for the intro slot. Action 1 reports a message present and 0 one
// absent; usbOnly keeps the less certain probe results from changing the list on the remote link.
void AudioFileControl::renewChoices(int action, bool usbOnly) {
  if (isIntroAudio || (usbOnly && !onUsb())) return;
  center_.host().RenewAudioList(action, AudioIndex, center_.get_ConnectionId());
}

void AudioFileControl::RenewAudioExistance(const SlotProbeResult& probe) {
  try {
    // Kept before setState(Idle) wipes it, since the last step must still know whether a scan was
    // waiting for this answer.
    const int noted = AudioIsActive;
    Request_timer.stop();
    if (noted == Writing) {
      writeOutcome(probe);
      return;
    }
    switch (probe.state) {
      case SlotProbe::Empty:
        AudioExistsInDevice = 0;
        NofileMIC();
        setStatus(kProbeAnswered);
        renewChoices(0, false);
        break;
      case SlotProbe::Valid:
        // A probe learns only the length. DownloadFromDevice asks for that many bytes later, and
        // the image is filled then.
        voice.fileSize = probe.fileSize;
        AudioExistsInDevice = 1;
        UploadDeleteMIC();
        setStatus(kProbeAnswered);
        renewChoices(1, false);
        break;
      case SlotProbe::NoMessage:
        AudioExistsInDevice = 0;
        NofileMIC();
        renewChoices(0, true);
        break;
      case SlotProbe::Corrupted:
        AudioExistsInDevice = 0;
        HideAudioControls(Texts::audio(18));
        renewChoices(0, true);
        break;
    }
    setState(Idle);
    // The slot must already be Idle here: the scan sets the next slot to Probing, and activeSlot
    // would otherwise still find this one for the next reply. Headers from a remote list arrive
    // with the slot Idle and move no scan on.
    if (noted == Probing) center_.scanStepDone(*this);
  } catch (const std::exception& error) {
    ErrorToFile(QStringLiteral("%1: %2").arg(AudioIndex).arg(QString::fromUtf8(error.what())));
  }
}

// The header read back after a write decides it; the message from the PC stays in the slot
// whatever the outcome.
void AudioFileControl::writeOutcome(const SlotProbeResult& probe) {
  if (probe.state == SlotProbe::Valid) {
    voice.fileSize = probe.fileSize;
    FileWriteOK();
    return;
  }
  // Any other result counts as a failed write. Only an empty slot is reported to the host on both
  // links; a missing or corrupted header is reported on USB alone.
  AudioExistsInDevice = 0;
  if (probe.state == SlotProbe::Corrupted) HideAudioControls(Texts::audio(18));
  renewChoices(0, probe.state != SlotProbe::Empty);
  endWrite(kWriteFailed);
}

// ---- reading

void AudioFileControl::DownloadFromDevice() {
  if (center_.transferRunning() || !takesTransfers()) return;
  if (!onUsb()) {
    // On the remote link the slot enters Reading only if the host took the request, so a refusal
    // leaves it Idle.
    if (center_.host().RemoteGetAudio(int(fileAddress), int(voice.fileSize))) setState(Reading);
    return;
  }
  const QByteArray line = "getflash:" + QByteArray::number(fileAddress) + ',' +
                          QByteArray::number(voice.fileSize) + '\r';
  // The length comes from an earlier probe. One no longer than the header means that there are no
  // frames to fetch, and nothing is sent.
  if (voice.fileSize <= uint32_t(headerLength()) || !center_.host().WriteToHid(line)) return;
  center_.AudioBuffer.clear();
  // Counts hex digits, two to a byte, which is why the progress halves it.
  HIDcfAudio = 0;
  center_.host().DevicePageStatus(false);
  setState(Reading);
  center_.host().record(kVoiceUsbConnection).setProgress(int(voice.fileSize), 0);
  setStatus(StatusCode::ReadingAudio);
  Request_timer.start(kReplyWatchdogMs);
}

// Leaves voice as it was. The page that DownloadFromDevice disabled with DevicePageStatus(false)
// is given back last, after the message.
void AudioFileControl::failRead(int status) {
  Request_timer.stop();
  setStatus(status);
  setState(Idle);
  prompts().showMessage(Texts::un_read_data(), caption("Error"), Prompts::Icon::Error);
  center_.host().DevicePageStatus(true);
}

void AudioFileControl::AudioDataParser(bool lastPart, int offset, const QByteArray& dataField) {
  try {
    Request_timer.stop();
    const QByteArray hex = dataWithoutLineEnd(dataField);
    // A message of 4 header bytes and two 20-byte frames has fileSize 44 and so wants 88 digits.
    // The sum is done in qsizetype so that no offset can overflow the check below.
    const qsizetype wanted = 2 * qsizetype(voice.fileSize);
    // A part outside the length asked, or one that is not hex, ends the read: nothing of it is
    // kept, and nothing is written past the buffer.
    if (offset < 0 || 2 * qsizetype(offset) + hex.size() > wanted || hex.size() % 2 != 0 || !isUpperHexText(hex)) {
      ErrorToFile(QStringLiteral("Audio%1 read: a part outside the message was refused").arg(AudioIndex + 1));
      failRead(StatusCode::ReadFailed);
      return;
    }
    // DownloadFromDevice cleared the buffer, so the first part finds the wrong size and lays out
    // the full length in zeros; later parts keep it.
    if (center_.AudioBuffer.size() != wanted) center_.AudioBuffer = QByteArray(wanted, '0');
    // Offsets count bytes and the buffer holds digits: a part at byte 20 goes to position 40.
    // Equal lengths are exchanged, so the size stays at wanted.
    center_.AudioBuffer.replace(2 * offset, hex.size(), hex);
    HIDcfAudio += int(hex.size());
    center_.host().record(kVoiceUsbConnection).setProgress(int(voice.fileSize), HIDcfAudio / 2);
    if (!lastPart) {
      Request_timer.start(kReplyWatchdogMs);
      return;
    }
    // A lost part leaves the sum short, and the read then fails instead of passing its zeros off
    // as sound.
    if (HIDcfAudio != wanted) {
      failRead(StatusCode::ReadFailed);
      return;
    }
    const QByteArray bytes = QByteArray::fromHex(center_.AudioBuffer);
    // The image is replaced only now that the digits are all in, so a failed USB read keeps the
    // earlier message.
    std::copy(bytes.begin(), bytes.end(), voice.image.begin());
    setStatus(kReadDone);
    ListenDeleteMIC(deviceFileName());
    setState(Idle);
    UploadedFromPC = 0;
  } catch (const std::exception& error) {
    ErrorToFile(QStringLiteral("%1: %2").arg(AudioIndex).arg(QString::fromUtf8(error.what())));
  }
}

void AudioFileControl::TCPAudioDataParser(bool isComplete, int offset, const QByteArray& data) {
  // Only a read takes the device's bytes: a late part never overwrites a message being written.
  if (AudioIsActive != Reading) {
    ErrorToFile(QStringLiteral("Audio%1: a remote voice part outside a read was dropped").arg(AudioIndex + 1));
    return;
  }
  if (offset >= 0 && offset < int(voice.image.size())) {
    // Cuts a part at the end of the image: 10 bytes at offset 20000 of the 20004 keep their first
    // 4. A negative offset, or one past the end, copies nothing, yet a part marked complete still
    // ends the read.
    const int count = qMin(int(data.size()), int(voice.image.size()) - offset);
    std::copy(data.begin(), data.begin() + count, voice.image.begin() + offset);
  }
  if (!isComplete) return;
  ListenDeleteMIC(deviceFileName());
  setState(Idle);
  UploadedFromPC = 0;
  // The read is over: its status releases the remote page.
  setStatus(kReadDone);
}

// ---- writing

void AudioFileControl::WriteAudioToDevice() {
  if (!takesTransfers()) return;
  // An empty message never reaches a slot.
  if (voice.fileSize <= uint32_t(headerLength())) {
    setStatus(kWriteFailed);
    setState(Idle);
    // A Save all run waits for this call; without it SaveAll would stay nonzero and block later
    // transfers.
    center_.writeEnded(false);
    return;
  }
  if (!onUsb()) {
    TCPwriteAudio();
    return;
  }
  try {
    setState(Writing);
    center_.host().DevicePageStatus(false);
    writeBuffer.clear();
    const QByteArray total = QByteArray::number(voice.fileSize);
    const QByteArray address = QByteArray::number(fileAddress);
    for (uint32_t offset = 0; offset < voice.fileSize; offset += kLineBytes) {
      const uint32_t length = qMin<uint32_t>(kLineBytes, voice.fileSize - offset);
      const QByteArray hex =
          QByteArray(reinterpret_cast<const char*>(voice.image.data() + offset), qsizetype(length)).toHex().toUpper();
      // Each line carries the length of the whole message, the slot's address, the piece's offset
      // within the message, its byte count and its hex. The address is the same in all lines; only
      // the offset moves, and the last piece may be shorter.
      writeBuffer << QString::fromLatin1("datawr:" + total + ',' + address + ',' + QByteArray::number(offset) +
                                         ',' + QByteArray::number(length) + ',' + hex + '\r');
    }
    writeLines_ = int(writeBuffer.size());
    // Reset for each write, or the OK of this one would be ignored as a repeat.
    checkProbeSent_ = false;
    setStatus(StatusCode::WritingAudio);
    center_.host().record(kVoiceUsbConnection).setProgress(writeLines_, 0);
    Write_timer.start();
  } catch (const std::exception& error) {
    prompts().showMessage(Texts::failedToProceed_str() + QStringLiteral(": ") + QString::fromUtf8(error.what()),
                          caption("Error"), Prompts::Icon::Error);
    ErrorToFile(QStringLiteral("WriteAudioToDevice: ") + QString::fromUtf8(error.what()));
    endWrite(kWriteFailed);
  }
}

void AudioFileControl::Write_timer_Tick() {
  if (writeBuffer.isEmpty()) {
    Write_timer.stop();
    return;
  }
  // The line leaves the buffer only after it was sent, so an empty buffer means that all lines
  // went out. acknowledged relies on that.
  if (!center_.host().WriteToHid(writeBuffer.first().toLatin1())) {
    endWrite(kWriteFailed);
    return;
  }
  writeBuffer.removeFirst();
  center_.host().record(kVoiceUsbConnection).setProgress(writeLines_, writeLines_ - int(writeBuffer.size()));
  if (writeBuffer.isEmpty()) {
    Write_timer.stop();
    // The device gets kWriteSettleMs to acknowledge the whole message. If nothing comes,
    // Request_timer_Tick finds the slot in Writing and fails the write.
    Request_timer.start(kWriteSettleMs);
  }
}

// The common end of a write, good or bad. Idle is set before writeEnded, because that call may
// start the next slot of a Save all at once, and two slots in Writing would confuse
// acknowledgedSlot.
void AudioFileControl::endWrite(int status) {
  Write_timer.stop();
  Request_timer.stop();
  writeBuffer.clear();
  if (status) setStatus(status);
  setState(Idle);
  center_.writeEnded(status == kWriteDone);
}

// A delete is finished by its OK, while a write still has its header read back.
void AudioFileControl::acknowledged(bool ok) {
  if (AudioIsActive == Deleting) {
    if (ok) {
      FileDeleteOK();
      return;
    }
    Request_timer.stop();
    setStatus(kDeleteFailed);
    setState(Idle);
    return;
  }
  if (!ok) {
    endWrite(kWriteFailed);
    return;
  }
  // The device acknowledges the message once it is whole: an OK before the last line went out,
  // or a second one after the check probe, belongs to no step of this write.
  if (!writeBuffer.isEmpty() || checkProbeSent_) {
    ErrorToFile(QStringLiteral("Audio%1 write: an early acknowledgement was ignored").arg(AudioIndex + 1));
    return;
  }
  // Set before the probe goes out, so that a repeated OK cannot send a second one.
  checkProbeSent_ = true;
  if (!RequestIfFileExists(Writing).isEmpty()) endWrite(kWriteFailed);
}

void AudioFileControl::FileWriteOK() {
  Request_timer.stop();
  setStatus(kWriteDone);
  AudioExistsInDevice = 1;
  UploadedFromPC = 0;
  // The message and the flags are settled before endWrite, which may already move a Save all on to
  // the next slot.
  ListenDeleteMIC({});
  renewChoices(1, false);
  endWrite(kWriteDone);
}

void AudioFileControl::TCPwriteAudio() {
  const QByteArray data(reinterpret_cast<const char*>(voice.image.data()), qsizetype(voice.fileSize));
  // The whole message goes in one call. A refusal leaves the state alone but still tells a Save
  // all run that its write is over.
  if (center_.host().RemoteWriteAudio(data, int(fileAddress))) setState(Writing);
  else center_.writeEnded(false);
}

void AudioFileControl::remoteWriteState(bool done) {
  if (AudioIsActive == Deleting) {
    acknowledged(done);
    return;
  }
  // A finished remote write is checked too: the host is asked for the headers, and the slot stays
  // in Writing until RemoteUpdateAudioList brings them.
  if (!done || !center_.host().RemoteCheckAudio()) endWrite(kWriteFailed);
}

// ---- deleting

void AudioFileControl::deleteClicked() {
  if (center_.transferRunning()) return;
  if (!isIntroAudio && !center_.host().LetAudioToDelete(AudioIndex)) return;
  DeleteAudioFile();
}

void AudioFileControl::DeleteAudioFile() {
  if (!takesTransfers()) return;
  if (!onUsb()) {
    TCPdeleteAudio();
    return;
  }
  if (AudioExistsInDevice != 1) return;
  const QByteArray address = QByteArray::number(fileAddress);
  // Only the start of the header is overwritten. FFFF makes the frame count 65535, and on a 4-byte
  // header the following 00 replaces the marker 0x01; the shorter form stops after the count.
  const QByteArray line = headerLength() == 4 ? "datawr:3," + address + ",0,3,FFFF00\r"
                                              : "datawr:2," + address + ",0,2,FFFF\r";
  if (!center_.host().WriteToHid(line)) return;
  setStatus(StatusCode::DeletingAudio);
  setState(Deleting);
  Request_timer.start(kReplyWatchdogMs);
}

void AudioFileControl::TCPdeleteAudio() {
  if (center_.host().RemoteDeleteAudio(int(fileAddress))) setState(Deleting);
}

void AudioFileControl::FileDeleteOK() {
  Request_timer.stop();
  setStatus(kDeleteDone);
  setState(Idle);
  AudioExistsInDevice = 0;
  NofileMIC();
  renewChoices(0, false);
}

// ---- the watchdog

void AudioFileControl::Request_timer_Tick() {
  Request_timer.stop();
  const int state = AudioIsActive;
  switch (state) {
    // A silent slot must not stop the scan: it shows its error in place, without a prompt, and the
    // next slot is asked.
    case Probing:
      HideAudioControls(Texts::audio(17));
      setStatus(StatusCode::ReadFailed);
      setState(Idle);
      center_.scanStepDone(*this);
      return;
    case Reading:
      setStatus(StatusCode::ReadFailed);
      setState(Idle);
      center_.host().DevicePageStatus(true);
      tellNotResponding();
      return;
    case Deleting:
      setStatus(kDeleteFailed);
      setState(Idle);
      tellNotResponding();
      return;
    // Covers both waits of a write, for the OK after the last line and for the header read back.
    case Writing:
      endWrite(kWriteFailed);
      tellNotResponding();
      return;
    default: setState(Idle);
  }
}

// ==== the window

AudioCenter::AudioCenter(VoiceHost& host, int deviceType, int connectionId, int filesCount, bool introAudioVisible)
    : host_(host),
      deviceType_(deviceType),
      connectionId_(connectionId),
      wavInfoLength_(deviceType == kVoiceNorvel ? 4 : kVoiceJeltraLike),
      introAudioVisible_(introAudioVisible) {
  makeSlots(filesCount);
}

void AudioCenter::makeSlots(int filesCount) {
  // The intro follows the regular Norvel slots: with 10 of them it lies at 32768 + 6004 * 10 =
  // 92808.
  const uint32_t introAddress = kNorvelFirstSlot + uint32_t(wavInfoLength_ + kSlotBody) * uint32_t(filesCount);
  // The intro stands first in files_, so a scan asks it first, but its AudioIndex is filesCount,
  // its place in the remote header list.
  files_.push_back(std::make_unique<AudioFileControl>(*this, filesCount, introAddress,
                                                      Texts::audio(23) + QLatin1Char(':'), true));
  for (int i = 0; i < filesCount; ++i) {
    const bool norvel = deviceType_ == kVoiceNorvel;
    // The second slot lies at 38772 on the Norvel panel and at 277144 on a controller.
    const uint32_t address = norvel ? kNorvelFirstSlot + uint32_t(wavInfoLength_ + kSlotBody) * uint32_t(i)
                                    : kControllerFirstSlot + kControllerSlotStride * uint32_t(i);
    // On the controllers two neighbouring slots share a number: indexes 0 and 1 give 1, indexes 2
    // and 3 give 2.
    const QString name = norvel ? Texts::audio(4) + QString::number(i + 1) + QLatin1Char(':')
                                : Texts::audio(3) + QLatin1Char(' ') + QString::number((i + 2) / 2) + QLatin1Char(':');
    files_.push_back(std::make_unique<AudioFileControl>(*this, i, address, name, false));
  }
}

// Skips the intro at the front. Index -1 therefore gives the intro, and an index past the end
// makes at() throw.
AudioFileControl& AudioCenter::slot(int index) const { return *files_.at(std::size_t(index) + 1); }

void AudioCenter::set_IntroAudioVisible(bool visible) {
  if (introAudioVisible_ == visible) return;
  introAudioVisible_ = visible;
  emit introVisibilityChanged(visible);
}

bool AudioCenter::inPlay(const AudioFileControl& file) const {
  return !file.isIntroAudio || (introAudioVisible_ && file.takesTransfers());
}

bool AudioCenter::transferRunning() const {
  for (const auto& file : files_)
    if (file->AudioIsActive != AudioFileControl::Idle) return true;
  // Between two writes of a Save all run every slot can be Idle for a moment, and the count keeps
  // the run marked as busy. WriteAudioToDevice does not ask here, since the run itself calls it.
  return SaveAll != 0;
}

void AudioCenter::PrepareForUpdating() {
  for (const auto& file : files_) file->HideAudioControls({});
}

// The place in files_, which is one more than AudioIndex for a regular slot and 0 for the intro.
int AudioCenter::positionOf(const AudioFileControl& file) const {
  for (std::size_t at = 0; at < files_.size(); ++at)
    if (files_[at].get() == &file) return int(at);
  return -1;
}

// ---- scan

bool AudioCenter::RequestExistingFilesList(int offset) {
  // Sends one request and returns; the reply or the timeout comes back through scanStepDone, which
  // calls again from the next position. A slot that cannot be asked is logged and passed over.
  for (int at = qMax(offset, 0); at < int(files_.size()); ++at) {
    AudioFileControl& file = *files_[std::size_t(at)];
    if (!inPlay(file)) continue;
    const QString reason = file.RequestIfFileExists(AudioFileControl::Idle);
    if (reason.isEmpty()) return true;
    ErrorToFile(QStringLiteral("Audio%1 Request: %2").arg(at + 1).arg(reason));
  }
  return false;
}

void AudioCenter::scanStepDone(const AudioFileControl& file) {
  // False means that no slot is left to ask, which ends the scan.
  if (!RequestExistingFilesList(positionOf(file) + 1)) host_.record(connectionId_).setStatus(StatusCode::ReadFinished);
}

// ---- USB replies

AudioFileControl* AudioCenter::activeSlot() const {
  // Nothing in a reply is used to name its slot, so the state has to. This works as long as no
  // more than one slot is busy.
  for (const auto& file : files_)
    if (file->AudioIsActive != AudioFileControl::Idle) return file.get();
  return nullptr;
}

AudioFileControl* AudioCenter::acknowledgedSlot() const {
  for (const auto& file : files_)
    if (file->AudioIsActive == AudioFileControl::Deleting || file->AudioIsActive == AudioFileControl::Writing)
      return file.get();
  return nullptr;
}

void AudioCenter::AudioParser(const QByteArray& buffer) {
  try {
    if (buffer.startsWith("datawr:")) {
      AudioFileControl* file = acknowledgedSlot();
      if (!file) {
        ErrorToFile(QStringLiteral("Voice acknowledgement with no write or delete running dropped"));
        return;
      }
      const qsizetype comma = buffer.indexOf(',');
      // The verdict is what follows the first comma: "datawr:44,OK" succeeds, and any other text,
      // or no comma, is a failure.
      file->acknowledged(comma >= 0 && buffer.mid(comma + 1).trimmed() == "OK");
    } else if (buffer.startsWith("frd:")) {
      flashPart(false, buffer.mid(4));
    } else if (buffer.startsWith("fre:")) {
      flashPart(true, buffer.mid(4));
    }
  } catch (const std::exception& error) {
    ErrorToFile(error, "AudioParser");
  }
}

// "<offset>:<count>:<hex>" and its line end.
void AudioCenter::flashPart(bool lastPart, const QByteArray& fields) {
  // For "0:4:" and its hex the colons stand at 1 and 3, giving offset 0, count 4 and data from
  // position 4. A missing colon turns its number into -1, and the part is dropped.
  const qsizetype first = fields.indexOf(':');
  const qsizetype second = first < 0 ? -1 : fields.indexOf(':', first + 1);
  const int offset = first < 0 ? -1 : decimalField(fields.left(first));
  const int count = second < 0 ? -1 : decimalField(fields.mid(first + 1, second - first - 1));
  AudioFileControl* file = activeSlot();
  if (offset < 0 || count < 0 || !file) {
    ErrorToFile(QStringLiteral("Voice flash part dropped: %1").arg(QString::fromLatin1(fields.left(40).trimmed())));
    return;
  }
  const QByteArray data = fields.mid(second + 1);
  if (file->AudioIsActive == AudioFileControl::Reading) {
    file->AudioDataParser(lastPart, offset, data);
    return;
  }
  // Outside a read only a header is expected: one closing part from offset 0 with exactly the
  // header's length. It answers a scan's probe or the check of a write.
  if (lastPart && offset == 0 && count == wavInfoLength_) {
    file->RenewAudioExistance(ProbeSlotHeaderHex(dataWithoutLineEnd(data), file->kind()));
    return;
  }
  ErrorToFile(QStringLiteral("Voice flash part with no read running dropped"));
}

// ---- save all

void AudioCenter::SaveAllToDevice() {
  if (transferRunning()) return;
  int needing = 0;
  for (const auto& file : files_) needing += inPlay(*file) && file->NeedForSaveAll();
  // Set once and not counted down; while it is nonzero a run is on.
  SaveAll = needing;
  if (needing == 0) {
    prompts().showMessage(Texts::uploadAtLeastOneWav_str(), caption("Warning"), Prompts::Icon::Information);
    return;
  }
  savedThisRun_.clear();
  writeNextOfSaveAll();
}

void AudioCenter::writeNextOfSaveAll() {
  for (const auto& file : files_) {
    // inPlay also passes over a slot that takes no transfers. WriteAudioToDevice would return from
    // it without calling writeEnded, and the run would never end.
    if (!inPlay(*file) || !file->NeedForSaveAll() || savedThisRun_.contains(file.get())) continue;
    savedThisRun_.insert(file.get());
    file->WriteAudioToDevice();
    return;
  }
  SaveAll = 0;
  emit transferStateChanged();
}

// A failure of the slot being written ends the run; each slot is written at most once a run.
void AudioCenter::writeEnded(bool ok) {
  // A write started on its own, outside a run, ends here.
  if (SaveAll == 0) return;
  // On the remote link the run stops after its first slot, even when that write succeeded.
  if (!ok || connectionId_ != kVoiceUsbConnection) {
    SaveAll = 0;
    emit transferStateChanged();
    return;
  }
  writeNextOfSaveAll();
}

// ---- remote results

// The headers of the regular slots one after another, the intro slot's after them: each slot's
// at its index.
void AudioCenter::RemoteUpdateAudioList(const QByteArray& data) {
  const QByteArray list = data.left(kRemoteListLimit);
  const auto headerOf = [&](const AudioFileControl& file) {
    // With 4-byte headers slot 2 takes bytes 8 to 11, and an intro whose index is 10 takes bytes
    // 40 to 43. Past the end of the list mid gives fewer bytes or none, and the probe judges what
    // is there.
    const QByteArray bytes = list.mid(file.AudioIndex * wavInfoLength_, wavInfoLength_);
    return ProbeSlotHeaderRaw(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())), file.kind());
  };
  for (const auto& file : files_) {
    // During a write the list serves only as that slot's check; the others keep what they knew.
    if (file->AudioIsActive == AudioFileControl::Writing) {
      file->RenewAudioExistance(headerOf(*file));
      return;
    }
  }
  for (const auto& file : files_)
    if (inPlay(*file)) file->RenewAudioExistance(headerOf(*file));
}

void AudioCenter::RemoteUploadAudioData(bool isComplete, int offset, const QByteArray& data) {
  // With no slot busy the part is dropped without a log line; a slot busy with something other
  // than a read logs and refuses it.
  if (AudioFileControl* file = activeSlot()) file->TCPAudioDataParser(isComplete, offset, data);
}

void AudioCenter::RemoteUpdateAudioWriteState(bool state) {
  if (AudioFileControl* file = acknowledgedSlot()) file->remoteWriteState(state);
}
