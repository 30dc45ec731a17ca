/*
 * Handles the two communicator types, Wendo and Zelko: their replies, the configuration read and
 * write, and the event log transfer. A known version line starts a dump; `decoded` keeps the raw
 * image, which a later write sends back, and starts polling. An event log runs from the request
 * through the announced size and the entries to the saved file. Both sequences share `timer10` and
 * `FlAdditionalMod`, which names the step `followUpStep` has to finish, so every path that ends a
 * sequence must set it back to 0.
 */
#include "families/communicators/communicator_family.h"

#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/kit/family_units.h"
#include "link/transfer_replies.h"
#include "link/version_tables.h"

namespace {

constexpr char kLanStatusRequest[] = "getsivetstatus\r";
constexpr char kEventLogRequest[] = "geteventlog\r";
constexpr char kEventMonitorWord[] = "DB:";
constexpr char kLogSizeWord[] = "rfilesize:";
constexpr char kClockSetReply[] = "setclock:ok";

// The communicators hand every reply to the SIM PIN, clock and LAN module parsers, and to no
// device file parser: their logs come by their own transfer.
const HandOff kCommunicatorHandOff{SubParser::Pin, SubParser::Clock, SubParser::Sivet, SubParser::Polled};

// The communicators' own replies that count only at the start of the line.
auto startsWith(const char* word) {
  // The returned test keeps the pointer, not a copy of the word, so the word must live as long as
  // the keyword table; the constants above do.
  return [word](const QByteArray& reply) { return reply.startsWith(word); };
}

}  // namespace

const VersionRules kWendoVersions{QStringLiteral("Vertions_Wendo"), {}};
// Beyond the common lookup, Zelko reads two flags from everything after the second dot of the
// version text. For example "2.1.05HW3" leaves "05HW3", which sets the hardware flag to 1 and the
// SL flag to 0. With fewer than three parts the text is empty and both become 0, so no flag of an
// earlier device remains.
const VersionRules kZelkoVersions{QStringLiteral("Vertions_Zelko"),
                                  [](ConnectionRecord& record, const char* reply) {
                                    const QByteArray third =
                                        versionTextOf(reply).section(QLatin1Char('.'), 2).toLatin1();
                                    record.hardwareRevisionFlag = third.contains("HW3") ? 1 : 0;
                                    record.slVariantFlag = third.contains("SL") ? 1 : 0;
                                  }};

Communicators::Communicators(FamilyEngine& engine, CommunicatorTimers timers,
                             CommunicatorHost& host, RawImageRecord& wendoImage,
                             RawImageRecord& zelkoImage)
    : engine_(engine),
      link_(engine.link()),
      timers_(timers),
      host_(host),
      wendoImage_(wendoImage),
      zelkoImage_(zelkoImage),
      eventLog_(engine.link().block) {
  // Nothing is kept until a communicator has been read: a write before that has nothing to send.
  for (RawImageRecord* image : {&wendoImage_, &zelkoImage_}) {
    image->size = 0;
    image->layoutIndex = -1;
  }
  // Built last, and their handlers capture `this`: the object must stay at its address while the
  // tables are in use.
  wendo_ = tableFor(kWendo);
  zelko_ = tableFor(kZelko);
}

// Builds the table of one type; a type other than `kWendo` is treated as Zelko. Both types share
// the hand-off list and the validation, and differ in name, encoder, kept image and keywords.
FamilyTable Communicators::tableFor(int deviceType) {
  FamilyTable table;
  table.name = deviceType == kWendo ? "Wendo" : "Zelko";
  table.handOff = kCommunicatorHandOff;
  TransferFamily& transfer = table.transfer;
  transfer.dump = Dump::kCommunicators;
  transfer.login = LoginFamily::Communicators;
  transfer.validate = [this] { return WendoConfigValidation(); };
  // The encoder returns the number of bytes to write, and 0 when there is no matching image.
  transfer.encode = [this, deviceType](int32_t layoutIndex) {
    return deviceType == kWendo ? wendo_VarIn(layoutIndex)
                                : ConfigToDataBufZelko(layoutIndex, kUsbConnection);
  };
  transfer.decoded = [this, deviceType](int32_t length) { decoded(deviceType, length); };
  table.keywords = keywords(deviceType);
  return table;
}

// The communicator's own replies, in the order its protocol tests them.
KeywordTable Communicators::keywords(int deviceType) {
  // The model word differs by type, so each table recognises the version line of its own model.
  const char* modelWord = deviceType == kWendo ? "WENDO V" : "ZELKO V";
  return {
      {kEventMonitorWord,
       // The line keeps its own line end: the monitor adds none.
       [this](const FamilyReply& r) {
         // Cuts at the first colon, the one in the keyword, so colons in the message survive:
         // "DB:12:30 start" shows "12:30 start".
         host_.ShowMsgInLogWindow(QString::fromLatin1(r.bytes.mid(r.bytes.indexOf(':') + 1)));
       },
       startsWith(kEventMonitorWord)},
      {kLogSizeWord, [this](const FamilyReply& r) { logAnnounced(r); }, startsWith(kLogSizeWord)},
      {CommunicatorEventLog::kEntryKeyword, [this](const FamilyReply& r) { logEntry(r); },
       startsWith(CommunicatorEventLog::kEntryKeyword)},
      {kClockSetReply, [this](const FamilyReply&) { clockSet(); },
       [deviceType](const QByteArray&) { return deviceType == kZelko; }},
      {modelWord, [this, deviceType](const FamilyReply& r) { versionLine(deviceType, r); }, {}},
  };
}

// The table is chosen anew for each reply from the USB record's device type, so a change of device
// needs no switching here.
void Communicators::HidDataParserWendo(const char* text) {
  engine_.parse(link_.usb().deviceType == kWendo ? wendo_ : zelko_, text);
}

bool Communicators::VersionParserWendo(const char* reply, int connection) {
  return lookUpFamilyVersion(kWendoVersions, reply, connection, link_.block.connections[connection],
                             link_.beginVersionLookup);
}

bool Communicators::VersionParserZelko(const char* reply, int connection) {
  return lookUpFamilyVersion(kZelkoVersions, reply, connection, link_.block.connections[connection],
                             link_.beginVersionLookup);
}

// Puts the kept Wendo image into the write buffer and returns its length. The buffer is cleared
// first, so a refusal leaves no bytes of an earlier write in the cleared range. The layout must be
// the one the image was read with: an image kept under layout 3 gives 0 for layout 4.
int32_t Communicators::wendo_VarIn(int32_t layoutIndex) {
  std::memset(link_.block.writeImage, 0, kWendoClearedBytes);
  if (wendoImage_.size <= 0 || wendoImage_.layoutIndex != layoutIndex) return 0;
  std::memcpy(link_.block.writeImage, wendoImage_.image, std::size_t(wendoImage_.size));
  return wendoImage_.size;
}

int32_t Communicators::ConfigToDataBufZelko(int32_t layoutIndex, int connection) {
  return writeBackAsRead(zelkoImage_, layoutIndex, link_.block, link_.block.connections[connection]);
}

// Takes the length from the connection's `dumpLength`, whereas `decoded` keeps the image with the
// length it is handed.
void Communicators::wendo_VarOut(int32_t layoutIndex, int connection) {
  keepAsRead(wendoImage_, link_.block, link_.block.connections[connection].dumpLength, layoutIndex);
}

void Communicators::zelko_VarOut(int32_t layoutIndex, int connection) {
  keepAsRead(zelkoImage_, link_.block, link_.block.connections[connection].dumpLength, layoutIndex);
}

// ---- the version line and the read

void Communicators::versionLine(int deviceType, const FamilyReply& reply) {
  // Identifies the device and, when nothing else is going on, starts a full read. An unknown
  // version ends with the unsupported firmware warning and no read.
  ConnectionRecord& usb = link_.usb();
  const bool known = deviceType == kWendo ? VersionParserWendo(reply.text, kUsbConnection)
                                          : VersionParserZelko(reply.text, kUsbConnection);
  if (!known) {
    warnUnsupportedFirmware(usb, "Communicator",
                            [this](const char* name, const char* english) { return host_.text(name, english); });
    return;
  }
  // Work that was waiting for the identification goes first; when it has run, this version line
  // starts no read.
  if (host_.runDeferredAfterIdentification()) return;
  // A version line in the middle of an operation only confirms the device.
  if (link_.state().FlagReadOrWrite != HidAction::Idle) return;
  usb.readingMode = ReadingFull;
  usb.setStatus(StatusCode::Reading);
  if (!link_.transfer.requestDump(kReadTimeoutMs)) {
    // Back to idle, so that the next version line passes the check above and can try the read
    // again.
    link_.state().FlagReadOrWrite = HidAction::Idle;
    usb.setStatus(StatusCode::ReadFailed);
  }
}

// Finishes a read: keeps the raw image, publishes the configuration, shows the page and starts
// polling. Wendo is done at this point, while Zelko still asks for its LAN status.
void Communicators::decoded(int deviceType, int32_t length) {
  ConnectionRecord& usb = link_.usb();
  // The layout index stored here is the one a later write must ask for, or the encoder returns 0.
  keepAsRead(imageOf(deviceType), link_.block, length, usb.layoutIndex);
  // Copies the full image size whatever `length` says, so the whole of `configImage` up to that
  // size is replaced.
  std::memcpy(usb.configImage, link_.block.readImage, kImageSize);
  usb.readingMode = ReadingNone;
  usb.pageLoaded = 1;
  host_.showCommunicatorPage(deviceType);
  timers_.AutoRequestTimer.setInterval(kPollingMs);
  timers_.AutoRequestTimer.start();
  // A Zelko read ends with the LAN module's status; the chain reports the read after it.
  if (deviceType == kZelko && link_.send(kLanStatusRequest)) {
    // Reached only when the request went out; if sending fails, the read is reported finished at
    // once rather than waiting for a reply.
    timers_.FlAdditionalMod = kLanStep;
    link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Chain, kLanFollowUpMs);
    return;
  }
  usb.setStatus(StatusCode::ReadFinished);
}

// Runs the step noted in `FlAdditionalMod`; 0 or an unlisted value does nothing, so a call after
// the sequence was ended has no effect. The LAN step reports the read as finished without checking
// that a status reply arrived, since the configuration itself was already complete.
void Communicators::followUpStep() {
  switch (timers_.FlAdditionalMod) {
    case kLogEndStep: logEnded(); return;
    case kLanStep:
      timers_.FlAdditionalMod = 0;
      link_.timers().timer10.stop(ReplyWatchTimer::Waiter::Chain);
      link_.usb().setStatus(StatusCode::ReadFinished);
      return;
    default: return;
  }
}

// Reached from the Zelko table alone: the keyword's extra condition refuses this reply for Wendo.
void Communicators::clockSet() {
  link_.timers().timer10.stop(ReplyWatchTimer::Waiter::Clock);
  link_.usb().setStatus(StatusCode::ClockSet);
}

// ---- the event log

bool Communicators::requestEventLog() {
  // Sending comes first, so a failure leaves the operation flag, the step and the timer as they
  // were.
  if (!link_.send(kEventLogRequest)) return false;
  // While this flag is set, a version line does not start a dump in the middle of the log.
  link_.state().FlagReadOrWrite = HidAction::ReadEventLog;
  timers_.FlAdditionalMod = 0;  // until the log begins timer10 is the reply watchdog
  link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, kLogRequestWatchdogMs);
  return true;
}

// A Zelko with firmware text "2.1.05" gives "Zelko V2.1.05".
QString Communicators::logHeading() const {
  const ConnectionRecord& usb = link_.block.connections[kUsbConnection];
  const QString model = usb.deviceType == kWendo ? QStringLiteral("Wendo") : QStringLiteral("Zelko");
  return model + QStringLiteral(" V") + QString::fromLatin1(usb.firmwareText);
}

// The announcement ends the wait for the device's first answer, and its outcome decides how the
// transfer goes on.
void Communicators::logAnnounced(const FamilyReply& reply) {
  link_.timers().timer10.stop(ReplyWatchTimer::Waiter::Operation);
  switch (eventLog_.announce(reply.fromKeyword(), logHeading())) {
    case CommunicatorEventLog::Outcome::Started:
      link_.usb().setStatus(StatusCode::ReceivingLog);
      timers_.FlAdditionalMod = kLogEndStep;
      // Armed before the first entry, so a log that is announced but never followed by entries
      // also comes to an end.
      link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Chain, kLogEndMs);
      return;
    case CommunicatorEventLog::Outcome::Empty:
      // The operation is closed before the message appears, so the tool is already idle while the
      // message is shown.
      link_.state().FlagReadOrWrite = HidAction::Idle;
      prompts().showMessage(host_.text("logFileEmpty_str", "Log File is empty."),
                            host_.text("information_str", "Information"), Prompts::Icon::Information);
      link_.usb().setStatus(StatusCode::NothingToReport);
      return;
    // Every outcome other than started or empty is reported as a log that is too large.
    default:
      logFailed(host_.text("logTooLarge_str",
                           "The device announced an event log larger than the tool can receive."));
      return;
  }
}

// An accepted entry restarts the wait for the end. There is no closing line in the keyword table,
// so the log counts as complete once no entry has come for `kLogEndMs`.
void Communicators::logEntry(const FamilyReply& reply) {
  const CommunicatorEventLog::Outcome outcome = eventLog_.entry(reply.fromKeyword());
  if (outcome == CommunicatorEventLog::Outcome::NotActive) {
    // A stray entry is noted in the error file and changes neither status, step nor timer, so
    // another operation in progress is not disturbed.
    ErrorToFile(QStringLiteral("Event log line without a transfer dropped"));
    return;
  }
  if (outcome == CommunicatorEventLog::Outcome::Overflow) {
    logFailed(host_.text("logOverflow_str", "The event log sent by the device is longer than it announced."));
    return;
  }
  link_.usb().setStatus(StatusCode::ReceivingLog);
  timers_.FlAdditionalMod = kLogEndStep;
  link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Chain, kLogEndMs);
}

// Common end for a refused announcement and an overflowing log. What was received is given up and
// not saved, and step, timer, flag and status are settled before the message is shown.
void Communicators::logFailed(const QString& message) {
  eventLog_.abandon();
  timers_.FlAdditionalMod = 0;
  link_.timers().timer10.end();
  link_.state().FlagReadOrWrite = HidAction::Idle;
  link_.usb().setStatus(StatusCode::ReadFailed);
  prompts().showMessage(message, host_.text("error_str", "Error"), Prompts::Icon::Error);
}

void Communicators::logEnded() {
  // Cleared before saving, so another call of `followUpStep` cannot save the same log again.
  timers_.FlAdditionalMod = 0;
  link_.timers().timer10.stop(ReplyWatchTimer::Waiter::Chain);
  link_.state().FlagReadOrWrite = HidAction::Idle;
  QString error;
  // An empty result means the file was not written; `error` then holds the reason, which goes to
  // the error file and to the user.
  if (eventLog_.save(now(), error).isEmpty()) {
    ErrorToFile(QStringLiteral("Event log not saved: ") + error);
    prompts().showMessage(error, host_.text("error_str", "Error"), Prompts::Icon::Error);
    return;
  }
  link_.usb().setStatus(StatusCode::LogSaved);
}
