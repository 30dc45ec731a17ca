#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/state_block.h"

// Collects the hex text of a configuration dump: "Max index=<N>", the lines "hidcf:<i>:<hex>"
// and the last line "hiden:<i>:<hex>". It only stores and checks; what a check means for the
// read (repeat, fail, decode) is the transfer's business. Every bound of the area is kept here:
// nothing a device sends is stored outside it.
class DumpCollector {
 public:
  static constexpr std::size_t kHexCapacity = 2 * kImageSize;  // 40,960 characters
  static constexpr int kDigitsPerLine = 36;                    // 18 bytes a line

  enum class Line {
    NotDump,        // no dump keyword in the text
    Announced,      // "Max index=" with a length the image holds
    BadAnnouncement,  // "Max index=" that is not a number, negative or beyond the image
    Stored,         // a dump line stored and counted
    Dropped,        // a dump line outside the area, with a bad index, or with no dump announced
    BadCharacter,   // a dump line holding a character that is not a hex digit
  };

  // Takes one reply; `last` tells whether it was the "hiden:" line.
  Line take(const QByteArray& reply, bool* last = nullptr);
  void reset();

  bool active() const { return active_; }
  int32_t announcedLength() const { return announced_; }
  int32_t receivedDigits() const { return received_; }
  // The received count is twice the announced length (line ends are not counted).
  bool countMatches() const { return active_ && received_ == 2 * announced_; }
  // The announced text ends with the marker's hex digits, compared case-sensitively.
  bool endsWith(const QByteArray& marker) const;
  // Turns the announced text into bytes at the start of `image` (the rest is cleared); false
  // when a digit in it is missing or is not hex.
  bool decodeInto(uint8_t* image, std::size_t capacity) const;

 private:
  Line takeAnnouncement(const QByteArray& text);
  Line takeLine(const QByteArray& text);

  std::array<char, kHexCapacity> hex_{};
  int32_t announced_ = 0;
  int32_t received_ = 0;
  bool active_ = false;
};
