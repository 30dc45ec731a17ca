#include "device_logic.h"
#include "sim_formats_communicator.h"
#include "sim_server.h"
#include "sim_write_scenarios.h"
#include "version_rows.h"

#include <QMutexLocker>

// Reply forms of this device. Where the protocol leaves a form open, the one chosen here is the
// one the tool's parsers expect; change both together.
//
//   "getvertion\r"        -> "<WORD> V<firmware>\r\n", e.g. "NORVEL V1.05.0"; the bare model
//                            "V" answers " V<firmware>\r\n"; while starting "<WORD> STARTED\r\n".
//                            Scenario "clock-not-set" (Dunvi, Feskal): "clocknotset\r\n" follows.
//   "uptime\r" (panels)   -> "UPT <n>\r\n"; n is Options::upTime and one more on each request.
//   "getlanguage\r" (panels) -> "getlanguage:<codes>\r\n", the interface languages the panel
//                            holds as comma-separated language numbers (this device: "0,1,5").
//   "devrevision:<k>\r" (panels) -> "devrevision:<k>:<text>[,<text>...]\r\n", the revisions of its
//                            peripherals, one text a position: 0 the wireless module ("3.1"),
//                            1 four Taskel keypads, 2 four Ubrin keypads, 3 two expanders; "0.0"
//                            is a position without a device. Another k gets no reply.
//   "getdatadump\r"       -> "Max index=<N>\r\n", then "hidcf:<i>:<36 hex>" lines and the last
//                            "hiden:<i>:<hex>", each ended by Options::dumpLineEnd; hex upper-case,
//                            18 bytes a line, the hex text ending in the family's end marker.
//                            With a login asked and not given: the login refusal below.
//   "getdata:<pw>\r"      -> (Dunvi, Feskal) the dump as above, or "getdata:wrong psw\r\n".
//   "cfgpsw:<pw>[;<pw2>]\r" -> "cfgpsw:ok\r\n", or the refusal: panels
//                            "cfgpsw:error:<second 0|1>:<digits>:<tries left>\r\n", PIR units and
//                            communicators "cfgpsw:error\r\n".
//   "writeconfig:<pw>\r"  -> (Dunvi, Feskal) "writeconfig:ok\r\n" or "writeconfig:wrong psw\r\n".
//   "PFW:<o>><n><<hex>\r" -> nothing; the line is kept until the commit.
//   "writeiapbuf\r"       -> "Raruvo Vuvozizir\r\n" when the lines make a whole, sound image of
//                            the device's size, stored from then on; otherwise "write:error\r\n"
//                            (PIR units: "CRC ERROR\r\n" when the end marker or CRC is wrong).
//                            Scenarios: "write:error\r\n", "writeiapbuf:error\r\n", "Cfg err\r\n"
//                            (the lines stay for the repeated commit), "CRC ERROR\r\n", or none.
//                            Without the login: the login refusal (Dunvi, Feskal:
//                            "writeconfig:psw\r\n"); the lines stay for the commit that follows.
//   "iButton:<pw>...\r" (panels) -> "iButton:ok\r\n" or "iButton:error\r\n".
//   "getgprscfgstatus\r" (PIR units) -> "getgprscfgstatus:1\r\n" (go ahead), or with GPRS
//                            active "getgprscfgstatus:0\r\n".
//   "getptstatus\r" (Sorvi)  -> "getptstatus:1\r\n": the unit is ready for a configuration write.
//   "setclock<y>.<m>.<d> <h>:<min>[ tz:<z>]\r" -> nothing; the device keeps the time.
//   "clock\r"              -> "clck <y>.<m>.<d> <h>:<min>:<s>\r\n": Options::clock, or the last time
//                            set, with seconds 00.
//   "geteventlog\r" (communicators) -> "rfilesize:<n>\r\n", then "logline:<entry>\r\n" for each
//                            entry; n counts each entry's bytes and one line feed
//                            (Options::eventLogAnnounced announces another n).
//   "setclock-<date> <time>\r" (communicators) -> "setclock:ok\r\n".
//   "getsivetstatus\r" (communicators) -> no reply: these devices hold no LAN module.
//   Scenario "sim-pin": the version reply is followed by "SIM_PIN_ENTER\r\n"; "EnterPin:<pin>;\r"
//                            -> "EnterPin:OK\r\n" for Options::simPin, else "WrongPin\r\n", and
//                            after Options::simPinTries wrong ones "ENTER_PUK\r\n".
//   A diagnostic request (stuffed cipher text ending 0x0D) -> the diagnostic service of
//                            sim_diagnostic_device.h: its answer, 0x0D and "\n".
//   "getflash:" and "datawr:" (voice flash): see sim_voice.h.
//   Anything else gets no reply.
//
// The image: bytes of a fixed pattern, then (Options::imageCrc) the CRC-16/ARC of all bytes
// before it, high byte first, and its complement, then the four end-marker bytes.

namespace sim {
namespace {

constexpr char kAck[] = "Raruvo Vuvozizir\r\n";
constexpr char kWriteRefused[] = "write:error\r\n";
constexpr int kWriteLineBytes = 16;

QByteArray line(const QByteArray& text) { return text + "\r\n"; }

// Reads a decimal number at `at`, advancing it; -1 when there is none or it is absurdly long.
int decimalAt(const QByteArray& text, qsizetype& at) {
  const qsizetype start = at;
  while (at < text.size() && at - start < 6 && text[at] >= '0' && text[at] <= '9') ++at;
  if (at == start || (at < text.size() && text[at] >= '0' && text[at] <= '9')) return -1;
  return text.mid(start, at - start).toInt();
}

bool isUpperHex(const QByteArray& text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

QStringList scenarioNames() {
  return QStringList{kClockNotSet, kSilent,    kStarting,      kShortDump,   kLongDump,     kWrongEndMarker, kBadHexDump,
          kOversizedDump, kWriteError, kCommitBusy,  kCfgErr,      kCrcError,       kNoAck,
          kPullMidRead,   kPullMidWrite, kWrongPassword, kGprsActive, kSimPin, kListNoAck} + writeScenarioNames() +
         userDatabaseScenarioNames();
}

DeviceLogic::DeviceLogic(Options options, DeviceModel model)
    : options_(std::move(options)),
      model_(std::move(model)),
      files_(options_.files),
      diagnostic_(options_.diagnostic),
      voice_(options_.voice, model_.family),
      live_(options_.live),
      marker_(endMarker(model_.family)),
      triesLeft_(options_.passwordTries),
      clock_(options_.clock),
      userDatabase_(options_),
      userList_(options_) {
  const int size = options_.imageSize > 0 ? qMin(options_.imageSize, kMaxImageSize)
                                          : defaultImageSize(options_, model_);
  image_ = options_.image.isEmpty() ? patternImage(size, marker_, options_.imageCrc)
                                    : options_.image.left(kMaxImageSize);
  clearPendingWrite();
}

QString DeviceLogic::shown(const QByteArray& command) const {
  const QString request = diagnostic_.describe(command);
  return request.isEmpty() ? maskedCommand(command) : request;
}

QByteArray DeviceLogic::storedImage() const {
  QMutexLocker lock(&imageMutex_);
  return image_;
}

void DeviceLogic::connectionClosed() {
  loggedIn_ = false;
  clearPendingWrite();
  userDatabase_.connectionClosed();
}

void DeviceLogic::clearPendingWrite() {
  pending_ = QByteArray(kMaxImageSize, '\0');
  pendingWritten_ = QBitArray(kMaxImageSize);
  pendingEnd_ = 0;
  pendingLines_ = 0;
  pendingBroken_ = false;
}

bool DeviceLogic::scenarioIs(const char* name) const {
  return dumpsSent_ >= options_.scenarioAfterDumps && options_.scenario == QLatin1String(name);
}

bool DeviceLogic::faultNow() {
  if (options_.scenarioTimes <= 0) return true;
  return faultsDone_++ < options_.scenarioTimes;
}

DeviceLogic::Outcome DeviceLogic::handle(const QByteArray& command) {
  Outcome outcome = answered(command);
  if (!(scenarioIs(kSilent) && options_.scenarioTimes <= 0)) outcome.replies += live_.noticesAfter(command);
  return outcome;
}

DeviceLogic::Outcome DeviceLogic::answered(const QByteArray& command) {
  if (scenarioIs(kSilent) && faultNow()) return {};
  if (std::optional<Outcome> scenario = writeScenario(command)) return *scenario;
  if (auto answers = diagnostic_.handle(command)) return {*answers};
  if (auto voice = voice_.handle(command)) return {*voice};
  if (auto live = live_.handle(command)) return {*live};
  if (command == "getvertion") {
    if (scenarioIs(kStarting) && faultNow()) return {{line(model_.word + " STARTED")}};
    return withNotices({{line(model_.word + " V" + model_.firmware.toLatin1())}});
  }
  if (command == "getdatadump") {
    if (loginAsked() && !loggedIn_) return {{loginRefusal()}};
    return dump();
  }
  if (command.startsWith("PFW:")) return writeLine(command.mid(4));
  if (command == "writeiapbuf") return commit();
  if (command.startsWith("cfgpsw:") && asksLoginWithCfgpsw(model_.family)) return login(command.mid(7));
  if (command.startsWith("EnterPin:") && scenarioIs(kSimPin)) return simPin(command.mid(9));
  if (command == "clock") return {{line("clck " + clock_)}};
  if (command.startsWith("setclock") && !command.startsWith("setclock-")) {
    clock_ = command.mid(8).split(' ').mid(0, 2).join(' ') + ":00";
    return {};
  }
  // The user database is the controllers' own "ropen:" of "telnum.dbm", before the other files; a
  // controller without one keeps the older user-number list there.
  if (model_.family == Family::Controller) {
    if (auto replies = userDatabase_.handle(command, [this](const char* name) { return scenarioIs(name) && faultNow(); }))
      return {*replies};
    if (auto reply = userList_.handle(command)) return {reply->replies, reply->pullCable};
  }
  if (auto replies = files_.handle(command, model_)) return {*replies};
  return familyCommand(command);
}

DeviceLogic::Outcome DeviceLogic::familyCommand(const QByteArray& command) {
  switch (model_.family) {
    case Family::Controller:
      if (command.startsWith("getdata:")) return controllerRead(command.mid(8));
      if (command.startsWith("writeconfig:")) return controllerWritePermission(command.mid(12));
      return {};
    case Family::Panel:
      if (command == "uptime") return {{line("UPT " + QByteArray::number(options_.upTime + upTimeRequests_++))}};
      if (command == "getlanguage") return {{line("getlanguage:0,1,5")}};
      if (command.startsWith("devrevision:")) return peripheralRevision(command.mid(12));
      if (command.startsWith("iButton:")) {
        const QByteArray first = command.mid(8).split(';').value(0);
        const bool right = !loginAsked() || first == options_.password.toLatin1();
        return {{line(right ? "iButton:ok" : "iButton:error")}};
      }
      return {};
    case Family::Communicator: return {communicatorReplies(options_, command)};
    case Family::Pir:
      if (command == "getgprscfgstatus")
        return {{line(scenarioIs(kGprsActive) && faultNow() ? "getgprscfgstatus:0" : "getgprscfgstatus:1")}};
      return pirCommand(command);
    default: return {};
  }
}

DeviceLogic::Outcome DeviceLogic::peripheralRevision(const QByteArray& which) {
  static const QByteArray revisions[] = {"3.1", "2.0,0.0,0.0,0.0", "1.4,0.0,0.0,0.0", "1.1,0.0"};
  bool ok = false;
  const int kind = which.toInt(&ok);
  if (!ok || kind < 0 || kind > 3) return {};
  return {{line("devrevision:" + which + ':' + revisions[kind])}};
}

DeviceLogic::Outcome DeviceLogic::dump() {
  const DumpText text = dumpText();
  const QByteArray header = line("Max index=" + QByteArray::number(text.announced));
  const QList<QByteArray> lines = dumpLines(text.hex);
  if (scenarioIs(kPullMidRead) && faultNow()) {
    Outcome outcome{{header}, true};
    outcome.replies += lines.mid(0, lines.size() / 2);
    return outcome;
  }
  Outcome outcome{{header}};
  outcome.replies += lines;
  ++dumpsSent_;
  return outcome;
}

DeviceLogic::DumpText DeviceLogic::dumpText() {
  const QByteArray image = storedImage();
  DumpText text{int(image.size()), image.toHex().toUpper()};
  if (scenarioIs(kWrongEndMarker) && faultNow()) {
    QByteArray marker = marker_;
    marker[3] = static_cast<char>(marker[3] ^ 0x01);
    text.hex.replace(text.hex.size() - 8, 8, marker.toHex().toUpper());
  } else if (scenarioIs(kBadHexDump) && faultNow()) {
    text.hex[text.hex.size() / 2] = 'G';
  } else if (scenarioIs(kOversizedDump) && faultNow()) {
    // More than any device holds, announced and sent, still ending in the marker.
    const QByteArray filler(kMaxImageSize + kBytesPerDumpLine - image.size(), '\x5A');
    text.hex = (image.left(image.size() - 4) + filler + marker_).toHex().toUpper();
    text.announced = int(text.hex.size() / 2);
  }
  return text;
}

QList<QByteArray> DeviceLogic::dumpLines(const QByteArray& hex) {
  QList<QByteArray> pieces;
  constexpr int kHexPerLine = 2 * kBytesPerDumpLine;
  for (qsizetype at = 0; at < hex.size(); at += kHexPerLine) pieces << hex.mid(at, kHexPerLine);
  if (scenarioIs(kShortDump) && faultNow()) {
    if (pieces.size() > 1) pieces.removeAt(pieces.size() - 2);
    else pieces.last().chop(2);
  } else if (scenarioIs(kLongDump) && faultNow()) {
    pieces.insert(pieces.size() - 1, pieces.first());
  }
  QList<QByteArray> lines;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const QByteArray word = i + 1 == pieces.size() ? "hiden:" : "hidcf:";
    lines << word + QByteArray::number(i) + ':' + pieces[i] + options_.dumpLineEnd;
  }
  return lines;
}

bool DeviceLogic::loginAsked() const {
  if (model_.family == Family::Controller02 || model_.family == Family::Managed) return false;
  return !options_.password.isEmpty() || scenarioIs(kWrongPassword);
}

bool DeviceLogic::passwordAccepted(const QByteArray& first, const QByteArray& second) {
  if (!loginAsked()) return true;
  if (triesLeft_ <= 0) return false;
  bool right = first == options_.password.toLatin1() &&
               (options_.secondPassword.isEmpty() || second == options_.secondPassword.toLatin1());
  if (scenarioIs(kWrongPassword) && faultNow()) right = false;
  if (right) {
    triesLeft_ = options_.passwordTries;
    loggedIn_ = true;
  } else {
    --triesLeft_;
  }
  return right;
}

QByteArray DeviceLogic::loginRefusal() const {
  switch (model_.family) {
    case Family::Panel: {
      const int digits = options_.password.isEmpty() ? 4 : int(options_.password.size());
      return line("cfgpsw:error:" + QByteArray(options_.secondPassword.isEmpty() ? "0" : "1") + ':' +
                  QByteArray::number(digits) + ':' + QByteArray::number(qMax(triesLeft_, 0)));
    }
    case Family::Controller: return line("getdata:wrong psw");
    default: return line("cfgpsw:error");
  }
}

DeviceLogic::Outcome DeviceLogic::login(const QByteArray& passwords) {
  const int split = passwords.indexOf(';');
  const QByteArray first = split < 0 ? passwords : passwords.left(split);
  const QByteArray second = split < 0 ? QByteArray() : passwords.mid(split + 1);
  if (passwordAccepted(first, second)) return {{line("cfgpsw:ok")}};
  return {{loginRefusal()}};
}

DeviceLogic::Outcome DeviceLogic::controllerRead(const QByteArray& password) {
  if (!passwordAccepted(password, {})) return {{line("getdata:wrong psw")}};
  return dump();
}

DeviceLogic::Outcome DeviceLogic::controllerWritePermission(const QByteArray& password) {
  if (!passwordAccepted(password, {})) return {{line("writeconfig:wrong psw")}};
  return {{line("writeconfig:ok")}};
}

DeviceLogic::Outcome DeviceLogic::writeLine(const QByteArray& text) {
  qsizetype at = 0;
  const int offset = decimalAt(text, at);
  const bool offsetOk = offset >= 0 && at < text.size() && text[at] == '>';
  ++at;
  const int count = offsetOk ? decimalAt(text, at) : -1;
  const bool countOk = count >= 1 && count <= kWriteLineBytes && at < text.size() && text[at] == '<';
  const QByteArray hex = text.mid(at + 1);
  if (!countOk || offset + count > kMaxImageSize || hex.size() != 2 * count || !isUpperHex(hex)) {
    pendingBroken_ = true;
    return {};
  }
  pending_.replace(offset, count, QByteArray::fromHex(hex));
  for (int i = offset; i < offset + count; ++i) pendingWritten_.setBit(i);
  pendingEnd_ = qMax(pendingEnd_, offset + count);
  ++pendingLines_;
  const int linesOfImage = (storedImage().size() + kWriteLineBytes - 1) / kWriteLineBytes;
  if (scenarioIs(kPullMidWrite) && pendingLines_ == qMax(linesOfImage / 2, 1) && faultNow())
    return {{}, true};
  return {};
}

QByteArray DeviceLogic::commitRefusal(const QByteArray& assembled) const {
  if (pendingBroken_ || pendingLines_ == 0 || assembled.size() != storedImage().size())
    return kWriteRefused;
  for (int i = 0; i < pendingEnd_; ++i)
    if (!pendingWritten_.testBit(i)) return kWriteRefused;
  if (!imageIsSound(assembled, marker_, options_.imageCrc))
    return model_.family == Family::Pir ? QByteArray("CRC ERROR\r\n") : QByteArray(kWriteRefused);
  return {};
}

QByteArray DeviceLogic::scenarioRefusal() {
  if (scenarioIs(kWriteError) && faultNow()) return kWriteRefused;
  if (scenarioIs(kCommitBusy) && faultNow()) return line("writeiapbuf:error");
  if (scenarioIs(kCrcError) && faultNow()) return line("CRC ERROR");
  return {};
}

DeviceLogic::Outcome DeviceLogic::commit() {
  if (loginAsked() && !loggedIn_)
    return {{model_.family == Family::Controller ? line("writeconfig:psw") : loginRefusal()}};
  // A commit that fails for a while keeps the lines for the commit the tool repeats.
  if (scenarioIs(kCfgErr) && faultNow()) return {{line("Cfg err")}};
  if (const QByteArray refusal = scenarioRefusal(); !refusal.isEmpty()) {
    clearPendingWrite();
    return {{refusal}};
  }
  const QByteArray assembled = pending_.left(pendingEnd_);
  const QByteArray refusal = commitRefusal(assembled);
  clearPendingWrite();
  if (!refusal.isEmpty()) return {{refusal}};
  {
    QMutexLocker lock(&imageMutex_);
    image_ = assembled;
  }
  if (scenarioIs(kNoAck) && faultNow()) return {};
  return {{kAck}};
}

}  // namespace sim
