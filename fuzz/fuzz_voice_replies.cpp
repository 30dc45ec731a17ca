// Arbitrary device replies, line by line, to the voice slots of a window over USB or the remote
// link, mixed with what the user and the timers do (scan, read, write, delete, save-all, the
// watchdog and line ticks, the link lost), so replies reach slots in every transfer state.
// Whatever arrives, the receive buffer and the slots' messages stay within their bounds, no write
// queues more lines than its message makes, and at most one slot of the window talks to the
// device at a time.
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

#include "audio/fake_voice_host.h"
#include "audio/voice_transfer.h"
#include "support/fuzz_parts.h"

namespace {

struct WindowKind {
  int deviceType;
  int connection;
  int slotCount;
};
constexpr WindowKind kWindows[] = {{14, kVoiceUsbConnection, AudioCenter::kNorvelSlots},
                                   {9, kVoiceUsbConnection, AudioCenter::kControllerSlots},
                                   {14, kVoiceRemoteConnection, AudioCenter::kNorvelSlots},
                                   {12, kVoiceRemoteConnection, AudioCenter::kControllerSlots}};

uint8_t byteAt(const QByteArray& line, int at) { return at < line.size() ? uint8_t(line.at(at)) : 0; }
int wordAt(const QByteArray& line, int at) { return byteAt(line, at) | (byteAt(line, at + 1) << 8); }

AudioFileControl& slotOf(const AudioCenter& center, const QByteArray& line) {
  const auto& files = center.AudioFiles();
  return *files[byteAt(line, 1) % files.size()];
}

// A message of the frame count the line asks for, as an import would leave it.
void loadMessage(AudioFileControl& file, const QByteArray& line) {
  const VoiceSlotLimits limits = LimitsOf(file.kind());
  const int frames = wordAt(line, 2) % (limits.headerFramesMax + 1);
  VoiceImage voice;
  voice.fileSize = uint32_t(limits.headerLength + frames * kSpeexFrameBytes);
  const auto header = AudioSlotHeaderBytes(MakeAudioSlotHeader(uint16_t(frames)));
  std::copy_n(header.begin(), limits.headerLength, voice.image.begin());
  file.loadMessage(voice, QStringLiteral("/fuzz.wav"));
}

void runAction(AudioCenter& center, FakeVoiceHost& host, const QByteArray& line) {
  AudioFileControl& file = slotOf(center, line);
  switch (line.at(0)) {
    case '\x01':
      // A scan starts after a configuration read, which the locked page forbids mid-transfer.
      if (!center.transferRunning()) center.RequestExistingFilesList(0);
      break;
    case '\x02': file.DownloadFromDevice(); break;
    case '\x03': loadMessage(file, line); break;
    case '\x04':
      if (!center.transferRunning()) file.WriteAudioToDevice();
      break;
    case '\x05': file.deleteClicked(); break;
    case '\x06': center.SaveAllToDevice(); break;
    case '\x07': file.Request_timer_Tick(); break;
    case '\x08':
      for (int tick = 0; tick < 4 * (byteAt(line, 2) + 1); ++tick)
        for (const auto& each : center.AudioFiles()) each->Write_timer_Tick();
      break;
    case '\x09': host.usbAttached = !host.usbAttached; break;
    case '\x0a': host.remoteAccepts = !host.remoteAccepts; break;
    case '\x0b': center.set_IntroAudioVisible(!center.get_IntroAudioVisible()); break;
    case '\x0c': center.RemoteUpdateAudioList(line.mid(1)); break;
    case '\x0d': center.RemoteUploadAudioData(byteAt(line, 1) & 1, wordAt(line, 2) - 8, line.mid(4)); break;
    case '\x0e': center.RemoteUpdateAudioWriteState(byteAt(line, 1) & 1); break;
    default: center.AudioParser(line + '\n');
  }
}

void checkBounds(const AudioCenter& center) {
  if (center.AudioBuffer.size() > qsizetype(2 * kVoiceImageSize)) std::abort();
  if (center.SaveAll < 0 || center.SaveAll > int(center.AudioFiles().size())) std::abort();
  int talking = 0;
  for (const auto& file : center.AudioFiles()) {
    const uint32_t size = file->voice.fileSize;
    if (size > kVoiceImageSize) std::abort();
    if (file->HIDcfAudio < 0 || file->HIDcfAudio > 2 * int(size)) std::abort();
    if (file->writeBuffer.size() > qsizetype(size / AudioFileControl::kLineBytes + 1)) std::abort();
    talking += file->AudioIsActive != AudioFileControl::Idle;
  }
  if (talking > 1) std::abort();
}

SilentPrompts silent;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartFuzzedProgram(argc, argv, silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const WindowKind& kind = kWindows[data[0] & 3];
  FakeVoiceHost host;
  AudioCenter center(host, kind.deviceType, kind.connection, kind.slotCount, (data[0] & 4) != 0);
  const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  for (const QByteArray& line : input.split('\n')) {
    // A line that starts with a control byte is something the user or a timer does.
    if (!line.isEmpty() && uint8_t(line.at(0)) < 0x0f) runAction(center, host, line);
    else center.AudioParser(line + '\n');
    checkBounds(center);
  }
  return 0;
}
