// The remote link's replies, as the relay could deliver them: request numbers, parts and bytes
// taken from the input, through the parser and into the peripheral revision reader. Nothing may
// read or write outside its buffer, whatever arrives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "core/state_block.h"
#include "remote/peripheral_info.h"
#include "remote/remote_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ConnectionRecord record;
  RemoteParser parser;
  parser.RequestValidation = [](int) { return true; };
  parser.IsDiagnosticRequest = [](QByteArrayView frame) { return frame.size() > 3; };
  QObject::connect(&parser, &RemoteParser::UpdatePeripheralsInfo, [](const QByteArray& reply) {
    copyToField(record.peripheralInfo, reply.constData());
    parsePeripheralInfo(record);
  });
  parser.PrepareConfigRead();
  size_t at = 0;
  while (at + 3 <= size) {
    const int requestId = data[at] % 64;
    const bool last = data[at + 1] & 1;
    const size_t length = std::min<size_t>(data[at + 2] * 97u, size - at - 3);
    if (requestId == 11) parser.PrepareAudioRead(data[at + 1] * 16);
    parser.Parse({requestId, QByteArray(reinterpret_cast<const char*>(data + at + 3),
                                        static_cast<qsizetype>(length)),
                  last});
    at += 3 + length;
  }
  // The peripheral reader also over a field filled to its end without a terminator.
  std::memset(record.peripheralInfo, 0, sizeof record.peripheralInfo);
  std::memcpy(record.peripheralInfo, data, std::min(size, sizeof record.peripheralInfo));
  parsePeripheralInfo(record);
  return 0;
}
