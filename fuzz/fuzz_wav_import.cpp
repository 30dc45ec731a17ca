// Arbitrary bytes imported as a WAV file into each kind of voice slot, through the same read-only
// device libsndfile reads a real file through, with the cut-off question answered either way.
// Whatever the chunks claim, the import never reads past the bytes, and a message it gives is one
// the slot can store: at least one frame, no more than the slot holds.
#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "audio/wav_import.h"
#include "core/prompts.h"
#include "support/fuzz_parts.h"

namespace {
// Shows nothing; answers the cut-off question as the input's first byte says.
class AnsweringPrompts final : public Prompts {
 public:
  void showMessage(const QString&, const QString&, Icon) override {}
  bool confirm(const QString&, const QString&) override { return answer; }
  bool answer = false;
};

AnsweringPrompts answering;

void checkMessage(const VoiceImage& voice, VoiceSlotKind kind) {
  const VoiceSlotLimits limits = LimitsOf(kind);
  const int frames = voice.frames();
  if (frames < 1 || frames > limits.headerFramesMax) std::abort();
  if (voice.fileSize != uint32_t(limits.headerLength + frames * kSpeexFrameBytes)) std::abort();
  if (voice.fileSize > voice.image.size()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  StartFuzzedProgram(argc, argv, answering);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const VoiceSlotKind kKinds[] = {VoiceSlotKind::NorvelRegular, VoiceSlotKind::NorvelIntro,
                                         VoiceSlotKind::Controller, VoiceSlotKind::NorvelRegular};
  const VoiceSlotKind kind = kKinds[data[0] & 3];
  answering.answer = (data[0] & 4) != 0;
  QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  QBuffer file(&bytes);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  if (const std::optional<VoiceImage> voice = ImportWav(file, kind)) checkMessage(*voice, kind);
  return 0;
}
