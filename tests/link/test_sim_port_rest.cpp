// With no simulated device the link rests, as it does over the system's port, and the device
// starting to listen wakes it, also when the listening starts a moment after its socket file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

#include "link/hid_control.h"
#include "link/sim_port.h"
#include "support/program_folder_fixture.h"

namespace {

// Runs the event loop, and nothing else, until the link is connected or the time is up.
bool connectsOnItsOwn(HIDControl& link, int timeoutMs = 5000) {
  QElapsedTimer waited;
  waited.start();
  while (!link.HidConnected() && waited.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return link.HidConnected();
}

// A device's socket made (bound) at once and listened on only after `listenAfterMs`.
class LateListener {
 public:
  LateListener(const QString& path, int listenAfterMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = path.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    descriptor_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bound_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    listening_ = std::thread([this, listenAfterMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(listenAfterMs));
      ::listen(descriptor_, 1);
    });
  }
  ~LateListener() {
    listening_.join();
    ::close(descriptor_);
  }
  bool bound() const { return bound_; }

 private:
  int descriptor_ = -1;
  bool bound_ = false;
  std::thread listening_;
};

struct ListenCase {
  const char* what;
  int listenAfterMs;
};

class SimPortRest : public ProgramFolderTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(SimPortRest, NothingListedRestsTheLinkAndTheDeviceListeningWakesIt) {
  const QString socket = path(QStringLiteral("device.sock"));
  HIDControl link(std::make_unique<SimPort>(socket));
  link.HIDtimer_Tick();
  EXPECT_FALSE(link.HIDtimer.isActive()) << "no device: the 4 ms tick rests";

  LateListener device(socket, GetParam().listenAfterMs);
  ASSERT_TRUE(device.bound());
  EXPECT_TRUE(connectsOnItsOwn(link)) << GetParam().what;
  // Open, the device is served by the link thread, which wakes the tick for what it reads.
  EXPECT_FALSE(link.HIDtimer.isActive());
}

INSTANTIATE_TEST_SUITE_P(Devices, SimPortRest,
                         ::testing::Values(ListenCase{"listening at once", 0},
                                           ListenCase{"listening 100 ms after its file appeared", 100}),
                         [](const auto& info) { return std::string(info.param.listenAfterMs ? "Late" : "AtOnce"); });

}  // namespace
