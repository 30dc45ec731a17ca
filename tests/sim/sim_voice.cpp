/*
 * Plays the device's flash for the voice commands and can stall a transfer part-way. A read is cut
 * into reply lines from the flash image, while write lines gather in a buffer per message address
 * and reach the image together once the last missing byte arrives. The replies then pass through
 * the optional hold, which lets a set number out and keeps the rest until released. Flash and hold
 * have a mutex each; the flash one is taken first, and the hold takes no other lock.
 */
#include "sim_voice.h"
#include "sim_formats_records.h"

#include <QMutexLocker>

#include <utility>

namespace sim {
namespace {

constexpr int kFlashSize = 0x80000;
constexpr int kFrameBytes = 20;
constexpr int kPanelFirstSlot = 0x8000;
constexpr int kPanelSlotBytes = 4 + 6000;
constexpr int kControllerFirstSlot = 0x40000;
constexpr int kControllerSlotBytes = 15000;

int headerLength(Family family) { return family == Family::Panel ? 4 : 2; }

// Decimal fields; empty when one is not a plain number.
QList<int> numbers(const QList<QByteArray>& fields) {
  QList<int> values;
  for (const QByteArray& field : fields) {
    bool ok = false;
    const int value = field.toInt(&ok);
    // Seven digits bound a value to 9999999, so the sums the callers form stay within int. One bad
    // field empties the whole list, which callers notice by its size.
    if (!ok || value < 0 || field.size() > 7) return {};
    values << value;
  }
  return values;
}

QByteArray part(const char* word, int offset, const QByteArray& bytes) {
  return word + QByteArray::number(offset) + ':' + QByteArray::number(bytes.size()) + ':' +
         bytes.toHex().toUpper() + "\r\n";
}

}  // namespace

int voiceSlotAddress(Family family, int slot) {
  return family == Family::Panel ? kPanelFirstSlot + kPanelSlotBytes * slot
                                 : kControllerFirstSlot + kControllerSlotBytes * slot;
}

QByteArray storedVoiceMessage(Family family, int frames) {
  const records::Bytes header = records::voiceHeader(uint16_t(frames), headerLength(family));
  QByteArray message(reinterpret_cast<const char*>(header.data()), qsizetype(header.size()));
  for (int i = 0; i < frames * kFrameBytes; ++i) message.append(char((i * 7 + frames) & 0xFF));
  return message;
}

VoiceFlash::VoiceFlash(VoiceFlashOptions options, Family family)
    : options_(std::move(options)), family_(family), flash_(kFlashSize, char(0xFF)) {
  for (auto slot = options_.storedFrames.cbegin(); slot != options_.storedFrames.cend(); ++slot) {
    QByteArray message = storedVoiceMessage(family_, slot.value());
    if (scenarioIs(kVoiceCorruptHeader) && headerLength(family_) == 4) message[3] = char(message[3] ^ 0x5A);
    flash_.replace(voiceSlotAddress(family_, slot.key()), message.size(), message);
  }
  // read() advances by this many bytes, so a value below 1 would keep its loop from ending.
  if (options_.partBytes < 1) options_.partBytes = 16;
}

QByteArray VoiceFlash::bytes(int address, int length) const {
  QMutexLocker lock(&flashMutex_);
  return flash_.mid(address, length);
}

std::optional<QList<QByteArray>> VoiceFlash::handle(const QByteArray& command) {
  const bool isRead = command.startsWith("getflash:");
  const bool isWrite = command.startsWith("datawr:");
  if (!isRead && !isWrite) return std::nullopt;
  // An empty list means recognised but unanswered, unlike nullopt. A silenced write does not reach
  // the flash either.
  if (scenarioIs(kVoiceSilent) && command.startsWith(options_.silentCommand)) return QList<QByteArray>{};
  QMutexLocker lock(&flashMutex_);
  const QList<QByteArray> replies = isRead ? read(command.mid(9)) : write(command.mid(7));
  return options_.hold ? options_.hold->pass(replies) : replies;
}

QList<QByteArray> VoiceFlash::read(const QByteArray& arguments) {
  const QList<int> values = numbers(arguments.split(','));
  if (values.size() != 2) return {};
  const int address = values[0];
  const int length = values[1];
  if (length < 1 || address + length > flash_.size()) return {};
  // A read of exactly the header's length is taken as a probe; the flag limits the silence to the
  // first one.
  if (length == headerLength(family_) && scenarioIs(kVoiceProbeUnanswered) && !probeLeftUnanswered_) {
    probeLeftUnanswered_ = true;
    return {};
  }
  QList<QByteArray> parts;
  for (int offset = 0; offset < length; offset += options_.partBytes) {
    const QByteArray bytes = flash_.mid(address + offset, qMin(options_.partBytes, length - offset));
    const bool last = offset + options_.partBytes >= length;
    // With 16-byte parts a 40-byte read has offsets 0, 16 and 32, and the scenario reports the
    // last as 40. A read of one part is left alone, its offset being 0.
    const bool lie = last && offset > 0 && scenarioIs(kVoicePartPastSlot);
    const int shownOffset = lie ? length : offset;
    parts << part(last ? "fre:" : "frd:", shownOffset, bytes);
  }
  return parts;
}

QList<QByteArray> VoiceFlash::write(const QByteArray& arguments) {
  const QList<QByteArray> fields = arguments.split(',');
  const QList<int> values = numbers(fields.mid(0, 4));
  const QByteArray address = fields.value(1);
  const QByteArray refusal = "datawr:" + address + ",ERROR\r\n";
  if (fields.size() != 5 || values.size() != 4) return {refusal};
  const int total = values[0], start = values[1], offset = values[2], length = values[3];
  const QByteArray bytes = QByteArray::fromHex(fields[4]);
  // fromHex() skips characters that are not hex digits, so the decoded size is compared too: it
  // catches a field of the right length with bad digits.
  if (total < 1 || length < 1 || length > 16 || fields[4].size() != 2 * length || bytes.size() != length ||
      offset + length > total || start + total > flash_.size())
    return {refusal};
  // The line refused by the scenario counts as well, so the same line sent again has the next
  // number and is taken.
  ++linesTaken_;
  if (scenarioIs(kVoiceNotOk) && linesTaken_ == options_.scenarioLine) return {refusal};
  Pending& message = pending_[start];
  // Offset 0 starts the message afresh and drops bytes gathered before, so that line has to come
  // first. A newly created entry is empty and is set up here too.
  if (offset == 0 || message.data.size() != total) {
    message = Pending{QByteArray(total, '\0'), QList<bool>(total, false), total};
  }
  for (int i = 0; i < length; ++i) {
    // Lowered just for bytes not seen before, so a repeated line cannot complete the message
    // early.
    if (!message.have[offset + i]) --message.missing;
    message.have[offset + i] = true;
    message.data[offset + i] = bytes[i];
  }
  const QByteArray ack = "datawr:" + address + ",OK\r\n";
  if (message.missing > 0) return scenarioIs(kVoiceAckEveryLine) ? QList<QByteArray>{ack} : QList<QByteArray>{};
  if (!scenarioIs(kVoiceLostWrite)) flash_.replace(start, total, message.data);
  // message refers into pending_ and must not be used after this.
  pending_.remove(start);
  return {ack};
}

void VoiceHold::arm(int linesLetThrough) {
  QMutexLocker lock(&mutex_);
  armed_ = true;
  letThrough_ = linesLetThrough;
}

bool VoiceHold::holding() const {
  QMutexLocker lock(&mutex_);
  return armed_ && !kept_.isEmpty();
}

QList<QByteArray> VoiceHold::release() {
  QMutexLocker lock(&mutex_);
  armed_ = false;
  QList<QByteArray> lines = std::exchange(kept_, {});
  // Takes off the "\r\n", which sendNotice adds again.
  for (QByteArray& line : lines) line.chop(2);
  return lines;
}

QList<QByteArray> VoiceHold::pass(const QList<QByteArray>& replies) {
  QMutexLocker lock(&mutex_);
  if (!armed_) return replies;
  QList<QByteArray> sent;
  for (const QByteArray& reply : replies) {
    // Counts reply lines, not commands: after arm(2) a read of five parts sends two and keeps
    // three.
    if (letThrough_ > 0) {
      --letThrough_;
      sent << reply;
    } else {
      kept_ << reply;
    }
  }
  return sent;
}

}  // namespace sim
