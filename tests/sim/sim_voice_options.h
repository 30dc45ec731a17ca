#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace sim {

// The voice flash of the devices that keep voice messages, and how it misbehaves.
struct VoiceFlashOptions {
  QMap<int, int> storedFrames;  // slot index -> frames of a message already stored there
  int partBytes = 16;           // flash bytes one "frd:" / "fre:" part carries
  QString scenario;             // "" normal, or one of the voice scenarios of sim_voice.h
  int scenarioLine = 1;         // "voice-not-ok": the write line (1 the first) answered not OK
  QByteArray silentCommand;     // "voice-silent": commands starting so ("datawr", or a read as
                                // "getflash:32768,6004") are never answered
};

}  // namespace sim
