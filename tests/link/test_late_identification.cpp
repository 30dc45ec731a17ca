// A read whose identification request is answered only after its reply time-out: the time-out
// has asked for the dump again, so the late version line finds the read running and only
// confirms the device. The configuration is read once, whatever the family.
#include <gtest/gtest.h>

#include "support/window_sim_fixture.h"

namespace {

struct LateCase {
  const char* model;
  int layoutIndex;
};
void PrintTo(const LateCase& c, std::ostream* out) { *out << c.model; }

class LateIdentificationTest : public WindowSimTest, public ::testing::WithParamInterface<LateCase> {
 protected:
  std::string commandsGot() const { return server->commands().join(QLatin1Char(' ')).toStdString(); }
};

TEST_P(LateIdentificationTest, TheReadRepeatedByTheTimeOutIsTheOnlyRead) {
  const LateCase& c = GetParam();
  attach(model(c.model, c.layoutIndex));
  ASSERT_TRUE(waitFor([&] { return usb().linkState == LinkIdentified && usb().statusCode == 4; }, 30000));
  window->OpeningUsbConfig();
  settle();
  const int dumpsBefore = commandCount(QStringLiteral("getdatadump"));

  usb().statusCode = 0;
  window->CommandREAD_Click();
  // The identification's time-out runs before its answer is taken: the answer comes late.
  window->timer3_Tick();
  ASSERT_EQ(window->FlagReadOrWrite, HidAction::Read);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }));
  settle(1000);

  EXPECT_EQ(commandCount(QStringLiteral("getdatadump")) - dumpsBefore, 1) << commandsGot();
  EXPECT_EQ(usb().statusCode, 4) << commandsGot();
  EXPECT_EQ(window->FlagReadOrWrite, HidAction::Idle);
}

INSTANTIATE_TEST_SUITE_P(Families, LateIdentificationTest,
                         ::testing::Values(LateCase{"Tavel", 9}, LateCase{"Sorvi", 3}, LateCase{"Mavrel", 10},
                                           LateCase{"Wendo", -1}),
                         [](const auto& info) { return std::string(info.param.model); });

}  // namespace
