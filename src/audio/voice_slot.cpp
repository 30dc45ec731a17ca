/*
 * Converts voice messages between 8-bit samples and the Speex image kept in a device's voice slot,
 * and judges slot headers read back as hex text or raw bytes. LimitsOf gives the sizes for each
 * slot kind, and encoder, decoder and both probes must be given the same kind for an image to be
 * read as it was written. EncodeVoice puts the frames behind the header and writes that header
 * last, once the frame count is known. DecodeVoice goes by the stored file size instead of the
 * header's count, and DecodeVoiceToWorkFile wraps its samples as a WAV file.
 */
#include "audio/voice_slot.h"

#include <speex/speex.h>

#include <QString>
#include <algorithm>
#include <cctype>
#include <memory>

#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/whole_file.h"
#include "core/prompts.h"
#include "core/crc8.h"

namespace {

// Quality 4 is 8,000 bit/s: each 20 ms frame packs into exactly 20 bytes.
constexpr int kSpeexQuality = 4;
constexpr int kSpeexComplexity = 1;
constexpr int kProbeCountBytes = 2;

// The codec states and their bit buffer, released on every way out.
struct SpeexBitsBuffer {
  SpeexBits bits;
  SpeexBitsBuffer() { speex_bits_init(&bits); }
  ~SpeexBitsBuffer() { speex_bits_destroy(&bits); }
  SpeexBitsBuffer(const SpeexBitsBuffer&) = delete;
  SpeexBitsBuffer& operator=(const SpeexBitsBuffer&) = delete;
};
using EncoderState = std::unique_ptr<void, decltype(&speex_encoder_destroy)>;
using DecoderState = std::unique_ptr<void, decltype(&speex_decoder_destroy)>;

EncoderState startEncoder() {
  EncoderState state(speex_encoder_init(&speex_nb_mode), &speex_encoder_destroy);
  if (!state) return state;
  int quality = kSpeexQuality;
  int complexity = kSpeexComplexity;
  speex_encoder_ctl(state.get(), SPEEX_SET_QUALITY, &quality);
  speex_encoder_ctl(state.get(), SPEEX_SET_COMPLEXITY, &complexity);
  return state;
}

DecoderState startDecoder() {
  DecoderState state(speex_decoder_init(&speex_nb_mode), &speex_decoder_destroy);
  if (!state) return state;
  int enhancer = 1;
  speex_decoder_ctl(state.get(), SPEEX_SET_ENH, &enhancer);
  return state;
}

void putLittle16(QByteArray& out, uint16_t value) {
  out.append(char(value & 0xFF));
  out.append(char(value >> 8));
}

void putLittle32(QByteArray& out, uint32_t value) {
  putLittle16(out, uint16_t(value));
  putLittle16(out, uint16_t(value >> 16));
}

// The count of a probed header, read as signed as the devices read it, against the slot's range.
SlotProbeResult countResult(std::span<const uint8_t> header, const VoiceSlotLimits& limits) {
  // A count with the top bit set comes out negative and falls under the check for less than 1:
  // bytes 00 80 give -32768, so NoMessage.
  const int16_t count = int16_t(header[0] | (header[1] << 8));
  if (count < 1 || count > limits.headerFramesMax) return {SlotProbe::NoMessage, 0};
  return {SlotProbe::Valid, uint32_t(count * kSpeexFrameBytes + limits.headerLength)};
}

bool headerCrcHolds(std::span<const uint8_t> header, const VoiceSlotLimits& limits) {
  // Only a 4-byte header carries a CRC, over its first three bytes; a 2-byte header passes
  // unchecked. The caller must have made sure of the length.
  return limits.headerLength != 4 || crc8(header.first(3)) == header[3];
}

}  // namespace

VoiceSlotLimits LimitsOf(VoiceSlotKind kind) {
  switch (kind) {
    case VoiceSlotKind::NorvelRegular:
      // Frames of 20 bytes are stored while the total is at most 6000 - 1, so the last one goes in
      // at 5980 and 300 fit, the highest count a probe accepts.
      return {4, 6000, 1, 1920000, 1920000, 300};
    case VoiceSlotKind::NorvelIntro:
      return {4, 20000, 1, 6400000, 1920000, 1000};
    case VoiceSlotKind::Controller:
      break;
  }
  // Here storing stops once the total exceeds 15000 - 21 = 14979. The 749th frame goes in at 14960
  // and brings it to 14980, so 749 is the most.
  return {2, 15000, 21, 4800000, 4800000, 749};
}

VoiceSlotKind VoiceSlotKindFor(int deviceType, bool isIntroAudio) {
  if (deviceType != kVoiceNorvel) return VoiceSlotKind::Controller;
  return isIntroAudio ? VoiceSlotKind::NorvelIntro : VoiceSlotKind::NorvelRegular;
}

AudioSlotHeader MakeAudioSlotHeader(uint16_t frameCount) {
  const uint8_t counted[3] = {uint8_t(frameCount), uint8_t(frameCount >> 8), kAudioSlotMarker};
  return AudioSlotHeader{frameCount, kAudioSlotMarker, crc8(counted)};
}

std::array<uint8_t, 4> AudioSlotHeaderBytes(const AudioSlotHeader& header) {
  return {uint8_t(header.frameCount), uint8_t(header.frameCount >> 8), header.marker, header.crc};
}

int VoiceImage::frames() const { return image[0] | (image[1] << 8); }

bool EncodeVoice(std::span<const uint8_t> samples, int gain, VoiceSlotKind kind, VoiceImage& out) {
  const VoiceSlotLimits limits = LimitsOf(kind);
  out.image.fill(0);
  EncoderState encoder = startEncoder();
  if (!encoder) {
    ErrorToFile(QStringLiteral("EncodeVoice: the Speex encoder did not start"));
    return false;
  }
  SpeexBitsBuffer bits;
  const std::size_t end =
      std::min<std::size_t>(samples.size(), std::size_t(limits.encoderSampleCap));
  std::size_t input = 0;
  int stored = 0;
  // Each round takes up to 160 samples. The round that reaches the end is dropped even when its
  // frame is full: 320 samples store one frame, and 160 or fewer store none, leaving a count of 0
  // that the probes report as NoMessage.
  while (input < end) {
    spx_int16_t frame[kSpeexFrameSamples] = {};
    for (int k = 0; k < kSpeexFrameSamples && input < end; ++k)
      frame[k] = spx_int16_t(int(samples[input++]) * gain);
    // Each frame is packed by itself, so the bits of the last one must go first; the encoder state
    // carries on across frames.
    speex_bits_reset(&bits.bits);
    speex_encode_int(encoder.get(), frame, &bits.bits);
    char packed[kSpeexFrameBytes] = {};
    speex_bits_write(&bits.bits, packed, kSpeexFrameBytes);
    // The frame the input ran out in is left out, and so is any frame past the slot's room.
    if (input == end || stored > limits.byteLimit - limits.margin) break;
    std::copy_n(packed, kSpeexFrameBytes, out.image.begin() + limits.headerLength + stored);
    stored += kSpeexFrameBytes;
  }
  const uint16_t frames = uint16_t(stored / kSpeexFrameBytes);
  const std::array<uint8_t, 4> header = AudioSlotHeaderBytes(MakeAudioSlotHeader(frames));
  // A 2-byte header takes the count alone, without marker and CRC.
  std::copy_n(header.begin(), limits.headerLength, out.image.begin());
  out.fileSize = uint32_t(stored + limits.headerLength);
  return true;
}

std::vector<uint8_t> DecodeVoice(const VoiceImage& voice, VoiceSlotKind kind) {
  const VoiceSlotLimits limits = LimitsOf(kind);
  // The lower bound also keeps the unsigned subtraction below from wrapping.
  if (voice.fileSize < uint32_t(limits.headerLength) || voice.fileSize > kVoiceImageSize) {
    ErrorToFile(
        QStringLiteral("DataDecoding: stored length %1 does not fit the slot").arg(voice.fileSize));
    return {};
  }
  DecoderState decoder = startDecoder();
  if (!decoder) {
    ErrorToFile(QStringLiteral("DataDecoding: the Speex decoder did not start"));
    return {};
  }
  // A 20-byte frame holds 160 samples, so a byte stands for 8: a 62-byte image with a 2-byte
  // header gives 60 * 8 = 480 samples, three frames. When the size is no whole number of frames,
  // the last frame is cut short at this total.
  const int64_t total = std::min<int64_t>(
      int64_t(voice.fileSize - uint32_t(limits.headerLength)) * 8, limits.decoderSampleCap);
  SpeexBitsBuffer bits;
  std::vector<uint8_t> pcm;
  pcm.reserve(std::size_t(total));
  for (std::size_t at = std::size_t(limits.headerLength);
       int64_t(pcm.size()) < total && at + kSpeexFrameBytes <= voice.image.size();
       at += kSpeexFrameBytes) {
    char packed[kSpeexFrameBytes];
    std::copy_n(voice.image.begin() + std::ptrdiff_t(at), kSpeexFrameBytes, packed);
    speex_bits_read_from(&bits.bits, packed, kSpeexFrameBytes);
    spx_int16_t frame[kSpeexFrameSamples] = {};
    speex_decode_int(decoder.get(), &bits.bits, frame);
    for (int k = 0; k < kSpeexFrameSamples && int64_t(pcm.size()) < total; ++k)
      pcm.push_back(PlaybackSample(frame[k]));
  }
  return pcm;
}

// Dividing by 128 instead of 256 doubles the level, and louder samples are clamped: 1000 gives
// 135, while 16384 would give 256 and becomes 255.
uint8_t PlaybackSample(int16_t sample) { return uint8_t(std::clamp(sample / 128 + 128, 0, 255)); }

QByteArray DecodedWav(std::span<const uint8_t> pcm) {
  const uint32_t dataBytes = uint32_t(pcm.size());
  QByteArray wav;
  wav.reserve(44 + qsizetype(pcm.size()));
  wav.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, so 8000
  // samples give 8036.
  putLittle32(wav, dataBytes + 36);
  wav.append("WAVEfmt ");
  putLittle32(wav, 16);
  putLittle16(wav, 1);  // PCM
  putLittle16(wav, 1);  // mono
  putLittle32(wav, kVoiceSampleRate);
  putLittle32(wav, kVoiceSampleRate);  // one byte a sample
  putLittle16(wav, 1);
  putLittle16(wav, 8);
  wav.append("data");
  putLittle32(wav, dataBytes);
  wav.append(reinterpret_cast<const char*>(pcm.data()), qsizetype(pcm.size()));
  return wav;
}

bool DecodeVoiceToWorkFile(const VoiceImage& voice, VoiceSlotKind kind) {
  bool opened = false;
  const QString reason = writeWholeFile(ProgramFolder::writable(QStringLiteral("Resources/decoder.wav")),
                                        DecodedWav(DecodeVoice(voice, kind)), &opened);
  if (reason.isEmpty()) return true;
  if (!opened) {
    prompts().showMessage(QStringLiteral("Error when trying to open file for decoding."),
                          QStringLiteral("Error"), Prompts::Icon::Error);
    return false;
  }
  ErrorToFile(QStringLiteral("DataDecoding: ") + reason);
  prompts().showMessage(QStringLiteral("Failed to write to a file when decoding.\nError: ") + reason,
                        QStringLiteral("Error"), Prompts::Icon::Error);
  return false;
}

SlotProbeResult ProbeSlotHeaderHex(const QByteArray& text, VoiceSlotKind kind) {
  // Tested before the length and the digits, so four characters are enough here whatever the
  // header length.
  if (text.startsWith("FFFF")) return {SlotProbe::Empty, 0};
  const VoiceSlotLimits limits = LimitsOf(kind);
  const QByteArray hex = text.left(2 * limits.headerLength);
  // QByteArray::fromHex skips characters that are not hex digits, which would shift the bytes
  // after them, so they are refused here.
  const bool allHex =
      std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
  if (hex.size() < 2 * limits.headerLength || !allHex) {
    ErrorToFile(
        QStringLiteral("Voice slot header unreadable: \"%1\"").arg(QString::fromLatin1(hex)));
    return {SlotProbe::Corrupted, 0};
  }
  const QByteArray raw = QByteArray::fromHex(hex);
  const std::span<const uint8_t> header(reinterpret_cast<const uint8_t*>(raw.constData()),
                                        std::size_t(raw.size()));
  // The CRC is checked before the count: a bad CRC with a count of 0 is Corrupted here, while
  // ProbeSlotHeaderRaw calls it NoMessage.
  if (!headerCrcHolds(header, limits)) return {SlotProbe::Corrupted, 0};
  return countResult(header, limits);
}

SlotProbeResult ProbeSlotHeaderRaw(std::span<const uint8_t> bytes, VoiceSlotKind kind) {
  if (bytes.size() >= kProbeCountBytes && bytes[0] == 0xFF && bytes[1] == 0xFF)
    return {SlotProbe::Empty, 0};
  const VoiceSlotLimits limits = LimitsOf(kind);
  if (bytes.size() < std::size_t(limits.headerLength)) {
    ErrorToFile(QStringLiteral("Voice slot header short: %1 bytes").arg(bytes.size()));
    return {SlotProbe::Corrupted, 0};
  }
  const SlotProbeResult byCount = countResult(bytes, limits);
  if (!headerCrcHolds(bytes, limits) && byCount.state == SlotProbe::Valid)
    return {SlotProbe::Corrupted, 0};
  return byCount;
}
