// The HID link against a device on the simulated device's wire, one report at a time.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "app/form1.h"
#include "link/hid_control.h"
#include "link/hidapi_port.h"
#include "link/sim_port.h"
#include "support/program_folder_fixture.h"
#include "test_hid_support.h"
#include "test_hid_wire_device.h"
#include "ui/shell/indication_management.h"

namespace {

// Runs HIDControl against a WireDevice or hand-made ports and checks both directions of the link:
// cutting and pacing of outgoing reports, joining of incoming chunks, discovery, and the loss or
// refusal of a device. Most link tests stop HIDtimer and drive discovery through tickUntil, which
// also runs the event loop, while LinkEvents records the signals raised. Where a test must time
// writes, count passes or refuse to open, it moves its own port into the link and keeps a
// reference, which is good only as long as that link lives.
class WriteTimingPort;

class HidLinkTest : public ProgramFolderTest {
 protected:
  // The device is started before the link exists, so the first tick can already find it. With
  // HIDtimer stopped, discovery runs only when a test ticks.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    socket_ = path("device.sock");
    device_ = std::make_unique<WireDevice>(socket_);
    ASSERT_TRUE(device_->start());
    link_ = std::make_unique<HIDControl>(std::make_unique<SimPort>(socket_));
    link_->HIDtimer.stop();
    events_ = std::make_unique<LinkEvents>(*link_);
  }
  // Takes things down in the reverse of SetUp: the recorder before the link it listens to, the
  // link before the device it talks to.
  void TearDown() override {
    events_.reset();
    link_.reset();
    device_.reset();
    ProgramFolderTest::TearDown();
  }

  // A fatal assertion ends only this helper: after a timeout the calling test runs on, already
  // marked as failed.
  void attach() { ASSERT_TRUE(tickUntil(*link_, [&] { return link_->HidConnected(); })); }
  // Holds for count reports or more, so a test that needs an exact number compares the size
  // afterwards.
  bool waitForReports(std::size_t count) {
    return tickUntil(*link_, [&] { return device_->received().size() >= count; });
  }
  bool waitForMessages(int count) {
    return tickUntil(*link_, [&] { return events_->messages.size() >= count; });
  }
  QByteArray message(int index) const { return events_->messages.at(index); }
  // Replaces the link by one whose port notes the time of every write, and attaches it.
  const WriteTimingPort& linkThroughWriteTimingPort();

  QString socket_;
  std::unique_ptr<WireDevice> device_;
  std::unique_ptr<HIDControl> link_;
  std::unique_ptr<LinkEvents> events_;
};

// A message length and the payload sizes its reports must carry, in sending order.
struct CutCase {
  int length;
  std::vector<int> slices;
};

// The simulated device's port, noting when the link thread starts handing each report to the
// device and when that write returns: the pacing is the sender's, whenever the device gets round
// to reading.
class WriteTimingPort final : public DevicePort {
 public:
  using Clock = std::chrono::steady_clock;
  // Both ends are kept because the quiet spell runs from the return of one write to the start of
  // the next; the time a write itself takes does not count.
  struct Write {
    Clock::time_point started, returned;
  };
  explicit WriteTimingPort(const QString& socket) : inner_(socket) {}
  std::vector<DeviceListing> enumerate() override { return inner_.enumerate(); }
  // Every handle opened is wrapped, so the writes of all of them land in this port's one list. A
  // failed open stays null, with the failure as inner_ left it.
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override {
    std::shared_ptr<DeviceHandle> opened = inner_.open(device, failure);
    return opened ? std::make_shared<Handle>(std::move(opened), *this) : nullptr;
  }
  // Hands out a copy made under the lock, as the link thread may add to the list while the test
  // reads.
  std::vector<Write> writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
  }

 private:
  // Keeps a plain reference to the port, which therefore has to outlive its handles.
  class Handle final : public DeviceHandle {
   public:
    Handle(std::shared_ptr<DeviceHandle> inner, WriteTimingPort& port) : inner_(std::move(inner)), port_(port) {}
    ReadStatus read(HidReport& report, int& received, int timeoutMs) override {
      return inner_->read(report, received, timeoutMs);
    }
    bool write(const HidReport& report) override {
      const Clock::time_point started = Clock::now();
      // Written outside the lock, so a slow write does not hold up writes(). A write that fails is
      // entered in the list as well.
      const bool written = inner_->write(report);
      std::lock_guard lock(port_.mutex_);
      port_.writes_.push_back({started, Clock::now()});
      return written;
    }
    bool failed() const override { return inner_->failed(); }

   private:
    std::shared_ptr<DeviceHandle> inner_;
    WriteTimingPort& port_;
  };

  SimPort inner_;
  mutable std::mutex mutex_;
  std::vector<Write> writes_;
};

// 8 ms before each report and 4 ms after it: no report starts sooner than 12 ms after the one
// before it has gone out, inside a message or from one message to the next.
void expectQuietSpellsBetween(const std::vector<WriteTimingPort::Write>& writes) {
  // Starts at the second write, so i - 1 cannot wrap and a list of none or one passes. After a
  // write that returned at 100 ms, the next may start at 112 ms at the earliest.
  for (std::size_t i = 1; i < writes.size(); ++i)
    EXPECT_GE(writes[i].started - writes[i - 1].returned, std::chrono::milliseconds(12)) << "report " << i;
}

// The reference is taken before the port moves into the link and ends with that link. The recorder
// goes first, because the assignment destroys the link it listens to.
const WriteTimingPort& HidLinkTest::linkThroughWriteTimingPort() {
  auto owned = std::make_unique<WriteTimingPort>(socket_);
  const WriteTimingPort& port = *owned;
  events_.reset();
  link_ = std::make_unique<HIDControl>(std::move(owned));
  link_->HIDtimer.stop();
  events_ = std::make_unique<LinkEvents>(*link_);
  attach();
  return port;
}

class HidOutgoingTest : public HidLinkTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(HidOutgoingTest, AMessageGoesOutIn46ByteSlicesPaced) {
  const WriteTimingPort& port = linkThroughWriteTimingPort();
  QByteArray message;
  // Running letters make a lost, repeated or swapped slice show up once joined: 46 % 26 = 20, so a
  // second slice begins with 'U', not 'A'.
  for (int i = 0; i < GetParam().length; ++i) message.append(char('A' + i % 26));
  link_->enqueueOutgoing(message);
  ASSERT_TRUE(waitForReports(GetParam().slices.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(40));  // nothing more may follow
  const auto reports = device_->received();
  // Fatal, since the loop below indexes the expected slices by report number.
  ASSERT_EQ(reports.size(), GetParam().slices.size());
  QByteArray joined;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const QByteArray& report = reports[i].report;
    ASSERT_EQ(report.size(), kReportSize);
    EXPECT_EQ(report[0], 0);
    // A plain char may be signed; the cast keeps a length byte above 127 from reading as negative.
    const int length = static_cast<uint8_t>(report[1]);
    EXPECT_EQ(length, GetParam().slices[i]);
    joined.append(report.mid(2, length));
    // What follows the payload must be zeros to the end of the report, with no leftovers of an
    // earlier slice.
    EXPECT_EQ(report.mid(2 + length), QByteArray(kReportSize - 2 - length, '\0'));
  }
  EXPECT_EQ(joined, message);
  // A write is listed only after it returns, when the device may already have the report; the 40
  // ms above leave time for the last entry too.
  const auto writes = port.writes();
  ASSERT_EQ(writes.size(), reports.size());
  expectQuietSpellsBetween(writes);
}

// 46 fills one report and must not bring an empty one after it, 47 spills a single byte, and 92 is
// the same edge with two full reports.
INSTANTIATE_TEST_SUITE_P(Lengths, HidOutgoingTest,
                         ::testing::Values(CutCase{46, {46}}, CutCase{47, {46, 1}},
                                           CutCase{92, {46, 46}}));

TEST_F(HidLinkTest, MessagesQueuedBackToBackKeepTheQuietSpellFromOneToTheNext) {
  const WriteTimingPort& port = linkThroughWriteTimingPort();
  // Cut into 46 + 1, 10 and 46 + 14: five reports, as no message shares a report with the next.
  const QList<QByteArray> messages{QByteArray(47, 'a'), QByteArray(10, 'b'), QByteArray(60, 'c')};
  for (const QByteArray& message : messages) link_->enqueueOutgoing(message);
  ASSERT_TRUE(waitForReports(5));
  const auto reports = device_->received();
  const QList<int> lengths{46, 1, 10, 46, 14};
  ASSERT_EQ(reports.size(), std::size_t(lengths.size()));
  for (int i = 0; i < lengths.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(reports[i].report[1]), lengths[i]);
  // The gaps before the third and the fourth report lie between two messages, the others inside
  // one.
  expectQuietSpellsBetween(port.writes());
}

TEST_F(HidLinkTest, OnlyTheFirst2047BytesOfALongerMessageGoOut) {
  // Uncut, 2100 bytes would need 46 reports. 2047 bytes fill 44 of them with 2024 and leave 23 for
  // the 45th.
  const std::vector<HidReport> reports = cutIntoReports(QByteArray(2100, 'x'));
  ASSERT_EQ(reports.size(), 45u);
  EXPECT_EQ(reports.back()[1], 2047 - 44 * 46);
}

TEST_F(HidLinkTest, NothingIsSentToADeviceThatSendsNoReports) {
  // Switched off before attaching, or an idle report could let the message out.
  device_->setIdleReports(false);
  attach();
  link_->enqueueOutgoing("getvertion\r");
  // The condition never holds, so this just runs the link for 60 ms; the false it returns is
  // expected.
  tickUntil(*link_, [] { return false; }, 60);
  EXPECT_TRUE(device_->received().empty());
  device_->send(WireDevice::inputReport({}, 0));  // one report lets one message out
  EXPECT_TRUE(waitForReports(1));
}

TEST_F(HidLinkTest, IdleReportsEnqueueNothingEvenWithBytesBehindTheirZeroLength) {
  device_->setIdleReports(false);
  attach();
  // Had any of these counted as text, its line feed would have made "junk" the first message.
  for (int i = 0; i < 5; ++i) device_->send(WireDevice::inputReport("junk\n", 0));
  device_->send(WireDevice::inputReport("OK\r\n", 4));
  ASSERT_TRUE(waitForMessages(1));
  EXPECT_EQ(message(0), QByteArray("OK\r\n"));
}

TEST_F(HidLinkTest, AnOversizedReportIsLoggedAndCutTo47Bytes) {
  attach();
  // The line feed is the 47th byte, the last one kept when the stated length of 60 is cut, so the
  // message still ends and is delivered.
  QByteArray payload(46, 'p');
  payload.append('\n');
  device_->send(WireDevice::inputReport(payload, 60));
  ASSERT_TRUE(waitForMessages(1));
  EXPECT_EQ(message(0), payload);
  EXPECT_TRUE(todaysErrorLog().contains("HidThread: received packet is oversized - 60"));
}

TEST_F(HidLinkTest, ANegativeLengthIsLoggedAndTheReportDropped) {
  attach();
  // 0x80 is -128 as a signed byte. The text carries a line feed, so if it were taken it would
  // arrive ahead of "kept".
  device_->send(WireDevice::inputReport("lost\n", 0x80));
  device_->send(WireDevice::inputReport("kept\n", 5));
  ASSERT_TRUE(waitForMessages(1));
  EXPECT_EQ(message(0), QByteArray("kept\n"));
  EXPECT_TRUE(todaysErrorLog().contains("[ID:IN_HID:3]"));
}

TEST_F(HidLinkTest, ChunksAreJoinedUpToTheOneHoldingALineFeedWhichIsDeliveredWhole) {
  attach();
  device_->send(WireDevice::inputReport("NORVEL ", 7));
  // The line feed sits in the middle of the chunk, yet "XY" behind it leaves with this message and
  // is not saved for the next.
  device_->send(WireDevice::inputReport("V1.05.0\r\nXY", 11));
  device_->send(WireDevice::inputReport("Z\n", 2));
  ASSERT_TRUE(waitForMessages(2));
  EXPECT_EQ(message(0), QByteArray("NORVEL V1.05.0\r\nXY"));
  EXPECT_EQ(message(1), QByteArray("Z\n"));
}

TEST_F(HidLinkTest, JunkWithoutALineEndIsDroppedPastItsBoundAndTheNextReplyGetsThrough) {
  const QByteArray junk(47, 'J');
  // Handed straight to the link, without the device: 200000 times 47 is 9.4 million bytes with no
  // line feed among them.
  for (int chunk = 0; chunk < 200000; ++chunk) link_->PacketReceived(junk);
  link_->PacketReceived("NORVEL V1.05.0\r\n");
  ASSERT_EQ(events_->messages.size(), 1);
  EXPECT_TRUE(message(0).endsWith("NORVEL V1.05.0\r\n"));
  // The reply is 16 bytes long. Junk within the bound may still stand in front of it, which is why
  // the end is compared and not the whole.
  EXPECT_LE(message(0).size(), HIDControl::kMaxUnfinishedMessage + 16);
  // One log line for the whole flood, not one for each chunk.
  EXPECT_EQ(todaysErrorLog().count("without a line end dropped"), 1);
}

TEST_F(HidLinkTest, APulledCableIsSeenAndDropsWhatWasPendingForTheOldDevice) {
  device_->setIdleReports(false);
  attach();
  device_->send(WireDevice::inputReport("half of a re", 12));
  // Gives the chunk 30 ms to reach the link, so that an unfinished message is pending when the
  // cable goes.
  tickUntil(*link_, [] { return false; }, 30);
  link_->enqueueOutgoing("meant for the old device\r");  // no report comes to let it out
  device_->pullCable();
  ASSERT_TRUE(tickUntil(*link_, [&] { return !link_->HidConnected(); }));
  EXPECT_EQ(events_->statuses, (QList<bool>{true, false}));

  // The new device sends idle reports, so a command kept from the old one would now be let out and
  // show in received().
  device_->setIdleReports(true);
  ASSERT_TRUE(tickUntil(*link_, [&] { return link_->HidConnected(); }));
  device_->send(WireDevice::inputReport("ply\r\n", 5));
  ASSERT_TRUE(waitForMessages(1));
  // Had the first half survived the pull, this would read "half of a reply".
  EXPECT_EQ(message(0), QByteArray("ply\r\n"));
  tickUntil(*link_, [] { return false; }, 40);
  EXPECT_TRUE(device_->received().empty());
}

TEST_F(HidLinkTest, ClosingTheLinkReturnsAtOnceWithASilentDeviceOrAMessageHalfSent) {
  attach();
  link_->enqueueOutgoing(QByteArray(2047, 'w'));  // 45 reports, over half a second of pacing
  // Two reports out of 45 put the link in the middle of the message when it is closed.
  ASSERT_TRUE(waitForReports(2));
  device_->setIdleReports(false);
  // Some 43 reports are left, at 12 ms or more each: about 516 ms if closing waited for them.
  const auto before = std::chrono::steady_clock::now();
  events_.reset();
  link_.reset();
  // Well short of the half second the rest of the message would take to go out.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(400));
}

TEST_F(HidLinkTest, TheReidentifyTimerRaisesTheStatusOnceAndIsNotRestartedWhenOn) {
  attach();
  // Forgets the status raised by attaching, so the list at the end holds only what the timer
  // raised.
  events_->statuses.clear();
  link_->RunRespondTimer(true);
  // Lets some time run off, so that a restart would lift the remaining time above the value noted
  // next.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const int remaining = link_->Respondtimer.remainingTime();
  link_->RunRespondTimer(true);
  EXPECT_LE(link_->Respondtimer.remainingTime(), remaining);
  // Called by hand instead of waiting for the interval to pass; the tick has to stop the timer
  // itself.
  link_->Respondtimer_Tick();
  EXPECT_FALSE(link_->Respondtimer.isActive());
  EXPECT_EQ(events_->statuses, QList<bool>{true});
}

// The simulated device's port, counting the discovery passes.
class CountingPort final : public DevicePort {
 public:
  explicit CountingPort(const QString& socket) : inner_(socket) {}
  std::vector<DeviceListing> enumerate() override {
    ++passes;
    return inner_.enumerate();
  }
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override {
    return inner_.open(device, failure);
  }
  // Raised once for each enumerate(), which a tick that gets through calls once.
  int passes = 0;

 private:
  SimPort inner_;
};

TEST_F(HidLinkTest, AMessageBoxOpenedFromTheTickDoesNotLetTheTickRunUnderneathIt) {
  auto owned = std::make_unique<CountingPort>(socket_);
  CountingPort& port = *owned;
  events_.reset();
  link_ = std::make_unique<HIDControl>(std::move(owned));
  link_->HIDtimer.stop();
  // -1 tells a slot that never ran from a nested tick that made no pass, which leaves 0.
  int nestedPasses = -1;
  QObject::connect(link_.get(), &HIDControl::StatusChanged, link_.get(), [&] {
    const int before = port.passes;
    link_->HIDtimer_Tick();  // what the modal loop of a message box would do
    nestedPasses = port.passes - before;
  });
  ASSERT_TRUE(tickUntil(*link_, [&] { return link_->HidConnected(); }));
  EXPECT_EQ(nestedPasses, 0);
  // With the outer tick over, the next one must make its pass again: the block on nested ticks may
  // not outlast the tick that set it.
  const int before = port.passes;
  link_->HIDtimer_Tick();
  EXPECT_EQ(port.passes, before + 1);
}

// A port whose one device is listed but refuses to open, as a hidraw node without the rule.
class RefusingPort final : public DevicePort {
 public:
  std::vector<DeviceListing> enumerate() override {
    return listed ? std::vector<DeviceListing>{{"/dev/hidraw7", "/dev/hidraw7"}} : std::vector<DeviceListing>{};
  }
  std::shared_ptr<DeviceHandle> open(const DeviceListing&, OpenFailure& failure) override {
    ++opens;
    failure.reason = "Permission denied";
    return nullptr;
  }
  // Takes the advice of the real port, so the tests look for the rule's name in the text
  // HidapiPort gives.
  QString accessAdvice() const override { return HidapiPort().accessAdvice(); }
  bool listed = true;
  int opens = 0;
};

TEST_F(ProgramFolderTest, AListedDeviceThatCannotBeOpenedIsNotConnectedAndIsExplainedOncePerAttach) {
  auto owned = std::make_unique<RefusingPort>();
  RefusingPort& port = *owned;
  HIDControl link(std::move(owned));
  link.HIDtimer.stop();
  LinkEvents events(link);
  for (int i = 0; i < 20; ++i) link.HIDtimer_Tick();
  EXPECT_FALSE(link.HidConnected());
  EXPECT_TRUE(events.statuses.isEmpty());
  EXPECT_EQ(port.opens, 20);  // each pass tries again
  EXPECT_TRUE(link.accessProblem().contains("/dev/hidraw7"));
  EXPECT_TRUE(link.accessProblem().contains("Permission denied"));
  EXPECT_TRUE(link.accessProblem().contains(kUdevRuleName));
  // Twenty refusals in a row, but one attach, so one line in the log.
  EXPECT_EQ(todaysErrorLog().count("/dev/hidraw7"), 1);

  // An empty listing ends the attach: the explanation is cleared, and a refusal after the device
  // is listed again is logged anew, making two.
  port.listed = false;
  link.HIDtimer_Tick();
  EXPECT_TRUE(link.accessProblem().isEmpty());
  port.listed = true;
  link.HIDtimer_Tick();
  EXPECT_EQ(todaysErrorLog().count("/dev/hidraw7"), 2);
}

// A port that announces its changes on a pipe, as the system's hot-plug notifications do.
// The start page tells why, and stops telling once the device is gone.
TEST_F(ProgramFolderTest, TheStartPageExplainsADeviceThatCannotBeOpened) {
  installDefaultResources();
  Form1 window;
  IndicationManagement* page = window.createStartPage();
  auto owned = std::make_unique<RefusingPort>();
  RefusingPort& port = *owned;
  window.startHidLink(std::move(owned));
  window.usbtool->HIDtimer.stop();
  // No event loop runs between this tick and the checks, so the page has to be up to date when the
  // tick returns.
  window.usbtool->HIDtimer_Tick();
  EXPECT_TRUE(page->usbStateLine()->text().contains("/dev/hidraw7"));
  EXPECT_TRUE(page->usbStateLine()->text().contains(kUdevRuleName));
  EXPECT_FALSE(page->usbWarning()->isHidden());
  // A device that is listed but refused still counts as not connected on the panel.
  EXPECT_EQ(window.linkWindow.usbPanelState, LinkWindow::UsbNotConnected);
  port.listed = false;
  window.usbtool->HIDtimer_Tick();
  EXPECT_TRUE(page->usbStateLine()->text().isEmpty());
  EXPECT_TRUE(page->usbWarning()->isHidden());
}

// The pipe's read end stays readable from announce() until enumerate() empties it, which is what
// wakes a link watching changeDescriptor(). Opening always fails, so a listed device never becomes
// connected.
class AnnouncingPort final : public DevicePort {
 public:
  // Non-blocking, so that reading an empty pipe in enumerate() returns at once instead of hanging.
  AnnouncingPort() { EXPECT_EQ(::pipe2(pipe_, O_NONBLOCK), 0); }
  ~AnnouncingPort() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  std::vector<DeviceListing> enumerate() override {
    char drained[16];
    // Goes on only after a full 16 bytes; a short read or -1 means the pipe is empty. Bytes left
    // behind would keep the descriptor readable and wake the link again.
    while (::read(pipe_[0], drained, sizeof drained) == static_cast<ssize_t>(sizeof drained)) {
    }
    ++passes;
    return plugged ? std::vector<DeviceListing>{{"sim", "sim"}} : std::vector<DeviceListing>{};
  }
  std::shared_ptr<DeviceHandle> open(const DeviceListing&, OpenFailure& failure) override {
    failure.reason = "not a real device";
    return nullptr;
  }
  int changeDescriptor() const override { return pipe_[0]; }
  void announce(bool attached) {
    // Set before the byte is written, so the pass it sets off already sees the new listing.
    plugged = attached;
    EXPECT_EQ(::write(pipe_[1], "x", 1), 1);
  }
  bool plugged = false;
  int passes = 0;

 private:
  int pipe_[2] = {-1, -1};
};

TEST_F(ProgramFolderTest, WithNothingListedTheLinkRestsUntilTheSystemAnnouncesADevice) {
  auto owned = std::make_unique<AnnouncingPort>();
  AnnouncingPort& port = *owned;
  // HIDtimer is left running here, since whether the link stops and restarts it is what the test
  // checks.
  HIDControl link(std::move(owned));
  QCoreApplication::processEvents();
  link.HIDtimer_Tick();
  EXPECT_FALSE(link.HIDtimer.isActive());
  const int restingPasses = port.passes;
  // A real event loop for 40 ms gives a timer still running the chance to fire; an unchanged count
  // shows that nothing polls.
  QEventLoop resting;
  QTimer::singleShot(40, &resting, &QEventLoop::quit);
  resting.exec();
  EXPECT_EQ(port.passes, restingPasses);

  port.announce(true);
  QCoreApplication::processEvents();
  EXPECT_GT(port.passes, restingPasses);
  EXPECT_TRUE(link.HIDtimer.isActive());  // a listed device is tried on every tick
  // Unplugging is announced in the same way, and the pass that finds nothing listed puts the timer
  // to rest again.
  port.announce(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(link.HIDtimer.isActive());
}

TEST(UdevRuleTest, TheShippedRuleGrantsTheSeatUserTheDeviceAndKeepsModemManagerAway) {
  // Climbs from tests/link to the source root, so the test needs the source tree in place when it
  // runs.
  const QString sourceRoot = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../..";
  QFile rule(sourceRoot + "/resources/udev/" + kUdevRuleName);
  ASSERT_TRUE(rule.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(rule.readAll());
  // Compared as literal text, so a change of spacing or order within the rule fails here too.
  EXPECT_TRUE(text.contains(R"(SUBSYSTEM=="hidraw", ATTRS{idVendor}=="9d7c", ATTRS{idProduct}=="9174", TAG+="uaccess")"));
  EXPECT_TRUE(text.contains(R"(SUBSYSTEM=="tty", ATTRS{idVendor}=="9d7c", ENV{ID_MM_DEVICE_IGNORE}="1")"));
}

}  // namespace
