/*
 * Handles the replies of two alarm panel types, from the version line to the end of a full read. A
 * known version line leads to an up-time request, and once the panel has run long enough startRead
 * asks for the dump. The decoded image is kept for a later write and shown, then a chain of small
 * requests runs step by step in followUpStep, with FlAdditionalMod holding the step.
 * FlagReadOrWrite names the operation under way, and the handlers here that end one set it back to
 * idle.
 */
#include "families/panels/panel_family.h"

#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/kit/family_units.h"
#include "link/transfer_replies.h"
#include "texts/texts.h"

namespace {

constexpr char kUpTimeRequest[] = "uptime\r";
constexpr char kLanguageRequest[] = "getlanguage\r";
constexpr int kPreWriteKeyAction = HidAction::PreWriteKey;
constexpr int kServiceModeOn = 15;
constexpr int kServiceModeOff = 16;

bool holdsAny(const QByteArray& reply, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (reply.contains(word)) return true;
  return false;
}

// The model words of each panel's version line, as identification knows them.
bool norvelVersionLine(const QByteArray& reply) { return holdsAny(reply, {"NORVEL ", "QUARN "}); }
// The space belongs to each word and keeps it from matching the start of a longer one: "VORN " is
// not found in "VORNA".
bool mavrelVersionLine(const QByteArray& reply) { return holdsAny(reply, {"AUDIO ", "VORN ", "ZU "}); }

// "UPT <n>": n as an unsigned decimal, nothing else but the line end after it.
std::optional<uint32_t> upTimeOf(const QByteArray& fromKeyword) {
  // Four characters are the keyword with its space: "UPT 37" followed by a line end gives 37,
  // while "UPT 37s" gives nullopt.
  const QByteArray digits = fromKeyword.mid(4).trimmed();
  bool ok = false;
  const uint32_t units = digits.toUInt(&ok);
  // toUInt itself refuses empty text, stray characters and numbers beyond 32 bits, but it accepts
  // a leading plus sign, which is therefore tested here.
  if (!ok || digits.isEmpty() || digits.front() == '+') return std::nullopt;
  return units;
}

}  // namespace

const VersionRules kNorvelVersions{QStringLiteral("Vertions_Norvel"),
                                   [](ConnectionRecord& record, const char* reply) {
                                     // Each rule sets both fields, so that no value from the other
                                     // panel type stays in the connection's record.
                                     record.audioVariant = 0;
                                     // followUpStep reads this flag later to decide on the voice
                                     // memory and LAN steps.
                                     record.variantFlag = std::strstr(reply, "QUARN") ? 1 : 0;
                                   }};
const VersionRules kMavrelVersions{QStringLiteral("Vertions_Mavrel"),
                                   [](ConnectionRecord& record, const char* reply) {
                                     record.audioVariant = std::strstr(reply, "AUDIO") ? 1 : 0;
                                     record.variantFlag = 0;
                                   }};

QString PanelHost::text(const char* name, const char* english) const {
  const QString translated = Texts::named(QString::fromLatin1(name));
  return translated.isEmpty() ? QString::fromUtf8(english) : translated;
}

AlarmPanels::AlarmPanels(FamilyEngine& engine, PanelTimers timers, PanelHost& host,
                         RawImageRecord& mavrelImage, RawImageRecord& norvelImage)
    : engine_(engine),
      link_(engine.link()),
      timers_(timers),
      host_(host),
      mavrelImage_(mavrelImage),
      norvelImage_(norvelImage) {
  // Nothing is kept until a panel has been read: a write before that has nothing to send.
  for (RawImageRecord* image : {&mavrelImage_, &norvelImage_}) {
    image->size = 0;
    image->layoutIndex = -1;
  }
  mavrel_ = tableFor(kMavrel);
  norvel_ = tableFor(kNorvel);
}

FamilyTable AlarmPanels::tableFor(int deviceType) {
  FamilyTable table;
  table.name = deviceType == kMavrel ? "Mavrel" : "Norvel";
  table.handOff = HandOffs::kPanels;
  TransferFamily& transfer = table.transfer;
  transfer.dump = Dump::kPanels;
  transfer.login = LoginFamily::Panels;
  // An unset validation counts as a refusal, so no write passes until one is supplied.
  transfer.validate = [this] { return validation && validation(); };
  // The transfer writes the USB device; the remote link writes by a road of its own.
  transfer.encode = [this, deviceType](int32_t layoutIndex) {
    return deviceType == kMavrel ? ConfigToDataBufMavrel(layoutIndex, kUsbConnection)
                                 : ConfigToDataBufNorvel(layoutIndex, kUsbConnection);
  };
  transfer.decoded = [this, deviceType](int32_t length) { decoded(deviceType, length); };
  table.keywords = keywords(deviceType);
  return table;
}

// The panel's own replies, in the order the panels' protocol tests them.
KeywordTable AlarmPanels::keywords(int deviceType) {
  const auto isVersionLine = deviceType == kMavrel ? mavrelVersionLine : norvelVersionLine;
  // The key replies are taken only while a write waits for its key. The flag is read when the
  // reply arrives, not when the table is built.
  const auto waitingForKey = [this](const QByteArray&) {
    return link_.state().FlagReadOrWrite == kPreWriteKeyAction;
  };
  return {
      {"servicemode:", [this](const FamilyReply& r) { serviceMode(r); }, {}},
      {"cfgpsw:error", [this](const FamilyReply&) { locked(); },
       // The refusal with two fields reports armed partitions; the login takes the others.
       [](const QByteArray& reply) {
         // The keyword itself makes two parts, so two more fields make four: "cfgpsw:error:1:2" is
         // taken here, while "cfgpsw:error:1" splits into three and is left to the login.
         return reply.mid(reply.indexOf("cfgpsw:error")).trimmed().split(':').size() == 4;
       }},
      {"iButton:ok", [this](const FamilyReply&) { preWriteKey(true); }, waitingForKey},
      {"iButton:error", [this](const FamilyReply&) { preWriteKey(false); }, waitingForKey},
      {"ibuttonadd:ok", [this](const FamilyReply&) { link_.usb().setStatus(StatusCode::IButtonAddAccepted); }, {}},
      {"configLockTimeout", [this](const FamilyReply&) { link_.usb().configLockTimedOut = 1; }, {}},
      {"UPT ", [this](const FamilyReply& r) { upTime(r); }, {}},
      {"getlanguage:", [this](const FamilyReply& r) { languages(r); }, {}},
      {"devrevision:", [this](const FamilyReply& r) { revision(r); }, {}},
      {" V", [this, deviceType](const FamilyReply& r) { versionLine(deviceType, r); }, isVersionLine},
  };
}

void AlarmPanels::HidDataParserMavrel(const char* text) {
  // The record's device type picks the table, not the method's name; every type but kMavrel gets
  // the Norvel one.
  engine_.parse(link_.usb().deviceType == kMavrel ? mavrel_ : norvel_, text);
}

bool AlarmPanels::VersionParserNorvel(const char* reply, int connection) {
  return lookUpFamilyVersion(kNorvelVersions, reply, connection, link_.block.connections[connection],
                             link_.beginVersionLookup);
}

bool AlarmPanels::VersionParserMavrel(const char* reply, int connection) {
  return lookUpFamilyVersion(kMavrelVersions, reply, connection, link_.block.connections[connection],
                             link_.beginVersionLookup);
}

int32_t AlarmPanels::ConfigToDataBufNorvel(int32_t layoutIndex, int connection) {
  return writeBackAsRead(norvelImage_, layoutIndex, link_.block, link_.block.connections[connection]);
}

int32_t AlarmPanels::ConfigToDataBufMavrel(int32_t layoutIndex, int connection) {
  return writeBackAsRead(mavrelImage_, layoutIndex, link_.block, link_.block.connections[connection]);
}

void AlarmPanels::norvel_VarOut(int32_t layoutIndex, int connection) {
  keepAsRead(norvelImage_, link_.block, link_.block.connections[connection].dumpLength, layoutIndex);
}

void AlarmPanels::mavrel_VarOut(int32_t layoutIndex, int connection) {
  keepAsRead(mavrelImage_, link_.block, link_.block.connections[connection].dumpLength, layoutIndex);
}

// ---- the version line and the start-up wait

void AlarmPanels::versionLine(int deviceType, const FamilyReply& reply) {
  ConnectionRecord& usb = link_.usb();
  usb.configLockTimedOut = 0;
  const bool known = deviceType == kMavrel ? VersionParserMavrel(reply.text, kUsbConnection)
                                           : VersionParserNorvel(reply.text, kUsbConnection);
  // Unsupported firmware stops here: no up-time is asked for, and so no read starts.
  if (!known) {
    warnUnsupportedFirmware(usb, "Panel",
                            [this](const char* name, const char* english) { return host_.text(name, english); });
    return;
  }
  // A write that waited for this identification goes on, and no read overwrites the edits.
  if (host_.runDeferredAfterIdentification()) return;
  // A version line in the middle of an operation only confirms the device.
  if (link_.state().FlagReadOrWrite != HidAction::Idle) return;
  // Set before the send, so that upTime accepts the answer whenever it comes, and taken back when
  // the request did not go out.
  awaitingUpTime_ = true;
  if (!link_.send(kUpTimeRequest)) awaitingUpTime_ = false;
}

void AlarmPanels::upTime(const FamilyReply& reply) {
  if (!awaitingUpTime_) return;  // only the start-up wait asks
  const std::optional<uint32_t> units = upTimeOf(reply.fromKeyword());
  // A malformed answer leaves the wait standing, so a later good one still counts.
  if (!units) {
    ErrorToFile(QStringLiteral("Panel up-time reply dropped: %1").arg(QString::fromLatin1(reply.fromKeyword().trimmed())));
    return;
  }
  ConnectionRecord& usb = link_.usb();
  if (*units <= kStartingUpTime) {
    // Starting a running QTimer would begin its interval anew, so it is started only once; its
    // ticks repeat the up-time request.
    if (!timers_.IniTimer.isActive()) timers_.IniTimer.start();
    if (usb.pageType != 0) usb.setStatus(StatusCode::DeviceInitializing);
    return;
  }
  // The timer stops and the wait ends before the read begins. Otherwise a tick could ask again
  // during the transfer, and a late answer could start a second read.
  timers_.IniTimer.stop();
  awaitingUpTime_ = false;
  startRead();
}

void AlarmPanels::IniTimer_Tick() {
  // A failed send ends the polling; the next known version line can begin it again.
  if (!link_.send(kUpTimeRequest)) timers_.IniTimer.stop();
}

void AlarmPanels::startRead() {
  ConnectionRecord& usb = link_.usb();
  // This mode makes decoded() take its default branch and treat the image as a full read.
  usb.readingMode = ReadingFull;
  usb.setStatus(StatusCode::Reading);
  // Not queued: the device is gone, and the read must not leave the window waiting for it.
  if (!link_.transfer.requestDump(kReadTimeoutMs)) {
    link_.state().FlagReadOrWrite = HidAction::Idle;
    usb.setStatus(StatusCode::ReadFailed);
  }
}

// ---- the decoded image

void AlarmPanels::decoded(int deviceType, int32_t length) {
  ConnectionRecord& usb = link_.usb();
  // The kept copy is what the ConfigToDataBuf methods later write back, so it is renewed after
  // partial reads too.
  keepAsRead(imageOf(deviceType), link_.block, length, usb.layoutIndex);
  std::memcpy(usb.configImage, link_.block.readImage, kImageSize);
  // The mode tells why the image was read. The named modes report a status of their own and
  // refresh the page, and only the radar and temperature reads clear the mode; a full read goes to
  // fullReadDecoded, which builds the page instead.
  switch (usb.readingMode) {
    case ReadingWirelessAdded: usb.setStatus(StatusCode::WirelessAdded); break;
    case ReadingWirelessRemoved: usb.setStatus(StatusCode::WirelessRemoved); break;
    case ReadingRadar:
      usb.readingMode = ReadingNone;
      usb.setStatus(StatusCode::RadarRefreshed);
      break;
    case ReadingIButtonAdded: usb.setStatus(StatusCode::IButtonAdded); break;
    case ReadingTemperatureSensors:
      usb.readingMode = ReadingNone;
      usb.setStatus(StatusCode::ReadFinished);
      break;
    default: fullReadDecoded(deviceType); return;
  }
  host_.panelImageRefreshed(deviceType);
}

void AlarmPanels::fullReadDecoded(int deviceType) {
  ConnectionRecord& usb = link_.usb();
  usb.pageLoaded = 1;
  host_.showPanelPage(deviceType);
  host_.PrepareFullAudioList(kUsbConnection);
  // The revisions, the voice memory and the LAN module follow on timer10's chain; the chain's
  // end reports the read. Without the request queued the read is over now.
  if (link_.send(kLanguageRequest)) {
    // Step 1 makes the first chain step ask for the expander revisions. ReadFinished is not set
    // here, because finishFollowUps reports it.
    timers_.FlAdditionalMod = 1;
    link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Chain, kFollowUpMs);
  } else {
    usb.setStatus(StatusCode::ReadFinished);
  }
  host_.ShowAudioWindow(kUsbConnection, deviceType);
  host_.PrepareForUpdating(kUsbConnection, deviceType);
  timers_.AutoRequestTimer.start();
}

// ---- other replies

void AlarmPanels::preWriteKey(bool accepted) {
  link_.timers().timer2.stop();
  // Set to idle before main_write_settings is called, since doing it afterwards would wipe any
  // operation that write has begun.
  link_.state().FlagReadOrWrite = HidAction::Idle;
  if (accepted) {
    host_.main_write_settings();
    return;
  }
  link_.usb().setStatus(StatusCode::WriteFailed);
  prompts().showMessage(host_.text("un_write_data", "Unable to write data."),
                        host_.text("error_str", "Error"), Prompts::Icon::Error);
}

void AlarmPanels::serviceMode(const FamilyReply& reply) {
  const int action = link_.state().FlagReadOrWrite;
  // The watch is stopped only when a service mode switch is the operation under way; the state
  // itself is parsed in either case.
  if (action == kServiceModeOn || action == kServiceModeOff)
    link_.timers().timer10.stop(ReplyWatchTimer::Waiter::ServiceMode);
  if (link_.subParsers.ParseServiceModeState) {
    // An exception from the parser is logged here, so it does not reach the engine that handed
    // over the reply.
    try {
      link_.subParsers.ParseServiceModeState(reply.text + reply.at, kUsbConnection);
    } catch (const std::exception& error) {
      ErrorToFile(error, "ParseServiceModeState");
    }
  }
}

void AlarmPanels::languages(const FamilyReply& reply) {
  // sizeof counts the closing zero, hence the minus one: twelve characters go, and
  // "getlanguage:EN,DE" leaves "EN,DE".
  const QByteArray list = reply.fromKeyword().mid(int(sizeof("getlanguage:")) - 1).trimmed();
  copyToField(link_.usb().languageList, list.constData());
}

// "devrevision:<which>:<text>[,<text>...]": 0 the wireless module, 1 the Taskel keypads, 2 the Ubrin
// keypads, 3 the expanders, one text a position.
void AlarmPanels::revision(const FamilyReply& reply) {
  const QList<QByteArray> fields = reply.fromKeyword().trimmed().split(':');
  // "devrevision:3:1.2,1.4" splits into three fields and gives the first two expanders 1.2 and
  // 1.4. A further colon inside the texts makes more fields, and the reply is dropped.
  if (fields.size() != 3) {
    ErrorToFile(QStringLiteral("Panel revision reply dropped: %1").arg(QString::fromLatin1(reply.fromKeyword().trimmed())));
    return;
  }
  ConnectionRecord& usb = link_.usb();
  const QList<QByteArray> texts = fields[2].split(',');
  auto fill = [&texts](auto& positions) {
    int at = 0;
    // value() returns an empty array past the end of the list, so a reply with fewer texts than
    // positions is no error; surplus texts are ignored.
    for (auto& position : positions) copyToField(position, texts.value(at++).trimmed().constData());
  };
  switch (fields[1].toInt()) {
    case 0: copyToField(usb.rfModuleRevision, texts.value(0).trimmed().constData()); break;
    case 1: fill(usb.taskelRevision); break;
    case 2: fill(usb.ubrinRevision); break;
    case 3: fill(usb.expanderRevision); break;
    default: ErrorToFile(QStringLiteral("Panel revision of an unknown kind dropped"));
  }
}

// ---- the follow-up chain after a full read

bool AlarmPanels::askRevision(int which) {
  return link_.send("devrevision:" + QByteArray::number(which) + "\r");
}

// Does one step of the chain. The revision steps first write a default, which stays if the panel
// never answers, then send the request and move on only when it went out. After a failed send the
// step is unchanged, so the next call tries it again.
void AlarmPanels::followUpStep() {
  ConnectionRecord& usb = link_.usb();
  // A reference, so that assigning to step stores the next step for the following call.
  int& step = timers_.FlAdditionalMod;
  const bool norvel = usb.deviceType == kNorvel;
  switch (step) {
    case 1:
      for (auto& text : usb.expanderRevision) copyToField(text, "0.0");
      if (askRevision(3)) step = 2;
      return;
    case 2:
      copyToField(usb.rfModuleRevision, "0");
      if (askRevision(0)) step = 3;
      return;
    case 3:
      for (auto& text : usb.taskelRevision) copyToField(text, "0.0");
      if (askRevision(1)) step = 4;
      return;
    case 4:
      for (auto& text : usb.ubrinRevision) copyToField(text, "0.0");
      if (askRevision(2)) step = 5;
      return;
    case 5:
      // The voice memory is the Norvel's: from layout 9, or from 7 without the variant.
      if (norvel && (usb.layoutIndex >= 9 || (usb.layoutIndex >= 7 && usb.variantFlag == 0))) {
        host_.CheckWAVinFlash();
        link_.timers().timer10.setInterval(kVoiceCheckMs);
        step = kLanStatusStep;
        return;
      }
      finishFollowUps(true);
      return;
    case kLanStatusStep:
      // The send stands last in the condition, so the request goes out only when the layout and
      // the flag fit; if it fails, the chain finishes at once.
      if (norvel && usb.layoutIndex >= 9 && usb.variantFlag == 0 && link_.send("getsivetstatus\r")) {
        // The LAN module's own chain takes over from here.
        link_.timers().timer10.setInterval(kFollowUpMs);
        // Step 7 sends nothing more; it only finishes the chain.
        step = 7;
        return;
      }
      finishFollowUps(true);
      return;
    case 7: finishFollowUps(true); return;
    // A step outside the chain, such as 0, still reports the read but does not ask for
    // RenewRevision.
    default: finishFollowUps(false); return;
  }
}

void AlarmPanels::finishFollowUps(bool renewRevision) {
  link_.usb().setStatus(StatusCode::ReadFinished);
  if (renewRevision) host_.RenewRevision(kUsbConnection);
  timers_.FlAdditionalMod = 0;
  // The stop names the Chain waiter, as timer10 is shared with the operation, service mode and LAN
  // watches.
  link_.timers().timer10.stop(ReplyWatchTimer::Waiter::Chain);
}

// The panel refused the login because partitions are armed: the operation ends here.
void AlarmPanels::locked() {
  // The timers stop first, so that no timeout is left to report on an operation that has already
  // ended.
  stopReplyTimers();
  link_.state().FlagReadOrWrite = HidAction::Idle;
  link_.usb().setStatus(StatusCode::DeviceLocked);
}

void AlarmPanels::stopReplyTimers() {
  TransferTimers& timers = link_.timers();
  // These two are plain timers and stop outright; timer10 is stopped for its Operation waiter.
  for (QTimer* timer : {&timers.timer2, &timers.timer3}) timer->stop();
  timers.timer10.stop(ReplyWatchTimer::Waiter::Operation);
}
