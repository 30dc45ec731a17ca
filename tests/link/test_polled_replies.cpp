// The answers to the polling requests: each form, its bounds and the refusals.
#include <gtest/gtest.h>

#include "link/polled_replies.h"

namespace {

using Kind = PolledReply::Kind;

// One reply and the whole reading expected of it. A refused reply still has its kind checked, and
// its rows must be empty: nothing read before the fault is handed on.
struct PolledCase {
  const char* name;
  QByteArray reply;
  Kind kind;
  bool refused;
  QStringList rows;
};
class PolledReplyTest : public ::testing::TestWithParam<PolledCase> {};

TEST_P(PolledReplyTest, ReadsTheRowsOrRefusesTheWholeReply) {
  const PolledCase& c = GetParam();
  const std::optional<PolledReply> read = parsePolledReply(c.reply);
  // An empty optional would mean the reply is not a polled one at all, which differs from refused.
  // The test must stop here, as the checks below dereference it.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, c.kind);
  EXPECT_EQ(read->refused, c.refused);
  EXPECT_EQ(read->rows, c.rows);
}

// The zone count must match the words that follow: "3:ok,alarm" is refused, and so is a count of
// 65, while 64 passes (63 times "ok," plus a last "ok"). In the temperatures row 1000 gives "N/A",
// "x" gives "--" and -3.5 gives "-3 oC", so the fraction is cut off rather than rounded down to
// -4. For the signal 99 is accepted and shown as "N/A", though 32 is already past the bound.
INSTANTIATE_TEST_SUITE_P(
    Replies, PolledReplyTest,
    ::testing::Values(
        PolledCase{"ZonesTwo", "zstatus:2:ok,alarm\r\n", Kind::Zones, false, {"ok", "alarm"}},
        PolledCase{"ZonesNone", "zstatus:0\r\n", Kind::Zones, false, {}},
        PolledCase{"ZonesCountDisagrees", "zstatus:3:ok,alarm\r\n", Kind::Zones, true, {}},
        PolledCase{"ZonesPastBound", "zstatus:65\r\n", Kind::Zones, true, {}},
        PolledCase{"ZonesWordTooLong", "zstatus:1:abcdefghijklm\r\n", Kind::Zones, true, {}},
        PolledCase{"ZonesNotLetters", "zstatus:1:ok1\r\n", Kind::Zones, true, {}},
        PolledCase{"ZonesSixtyFour", "zstatus:64:" + QByteArray("ok,").repeated(63) + "ok\r\n", Kind::Zones, false,
                   QStringList(64, "ok")},
        PolledCase{"Ubrin", "ubrinstatus:ok,none,none,none\r\n", Kind::UbrinKeypads, false, {"ok", "none", "none", "none"}},
        PolledCase{"TaskelThree", "taskelstatus:ok,none,none\r\n", Kind::TaskelKeypads, true, {}},
        PolledCase{"Temperatures", "gettemps:21,1000,x,-3.5\r\n", Kind::Temperatures, false,
                   {"21 oC", "N/A", "--", "-3 oC"}},
        PolledCase{"NoSensors", "gettemps:\r\n", Kind::Temperatures, false, {}},
        PolledCase{"NineSensors", "gettemps:1,2,3,4,5,6,7,8,9\r\n", Kind::Temperatures, true, {}},
        PolledCase{"WirelessModule", "rfmasterstatus:ready\r\n", Kind::WirelessModule, false, {"ready"}},
        PolledCase{"GsmSignal", "gsmsignal:17\r\n", Kind::GsmSignal, false, {"17"}},
        PolledCase{"GsmNoSignal", "gsmsignal:99\r\n", Kind::GsmSignal, false, {"N/A"}},
        PolledCase{"GsmPastBound", "gsmsignal:32\r\n", Kind::GsmSignal, true, {}},
        PolledCase{"ModuleStatus", "msstatus:registered home\r\n", Kind::ModuleStatus, false, {"registered home"}},
        PolledCase{"ModuleStatusTooLong", "msstatus:" + QByteArray(33, 'a') + "\r\n", Kind::ModuleStatus, true, {}},
        PolledCase{"Junk", "zstatus:\x01\x7f#junk#\r\n", Kind::Zones, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// These must give no value instead of a refused one, so that a caller can tell a reply of another
// sort from a damaged polled reply.
TEST(PolledReply, OtherRepliesAreNotPolledOnes) {
  EXPECT_FALSE(parsePolledReply("sivetip:1.2.3.4\r\n"));
  EXPECT_FALSE(parsePolledReply("servicemode:on\r\n"));
}

}  // namespace
