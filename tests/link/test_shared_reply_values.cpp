// The shared replies read into what they mean: each reply form, its edge cases and the forms
// that are refused whole.
#include <gtest/gtest.h>

#include "link/shared_reply_values.h"

namespace {

// Zero is also the answer for a character that is no hex digit, so a caller cannot tell "G" from a
// real "0".
TEST(ParinktasId, ReadsOneHexDigitOfEitherCaseAndAnythingElseAsZero) {
  const char* id = "1A2fG";
  const int expected[] = {1, 10, 2, 15, 0};
  // The position counts characters from the start of the text: position 1 of "1A2fG" is "A", which
  // gives 10.
  for (int position = 0; position < 5; ++position) EXPECT_EQ(parinktas_id(id, position), expected[position]) << position;
  EXPECT_EQ(parinktas_id("G", 0), 0);
}

// One supervision time reply and its reading. Kind and seconds matter only when the reply is not
// refused.
struct SupervisionCase {
  const char* name;
  const char* reply;
  bool refused;
  SupervisionTime::Kind kind;
  int seconds;
};
class SupervisionTimeTest : public ::testing::TestWithParam<SupervisionCase> {};

TEST_P(SupervisionTimeTest, ReadsWholeSecondsOrNoneOrRefuses) {
  const SupervisionCase& c = GetParam();
  const std::optional<SupervisionTime> read = parseSupervisionTime(c.reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->refused, c.refused);
  // A refused reply promises nothing about its other fields, so the test ends here; the kind and
  // seconds in such rows are fillers.
  if (c.refused) return;
  EXPECT_EQ(read->kind, c.kind);
  EXPECT_EQ(read->seconds, c.seconds);
}

using SK = SupervisionTime::Kind;
// The value arrives in milliseconds and is cut to whole seconds, so 1500 gives 1. Text that is
// merely no number, such as "12a" or nothing at all, is accepted with the kind NotANumber; a
// control character or too long a value refuses the reply. The literal with \x01 is split in two
// because a hex escape takes in all hex digits after it and would swallow the "00".
INSTANTIATE_TEST_SUITE_P(
    Replies, SupervisionTimeTest,
    ::testing::Values(SupervisionCase{"WholeMilliseconds", "usernst:1500\r\n", false, SK::Seconds, 1},
                      SupervisionCase{"AfterOtherText", "x usernst:60000\r\n", false, SK::Seconds, 60},
                      SupervisionCase{"ErrIsNone", "usernst:Err3\r\n", false, SK::None, 0},
                      SupervisionCase{"NotANumber", "usernst:12a\r\n", false, SK::NotANumber, 0},
                      SupervisionCase{"EmptyIsNotANumber", "usernst:\r\n", false, SK::NotANumber, 0},
                      SupervisionCase{"ControlCharacter", "usernst:15\x01" "00\r\n", true, SK::None, 0},
                      SupervisionCase{"LongerThan64", "usernst:11111111111111111111111111111111111111111111111111111111111111111\r\n",
                                      true, SK::None, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SupervisionTime, ANumberThatIsNotWholeIsLoggedInTheToolsWordsAndOtherRepliesAreNotItsOwn) {
  EXPECT_FALSE(parseSupervisionTime("Tessel ID:1\r\n"));
  // The number in brackets is the length of the reply as received: 8 characters for "usernst:", 2
  // for "1x" and 2 for the line end make 12, although the line end is left out of the logged text.
  EXPECT_EQ(parseSupervisionTime("usernst:1x\r\n")->logLine, "ParseNstPacket -> usernst:1x [12]");
}

// One identity reply. There are three outcomes: refused, accepted without an id, and accepted with
// the id to show.
struct TesselCase {
  const char* name;
  const char* reply;
  bool refused;
  bool hasId;
  const char* id;
};
class TesselIdTest : public ::testing::TestWithParam<TesselCase> {};

TEST_P(TesselIdTest, ShowsEightGroupsOfFourOrNoIdOrRefuses) {
  const TesselCase& c = GetParam();
  const std::optional<TesselIdentity> read = parseTesselId(c.reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->refused, c.refused);
  if (c.refused) return;
  EXPECT_EQ(read->hasId, c.hasId);
  EXPECT_EQ(read->id, QString::fromLatin1(c.id));
}

// An id is exactly eight groups of four upper-case hex digits with one blank between groups; a
// blank after the colon may be there or not, and the line end is dropped. Lower case is refused
// here, unlike in parinktas_id. The NoIdYet row is well formed and accepted, yet has no id and an
// empty text, so a caller must look at hasId as well as refused.
INSTANTIATE_TEST_SUITE_P(
    Replies, TesselIdTest,
    ::testing::Values(
        TesselCase{"LeadingBlankAndLineEnd", "Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB CDEF\r\n", false, true,
                   "0123 4567 89AB CDEF 0123 4567 89AB CDEF"},
        TesselCase{"NoBlank", "Tessel ID:A1B2 C3D4 E5F6 0718 293A 4B5C 6D7E 8F90\r", false, true,
                   "A1B2 C3D4 E5F6 0718 293A 4B5C 6D7E 8F90"},
        TesselCase{"NoIdYet", "Tessel ID: 7F0A 91BE C35D 06A8 E2F7 4B1C 58D3 A96E\r\n", false, false, ""},
        TesselCase{"LowerCase", "Tessel ID: 0123 4567 89ab CDEF 0123 4567 89AB CDEF\r\n", true, false, ""},
        TesselCase{"SevenGroups", "Tessel ID: 0123 4567 89AB CDEF 0123 4567 89AB\r\n", true, false, ""},
        TesselCase{"DoubleBlank", "Tessel ID: 0123  4567 89AB CDEF 0123 4567 89AB CDEF\r\n", true, false, ""},
        TesselCase{"Empty", "Tessel ID:\r\n", true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// One temperature reply and the text shown for it; the text is not compared when the reply is
// refused.
struct TemperatureCase {
  const char* name;
  const char* reply;
  bool refused;
  const char* shown;
};
class TemperatureTest : public ::testing::TestWithParam<TemperatureCase> {};

TEST_P(TemperatureTest, ShowsWholeDegreesWithTheUnit) {
  const TemperatureCase& c = GetParam();
  const std::optional<Temperature> read = parseTemperature(c.reply);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->refused, c.refused);
  // Reading and showing are separate steps: the parser yields a value without a unit, and the
  // caller hands the unit to temperatureText.
  if (!c.refused) EXPECT_EQ(temperatureText(*read, "oC"), QString::fromLatin1(c.shown));
}

// The fraction is dropped, so 23.7 shows as 23. A value of 1000 becomes "N/A" and text that is no
// number becomes "--", both without the unit. Only the control character refuses the reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, TemperatureTest,
    ::testing::Values(TemperatureCase{"Fraction", "RTTEMP:23.7\r\n", false, "23 oC"},
                      TemperatureCase{"Negative", "RTTEMP:-5\r\n", false, "-5 oC"},
                      TemperatureCase{"TForm", "T:19\r\n", false, "19 oC"},
                      TemperatureCase{"NoSensorValue", "RTTEMP:1000\r\n", false, "N/A"},
                      TemperatureCase{"NotANumber", "RTTEMP:warm\r\n", false, "--"},
                      TemperatureCase{"Empty", "RTTEMP:\r\n", false, "--"},
                      TemperatureCase{"ControlCharacter", "RTTEMP:2\x07\r\n", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// "XT:12" contains "T:" but not at the start. Accepting the short form anywhere would claim other
// replies that happen to contain those two characters.
TEST(Temperature, OnlyRttempAnywhereOrTAtTheStartIsATemperature) {
  EXPECT_FALSE(parseTemperature("XT:12\r\n"));
  EXPECT_FALSE(parseTemperature("usernst:1\r\n"));
}

// The state counts as off by its first letters after any blank, so "offline" is off too.
// Everything else that is readable is on, even an empty state; a control character refuses the
// reply.
TEST(ServiceMode, OffOnlyWhenTheStateBeginsWithOff) {
  EXPECT_FALSE(parseServiceModeState("servicemode:off\r\n")->on);
  EXPECT_FALSE(parseServiceModeState("servicemode: offline\r\n")->on);
  EXPECT_TRUE(parseServiceModeState("servicemode:on\r\n")->on);
  EXPECT_TRUE(parseServiceModeState("servicemode:\r\n")->on);
  EXPECT_TRUE(parseServiceModeState("servicemode:o\x02n\r\n")->refused);
}

// One network reply with the key expected to claim it, the on flag and the value with blanks and
// line end trimmed.
struct LanCase {
  const char* name;
  const char* reply;
  LanKey which;
  bool on;
  const char* value;
};
class LanReplyTest : public ::testing::TestWithParam<LanCase> {};

// The keys are tried in a fixed order, and the first one found decides, wherever it stands in the
// text.
TEST_P(LanReplyTest, TheFirstKeyInOrderDecides) {
  const LanCase& c = GetParam();
  const std::optional<LanReply> read = parseLanReply(c.reply);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->refused);
  EXPECT_EQ(read->which, c.which);
  EXPECT_EQ(read->on, c.on);
  EXPECT_EQ(read->value, QString::fromLatin1(c.value));
}

// The flag is true only for a status that begins with lower-case "connected" and for DHCP "1".
// "disconnected" contains the same word and must stay off, so searching for it anywhere would be
// wrong. In the last row the version key comes first in the text, but the status key is tried
// earlier and wins, with "connected" as its value. An empty address is accepted as an empty value.
INSTANTIATE_TEST_SUITE_P(
    Replies, LanReplyTest,
    ::testing::Values(LanCase{"Connected", "sivetstatus:connected\r\n", LanKey::Status, true, "connected"},
                      LanCase{"ConnectedAndMore", "sivetstatus:connected,link\r\n", LanKey::Status, true, "connected,link"},
                      LanCase{"UpperCaseIsNotConnected", "sivetstatus:CONNECTED\r\n", LanKey::Status, false, "CONNECTED"},
                      LanCase{"NotConnected", "sivetstatus:disconnected\r\n", LanKey::Status, false, "disconnected"},
                      LanCase{"DhcpOffWithBlanks", "sivetdhcp: 0\r\n", LanKey::Dhcp, false, "0"},
                      LanCase{"DhcpOn", "sivetdhcp:1\r\n", LanKey::Dhcp, true, "1"},
                      LanCase{"Address", "sivetip:192.168.1.20\r\n", LanKey::Ip, false, "192.168.1.20"},
                      LanCase{"EmptyAddress", "sivetnetmask:\r\n", LanKey::NetMask, false, ""},
                      LanCase{"Gateway", "sivetgetaway:192.168.1.1\r\n", LanKey::Gateway, false, "192.168.1.1"},
                      LanCase{"PrimaryDns", "sivetprimarydns:8.8.8.8\r\n", LanKey::PrimaryDns, false, "8.8.8.8"},
                      LanCase{"SecondaryDns", "sivetsecondarydns:1.1.1.1\r\n", LanKey::SecondaryDns, false, "1.1.1.1"},
                      LanCase{"WebUrl", "sivetweburl:example\r\n", LanKey::WebUrl, false, "example"},
                      LanCase{"Port", "sivetport:8080\r\n", LanKey::Port, false, "8080"},
                      LanCase{"Version", "getsivetver:2.14\r\n", LanKey::Version, false, "2.14"},
                      LanCase{"StatusBeforeVersion", "getsivetver:1 sivetstatus:connected\r\n", LanKey::Status, true,
                              "connected"}),
    [](const auto& info) { return std::string(info.param.name); });

// As with the other readers, no value means that the reply belongs elsewhere, while refused means
// a network reply with unusable content.
TEST(LanReply, OtherRepliesAreNotItsOwnAndJunkIsRefused) {
  EXPECT_FALSE(parseLanReply("zstatus:0\r\n"));
  // The literal is split after \x1b so that the digit 1 does not become part of the hex escape.
  EXPECT_TRUE(parseLanReply("sivetip:192.168.1.\x1b" "1\r\n")->refused);
  EXPECT_TRUE(parseLanReply(QByteArray("sivetip:") + QByteArray(65, '1') + "\r\n")->refused);
  // A reply of 8 + 100 characters is cut to 64 in the shortened form, which bounds the text
  // however much the device sends.
  EXPECT_EQ(parseLanReply(QByteArray("sivetip:") + QByteArray(100, '1'))->shortened.size(), 64);
}

}  // namespace
