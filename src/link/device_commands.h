#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// How every part of the tool puts a command on the USB link. The command layer implements it
// over the HID link; tests implement it to record what would be sent.
class DeviceCommands {
 public:
  virtual ~DeviceCommands() = default;

  // Queues the bytes when the device is present and returns 1; returns 0 and sends nothing
  // otherwise. The bytes are copied at the call.
  virtual int WriteToHid(const char* text, uint32_t length) = 0;
  // The same for raw bytes; true when queued.
  virtual bool SendDataToHid(const QByteArray& bytes) = 0;
  // Queues the text and, when queued, arms the reply watchdog.
  virtual void SendMsgToDevice(const QString& text) = 0;
  // 1 when the device is present; otherwise tells the user so and returns 0.
  virtual int CheckHidConnection() = 0;

  int WriteToHid(const QByteArray& text) {
    return WriteToHid(text.constData(), static_cast<uint32_t>(text.size()));
  }
};
