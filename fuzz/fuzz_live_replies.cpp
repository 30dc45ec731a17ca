// Arbitrary device replies through the shared reply readers and the polled replies: each is
// recognised or not, never crashes, and what it keeps stays within its bounds.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "link/polled_replies.h"
#include "link/shared_reply_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
  if (auto nst = parseSupervisionTime(reply); nst && nst->shortened.size() > kLiveValueLimit) std::abort();
  if (auto id = parseTesselId(reply); id && !id->refused && id->hasId && id->id.size() != 39) std::abort();
  (void)parseTemperature(reply);
  (void)parseServiceModeState(reply);
  if (auto lan = parseLanReply(reply); lan && !lan->refused && lan->value.size() > kLiveValueLimit) std::abort();
  if (auto polled = parsePolledReply(reply)) {
    if (polled->refused && !polled->rows.isEmpty()) std::abort();
    if (polled->rows.size() > kMaxWirelessZones) std::abort();
  }
  (void)parinktas_id(reply.constData(), size > 0 ? data[0] % (int(size) + 1) : 0);
  return 0;
}
