// A report the link thread has in hand when the cable is pulled belongs to the device that went:
// it never reaches the next device's messages.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "link/hid_control.h"
#include "link/sim_port.h"
#include "support/program_folder_fixture.h"
#include "test_hid_support.h"
#include "test_hid_wire_device.h"

namespace {

// When the hold is armed, the next read that brings bytes keeps them until the test lets go, and
// the device shows as gone meanwhile, as the system stops listing a pulled device while a read
// on it is still under way.
struct ReadHold {
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false, holding = false, letGo = false;

  bool waitUntilHolding() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return holding; });
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      letGo = true;
    }
    changed.notify_all();
  }
};

class HeldHandle final : public DeviceHandle {
 public:
  HeldHandle(std::shared_ptr<DeviceHandle> inner, ReadHold& hold) : inner_(std::move(inner)), hold_(hold) {}
  ReadStatus read(HidReport& report, int& received, int timeoutMs) override {
    const ReadStatus status = inner_->read(report, received, timeoutMs);
    if (status != ReadStatus::Report || report[1] == 0) return status;
    std::unique_lock lock(hold_.mutex);
    if (!hold_.armed) return status;
    hold_.armed = false;
    hold_.holding = true;
    hold_.changed.notify_all();
    hold_.changed.wait(lock, [&] { return hold_.letGo; });
    hold_.holding = false;
    return status;
  }
  bool write(const HidReport& report) override { return inner_->write(report); }
  bool failed() const override {
    std::lock_guard lock(hold_.mutex);
    return hold_.holding || inner_->failed();
  }

 private:
  std::shared_ptr<DeviceHandle> inner_;
  ReadHold& hold_;
};

class HeldReadPort final : public DevicePort {
 public:
  HeldReadPort(const QString& socket, ReadHold& hold) : inner_(socket), hold_(hold) {}
  std::vector<DeviceListing> enumerate() override { return inner_.enumerate(); }
  std::shared_ptr<DeviceHandle> open(const DeviceListing& device, OpenFailure& failure) override {
    std::shared_ptr<DeviceHandle> opened = inner_.open(device, failure);
    return opened ? std::make_shared<HeldHandle>(std::move(opened), hold_) : nullptr;
  }

 private:
  SimPort inner_;
  ReadHold& hold_;
};

TEST_F(ProgramFolderTest, AReportReadBeforeThePullNeverJoinsTheNextDevicesFirstMessage) {
  ReadHold hold;
  const QString socket = path(QStringLiteral("device.sock"));
  WireDevice device(socket);
  ASSERT_TRUE(device.start());
  HIDControl link(std::make_unique<HeldReadPort>(socket, hold));
  link.HIDtimer.stop();
  LinkEvents events(link);
  ASSERT_TRUE(tickUntil(link, [&] { return link.HidConnected(); }));

  {
    std::lock_guard lock(hold.mutex);
    hold.armed = true;
  }
  device.send(WireDevice::inputReport("half of a re", 12));
  ASSERT_TRUE(hold.waitUntilHolding());
  device.pullCable();
  ASSERT_TRUE(tickUntil(link, [&] { return !link.HidConnected() && !device.clientConnected(); }));
  // The read returns only now, after the link has let the device go.
  hold.release();

  ASSERT_TRUE(tickUntil(link, [&] { return link.HidConnected() && device.clientConnected(); }));
  device.send(WireDevice::inputReport("ply\r\n", 5));
  ASSERT_TRUE(tickUntil(link, [&] { return !events.messages.isEmpty(); }));
  EXPECT_EQ(events.messages, QList<QByteArray>{QByteArray("ply\r\n")});
}

}  // namespace
