/*
 * Drives the Tavel, Ulmar and Sorvi units over USB: it builds one reply table for each and reacts
 * to what the engine matches. A version line picks the layout and starts the dump; the decoded
 * dump is stored in the unit's record, after which the language list is requested and the
 * follow-up chain started. A Sorvi write can first ask for the unit's status, with FlagReadOrWrite
 * marking that wait. Replies and write-backs use the USB connection, while pages and validation
 * work on the connection the host has selected.
 */
#include "families/pir/pir_family.h"

#include "core/status_codes.h"
#include "families/kit/family_registry.h"
#include "families/kit/version_lookup.h"
#include "link/transfer_replies.h"

namespace {
constexpr int kCyrillicTextWindow = 1040;
constexpr int kFirstSorviLayoutAskedToWrite = 5;
// Serves both as the FlagReadOrWrite value while the answer is awaited and as the step handed to
// ProceedHidCommand once it arrives.
constexpr int kSorviWriteStatusStep = 23;
constexpr int kFollowUpFirstStep = 1;

constexpr char kGetLanguage[] = "getlanguage\r";
constexpr char kWriteStatusRequest[] = "getptstatus\r";
constexpr char kWriteStatusAnswer[] = "getptstatus:";
constexpr char kServiceMode[] = "servicemode:";
constexpr char kBootReset[] = "bootreset\r";
}  // namespace

PirFamily::PirFamily(FamilyLink& link, PirHost& host, Records records)
    : link_(link),
      host_(host),
      units_({{DeviceTavel, QStringLiteral("Tavel"), records.tavel, QStringLiteral("tavel_page")},
              {DeviceUlmar, QStringLiteral("Ulmar"), records.ulmar, QStringLiteral("ulmar_page")},
              {DeviceSorvi, QStringLiteral("Sorvi"), records.sorvi, QStringLiteral("sorvi_page")}}) {
  // Filled in after units_ exists. The tables' lambdas capture this object, so it must stay at its
  // address as long as the tables are used.
  for (FamilyUnit& each : units_.all()) each.table = makeTable(each.deviceType);
}

// ---- the reply parser

FamilyTable PirFamily::makeTable(int deviceType) {
  FamilyTable table;
  table.name = "HidDataParser";
  table.handOff = {SubParser::Pin, SubParser::Clock, SubParser::TesselId, SubParser::Nst,
                   SubParser::Temperature, SubParser::DeviceFiles, SubParser::Polled};
  TransferFamily& transfer = table.transfer;
  transfer.dump = Dump::kPirUnits;
  transfer.login = LoginFamily::PirUnits;
  transfer.pirCommitReplies = true;
  transfer.validate = [this] { return QuistConfigValidation(); };
  // The device type is captured by value, so each table writes back its own unit's image even
  // though all three share one block.
  transfer.encode = [this, deviceType](int32_t layoutIndex) {
    return units_.writeBack(deviceType, layoutIndex, link_.block, kUsbConnection);
  };
  transfer.decoded = [this, deviceType](int32_t length) { decoded(deviceType, length); };

  // The service mode parser is optional: without one the reply is matched and dropped.
  table.keywords.push_back({kServiceMode, [this](const FamilyReply& reply) {
                              if (link_.subParsers.ParseServiceModeState)
                                link_.subParsers.ParseServiceModeState(reply.text + reply.at, kUsbConnection);
                            }, {}});
  // Both Tavel words share one version table, while the two words of type 16 each have their own.
  // The default branch is the Sorvi, the one unit here that answers the write status request.
  switch (deviceType) {
    case DeviceTavel:
      table.keywords.push_back(versionRule("ZU V", "Vertions_Tavel"));
      table.keywords.push_back(versionRule("VORN V", "Vertions_Tavel"));
      break;
    case DeviceUlmar:
      table.keywords.push_back(versionRule("RASKO V", "Vertions_ulmar"));
      table.keywords.push_back(versionRule("PYXET V", "VertionsPyxet"));
      break;
    default:
      table.keywords.push_back({kWriteStatusAnswer, [this](const FamilyReply&) { writeStatusReply(); }, {}});
      table.keywords.push_back(versionRule("SORVI V", "Vertions_sorvi"));
      break;
  }
  return table;
}

// The lambda keeps the bare versionTable pointer, so callers must pass a string that outlives the
// table, such as a literal.
KeywordRule PirFamily::versionRule(const char* word, const char* versionTable) {
  return {word, [this, versionTable](const FamilyReply& reply) { versionReply(versionTable, reply); }, {}};
}

// An identified unit is read at once: the version decides the layout the dump is decoded as.
void PirFamily::versionReply(const char* versionTable, const FamilyReply& reply) {
  ConnectionRecord& usb = link_.usb();
  const VersionRules rules{QString::fromLatin1(versionTable), {}};
  // Without a known version there is no layout to decode with, so the dump is not requested.
  if (!lookUpFamilyVersion(rules, reply.text, kUsbConnection, usb, link_.beginVersionLookup)) {
    reportUnsupportedFirmware(usb);
    return;
  }
  // A version line in the middle of an operation only confirms the device: a late answer to the
  // identification finds the read its time-out repeated already running.
  if (link_.state().FlagReadOrWrite != HidAction::Idle) return;
  if (!link_.transfer.requestDump(Dump::kPirUnits.lineTimeoutMs))
    usb.setStatus(StatusCode::ReadFailed);
}

// The record is filled before anything else is sent. The chain starts only if the language request
// went out, but polling is enabled either way.
void PirFamily::decoded(int deviceType, int32_t length) {
  units_.acceptRead(units_.unit(deviceType), link_.block, length);
  // The revision chain follows the language list the unit is asked for now.
  if (link_.send(kGetLanguage)) host_.startFollowUpChain(kFollowUpFirstStep, kGetLanguageChainMs);
  host_.enableAutoRequest();
}

bool PirFamily::askSorviWriteStatus() {
  const ConnectionRecord& usb = link_.usb();
  // Layout 4 returns false with nothing sent; layout 5 goes on to the request.
  if (usb.deviceType != DeviceSorvi || usb.layoutIndex < kFirstSorviLayoutAskedToWrite) return false;
  if (!link_.commands().CheckHidConnection() || !link_.send(kWriteStatusRequest)) return false;
  // Set only after a successful send, so a failed request leaves the current action as it was.
  // writeStatusReply recognises its answer by this value.
  link_.state().FlagReadOrWrite = kSorviWriteStatusStep;
  link_.timers().requestBusyTimer.start(kWriteStatusWaitMs);
  return true;
}

bool PirFamily::sendBootReset() {
  if (!link_.send(kBootReset)) return false;
  host_.expectRestart();
  return true;
}

// The unit answered: the write's next step need not wait for the timer.
void PirFamily::writeStatusReply() {
  // An answer that comes when the step is no longer current is ignored, so a late or repeated one
  // cannot advance the write again. The timer is stopped before the step runs, so its time-out
  // does not follow.
  if (link_.state().FlagReadOrWrite != kSorviWriteStatusStep) return;
  link_.timers().requestBusyTimer.stop();
  link_.transfer.ProceedHidCommand(kSorviWriteStatusStep);
}

// ---- pages and decoders

void PirFamily::showPage(int deviceType) {
  // The page codes 6, 16 and 19 fit the one-byte field. It is set before the host is called, so
  // the host finds the new page type in place.
  shown().pageType = static_cast<uint8_t>(deviceType);
  host_.ManageTelFormatForDevice();
}

void PirFamily::decode(int deviceType, int32_t layoutIndex) {
  units_.decode(deviceType, link_.block, shown(), layoutIndex);
}

void PirFamily::useCyrillicTextWindow() { shown().textWindowBase = kCyrillicTextWindow; }

bool PirFamily::QuistConfigValidation() {
  // On failure the page changes only when the selected connection's device is one of these units;
  // for another type the result is false and the page stays.
  if (units_.holdsConfiguration(shown())) return true;
  if (units_.serves(shown().deviceType)) showPage(shown().deviceType);
  return false;
}
