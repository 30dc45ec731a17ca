#pragma once

// A voice message as the devices keep it in a flash slot: a short header (frame count, and on the
// Norvel panel a marker and a CRC-8) followed by 20-byte Speex narrowband frames of 20 ms each.
// Encoding turns 8-bit PCM into that image; decoding turns the image back into 8-bit PCM.

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct AudioSlotHeader {
  uint16_t frameCount;  // little-endian in flash
  uint8_t marker;       // 0x01
  uint8_t crc;          // CRC-8 of the three bytes before it
};
static_assert(sizeof(AudioSlotHeader) == 4);
static_assert(offsetof(AudioSlotHeader, frameCount) == 0);
static_assert(offsetof(AudioSlotHeader, marker) == 2);
static_assert(offsetof(AudioSlotHeader, crc) == 3);

inline constexpr int kSpeexFrameBytes = 20;
inline constexpr int kSpeexFrameSamples = 160;
inline constexpr int kVoiceSampleRate = 8000;
inline constexpr std::size_t kVoiceImageSize = 4 + 20000;  // the largest message: the intro slot
inline constexpr uint8_t kAudioSlotMarker = 0x01;

// Device types that keep voice messages.
inline constexpr int kVoiceNorvel = 14;

enum class VoiceSlotKind { NorvelRegular, NorvelIntro, Controller };

struct VoiceSlotLimits {
  int headerLength;  // 4 (Norvel) or 2 (Jeltra, Kembro)
  int byteLimit;     // frames are stored while the stored bytes are at most limit - margin
  int margin;
  int64_t encoderSampleCap;
  int64_t decoderSampleCap;
  // Frame counts a probed header may carry: what the slot can hold, so that no read runs into
  // the next slot.
  int headerFramesMax;
};
VoiceSlotLimits LimitsOf(VoiceSlotKind kind);
VoiceSlotKind VoiceSlotKindFor(int deviceType, bool isIntroAudio);

AudioSlotHeader MakeAudioSlotHeader(uint16_t frameCount);
std::array<uint8_t, 4> AudioSlotHeaderBytes(const AudioSlotHeader& header);

// The message exactly as stored in flash, and its stored length.
struct VoiceImage {
  std::array<uint8_t, kVoiceImageSize> image{};
  uint32_t fileSize = 0;
  int frames() const;
};

// Encodes unsigned 8-bit PCM (each sample times `gain`, kept to 16 bits) into the slot image.
// The frame in which the input runs out is not stored. False (and a log line) only when the codec
// cannot be started.
bool EncodeVoice(std::span<const uint8_t> samples, int gain, VoiceSlotKind kind, VoiceImage& out);
// The message's frames decoded to unsigned 8-bit PCM; empty (and a log line) when the stored
// length does not fit the slot or the codec cannot be started.
std::vector<uint8_t> DecodeVoice(const VoiceImage& voice, VoiceSlotKind kind);
// One decoded sample as unsigned 8 bits for the tool's own playback: the loudest samples are held
// at the ends of the range rather than wrapping round into a click.
uint8_t PlaybackSample(int16_t sample);
// A playable file of 8-bit mono PCM at 8 kHz: the 44-byte RIFF header, then the samples.
QByteArray DecodedWav(std::span<const uint8_t> pcm);
// Decodes the message into the playback work file "Resources/decoder.wav" of the program folder,
// written whole or not at all. A failure is shown (through the prompts) and logged; false then.
bool DecodeVoiceToWorkFile(const VoiceImage& voice, VoiceSlotKind kind);

// What a probe of a slot's first bytes found.
enum class SlotProbe { Empty, Corrupted, NoMessage, Valid };
struct SlotProbeResult {
  SlotProbe state = SlotProbe::NoMessage;
  uint32_t fileSize = 0;  // Valid only
};
// Over USB the header arrives as hex text.
SlotProbeResult ProbeSlotHeaderHex(const QByteArray& text, VoiceSlotKind kind);
// Over the remote link it arrives raw; there an out-of-range count after a CRC failure counts as
// no message.
SlotProbeResult ProbeSlotHeaderRaw(std::span<const uint8_t> bytes, VoiceSlotKind kind);
