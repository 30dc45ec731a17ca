#pragma once

#include "device_models.h"
#include "sim_voice_options.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <optional>

namespace sim {

// Voice scenarios (VoiceFlashOptions::scenario).
inline constexpr char kVoiceSilent[] = "voice-silent";                  // silentCommand unanswered
inline constexpr char kVoiceNotOk[] = "voice-not-ok";                   // write line n not OK, once
inline constexpr char kVoiceAckEveryLine[] = "voice-ack-every-line";    // every write line acked
inline constexpr char kVoiceCorruptHeader[] = "voice-corrupt-header";   // probes see a wrong CRC
inline constexpr char kVoicePartPastSlot[] = "voice-part-past-slot";    // a read of several parts:
                                                                        // its last part lies past
                                                                        // the length asked
inline constexpr char kVoiceProbeUnanswered[] = "voice-probe-unanswered";  // first probe unanswered
inline constexpr char kVoiceLostWrite[] = "voice-lost-write";           // acked, never stored

// Where a model keeps its voice slots: the Norvel panel 16 slots of 6,004 bytes from 0x8000 and
// its intro slot after them; the Jeltra and Kembro 10 slots of 15,000 bytes from 0x40000.
int voiceSlotAddress(Family family, int slot);
// A message of `frames` frames as the device stores it: its header, then frames of a fixed
// pattern.
QByteArray storedVoiceMessage(Family family, int frames);

// The device's flash as the voice commands see it:
//   "getflash:<address>,<length>\r" -> "frd:<offset>:<count>:<HEX>\r\n" parts of
//        VoiceFlashOptions::partBytes, the last one "fre:..."; outside the flash no reply.
//   "datawr:<total>,<address>,<offset>,<length>,<HEX>\r" -> nothing until the <total> bytes of
//        the message at <address> are all there; then they are stored and "datawr:<address>,OK\r\n"
//        is sent. A line that does not parse: "datawr:<address>,ERROR\r\n".
class VoiceFlash {
 public:
  VoiceFlash(VoiceFlashOptions options, Family family);
  // The replies to a voice command; none for a command that is not one.
  std::optional<QList<QByteArray>> handle(const QByteArray& command);
  QByteArray bytes(int address, int length) const;  // from any thread

 private:
  QList<QByteArray> read(const QByteArray& arguments);
  QList<QByteArray> write(const QByteArray& arguments);
  bool scenarioIs(const char* name) const { return options_.scenario == QLatin1String(name); }

  struct Pending {
    QByteArray data;
    QList<bool> have;
    int missing = 0;
  };
  VoiceFlashOptions options_;
  Family family_;
  mutable QMutex flashMutex_;
  QByteArray flash_;
  QMap<int, Pending> pending_;
  int linesTaken_ = 0;
  bool probeLeftUnanswered_ = false;
};

}  // namespace sim
