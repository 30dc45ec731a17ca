#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "core/state_block.h"

// Device type codes, also the page codes of the model pages (0 is the start page).
enum DeviceType : uint8_t {
  DeviceNone = 0,
  DeviceQuist = 1,
  DeviceLumsey = 2,
  DeviceGaveth = 3,
  DeviceBrelt = 4,
  DeviceVesk = 5,
  DeviceTavel = 6,
  DeviceMavrel = 7,
  DeviceWendo = 8,
  DeviceJeltra = 9,
  DeviceDunvi = 10,
  DeviceKembro = 12,
  DeviceFeskal = 13,
  DeviceNorvel = 14,
  DeviceZelko = 15,
  DeviceUlmar = 16,
  DevicePelko = 17,
  DeviceCaskor = 18,
  DeviceSorvi = 19,
};
inline constexpr int kDeviceTypeCount = 20;

// What identification made of one reply.
enum class Identification {
  Continue,  // the reply goes on to the diagnostic check and the family parser
  AskAgain,  // a managed device is still starting: ask for its version again in 500 ms
  Drop,      // a model word without a readable major number: logged, the reply goes no further
};

// Recognises the device family from the model word of any reply and records it in the USB
// connection record. Runs on every reply; never clears a type.
Identification SwitchToDeviceByVertionString(const char* text, ConnectionRecord& usb);

// The model a record's device type stands for, as the Select Device menu names it; "--" for none.
QString modelName(const ConnectionRecord& record);

// What the four keypad labels of the device information area show for a record: the Ubrin
// keypad of a position when there is one, else its Taskel keypad, else "--".
std::array<QString, 4> keypadRevisionTexts(const ConnectionRecord& record, const QString& taskelName,
                                           const QString& ubrinName);
