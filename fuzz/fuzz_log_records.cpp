// Reads arbitrary bytes as an event texts file and as a log of binary records, and as text
// records: every record gives at most one line and no reader reads past its record.
#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

#include "records/log_records.h"
#include "support/fuzz_parts.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startWindowlessFuzzing(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes say how much of the rest is the event texts file; the remainder is the log.
  const size_t textsSize = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
  const QByteArray texts(reinterpret_cast<const char*>(data + 2), qsizetype(textsSize));
  const QByteArrayView log(reinterpret_cast<const char*>(data + 2 + textsSize), qsizetype(size - 2 - textsSize));
  const EventTexts events = parseEventTexts("[log events]\n" + texts + "\n[/log events]\n");
  const RadioIdSource radioId = [](int zoneId) { return zoneId % 3 ? QString::number(zoneId) : QString(); };
  const QStringList lines = GenerateRecordsUsingStruct(log, events, radioId);
  if (lines.size() > log.size() / qsizetype(sizeof(logMsg_s))) std::abort();
  for (qsizetype at = 0; at + 16 <= log.size(); at += 16) textRecordLine(log.sliced(at, 16));
  return 0;
}
