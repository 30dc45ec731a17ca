#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>

// One binary log record as the devices keep it: 32 bytes, little-endian.
struct logMsg_s {
  uint32_t time;    // seconds since 1970-01-01 00:00 UTC
  uint32_t id;      // event id, the key into the event texts
  uint32_t upTime;  // seconds since the device started
  uint8_t params[18];
  uint8_t crc;      // CRC-8 over bytes 0 to 29
  uint8_t flag;     // not 0: the line ends with "[VORN]"
};
static_assert(sizeof(logMsg_s) == 32);
static_assert(offsetof(logMsg_s, params) == 12);
static_assert(offsetof(logMsg_s, crc) == 30);

using EventTexts = std::map<uint32_t, QString>;
using RadioIdSource = std::function<QString(int zoneId)>;

// The "[log events]" section of an event texts file. A repeated id or a read error ends the
// loading with an error-log line; what was loaded until then stays.
EventTexts loadEventTexts(const QString& path);
EventTexts parseEventTexts(const QByteArray& content);

// The lines of a file of binary records, in file order; empty records give none.
QStringList GenerateRecordsUsingStruct(QByteArrayView LogBytes, const EventTexts& texts,
                                       const RadioIdSource& GetRFID);
// One record's event text from its id's text and parameter bytes.
QString LogEventParser(const logMsg_s& record, const EventTexts& texts, const RadioIdSource& GetRFID);
// The up-time as "1days 5sec."; 0 gives an empty text.
QString upTimeText(uint32_t seconds);

// One text record: its UTF-8 text up to the first zero byte, each CR LF a blank, no trailing
// blanks.
QString textRecordLine(QByteArrayView record);
