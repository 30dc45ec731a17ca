#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>

namespace sim {

// Stops the device half-way through a voice transfer until the test lets it go on, so the test
// acts while the transfer is surely running, however fast the link delivers. Once armed, the
// device sends the given number of voice reply lines (read parts, write acks) and keeps the rest;
// releasing hands the kept lines back to be sent, and replies flow freely again.
class VoiceHold {
 public:
  void arm(int linesLetThrough);
  bool holding() const;  // armed, and a line has been kept
  QList<QByteArray> release();  // the kept lines in order, without line ends (as sendNotice takes them)
  // The replies of one command as they may go now; the rest are kept (device thread).
  QList<QByteArray> pass(const QList<QByteArray>& replies);

 private:
  mutable QMutex mutex_;
  bool armed_ = false;
  int letThrough_ = 0;
  QList<QByteArray> kept_;
};

// The voice flash of the devices that keep voice messages, and how it misbehaves.
struct VoiceFlashOptions {
  QMap<int, int> storedFrames;  // slot index -> frames of a message already stored there
  int partBytes = 16;           // flash bytes one "frd:" / "fre:" part carries
  QString scenario;             // "" normal, or one of the voice scenarios of sim_voice.h
  int scenarioLine = 1;         // "voice-not-ok": the write line (1 the first) answered not OK
  QByteArray silentCommand;     // "voice-silent": commands starting so ("datawr", or a read as
                                // "getflash:32768,6004") are never answered
  std::shared_ptr<VoiceHold> hold;  // when set, the test may stop the device mid-transfer
};

}  // namespace sim
