// When the link lets its next output report go, worked out on moments made up by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "link/report_pacing.h"

namespace {

using std::chrono::microseconds;

struct PacingStep {
  enum Kind { Queued, Sent } kind;
  int atUs;  // from an arbitrary start
};

struct PacingCase {
  const char* name;
  std::vector<PacingStep> steps;
  int nextReportAtUs;
};

class ReportPacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(ReportPacingTest, TheNextReportWaitsForEachQuietSpellCountedFromItsOwnMoment) {
  const ReportPacing::Clock::time_point start{std::chrono::seconds(1000)};
  ReportPacing pacing;
  for (const PacingStep& step : GetParam().steps) {
    const auto at = start + microseconds(step.atUs);
    if (step.kind == PacingStep::Queued)
      pacing.messageQueued(at);
    else
      pacing.reportSent(at);
  }
  EXPECT_EQ(pacing.nextReportAt(), start + microseconds(GetParam().nextReportAtUs));
}

INSTANTIATE_TEST_SUITE_P(
    Spells, ReportPacingTest,
    ::testing::Values(
        // A message after a long quiet: 8 ms from being handed over, however long the link then
        // waited for the device's next input report before taking it.
        PacingCase{"FirstMessage", {{PacingStep::Queued, 0}}, 8000},
        PacingCase{"MessageLongAfterTheLastReport", {{PacingStep::Sent, 0}, {PacingStep::Queued, 30000}}, 38000},
        // The next report of the same message: 12 ms from the write's return, however long the
        // write took.
        PacingCase{"SecondReportOfAMessage", {{PacingStep::Queued, 0}, {PacingStep::Sent, 8300}}, 20300},
        // Handed over just after a report went out: the 12 ms after that report are the longer
        // spell, and the time spent reading and taking the message counts towards them.
        PacingCase{"MessageQueuedRightAfterAReport", {{PacingStep::Sent, 0}, {PacingStep::Queued, 150}}, 12000},
        PacingCase{"MessageQueuedPartWayThroughTheSpell", {{PacingStep::Sent, 0}, {PacingStep::Queued, 5000}}, 13000},
        // A report that went out late is followed by a full spell: lost time is never made up
        // by a shorter gap.
        PacingCase{"AfterALateReport",
                   {{PacingStep::Sent, 0}, {PacingStep::Queued, 100}, {PacingStep::Sent, 15000}},
                   27000}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

}  // namespace
