#pragma once

// A WAV file turned into a slot's message: the file's chunks are walked with every size bounded
// by the bytes the file holds, libsndfile reads the format chunk and the data chunks (joined in
// order), then the slot's checks apply to what it reports, in this order: the container, the
// byte order, the encoding, the rate and channels, then the length. The samples are 8-bit
// unsigned mono at 8 kHz; a refusal is told through the prompts.

#include <QIODevice>
#include <QString>

#include <optional>

#include "audio/voice_slot.h"

// The encoded message, or none when the file was refused, the user declined the cut, or it holds
// too little sound for one frame.
std::optional<VoiceImage> ImportWav(QIODevice& file, VoiceSlotKind kind);
// The file at a path, opened read-only; a file that cannot be opened is refused without a message.
std::optional<VoiceImage> ImportWavFile(const QString& path, VoiceSlotKind kind);

// Samples a slot stores at most, and the whole seconds a longer recording loses (rounded up).
int64_t storableSamples(VoiceSlotKind kind);
int64_t secondsCutOff(int64_t samples, VoiceSlotKind kind);
