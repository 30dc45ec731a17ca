/*
 * Collects the hex text of a configuration dump, reply by reply, in a fixed character buffer and
 * then turns it into bytes. take() sorts a reply by its keyword: an announcement clears the
 * previous dump and opens a new one, and each line after it is stored at the place its own index
 * gives, so lines may come in any order. endsWith() and decodeInto() work on the announced length
 * and refuse while no announcement has been accepted.
 */
#include "link/transfer_dump.h"

#include <array>
#include <cstring>

#include "core/error_log.h"

namespace {
constexpr char kAnnouncement[] = "Max index=";
constexpr char kLine[] = "hidcf:";
constexpr char kLastLine[] = "hiden:";

// Each character's hex value, -1 for one that is not a hex digit. A table, because a whole
// image's digits are decoded on the reply that ends a read, before the next command goes out.
constexpr std::array<int8_t, 256> kHexValues = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int c = '0'; c <= '9'; ++c) values[c] = int8_t(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) values[c] = int8_t(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) values[c] = int8_t(c - 'a' + 10);
  return values;
}();

int hexValue(char c) { return kHexValues[uint8_t(c)]; }

// A decimal number of the whole text (blanks and line ends around it allowed).
bool parseDecimal(const QByteArray& text, int64_t* value) {
  bool ok = false;
  const qlonglong parsed = text.trimmed().toLongLong(&ok);
  if (ok) *value = parsed;
  return ok;
}

QByteArray withoutLineEnd(QByteArray text) {
  while (!text.isEmpty() && (text.endsWith('\n') || text.endsWith('\r') || text.endsWith('\0')))
    text.chop(1);
  return text;
}
}  // namespace

DumpCollector::Line DumpCollector::take(const QByteArray& reply, bool* last) {
  if (last) *last = false;
  if (const int at = reply.indexOf(kAnnouncement); at >= 0)
    return takeAnnouncement(reply.mid(at + int(sizeof(kAnnouncement)) - 1));
  // sizeof counts the literal's closing zero, so one less skips just the keyword: 7 - 1 = 6
  // characters here.
  if (const int at = reply.indexOf(kLine); at >= 0)
    return takeLine(reply.mid(at + int(sizeof(kLine)) - 1));
  if (const int at = reply.indexOf(kLastLine); at >= 0) {
    // Set before the line is checked, so the caller learns of the last line even when it is
    // dropped.
    if (last) *last = true;
    return takeLine(reply.mid(at + int(sizeof(kLastLine)) - 1));
  }
  return Line::NotDump;
}

void DumpCollector::reset() {
  // A zero is not a hex digit, so a place that no line filled makes decodeInto() fail.
  hex_.fill('\0');
  announced_ = 0;
  received_ = 0;
  active_ = false;
}

DumpCollector::Line DumpCollector::takeAnnouncement(const QByteArray& text) {
  // Cleared before the number is checked: after a bad announcement the collector is inactive and
  // drops the lines that follow.
  reset();
  int64_t length = 0;
  if (!parseDecimal(text, &length) || length < 0 || length > int64_t(kImageSize)) {
    ErrorToFile(QStringLiteral("Dump refused: announced length \"%1\" is outside the image")
                    .arg(QString::fromLatin1(withoutLineEnd(text.left(32)))));
    return Line::BadAnnouncement;
  }
  announced_ = static_cast<int32_t>(length);
  active_ = true;
  return Line::Announced;
}

DumpCollector::Line DumpCollector::takeLine(const QByteArray& text) {
  if (!active_) return Line::Dropped;
  const int colon = text.indexOf(':');
  int64_t index = -1;
  if (colon < 0 || !parseDecimal(text.left(colon), &index) || index < 0) {
    ErrorToFile(QStringLiteral("Dump line dropped: no line index"));
    return Line::Dropped;
  }
  const QByteArray digits = withoutLineEnd(text.mid(colon + 1));
  for (char c : digits)
    if (hexValue(c) < 0) {
      ErrorToFile(QStringLiteral("Dump line %1 holds a character that is not a hex digit").arg(index));
      return Line::BadCharacter;
    }
  // An index past the image is refused before it is multiplied: any 64-bit index may arrive.
  const bool inside = index <= int64_t(kHexCapacity) / kDigitsPerLine;
  const int64_t position = inside ? index * kDigitsPerLine : 0;
  if (!inside || position + digits.size() > int64_t(kHexCapacity)) {
    ErrorToFile(QStringLiteral("Dump line %1 dropped: it would reach beyond the image").arg(index));
    return Line::Dropped;
  }
  std::memcpy(hex_.data() + position, digits.constData(), std::size_t(digits.size()));
  // A repeated line overwrites its place but is counted again.
  received_ += static_cast<int32_t>(digits.size());
  return Line::Stored;
}

bool DumpCollector::endsWith(const QByteArray& marker) const {
  // Two characters a byte: 100 announced bytes end at 200, so an eight-digit marker is compared
  // with characters 192 to 199.
  const int64_t end = 2 * int64_t(announced_);
  if (!active_ || end < marker.size()) return false;
  return std::memcmp(hex_.data() + end - marker.size(), marker.constData(),
                     std::size_t(marker.size())) == 0;
}

bool DumpCollector::decodeInto(uint8_t* image, std::size_t capacity) const {
  const std::size_t length = std::size_t(announced_);
  if (!active_ || length > capacity) return false;
  int notHex = 0;  // any digit's -1 sets every bit
  for (std::size_t i = 0; i < 2 * length; ++i) notHex |= hexValue(hex_[i]);
  // Tested before the image is touched, so a refusal leaves the caller's bytes as they were.
  if (notHex < 0) return false;
  std::memset(image, 0, capacity);
  for (std::size_t i = 0; i < length; ++i)
    image[i] = uint8_t(hexValue(hex_[2 * i]) << 4 | hexValue(hex_[2 * i + 1]));
  return true;
}
