// Arbitrary device replies through the clock reply and SIM PIN parsers, and arbitrary box texts
// through the set-clock command: a command is either refused or holds only its own form.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/device_clock.h"
#include "link/pin_request.h"

namespace {

struct CountingHost final : PinRequestHost {
  void openPinWindow(const PinWindowRequest&) override { ++opened; }
  void stopReplyWatchdog() override {}
  int opened = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // zero-terminated by c_str
  (void)clockReplyTime(text.c_str());

  int state = size > 0 ? data[0] % 3 : 0;
  CountingHost host;
  SimPinRequests pins(state, host);
  pins.ParsePinRequests(text.c_str());
  if (state < 0 || state > 2 || host.opened > 4) std::abort();

  // Five box texts cut from the input; whatever they hold, no line end or ';' gets through.
  const QString all = QString::fromLatin1(text.data(), int(text.size()));
  const int part = int(all.size() / 5);
  const ClockSetting setting{all.mid(0, part), all.mid(part, part), all.mid(2 * part, part),
                             all.mid(3 * part, part), all.mid(4 * part), int(size) - 12, size % 2 == 0};
  const QByteArray command = setClockCommand(size > 1 ? data[1] % 20 : 0, int(size % 30), setting);
  if (!command.isEmpty() && (command.count('\r') != 1 || !command.endsWith('\r') || command.contains(';')))
    std::abort();
  const QByteArray pin = pinCommand(all);
  if (!pin.isEmpty() && (pin.count(';') != 1 || pin.count('\r') != 1)) std::abort();
  return 0;
}
