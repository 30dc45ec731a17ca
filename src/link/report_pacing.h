#pragma once

#include <algorithm>
#include <chrono>

// When the link may hand the device its next output report. The device needs a quiet spell
// around each report, 8 ms before it and 4 ms after it: never less than 12 ms from one report
// having gone out to the start of the next, and 8 ms from a message being handed to the link to
// its first report. Each spell is counted from those moments themselves, so the time the link
// spends in between (waiting for the device's next input report before it takes the message,
// reading, a write, waking up late) is part of the spell instead of being added to it, while no
// spell is ever cut short to make up for an earlier late one.
class ReportPacing {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kBeforeReport = std::chrono::milliseconds(8);
  static constexpr Clock::duration kAfterReport = std::chrono::milliseconds(4);

  // The link takes a message that was handed to it at that moment.
  void messageQueued(Clock::time_point at) { nextReportAt_ = std::max(nextReportAt_, at + kBeforeReport); }
  // A report's write has returned: the report has gone out.
  void reportSent(Clock::time_point at) { nextReportAt_ = at + kAfterReport + kBeforeReport; }
  // The earliest moment the next report may start.
  Clock::time_point nextReportAt() const { return nextReportAt_; }

 private:
  Clock::time_point nextReportAt_{};
};
