#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

#include "core/state_block.h"
#include "link/device_commands.h"

class QLabel;

// The properties the start page header (key 2 of the window's long-lived objects) shows the
// device by; the header sets them.
inline constexpr char kHeaderDeviceName[] = "headerDeviceName";
inline constexpr char kHeaderDeviceFirmware[] = "headerDeviceFirmware";

// The device name and firmware text the start page header shows; "" when there is no header or
// it shows none.
QString getDeviceString(const std::map<int, QObject*>& controls);
QString getDeviceVersiontring(const std::map<int, QObject*>& controls);

// The device information window, a window of its own: the model, firmware and the revisions of
// the wireless module, the keypads and the expanders of one connection.
class DeviceInfoWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DeviceInfoWindow(QWidget* parent = nullptr);
  void refresh(const ConnectionRecord& record, const QString& deviceName);
  QString line(const char* name) const;

 private:
  std::map<QString, QLabel*> lines_;
};

// Refreshes the window (key 4) when it exists; errors are logged. The window's owner takes the
// entry out when the window is destroyed.
void RenewDeviceInfoWindow(const std::map<int, QObject*>& controls, const ConnectionRecord& record);

// The keypad status request of the panels: "ubrinstatus\r" and, 50 ms after it was queued,
// "taskelstatus\r" — for a Mavrel only from layout 4 on, the second from layout 6 on.
class KeypadStatusRequest {
 public:
  static constexpr int kSecondRequestMs = 50;
  using Commands = std::function<DeviceCommands&()>;  // the sender of the moment
  explicit KeypadStatusRequest(Commands commands);
  void ubrin_tikrinimas(const ConnectionRecord& usb);
  void secondRequest_Tick();
  QTimer& secondRequestTimer() { return second_; }

 private:
  Commands commands_;
  QTimer second_;
};
