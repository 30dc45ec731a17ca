/*
 * Splits the peripheral reply held in a connection record into revision texts, written back to the
 * same record. The module text comes from the first bracket pair and the numbers from the next
 * one, walked with a single cursor. Fields the walk does not reach keep their earlier contents.
 */
#include "remote/peripheral_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kModuleTextLimit = 10;

// Digits at `text`, at most what an int32 holds; false when there is none or it is too long.
bool readDecimal(const char*& text, const char* end, int& value) {
  long long number = 0;
  const char* start = text;
  while (text < end && *text >= '0' && *text <= '9') {
    number = number * 10 + (*text - '0');
    if (number > 0x7FFFFFFF) return false;
    ++text;
  }
  value = static_cast<int>(number);
  return text != start;
}
}  // namespace

void parsePeripheralInfo(ConnectionRecord& record) {
  const char* info = record.peripheralInfo;
  // The length is bounded by the field, so a reply that fills it without a NUL is not read past
  // its end.
  const char* end = info + strnlen(info, sizeof record.peripheralInfo);
  const char* open = std::find(info, end, '[');
  if (open == end) return;
  // Without a "]" this is `end`: the module takes what is left, up to ten characters, and no
  // number list is found.
  const char* close = std::find(open + 1, end, ']');
  char module[kModuleTextLimit + 1] = {};
  std::memcpy(module, open + 1, std::min<std::ptrdiff_t>(close - (open + 1), kModuleTextLimit));
  copyToField(record.rfModuleRevision, module);

  using Revision = char[sizeof record.taskelRevision[0]];
  static_assert(sizeof(Revision) == sizeof record.ubrinRevision[0] &&
                sizeof(Revision) == sizeof record.expanderRevision[0]);
  Revision* const revisions[] = {
      &record.taskelRevision[0], &record.taskelRevision[1], &record.taskelRevision[2],
      &record.taskelRevision[3], &record.ubrinRevision[0],  &record.ubrinRevision[1],
      &record.ubrinRevision[2],  &record.ubrinRevision[3],  &record.expanderRevision[0],
      &record.expanderRevision[1]};
  const char* cursor = std::find(close, end, '[');
  if (cursor == end) return;
  ++cursor;
  for (Revision* field : revisions) {
    int number = 0;
    if (!readDecimal(cursor, end, number)) return;
    char text[24];
    // For example, 259 gives "1.3".
    std::snprintf(text, sizeof text, "%d.%d", number / 256, number % 256);
    copyToField(*field, text);
    if (cursor == end || *cursor != ',') return;
    ++cursor;
  }
}
