/*
 * Runs four controller types through one set of reply handlers, with a table of keywords and
 * transfer callbacks built for each type. A version reply identifies the device and leads straight
 * to a request for its configuration, and decoded then stores the image and opens what the type
 * needs. Dunvi and Feskal differ in that their reads, writes and log commands carry a password,
 * and a write starts only after the device has granted it. Writes and log commands go to the
 * host's remote calls instead when the remote connection is selected.
 */
#include "families/controllers/controller_family.h"

#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/kit/family_registry.h"
#include "families/kit/version_lookup.h"
#include "link/transfer_replies.h"
#include "link/version_tables.h"
#include "texts/texts.h"

namespace {
constexpr int kPasswordDigits = 10;  // what the devices' command buffers take
constexpr int kLogReadWatchMs = 10000;
constexpr int kLogClearWatchMs = 15000;

constexpr char kClockNotSet[] = "clocknotset";
constexpr char kWriteAllowed[] = "writeconfig:ok";
constexpr char kWriteAnswer[] = "writeconfig:";

// The one place that divides the types; the table, the read, the write and the page all branch on
// it, so a new type must be placed here first.
bool asksPassword(int deviceType) { return deviceType == DeviceDunvi || deviceType == DeviceFeskal; }
}  // namespace

ControllerFamily::ControllerFamily(FamilyLink& link, ControllerHost& host, PasswordPrompt& prompt,
                                   Records records, UserDatabaseSwitches& switches)
    : link_(link),
      host_(host),
      prompt_(prompt),
      units_({{DeviceJeltra, QStringLiteral("Jeltra"), records.jeltra, QStringLiteral("jeltra_page")},
              {DeviceDunvi, QStringLiteral("Dunvi"), records.dunvi, QStringLiteral("dunvi_page")},
              {DeviceKembro, QStringLiteral("Kembro"), records.kembro, QStringLiteral("kembro_page")},
              {DeviceFeskal, QStringLiteral("Feskal"), records.feskal, QStringLiteral("hulmet_page")}}),
      userDatabase_(switches) {
  // The tables are filled once units_ exists. Their callbacks capture this, so a copied or moved
  // family would leave them pointing at the old object.
  for (FamilyUnit& each : units_.all()) each.table = makeTable(each.deviceType);
}

// ---- the reply parsers

FamilyTable ControllerFamily::makeTable(int type) {
  FamilyTable table;
  table.name = type == DeviceJeltra   ? "HidDataParserJeltra"
               : type == DeviceDunvi  ? "HidDataParserBrelt"
               : type == DeviceKembro ? "HidDataParserKembro"
                                      : "HidDataParserHulmet";
  table.handOff = {SubParser::Pin, SubParser::Clock, SubParser::DeviceFiles, SubParser::TesselId};
  if (!asksPassword(type)) table.handOff.push_back(SubParser::Voice);
  TransferFamily& transfer = table.transfer;
  transfer.dump = asksPassword(type) ? Dump::kControllers : Dump::kJeltraKembro;
  transfer.login = asksPassword(type) ? LoginFamily::Controllers : LoginFamily::None;
  transfer.validate = [this] { return validate(); };
  // type is captured by value because the callback outlives this call. The image is always encoded
  // for the USB connection, whichever page is selected.
  transfer.encode = [this, type](int32_t layoutIndex) {
    return units_.writeBack(type, layoutIndex, link_.block, kUsbConnection);
  };
  transfer.decoded = [this, type](int32_t length) { decoded(type, length); };
  if (asksPassword(type)) {
    // These types replace the direct write with one that first asks permission;
    // writePermissionGranted later starts the transfer itself.
    transfer.ownWriter = [this] { HIDBrelt_WriteSettings(); };
    // "writeconfig:ok" also begins with "writeconfig:", so the longer keyword is entered first. A
    // search that takes the first match would otherwise treat a grant as a refusal.
    table.keywords.push_back({kWriteAllowed, [this](const FamilyReply&) { writePermissionGranted(); }, {}});
    table.keywords.push_back({kWriteAnswer, [this](const FamilyReply&) { writePermissionRefused(); }, {}});
    table.keywords.push_back({kClockNotSet, [this](const FamilyReply&) { clockNotSet(); }, {}});
  }
  auto version = [this, type](const FamilyReply& reply) { versionReply(type, reply); };
  switch (type) {
    case DeviceJeltra:
      table.keywords.push_back({"JELTRA ", version, {}});
      table.keywords.push_back({"RONDEL ", version, {}});
      break;
    case DeviceKembro: table.keywords.push_back({"KEMBRO ", version, {}}); break;
    case DeviceDunvi:
      // The bare " V" entry below carries a condition, since those two characters can also occur
      // inside a longer reply; it holds only when the reply starts with them.
      table.keywords.push_back({"DUNVI", version, {}});
      // A Dunvi may send its version alone.
      table.keywords.push_back({" V", version, [](const QByteArray& reply) { return reply.startsWith(" V"); }});
      break;
    default:
      table.keywords.push_back({"FESKAL ", version, {}});
      table.keywords.push_back({"KESTL ", version, {}});
      break;
  }
  return table;
}

// An identified controller is read at once; Dunvi and Feskal are asked with the password, which
// the device answers with the dump or "getdata:wrong psw".
void ControllerFamily::versionReply(int deviceType, const FamilyReply& reply) {
  ConnectionRecord& usb = link_.usb();
  bool known = false;
  switch (deviceType) {
    case DeviceDunvi:
      // The parsers return a number, and 0 already counts as a known version; only a negative one
      // is unsupported.
      known = VersionParserDunvi(reply.text, kUsbConnection, usb, link_.beginVersionLookup, userDatabase_) >= 0;
      break;
    case DeviceFeskal:
      known = VersionParserFeskal(reply.text, kUsbConnection, usb, link_.beginVersionLookup, userDatabase_) >= 0;
      break;
    default: {
      // The rules are chosen for each reply, because the version table depends on the reply text
      // as well as on the device type.
      const VersionRules rules{VersionTables::tableForDevice(deviceType, reply.text), {}};
      known = lookUpFamilyVersion(rules, reply.text, kUsbConnection, usb, link_.beginVersionLookup);
    }
  }
  if (!known) {
    reportUnsupportedFirmware(usb);
    return;
  }
  if (!asksPassword(deviceType)) {
    if (!link_.transfer.requestDump(kReplyTimeoutMs)) usb.setStatus(StatusCode::ReadFailed);
    return;
  }
  // The exchange is marked as a read before the password goes out. timer3 runs only if
  // HID_PassEnter succeeded; otherwise the failure is reported at once.
  link_.state().FlagReadOrWrite = HidAction::Read;
  if (link_.login.HID_PassEnter()) link_.timers().timer3.start(kReplyTimeoutMs);
  else usb.setStatus(StatusCode::ReadFailed);
}

void ControllerFamily::decoded(int deviceType, int32_t length) {
  // The image is accepted for every type. For those without a password, a layoutIndex of 0 or less
  // then ends the work here, with no audio window and no voice slot scan.
  units_.acceptRead(units_.unit(deviceType), link_.block, length);
  if (asksPassword(deviceType)) {
    host_.PrepareUDatabase(kUsbConnection, deviceType);
  } else if (link_.usb().layoutIndex > 0) {
    host_.ShowAudioWindow(kUsbConnection, deviceType);
    host_.startVoiceSlotScan(deviceType);
  }
}

// ---- the Dunvi and Feskal write permission

void ControllerFamily::HIDBrelt_WriteSettings() {
  if (host_.SelectedDevicePage() == kRemoteConnection) {
    host_.WriteSettingsToRemote();
    return;
  }
  // Only a request that could not be sent is reported here; the device's answer arrives later
  // through the keyword handlers.
  if (!askWritePermission()) link_.usb().setStatus(StatusCode::WriteFailed);
}

bool ControllerFamily::askWritePermission() {
  if (!sendWithPassword("writeconfig:", "")) return false;
  // The watch starts only after a successful send, so a failed one leaves no timer running. Either
  // answer, granted or refused, stops it.
  link_.timers().timer2.start(kReplyTimeoutMs);
  return true;
}

// Puts the stored password between the command word and the rest: "ropen:", "1234" and
// ",system.log" become "ropen:1234,system.log" and a carriage return. False means either an unfit
// password, which is also shown to the user, or a failed send, which is not.
bool ControllerFamily::sendWithPassword(const char* word, const char* rest) {
  const QString& password = link_.login.FirstPassHID;
  if (!isDevicePassword(password) || password.size() > kPasswordDigits) {
    prompts().showMessage(Texts::passwordTenDigits_str(),
                          QStringLiteral("Warning"), Prompts::Icon::Warning);
    return false;
  }
  return link_.send(word + password.toLatin1() + rest + '\r');
}

// ---- the system log

void ControllerFamily::GetLogHID110() {
  // The page status is switched off before the request and switched back here only if nothing
  // could be sent; on the other paths this method does not restore it.
  host_.DevicePageStatus(false);
  if (host_.SelectedDevicePage() == kRemoteConnection) {
    host_.RemoteReadLog();
    return;
  }
  if (sendWithPassword("ropen:", ",system.log")) {
    // Set only once the request is out, so a failed send leaves the previous action in place.
    link_.state().FlagReadOrWrite = HidAction::ReadLog;
    link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, kLogReadWatchMs);
  } else {
    host_.DevicePageStatus(true);
  }
}

void ControllerFamily::ClearLogHID110() {
  host_.DevicePageStatus(false);
  if (host_.SelectedDevicePage() == kRemoteConnection) {
    host_.RemoteClearLog(0, 0);
    return;
  }
  // Unlike the log read, this leaves FlagReadOrWrite alone, and it allows the device 15 seconds
  // instead of 10.
  if (sendWithPassword("clearlog:", "")) link_.timers().timer10.arm(ReplyWatchTimer::Waiter::Operation, kLogClearWatchMs);
  else host_.DevicePageStatus(true);
}

void ControllerFamily::writePermissionGranted() {
  // The permission watch has done its work and must not expire during the transfer that starts
  // next.
  link_.timers().timer2.stop();
  link_.transfer.WriteSettingsToDevice(kUsbConnection);
}

// "writeconfig:psw" and "writeconfig:wrong psw": the user gives the password, and the permission
// is asked again with it.
void ControllerFamily::writePermissionRefused() {
  // Stopped before the dialog opens, or the watch could expire while the user is still typing.
  link_.timers().timer2.stop();
  link_.state().FlagReadOrWrite = HidAction::Idle;
  PasswordRequest request;
  request.title = QStringLiteral("Security Request");
  request.caption = QStringLiteral("Please provide:   Admin password");
  request.prefill = link_.login.FirstPassHID;
  request.confirmText = QStringLiteral("Continue");
  request.closeText = QStringLiteral("Close");
  request.modal = true;
  prompt_.askPassword(request, [this](const QString& first, const QString&) {
    ConnectionRecord& usb = link_.usb();
    // An empty answer is treated as giving up: the write ends without an error and is not asked
    // for again.
    if (first.isEmpty()) {
      usb.setStatus(StatusCode::NothingToReport);
      return;
    }
    if (!isDevicePassword(first)) {
      prompts().showMessage(Texts::passwordDigitsOnly_str(), QStringLiteral("Warning"),
                            Prompts::Icon::Warning);
      usb.setStatus(StatusCode::NothingToReport);
      return;
    }
    // Stored before the request because sendWithPassword reads the password from here; it also
    // prefills the dialog if the device refuses again. The ten-digit limit is checked only in
    // sendWithPassword, so a longer password ends as WriteFailed.
    link_.login.FirstPassHID = first;
    if (!askWritePermission()) usb.setStatus(StatusCode::WriteFailed);
  });
}

// ---- the clock a controller lost

void ControllerFamily::clockNotSet() {
  ClockRequest request;
  request.title = QStringLiteral("Security Request");
  request.firstLine = QStringLiteral("The device clock is not set.");
  request.secondLine = QStringLiteral("Date and time:");
  request.confirmText = QStringLiteral("Continue");
  request.closeText = QStringLiteral("Close");
  host_.askClock(request, [this](const ClockAnswer& answer) { setClock(answer); });
}

// The five texts go into the command as they are, so they may hold digits only.
void ControllerFamily::setClock(const ClockAnswer& answer) {
  if (!answer.confirmed) return;
  const QString parts[] = {answer.year, answer.month, answer.day, answer.hour, answer.minute};
  for (const QString& part : parts) {
    // One unfit part stops the whole command before anything is sent. The parts are joined without
    // padding, so "2030", "4", "7", "9" and "05" give "setclock2030.4.7 9:05".
    if (part.isEmpty() || part.size() > 4 || !isDevicePassword(part)) {
      prompts().showMessage(QStringLiteral("Corrupted date and time settings."), QStringLiteral("Error"),
                            Prompts::Icon::Error);
      return;
    }
  }
  const QString command = QStringLiteral("setclock%1.%2.%3 %4:%5\r").arg(parts[0], parts[1], parts[2], parts[3], parts[4]);
  // The status tells that the command was sent; no reply from the device is awaited here.
  if (link_.send(command.toLatin1())) link_.usb().setStatus(StatusCode::ClockSet);
}

// ---- pages and encoders

void ControllerFamily::showPage(int deviceType) {
  const int selected = host_.SelectedDevicePage();
  link_.block.connections[selected].pageType = static_cast<uint8_t>(deviceType);
  host_.ManageTelFormatForDevice();
  if (asksPassword(deviceType)) {
    // The record size depends on the type and on the selected connection's layoutIndex, so it is
    // worked out again each time the page is shown, before the database is prepared.
    userDatabase_.DuombazesIrasoDydis =
        userRecordSize(deviceType, link_.block.connections[selected].layoutIndex, userDatabase_);
    host_.PrepareUDatabase(selected, deviceType);
  } else {
    host_.ShowAudioWindow(selected, deviceType);
  }
}

// Looks at the selected connection, whereas the encode callback works on the USB one. A false
// result is not without effect: if the device is one of this family's types, its page is shown,
// which also sets the connection's pageType.
bool ControllerFamily::validate() {
  const ConnectionRecord& shown = link_.block.connections[host_.SelectedDevicePage()];
  if (units_.holdsConfiguration(shown)) return true;
  if (units_.serves(shown.deviceType)) showPage(shown.deviceType);
  return false;
}
