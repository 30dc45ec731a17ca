#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>

#include "core/raw_image_record.h"
#include "core/state_block.h"

// What a family's dump differs in.
struct DumpRules {
  QByteArray endMarker;   // the end marker's bytes as eight upper-case hex digits
  int lineTimeoutMs = 0;  // reply time-out after "Max index=" and after every dump line
  bool marksLinesArriving = false;  // FlagReadOrWrite becomes 19 while the lines arrive
};

namespace Dump {
inline const DumpRules kPanels{"223355AA", 3000, true};          // Mavrel, Norvel
inline const DumpRules kPirUnits{"223355AA", 5000, true};        // Tavel, Ulmar, Sorvi
inline const DumpRules kControllers{"223355AA", 5000, false};    // Dunvi, Feskal
inline const DumpRules kJeltraKembro{"023355AA", 5000, false};   // Jeltra, Kembro
inline const DumpRules kCommunicators{"0488151A", 5000, true};   // Wendo, Zelko
}  // namespace Dump

// The login's family rows.
enum class LoginFamily { None, Panels, PirUnits, Communicators, Controllers };

// A family as the transfer sees it: a short table over the shared read, write and login rules.
// A family parser gives one of these and hands its replies to carryTransferReply().
struct TransferFamily {
  DumpRules dump;
  LoginFamily login = LoginFamily::None;
  // The PIR units' commit replies: "writeiapbuf:error", "Cfg err", "CRC ERROR".
  bool pirCommitReplies = false;
  // The family's pre-write check; it shows its own message. Without one a page is not valid.
  std::function<bool()> validate;
  // Encodes the shown configuration into writeImage for a layout; returns the size in bytes, 0
  // for a layout the family does not have.
  std::function<int32_t(int32_t layoutIndex)> encode;
  // Families that write by a road of their own (USB drive, serial port, a permission first, the
  // managed devices): main_write_settings hands the write over.
  std::function<void()> ownWriter;
  // After the dump was accepted and decoded into readImage (`length` bytes): the family's
  // length check, decoding and status 4.
  std::function<void(int32_t length)> decoded;
  // After the device acknowledged a write.
  std::function<void()> written;
};

// Families by device type; a page type stands in where the families encode by page (8, 15).
class TransferFamilies {
 public:
  void add(int deviceType, TransferFamily family) { byType_[deviceType] = std::move(family); }
  const TransferFamily* find(int deviceType) const {
    auto found = byType_.find(deviceType);
    return found == byType_.end() ? nullptr : &found->second;
  }
  const TransferFamily* forRecord(const ConnectionRecord& record) const {
    if (const TransferFamily* family = find(record.deviceType)) return family;
    return find(record.pageType);
  }

 private:
  std::map<int, TransferFamily> byType_;
};

// An encoder for a family that keeps its image exactly as read: the same bytes go back, into
// writeImage and into the connection's copy. 0 when nothing was read for that layout.
int32_t writeBackAsRead(const RawImageRecord& image, int32_t layoutIndex, buffer& block,
                        ConnectionRecord& record);
// The matching decoder's first step: keeps the decoded dump as the family's image.
void keepAsRead(RawImageRecord& image, const buffer& block, int32_t length, int32_t layoutIndex);
