/*
 * Checks how a peripheral reply of the form "[module][numbers]" is split into the module text and
 * ten revision texts of a connection record. Each case starts from a record filled with a marker,
 * so both a skipped field and a write beyond a field become visible. A last test takes a reply
 * field without any terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/form1.h"
#include "core/state_block.h"
#include "remote/peripheral_info.h"

namespace {

struct PeripheralCase {
  const char* name;
  const char* reply;
  const char* rfModule;
  // Taskel 1-4, Ubrin 1-4, expanders 1-2; "-" for a field the reply leaves as it was.
  const char* revisions[10];
};

class PeripheralInfoTest : public ::testing::TestWithParam<PeripheralCase> {
 protected:
  void SetUp() override {
    std::memset(&record, 0x7A, sizeof record);  // 'z' everywhere: a write past a field shows
    // The dash marks a field as not written yet. It has to follow the memset, which would wipe it.
    copyToField(record.rfModuleRevision, "-");
    for (auto* group : {record.taskelRevision, record.ubrinRevision})
      for (int i = 0; i < 4; ++i) copyToField(group[i], "-");
    for (auto& expander : record.expanderRevision) copyToField(expander, "-");
    copyToField(record.peripheralInfo, GetParam().reply);
  }
  // Flattens the three groups into the order of the reply: 0-3, 4-7 and 8-9.
  const char* revision(int i) const {
    if (i < 4) return record.taskelRevision[i];
    if (i < 8) return record.ubrinRevision[i - 4];
    return record.expanderRevision[i - 8];
  }
  ConnectionRecord record;
};

TEST_P(PeripheralInfoTest, FillsTheRevisionTextsWithinTheirFields) {
  parsePeripheralInfo(record);
  EXPECT_STREQ(record.rfModuleRevision, GetParam().rfModule);
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(revision(i), GetParam().revisions[i]) << i;
  // The field after the last revision text is untouched.
  EXPECT_EQ(static_cast<unsigned char>(reinterpret_cast<const char*>(&record.featureLevel)[0]),
            0x7A);
}

// A number is split into its high part and its low byte: 258 is 1 * 256 + 2, so "1.2", and 65535
// is "255.255". The largest, 2147483647, would be "8388607.255" and is cut to nine characters.
// Reading stops at the first number that is missing or too large, and fields after it keep their
// dash. Numbers beyond the tenth are ignored.
INSTANTIATE_TEST_SUITE_P(
    Replies, PeripheralInfoTest,
    ::testing::Values(
        PeripheralCase{"Whole", "[RF 1.4][258,513,0,4,5,6,7,8,65535,256]", "RF 1.4",
                       {"1.2", "2.1", "0.0", "0.4", "0.5", "0.6", "0.7", "0.8", "255.255", "1.0"}},
        PeripheralCase{"ShortStopsAtTheMissingSeparator", "[RF][258,513", "RF",
                       {"1.2", "2.1", "-", "-", "-", "-", "-", "-", "-", "-"}},
        PeripheralCase{"StopsAtANumberThatIsNotOne", "[RF][258,,513]", "RF",
                       {"1.2", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        PeripheralCase{"NoNumbers", "[RF 2.0]", "RF 2.0",
                       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        PeripheralCase{"NoBracket", "RF 2.0", "-",
                       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        PeripheralCase{"OverLongModuleAndNumbersAreCut",
                       "[ABCDEFGHIJKLMNOP][2147483647,1,2,3,4,5,6,7,8,9,10,11]", "ABCDEFGHI",
                       {"8388607.2", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8",
                        "0.9"}},
        PeripheralCase{"ANumberPastInt32Stops", "[RF][99999999999,1]", "RF",
                       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}},
        PeripheralCase{"UnclosedModuleTakesTenCharacters", "[ABCDEFGHIJKLM", "ABCDEFGHI",
                       {"-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeripheralInfoFill, AnUnterminatedReplyIsReadNoFurtherThanItsField) {
  ConnectionRecord record{};
  // The first bracket opens the module and the others count as its text, with no closing bracket
  // and no zero to stop at. The 'q' filling makes sure the terminator found below was written by
  // the parser.
  std::memset(record.peripheralInfo, '[', sizeof record.peripheralInfo);
  std::memset(record.rfModuleRevision, 'q', sizeof record.rfModuleRevision);
  parsePeripheralInfo(record);
  EXPECT_STREQ(record.rfModuleRevision, "[[[[[[[[[");
}

}  // namespace
