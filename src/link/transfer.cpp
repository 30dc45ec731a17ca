/*
 * Steps the configuration read and write of a USB device from timer ticks and parsed replies, with
 * FlagReadOrWrite naming the action that runs or waits. For a read, requestDump asks for the dump,
 * handleDumpReply gathers its lines and checks them, and acceptDump decodes them into readImage
 * before the family's hook runs. For a write, the family encodes writeImage, WriteSettingsToHID
 * cuts it into text lines, WriteHidTimer_Tick sends one line per tick, and handleWriteReply or
 * timer2 settles the result. The commit line must go last, so imageLinesOut_ guards any separate
 * request for it. Deferred actions and those held up by a login resume through ProceedHidCommand,
 * and linkLost clears the pending state.
 */
#include "link/transfer.h"

#include <algorithm>
#include <exception>

#include "core/error_log.h"
#include "core/status_codes.h"
#include "link/status_display.h"

namespace {
using Icon = Prompts::Icon;

constexpr int kIdentifyTimeoutMs = 3000;
constexpr int kRepeatTimeoutMs = 2000;
constexpr int kDeferredReadTimeoutMs = 5000;
// The wait starts when the commit line has gone out, not when the write begins. A record with
// longWrite set gets the long wait instead.
constexpr int kAckTimeoutMs = 5000;
constexpr int kLongAckTimeoutMs = 120000;
constexpr int kLogTimeoutMs = 10000;
constexpr int kEventTimeoutMs = 5000;
constexpr int kCommitPauseMs = 1000;
constexpr int kDecodeThresholdBytes = 256;

constexpr char kIdentify[] = "getvertion\r";
constexpr char kDumpRequest[] = "getdatadump\r";
constexpr char kCommit[] = "writeiapbuf\r";
constexpr char kBusyCheck[] = "getgprscfgstatus\r";
constexpr char kBusyAnswer[] = "getgprscfgstatus:";
constexpr char kAcknowledgement[] = "Raruvo Vuvozizir";

// These types get no identification time-out in ReadSettingsFromDevice, and their writes go to the
// family's own writer.
bool managedType(int type) { return type == 17 || type == 18; }
// The families whose read time-out repeats the dump request.
bool repeatsOnTimeout(int type) {
  switch (type) {
    case 6: case 7: case 8: case 14: case 15: case 16: case 19: return true;
    default: return false;
  }
}
// The families written by the transfer's own lines.
bool writtenByLines(int type) {
  // Types 9 and 12 are in this list but not in repeatsOnTimeout: they are written line by line,
  // yet their read fails at the first time-out.
  switch (type) {
    case 6: case 7: case 8: case 9: case 12: case 14: case 15: case 16: case 19: return true;
    default: return false;
  }
}
bool writtenOverDriveOrSerial(int type) { return type >= 1 && type <= 5; }
bool handsWriteOver(int type) { return type == 10 || type == 13 || managedType(type); }

// Start and count are decimal, the bytes upper-case hex. For start 32 and count 8 the line is
// "PFW:32>8<", then 16 hex digits and a carriage return. The caller must keep start + count inside
// the image, since nothing is checked here.
QString writeLine(const uint8_t* image, int start, int count) {
  QByteArray line = "PFW:" + QByteArray::number(start) + '>' + QByteArray::number(count) + '<';
  line += QByteArray(reinterpret_cast<const char*>(image + start), count).toHex().toUpper();
  line += '\r';
  return QString::fromLatin1(line);
}
}  // namespace

ConfigurationTransfer::ConfigurationTransfer(buffer& block, DeviceCommands& commands,
                                             TransferState& state, QStringList& writeBuffer,
                                             int& writeDelay, TransferTimers timers,
                                             TransferHost& host, StatusView* view,
                                             TransferFamilies& families)
    : block_(block), commands_(commands), state_(state), writeBuffer_(writeBuffer),
      writeDelay_(writeDelay), timers_(timers), host_(host), view_(view), families_(families) {
  commitPause_.setSingleShot(true);
  commitPause_.setInterval(kCommitPauseMs);
  commitPause_.callOnTimeout([this] { commitPause_Tick(); });
}

// WriteToHid reports success as a non-zero value. True means only that the command was handed
// over; the device's answer comes later through the reply handlers.
bool ConfigurationTransfer::send(const QByteArray& command) {
  return commands_.WriteToHid(command) != 0;
}

// ---- the read

bool ConfigurationTransfer::ReadSettingsFromDevice(int devIndex) {
  // The remote read is handed to the host, so true says here only that it was asked for. No USB
  // state or timer is touched.
  if (devIndex == kRemoteConnection) {
    host_.ReadSettingsFromRemote(1);
    return true;
  }
  ConnectionRecord& record = usbRecord();
  ResetDeviceInfo(block_, kUsbConnection);
  host_.DevicePageStatus(false);
  if (!send(kIdentify)) {
    record.setStatus(StatusCode::ReadFailed);
    return false;
  }
  if (!managedType(record.deviceType)) timers_.timer3.start(kIdentifyTimeoutMs);
  return true;
}

bool ConfigurationTransfer::requestDump(int timeoutMs) {
  // The flag is set before sending and stays at Read when the send fails. The callers in this
  // class then go on to failRead, which sets it back to Idle.
  state_.FlagReadOrWrite = HidAction::Read;
  if (!send(kDumpRequest)) return false;
  timers_.timer3.start(timeoutMs);
  return true;
}

ConfigurationTransfer::DumpOutcome ConfigurationTransfer::handleDumpReply(
    const QByteArray& reply, const TransferFamily& family) {
  bool last = false;
  // The collector sorts the reply first, and the switch deals with the cases that end here. Only
  // Dropped and Stored lines go on to the progress and completion checks below.
  const DumpCollector::Line line = collector_.take(reply, &last);
  ConnectionRecord& record = usbRecord();
  switch (line) {
    case DumpCollector::Line::NotDump: return DumpOutcome::NotDump;
    case DumpCollector::Line::BadAnnouncement:
    case DumpCollector::Line::BadCharacter:
      failRead(corruptedMessage(), Icon::Error);
      return DumpOutcome::Failed;
    case DumpCollector::Line::Announced:
      timers_.timer3.stop();
      record.dumpLength = collector_.announcedLength();
      // Progress counts hex digits, two for each byte: an announced length of 1024 bytes gives a
      // maximum of 2048.
      record.setProgress(2 * record.dumpLength, 0);
      record.setStatus(StatusCode::Reading);
      host_.usbConfigUnavailable();
      host_.configurationReadBegins();
      timers_.timer3.start(family.dump.lineTimeoutMs);
      return DumpOutcome::Arriving;
    case DumpCollector::Line::Dropped:
    case DumpCollector::Line::Stored: break;
  }
  if (!collector_.active()) return DumpOutcome::NotDump;  // a stray line without an announcement
  timers_.timer3.stop();
  // Idle is set as soon as the last line is in, before the checks. A repeated request below sets
  // Read again, and that is how the outcome is told apart.
  if (!last && family.dump.marksLinesArriving) state_.FlagReadOrWrite = HidAction::DumpArriving;
  if (last) state_.FlagReadOrWrite = HidAction::Idle;
  record.setProgress(2 * record.dumpLength, collector_.receivedDigits());
  // Each line restarts the time-out, so it limits the gap between lines and not the whole dump.
  timers_.timer3.start(family.dump.lineTimeoutMs);
  if (!last) return DumpOutcome::Arriving;

  if (!collector_.countMatches()) {
    timers_.timer3.stop();
    repeatOrFailDump();
    // repeatOrFailDump returns nothing; the flag tells what it did. Read means a new request went
    // out, Idle means failRead ended the read.
    return state_.FlagReadOrWrite == HidAction::Read ? DumpOutcome::Repeated : DumpOutcome::Failed;
  }
  // The length is right but the end is not, so the request is not repeated. The counter is
  // refilled for the next read and the user is told at once.
  if (!collector_.endsWith(family.dump.endMarker)) {
    state_.testHIDcount = kMaxRepetitions;
    failRead(corruptedMessage(), Icon::Error);
    return DumpOutcome::Failed;
  }
  // A dump this small holds no configuration: it is not decoded, and the read time-out still
  // running repeats the request on the shared counter until the read fails.
  if (collector_.announcedLength() <= kDecodeThresholdBytes) return DumpOutcome::Arriving;
  state_.testHIDcount = kMaxRepetitions;
  acceptDump(family);
  return DumpOutcome::Accepted;
}

void ConfigurationTransfer::acceptDump(const TransferFamily& family) {
  timers_.timer3.stop();
  // A failed decode ends the read before the family hook, so the hook runs only after a successful
  // decode.
  if (!collector_.decodeInto(block_.readImage, kImageSize)) {
    failRead(corruptedMessage(), Icon::Error);
    return;
  }
  // The length is taken out before the collector is reset. The hook comes last, when the time-out
  // is stopped and the collector is free for another dump.
  const int32_t length = collector_.announcedLength();
  collector_.reset();
  if (family.decoded) family.decoded(length);
}

// A short or long dump: one of the shared repetitions, or the end of the read.
void ConfigurationTransfer::repeatOrFailDump() {
  // The count drops before it is tested: from 3, the first bad dump leaves 2 and repeats, the
  // second leaves 1 and repeats, the third leaves 0 and fails. Time-outs of the same read use up
  // the same counter.
  --state_.testHIDcount;
  if (state_.testHIDcount >= 1 && state_.testHIDcount <= kMaxRepetitions) {
    ErrorToFile(QStringLiteral("Repeating read:%1").arg(state_.testHIDcount));
    // A request that cannot be sent falls through to the failure below, whatever repetitions are
    // left.
    if (requestDump(kRepeatTimeoutMs)) return;
  }
  state_.testHIDcount = kMaxRepetitions;
  failRead(corruptedMessage(), Icon::Information);
}

QString ConfigurationTransfer::corruptedMessage() const {
  return text("un_read_data", "Failed to read data. Please try again.") + QStringLiteral(" ") +
         text("corruptedStructure_str", "Config structure is corrupted");
}

void ConfigurationTransfer::failRead(const QString& message, Icon icon) {
  // Whatever is still on its way of this dump belongs to a read that is over.
  collector_.reset();
  timers_.timer3.stop();
  state_.FlagReadOrWrite = HidAction::Idle;
  // An empty message ends the read without a box; the status still reports the failure.
  if (!message.isEmpty()) showError(message, icon);
  usbRecord().setStatus(StatusCode::ReadFailed);
}

void ConfigurationTransfer::timer3_Tick() {
  timers_.timer3.stop();
  // A login still unanswered at this point is given up, so a late acceptance cannot start the
  // pending action.
  if (awaited_ == GoAhead::Login) awaited_ = GoAhead::None;
  ConnectionRecord& record = usbRecord();
  if (restartWrite_) {
    // The login a stopped write waited for was never answered: the write is over, uncommitted.
    endWrite(StatusCode::WriteFailed);
    showError(QStringLiteral("Timeout: ") + text("un_write_data", "Unable to write data."));
    return;
  }
  // Here the count is tested before it drops, unlike in repeatOrFailDump: from 3, three time-outs
  // each repeat the request and the fourth fails. Types outside repeatsOnTimeout fail at once.
  if (repeatsOnTimeout(record.deviceType) && state_.testHIDcount >= 1 &&
      state_.testHIDcount <= kMaxRepetitions) {
    --state_.testHIDcount;
    if (requestDump(kRepeatTimeoutMs)) return;
  }
  state_.testHIDcount = kMaxRepetitions;
  // With pageType 0 the message stays empty, so the read fails by its status alone.
  const QString message =
      record.pageType != 0
          ? QStringLiteral("Timeout: ") +
                text("un_read_data", "Failed to read data. Please try again.")
          : QString();
  failRead(message, Icon::Error);
}

// ---- the write

void ConfigurationTransfer::main_write_settings() {
  // The write goes to the selected page's record, USB or remote. The device type then chooses the
  // route: the lines built here, or the family's own writer.
  const int selected = host_.SelectedDevicePage();
  ConnectionRecord& record = block_.connections[selected];
  if (record.linkState != LinkIdentified) {
    prompts().showMessage(
        text("CoNotSetMsg_str", "Comunication with Board Not Set! Check connection."),
        QStringLiteral("Information"), Icon::Information);
    return;
  }
  const int type = record.deviceType;
  // The view is optional. The button is narrowed to leave room for the progress bar and, on pages
  // that have it, the quick start button.
  if (view_) {
    const int width = kStatusButtonWidthWithBar -
                      (pageShowsQuickStart(type) ? view_->quickStartWidth() : 0);
    view_->setStatusButtonSize(width, kStatusButtonHeight);
    view_->setToolbarProgressVisible(true);
    view_->setToolbarProgressMaximum(record.dumpLength);
    view_->setToolbarProgressValue(0);
    view_->setStatusButtonText(QString::fromUtf8(kStatusPrefix) +
                               text("Writing_str", "Writing Settings..."));
  }
  if (writtenByLines(type)) {
    WriteSettingsToDevice(selected);
    return;
  }
  const TransferFamily* family = families_.find(type);
  if (!family || !family->ownWriter) return;
  // Types 1 to 5 have the change state cleared here, before their writer runs. Types 10, 13, 17
  // and 18 go straight to their writer.
  if (writtenOverDriveOrSerial(type)) host_.setValueChangeAuto(0);
  if (writtenOverDriveOrSerial(type) || handsWriteOver(type)) family->ownWriter();
}

void ConfigurationTransfer::WriteSettingsToDevice(int devIndex) {
  if (devIndex == kUsbConnection && !commands_.CheckHidConnection()) return;
  ConnectionRecord& record = block_.connections[devIndex];
  if (record.pageLoaded == 0 || record.linkState != LinkIdentified) {
    record.setStatus(StatusCode::WriteRefused);
    showError(text("un_write_data", "Unable to write data."));
    return;
  }
  const TransferFamily* family = families_.forRecord(record);
  // A non-zero reflashing state skips validation. Otherwise a family that is missing or has no
  // validator counts as invalid, and the write is refused.
  const bool valid = state_.HidFirmwareIsReflashingStateId != 0 ||
                     (family && family->validate && family->validate());
  if (!valid) {
    record.setStatus(StatusCode::WriteRefused);
    return;
  }
  // The page is disabled only after the checks have passed, so a refusal above leaves it as it
  // was.
  host_.DevicePageStatus(false);
  host_.setValueChangeAuto(0);
  // The remote write branches off before FlagReadOrWrite is set, so it does not mark the USB link
  // as writing.
  if (devIndex == kRemoteConnection) {
    host_.WriteSettingsToRemote();
    return;
  }
  record.longWrite = 0;
  state_.FlagReadOrWrite = HidAction::Write;
  // Zero stands for any encoding failure. The flag then goes back to Idle, and no line is queued.
  const int32_t size = encodeFor(family, record);
  if (size > 0) {
    WriteSettingsToHID(size);
    return;
  }
  state_.FlagReadOrWrite = HidAction::Idle;
  record.setStatus(StatusCode::WriteRefused);
  showError(text("un_write_data", "Unable to write data.") +
            QStringLiteral(": Corrupted configuration."));
}

int32_t ConfigurationTransfer::encodeFor(const TransferFamily* family, ConnectionRecord& record) {
  // A missing encoder, a size outside 1 to kImageSize and a standard exception all come back as 0,
  // so the caller has one failure to handle.
  if (!family || !family->encode) return 0;
  try {
    const int32_t size = family->encode(record.layoutIndex);
    // An encoder that claims more than the image holds has not built a configuration.
    return size > 0 && size <= int32_t(kImageSize) ? size : 0;
  } catch (const std::exception& error) {
    ErrorToFile(error, "configuration encoder");
    return 0;
  }
}

bool ConfigurationTransfer::WriteSettingsToHID(int size) {
  try {
    // Leftover lines of an earlier write must go first, or they would be sent ahead of this image.
    writeBuffer_.clear();
    const int end = std::min(size, int(kImageSize));
    // The last line may be shorter: 40 bytes give lines at 0, 16 and 32 with 16, 16 and 8 bytes.
    // With the commit line that makes a total of 4.
    for (int start = 0; start < end; start += kBytesPerWriteLine)
      writeBuffer_ << writeLine(block_.writeImage, start, std::min(kBytesPerWriteLine, end - start));
    writeBuffer_ << QString::fromLatin1(kCommit);
    writeLineTotal_ = int(writeBuffer_.size());
    // The size is kept so that a write stopped by a password refusal can be sent again from
    // writeImage without encoding it anew.
    writeSize_ = end;
    imageLinesOut_ = false;
    restartWrite_ = false;
    ackTimeoutMs_ = 0;
    ConnectionRecord& record = usbRecord();
    record.setStatus(StatusCode::Writing);
    record.setProgress(writeLineTotal_, 0);
    // The timer's interval is the pause between lines: 18 ms on a first attempt, 50 ms on the
    // repeat after a missing acknowledgement.
    timers_.WriteHidTimer.start(writeDelay_);
    return true;
  } catch (const std::exception& error) {
    ErrorToFile(error, "WriteSettingsToHID");
    return false;
  }
}

void ConfigurationTransfer::WriteHidTimer_Tick() {
  if (writeBuffer_.isEmpty()) {
    timers_.WriteHidTimer.stop();
    return;
  }
  bool sent = false;
  try {
    // The line is only read here and is removed after a successful send, so the buffer holds
    // exactly what has not gone out.
    sent = send(writeBuffer_.first().toLatin1());
  } catch (const std::exception& error) {
    ErrorToFile(error, "WriteHidTimer_Tick");
  }
  if (!sent) {
    // The device is gone: what was not sent is dropped, and without the commit line the device
    // keeps the configuration it had.
    timers_.WriteHidTimer.stop();
    writeBuffer_.clear();
    endWrite(StatusCode::WriteFailed);
    return;
  }
  writeBuffer_.removeFirst();
  ConnectionRecord& record = usbRecord();
  // Lines sent are the total less those left: with 4 lines and 3 still queued, progress is 1.
  record.setProgress(writeLineTotal_, writeLineTotal_ - int(writeBuffer_.size()));
  if (writeBuffer_.isEmpty()) {
    imageLinesOut_ = true;
    const int usual = record.longWrite != 0 ? kLongAckTimeoutMs : kAckTimeoutMs;
    // The longer wait wins. With longWrite 0 and a family wait of 20000 ms the timer runs 20000
    // ms; with longWrite set it runs at least 120000 ms.
    timers_.timer2.start(std::max(ackTimeoutMs_, usual));
    timers_.WriteHidTimer.stop();
  }
}

void ConfigurationTransfer::timer2_Tick() {
  timers_.timer2.stop();
  ConnectionRecord& record = usbRecord();
  // This timer also serves as a delay before a write: with PreWriteKey pending, its tick starts
  // the write and is not a time-out.
  if (state_.FlagReadOrWrite == HidAction::PreWriteKey) {
    state_.FlagReadOrWrite = HidAction::Idle;
    main_write_settings();
    return;
  }
  // A pending start action earns one extra try: the dump request or the commit is sent again,
  // depending on the flag. It is cleared either way, so the next time-out takes the normal path.
  if (record.pendingStartAction != 0) {
    if (state_.FlagReadOrWrite == HidAction::Read && send(kDumpRequest)) {
      record.proceedFromStart = 1;
      state_.ProceedFromStartHidEnabled = true;
      timers_.timer3.start(kRepeatTimeoutMs);
    } else if (state_.FlagReadOrWrite == HidAction::Write && send(kCommit)) {
      timers_.timer2.start(kRepeatTimeoutMs);
    }
    record.pendingStartAction = 0;
    return;
  }
  // The delay doubles as the attempt marker. At 18 ms the whole write is repeated at 50 ms; a
  // time-out at 50 ms ends it, and endWrite restores 18 for the next write.
  if (writeDelay_ == kFirstWriteDelayMs) {
    writeDelay_ = kRepeatWriteDelayMs;
    main_write_settings();
    return;
  }
  endWrite(StatusCode::WriteFailed);
  showError(QStringLiteral("Timeout: ") + text("un_write_data", "Unable to write data."));
}

bool ConfigurationTransfer::handleWriteReply(const QByteArray& reply, const TransferFamily& family) {
  // These three replies count only for families that ask for them. For other families they fall
  // through to the general checks.
  if (family.pirCommitReplies) {
    if (reply.contains("writeiapbuf:error")) {
      timers_.timer2.stop();
      endWrite(StatusCode::WriteFailed);
      showError(text("deviceBusy_str", "The device is busy. Please try again later."));
      return true;
    }
    if (reply.contains("Cfg err")) {
      timers_.timer2.stop();
      // The image is not sent again in this case; only the commit is repeated after the pause.
      paused_ = PausedStep::Commit;
      commitPause_.start();
      return true;
    }
    if (reply.contains("CRC ERROR")) {
      timers_.timer2.stop();
      // The first CRC error repeats the whole write after the pause, the second ends it. The count
      // survives the repeat and is cleared by the final failure, an acknowledgement or a lost
      // link.
      if (++crcErrors_ == 1) {
        paused_ = PausedStep::WholeWrite;
        commitPause_.start();
      } else {
        crcErrors_ = 0;
        endWrite(StatusCode::WriteFailed);
        showError(text("writeErrTryAgainLater_str", "Write error. Please try again later."));
      }
      return true;
    }
  }
  // A user record's refused write ("dwrite:error") is the user database's, not the configuration's.
  if (reply.contains("write:error") && !reply.contains("dwrite:error")) {
    // A refused write is over: no acknowledgement is awaited and nothing more is sent.
    timers_.timer2.stop();
    timers_.WriteHidTimer.stop();
    writeBuffer_.clear();
    endWrite(StatusCode::WriteFailed);
    return true;
  }
  if (reply.contains(kAcknowledgement)) {
    if (!writeBuffer_.isEmpty()) {
      // The device cannot have taken lines it has not been sent yet.
      ErrorToFile(QStringLiteral("Write acknowledged before the commit was sent; ignored"));
      return true;
    }
    timers_.timer2.stop();
    crcErrors_ = 0;
    // The state is idle again before the family's hook runs, so the hook can start a follow-up
    // without endWrite wiping it out afterwards.
    endWrite(StatusCode::WriteFinished);
    host_.setValueChangeAuto(3);
    if (family.written) family.written();
    return true;
  }
  return false;
}

void ConfigurationTransfer::commitPause_Tick() {
  commitPause_.stop();
  // The step is copied and cleared first, so a step set while the action below runs is not lost.
  const PausedStep step = paused_;
  paused_ = PausedStep::None;
  if (step == PausedStep::Commit) {
    if (send(kCommit)) timers_.timer2.start(kAckTimeoutMs);
    else endWrite(StatusCode::WriteFailed);
  } else if (step == PausedStep::WholeWrite) {
    // This runs the full path again, validation and encoding included, where a restart after a
    // login reuses the encoded image.
    WriteSettingsToDevice(kUsbConnection);
  }
}

// This resets state only. It stops no timer and drops no queued line, so callers do that first
// where something may still be running.
void ConfigurationTransfer::endWrite(int status) {
  state_.FlagReadOrWrite = HidAction::Idle;
  imageLinesOut_ = false;
  restartWrite_ = false;
  writeDelay_ = kFirstWriteDelayMs;
  usbRecord().setStatus(status);
}

// ---- deferred actions

void ConfigurationTransfer::deferAction(int code, int delayMs, bool busyCheck) {
  state_.FlagReadOrWrite = code;
  // The busy answer is awaited only if the question went out. The timer starts in any case, so
  // without an answer the action runs when the delay ends.
  if (busyCheck && send(kBusyCheck)) awaited_ = GoAhead::BusyCheck;
  timers_.requestBusyTimer.start(delayMs);
}

void ConfigurationTransfer::requestBusyTimer_Tick() {
  timers_.requestBusyTimer.stop();
  // The wait is over: an answer to the busy check that comes now is late and runs nothing.
  if (awaited_ == GoAhead::BusyCheck) awaited_ = GoAhead::None;
  // The action is whatever the flag holds now. If it went back to Idle in the meantime,
  // ProceedHidCommand does nothing.
  ProceedHidCommand(state_.FlagReadOrWrite);
}

bool ConfigurationTransfer::takeGoAhead(GoAhead which, const QByteArray& reply) {
  // There is one slot for both kinds of go-ahead, so waiting for a login replaces waiting for a
  // busy check. Clearing it on a match lets each go-ahead run the action once.
  if (awaited_ == which) {
    awaited_ = GoAhead::None;
    return true;
  }
  ErrorToFile(QStringLiteral("Go-ahead nothing waits for, ignored: %1")
                  .arg(QString::fromLatin1(reply.trimmed().left(40))));
  return false;
}

void ConfigurationTransfer::refusedForPassword() {
  awaited_ = GoAhead::None;
  // Other actions keep their code in the flag, so an accepted login can run them through
  // ProceedHidCommand. A write also keeps its code but needs the cleanup below.
  if (state_.FlagReadOrWrite != HidAction::Write) return;
  // Lines the device refuses are not taken: what was sent before may be gone from its buffer too,
  // so after the login the whole image goes out again and only then the commit.
  timers_.WriteHidTimer.stop();
  timers_.timer2.stop();
  writeBuffer_.clear();
  imageLinesOut_ = false;
  // With no image built there is nothing to send again, and a later commit request is then turned
  // away because imageLinesOut_ is false.
  restartWrite_ = writeSize_ > 0;
}

void ConfigurationTransfer::abandonOperation() {
  awaited_ = GoAhead::None;
  restartWrite_ = false;
  imageLinesOut_ = false;
  writeDelay_ = kFirstWriteDelayMs;
  state_.FlagReadOrWrite = HidAction::Idle;
}

bool ConfigurationTransfer::handleBusyCheckReply(const QByteArray& reply) {
  const int at = reply.indexOf(kBusyAnswer);
  if (at < 0) return false;
  // An unasked answer is still reported as handled, because it was this kind of reply.
  if (!takeGoAhead(GoAhead::BusyCheck, reply)) return true;
  // Without this stop the timer would run the same action a second time.
  timers_.requestBusyTimer.stop();
  // sizeof counts the terminating zero, hence the minus one: the text has 17 characters, so a
  // match at 0 puts the digit at index 17. Only '0' refuses the action; another character, or
  // none, lets it go on.
  const int value = at + int(sizeof(kBusyAnswer)) - 1;
  if (value < reply.size() && reply.at(value) == '0') {
    state_.FlagReadOrWrite = HidAction::Idle;
    usbRecord().setStatus(StatusCode::GprsActive);
  } else {
    ProceedHidCommand(state_.FlagReadOrWrite);
  }
  return true;
}

void ConfigurationTransfer::ProceedHidCommand(int typeId, int commitTimeoutMs) {
  const ConnectionRecord& selected = block_.connections[host_.SelectedDevicePage()];
  // Type 19 from layout 7 on uses other names for its log and event commands.
  const bool newerSorvi = selected.deviceType == 19 && selected.layoutIndex >= 7;
  // The page is locked and the watchdog armed only after a successful send, so a failed one leaves
  // no lock waiting for a reply.
  auto sendWatched = [this](const QByteArray& command, int ms, bool lock) {
    if (!send(command)) return;
    if (lock) host_.DevicePageStatus(false);
    timers_.timer10.arm(ReplyWatchTimer::Waiter::Operation, ms);
  };
  switch (typeId) {
    case HidAction::Read:
      if (state_.HidFirmwareIsReflashingStateId != 0) host_.FwUpdateHIDPassword();
      if (send(kDumpRequest)) timers_.timer3.start(kDeferredReadTimeoutMs);
      break;
    case HidAction::WriteAfterBusyCheck: main_write_settings(); break;
    case HidAction::Write:
      // A stopped write goes out again in full. Otherwise the commit is sent only when the lines
      // are out, since the device would be asked to store an incomplete image.
      if (restartWrite_) {
        WriteSettingsToHID(writeSize_);
        // This must follow the call, because WriteSettingsToHID sets the value to 0.
        // WriteHidTimer_Tick uses it once the last line is sent.
        ackTimeoutMs_ = commitTimeoutMs;
      } else if (!imageLinesOut_) {
        ErrorToFile(QStringLiteral("Commit asked before the lines of the image went out; not sent"));
      } else if (send(kCommit)) {
        timers_.timer2.start(commitTimeoutMs);
      } else {
        endWrite(StatusCode::WriteFailed);
      }
      break;
    case HidAction::ReadLog:
      sendWatched(newerSorvi ? "ropen:notif.log\r" : "ropen:system.log\r", kLogTimeoutMs, true);
      break;
    case HidAction::ClearLog:
      sendWatched(newerSorvi ? "clearnotificationslog\r" : "clearsystemlog\r", kLogTimeoutMs, true);
      break;
    case HidAction::ReadEventLog: sendWatched("geteventlog\r", kEventTimeoutMs, false); break;
    case HidAction::ClearEvents1:
      sendWatched(newerSorvi ? "clearevents:1\r" : "clearevents\r", kEventTimeoutMs, false);
      break;
    case HidAction::ClearEvents2: sendWatched("clearevents:2\r", kEventTimeoutMs, false); break;
    case HidAction::ClearEvents3: sendWatched("clearevents:3\r", kEventTimeoutMs, false); break;
    case HidAction::WirelessRefresh:
      ErrorToFile(QStringLiteral("PSW ERR: ACTION_WRITING_NST_TIMEOUT"));
      break;
    case HidAction::ExtendedCommand5: send("EXTCOMAND=5\r"); break;
    case HidAction::FirmwareCheck:
      // The check is done in this call and awaits no reply here, so the flag is cleared first, for
      // other device types too.
      state_.FlagReadOrWrite = HidAction::Idle;
      if (selected.deviceType != 19) break;
      if (host_.RunFwUpdateManager(QStringLiteral("SORVI"),
                                   QString::fromLatin1(selected.firmwareText), false))
        host_.DevicePageStatus(false);
      else
        prompts().showMessage(QStringLiteral("Failed to run device firmware manager."),
                              QStringLiteral("Warning"), Icon::Warning);
      break;
    case HidAction::SorviPreWrite:
      if (send(kBusyCheck)) {
        awaited_ = GoAhead::BusyCheck;
        // The code changes so that both ways on lead to the write: an answer other than '0', or
        // 300 ms without one. An answer of '0' sets the GprsActive status and nothing is written.
        state_.FlagReadOrWrite = HidAction::WriteAfterBusyCheck;
        timers_.requestBusyTimer.start(300);
      }
      break;
    default: break;
  }
}

bool ConfigurationTransfer::WaitDisconnectAck() const {
  const ConnectionRecord& remote = block_.connections[kRemoteConnection];
  // Type 14 qualifies from layout 10 on, and at layout 9 only with a non-zero feature level. Type
  // 15 qualifies at layout 13 alone.
  if (remote.deviceType == 14)
    return remote.layoutIndex > 9 || (remote.layoutIndex == 9 && remote.featureLevel != 0);
  return remote.deviceType == 15 && remote.layoutIndex == 13;
}

// ---- the link

void ConfigurationTransfer::linkLost() {
  ++linkGeneration_;
  for (QTimer* timer : {&timers_.timer2, &timers_.timer3, &timers_.WriteHidTimer,
                        &timers_.requestBusyTimer, &commitPause_})
    timer->stop();
  writeBuffer_.clear();
  collector_.reset();
  paused_ = PausedStep::None;
  awaited_ = GoAhead::None;
  // With the size at 0, a password refusal from the next device cannot restart the write meant for
  // this one.
  writeSize_ = 0;
  imageLinesOut_ = false;
  restartWrite_ = false;
  crcErrors_ = 0;
  state_.testHIDcount = kMaxRepetitions;
  writeDelay_ = kFirstWriteDelayMs;
  state_.FlagReadOrWrite = HidAction::Idle;
  // No status of its own: the link reports the loss, and its release of the page ends the
  // operation for the window.
}

void ConfigurationTransfer::showError(const QString& text, Icon icon) const {
  prompts().showMessage(text, QStringLiteral("Error"), icon);
}
