#pragma once

// The numbered requests of the remote link and the device state of the remote manager.

namespace RemoteRequest {
enum : int {
  Identify = 1,        // device id and version of the device behind the relay
  ReadSettings = 4,    // the configuration image
  WriteSettings = 5,   // a configuration image to the device
  Peripherals = 8,     // revisions of the wireless module, keypads and expanders
  AudioList = 10,      // the voice slot headers
  AudioRead = 11,      // "<address>:<size>"
  AudioDelete = 12,    // "<address>:2:": FF FF written over the slot header
  AudioWrite = 13,     // "<address>:<size>:" and the bytes
  SetClock = 21,       // "<yyyy>.<mm>.<dd> <hh>:<mm>"
  ClearLog = 25,       // the clear command text
  CidLogFirst = 26,    // Contact ID logs of servers 0..3 of the older units: 26..29
  CidLogLast = 29,
  CidFileServer1 = 34, // Contact ID log files of servers 1..3: 34, 37, 40
  CidFileStep = 3,
  CidFileServer3 = 40,
  SystemLog = 43,
  NotificationLog = 44,
  DatabaseRead = 49,   // "DATABASEINFO:..." and then the data packets
  DatabaseWrite = 51,  // "WRITEDATABASE:<length>:" and the entries
  DatabaseDelete = 52, // "WRITEDATABASE:DELETE"
  DiagnosticObjectList = 53,
  DiagnosticReadObject = 54,
  DiagnosticMethod = 55,
};

constexpr bool isDiagnostic(int id) { return id >= DiagnosticObjectList && id <= DiagnosticMethod; }
constexpr bool isCidLog(int id) {
  return (id >= CidLogFirst && id <= CidLogLast) || id == CidFileServer1 ||
         id == CidFileServer1 + CidFileStep || id == CidFileServer3;
}
// The requests that change the device: a time-out of one of them is a failed write.
constexpr bool changesDevice(int id) {
  return id == WriteSettings || id == AudioDelete || id == AudioWrite || id == ClearLog ||
         id == SetClock || id == DatabaseWrite || id == DatabaseDelete;
}
}  // namespace RemoteRequest

// Device state of the remote manager: 0 not connected, 1 connected and idle, 2 connection lost;
// any other value means a request is waiting for its reply.
namespace RemoteDeviceState {
enum : int { NotConnected = 0, Connected = 1, Lost = 2, RequestPending = 3 };
}
