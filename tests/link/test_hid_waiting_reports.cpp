// While messages go out, the link thread takes every report the device has waiting before the
// next message, so a reply never waits behind the device's idle reports for messages to be sent.
#include <gtest/gtest.h>

#include "link/hid_control.h"
#include "link/sim_port.h"
#include "support/program_folder_fixture.h"
#include "test_hid_support.h"
#include "test_hid_wire_device.h"

namespace {

TEST_F(ProgramFolderTest, AReplyBehindIdleReportsArrivesWithoutWaitingForTheMessagesQueued) {
  constexpr int kQueuedMessages = 20;
  constexpr int kIdleReportsAhead = 30;
  const QString socket = path(QStringLiteral("device.sock"));
  WireDevice device(socket);
  device.setIdleReports(false);
  ASSERT_TRUE(device.start());
  HIDControl link(std::make_unique<SimPort>(socket));
  link.HIDtimer.stop();
  LinkEvents events(link);
  ASSERT_TRUE(tickUntil(link, [&] { return link.HidConnected(); }));

  // One report to let the first message out, then the messages are being written, one report
  // each at the link's pace.
  for (int message = 0; message < kQueuedMessages; ++message) link.enqueueOutgoing("uptime\r");
  device.send(WireDevice::inputReport({}, 0));
  ASSERT_TRUE(tickUntil(link, [&] { return !device.received().empty(); }));
  for (int idle = 0; idle < kIdleReportsAhead; ++idle) device.send(WireDevice::inputReport({}, 0));
  device.send(WireDevice::inputReport("UPT 21\r\n", 8));

  std::size_t sentWhenReplied = 0;
  ASSERT_TRUE(tickUntil(link, [&] {
    if (events.messages.isEmpty()) return false;
    sentWhenReplied = device.received().size();
    return true;
  }));
  EXPECT_EQ(events.messages.front(), QByteArray("UPT 21\r\n"));
  // Read one report a message, the reply would come after every queued message had gone out.
  EXPECT_LT(sentWhenReplied, std::size_t(kQueuedMessages / 2));
}

}  // namespace
