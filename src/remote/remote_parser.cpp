/*
 * Turns each reply of the remote device into signals. Parse passes a reply through four readers in
 * a fixed order: a diagnostic check that lets it go on, the forms known by their beginning, the
 * data replies chosen by request number, and last a search for keys. Either middle reader ends the
 * chain by returning true. Reads in several parts keep their place in members between calls, so
 * PrepareConfigRead or PrepareAudioRead has to run before such a read, and a LOGINFO reply
 * restarts the log packet numbers.
 */
#include "remote/remote_parser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/error_log.h"
#include "core/state_block.h"
#include "core/status_codes.h"
#include "remote/remote_requests.h"

namespace {

// A reply's text without its line end.
QByteArray withoutLineEnd(const QByteArray& data) {
  // Strips every CR and LF at the end, so "OK\r\n" becomes "OK"; breaks inside the text stay.
  QByteArray text = data;
  while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
  return text;
}

// A missing field reads as empty, so a short reply fails readNumber or the "OK" comparison instead
// of indexing past the list.
QByteArray field(const QList<QByteArray>& fields, qsizetype index) {
  return index < fields.size() ? fields[index] : QByteArray();
}

bool repliedOk(const QByteArray& data) { return withoutLineEnd(data).trimmed() == "OK"; }

// The text after a key up to the end of its line.
QByteArray valueAfter(const QByteArray& data, qsizetype keyAt, qsizetype keyLength) {
  // Without a line end the search stops at the end of the data and the whole rest is the value.
  const QByteArray value = data.mid(keyAt + keyLength);
  const auto lineEnd = std::find_if(value.begin(), value.end(),
                                    [](char c) { return c == '\r' || c == '\n'; });
  return value.left(lineEnd - value.begin());
}

// On failure value is set to 0, so callers must go by the result and not by the number.
bool readNumber(const QByteArray& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

// Expects an id that isCidLog accepts: 26..29 give servers 0..3, and 34, 37, 40 give 1, 2, 3, as
// in 1 + (37 - 34) / 3 = 2.
int cidServerOf(int requestId) {
  if (requestId >= RemoteRequest::CidLogFirst && requestId <= RemoteRequest::CidLogLast)
    return requestId - RemoteRequest::CidLogFirst;
  return 1 + (requestId - RemoteRequest::CidFileServer1) / RemoteRequest::CidFileStep;
}

}  // namespace

RemoteParser::RemoteParser() : QObject(nullptr) {}

// Parts left by a read that never reached its last part would otherwise stand in front of the new
// image.
void RemoteParser::PrepareConfigRead() { configuration_.clear(); }

// The size starts at 0, so without this call the first voice part with any bytes is dropped as too
// long.
void RemoteParser::PrepareAudioRead(int size) {
  audioOffset_ = 0;
  audioSize_ = size;
}

void RemoteParser::indicate(bool isNotification, int notifId, bool isProgress, int max, int value) {
  emit SetIndications(isNotification, notifId, isProgress, max, value);
}

void RemoteParser::Parse(const RemoteReply& reply) {
  // A standard exception is logged and ends the reading of this reply only; it does not reach the
  // caller.
  try {
    checkDiagnosticAnswer(reply.data);
    // The start forms come first, so an "EVENT:" reply goes to the monitor even if it carries the
    // number of a data request.
    if (parseStartForms(reply.data)) return;
    if (parseRequestData(reply)) return;
    parseKeywordReplies(reply.data);
  } catch (const std::exception& error) {
    ErrorToFile(error, "RemoteParser::Parse");
  }
}

void RemoteParser::checkDiagnosticAnswer(const QByteArray& data) {
  // Both questions are optional, and calling an unset std::function would throw.
  if (data.size() < 2 || !RequestValidation || !IsDiagnosticRequest) return;
  // The length is big-endian: 00 C8 is 200. The casts keep a byte of 80 or above from turning
  // negative where char is signed.
  const int length = (static_cast<uint8_t>(data[0]) << 8) | static_cast<uint8_t>(data[1]);
  // This also turns away plain text: "OK" reads as 0x4F4B, which is 20299.
  if (length >= kDiagnosticLengthLimit) return;
  if (!RequestValidation(RemoteRequest::DiagnosticObjectList) &&
      !RequestValidation(RemoteRequest::DiagnosticReadObject) &&
      !RequestValidation(RemoteRequest::DiagnosticMethod))
    return;
  const QByteArray frame = data.left(kDiagnosticBufferSize);
  if (!IsDiagnosticRequest(frame)) return;
  emit StartAutoRequestDelay();
  emit ProvideDiagnosticPacket(frame, kRemoteConnection);
}

// The replies known by how they begin.
bool RemoteParser::parseStartForms(const QByteArray& data) {
  if (data.startsWith("EVENT:")) {
    // The event keeps its line end: the monitor adds none of its own.
    emit EventToPrint(QString::fromUtf8(data.mid(6)));
    return true;
  }
  // Field 0 is the key itself, so values start at 1. The line end goes first, or the last field
  // would never equal "OK".
  const QList<QByteArray> fields = withoutLineEnd(data).split(':');
  if (data.startsWith("DATABASEINFO:")) {
    int packets = 0, recordLength = 0, maxRecords = 0;
    if (!readNumber(field(fields, 1), packets) || !readNumber(field(fields, 2), recordLength) ||
        !readNumber(field(fields, 3), maxRecords)) {
      ErrorToFile(QStringLiteral("RemoteParser: malformed database information dropped"));
      return true;
    }
    emit ProvideDatabaseInfo(packets > 0, recordLength, maxRecords);
    return true;
  }
  if (data.startsWith("GETDATABASE:BUSY")) {
    emit SetDatabaseBusy();
    return true;
  }
  // Has to be tested before the shorter "WRITEDATABASE:", which also matches; there field 1 would
  // be "DELETE" and a successful delete would be reported as a failed write.
  if (data.startsWith("WRITEDATABASE:DELETE:")) {
    emit ProvideDatabaseDeleteStatus(field(fields, 2) == "OK");
    return true;
  }
  if (data.startsWith("WRITEDATABASE:")) {
    emit ProvideDatabaseWriteStatus(field(fields, 1) == "OK");
    return true;
  }
  if (data.startsWith("LOGINFO:")) {
    int logSize = 0, maxPacketLen = 0;
    if (!readNumber(field(fields, 1), logSize) || !readNumber(field(fields, 2), maxPacketLen) ||
        logSize < 0 || maxPacketLen < 0) {
      ErrorToFile(QStringLiteral("RemoteParser: malformed log information dropped"));
      return true;
    }
    // Both the system and the notification log count their parts from here, so the first part
    // after a LOGINFO reply is packet 0.
    logPacketId_ = 0;
    emit ProvideInfoToLogManagement(logSize, maxPacketLen);
    return true;
  }
  return false;
}

// The data replies of the request they answer.
bool RemoteParser::parseRequestData(const RemoteReply& reply) {
  // The result is true even for data that was refused, which keeps the key search away from the
  // contents of data replies.
  const int id = reply.requestId;
  const QByteArray& data = reply.data;
  if (id == RemoteRequest::ReadSettings) return collectConfiguration(reply);
  if (id == RemoteRequest::Peripherals) {
    emit UpdatePeripheralsInfo(data);
  } else if (id == RemoteRequest::AudioList) {
    emit UpdateAudioList(data);
  } else if (id == RemoteRequest::AudioRead) {
    // The offset handed on is where this part begins. With a size of 100, parts of 60 and 40 bytes
    // go out at offsets 0 and 60; a second part of 41 bytes would be dropped and leave the offset
    // at 60.
    const int offset = audioOffset_;
    if (data.size() > audioSize_ - offset) {
      ErrorToFile(QStringLiteral("RemoteParser: voice data past the requested size dropped"));
      return true;
    }
    audioOffset_ += static_cast<int>(data.size());
    emit ProvideAudioData(reply.last, offset, data);
  } else if (id == RemoteRequest::AudioWrite || id == RemoteRequest::AudioDelete) {
    emit ProvideAudioWriteState(repliedOk(data));
  } else if (id == RemoteRequest::SystemLog || id == RemoteRequest::NotificationLog) {
    emit ProvideDataToLogManagement(reply.last, logPacketId_++, data);
  } else if (RemoteRequest::isCidLog(id)) {
    emit CIDLogReaded(cidServerOf(id), data);
  } else if (id == RemoteRequest::DatabaseRead) {
    if (data.size() > kDatabasePacketLimit) {
      // The device sends at most 1,024 bytes of whole entries a packet; anything else is no
      // packet of a database, and the read ends as failed.
      ErrorToFile(QStringLiteral("RemoteParser: database packet of %1 bytes refused").arg(data.size()));
      indicate(true, StatusCode::ReadFailed);
      return true;
    }
    emit ProvideDatabaseData(reply.last, data);
  } else if (id == RemoteRequest::ClearLog) {
    indicate(true, repliedOk(data) ? StatusCode::LogCleared : StatusCode::LogClearFailed);
  } else if (id == RemoteRequest::WriteSettings) {
    indicate(true, repliedOk(data) ? StatusCode::WriteFinished : StatusCode::WriteFailed);
  } else {
    // Requests without a branch here, such as Identify and SetClock, have their replies read by
    // key instead.
    return false;
  }
  return true;
}

bool RemoteParser::collectConfiguration(const RemoteReply& reply) {
  // Tested before appending, so the buffer never exceeds the limit: after 20000 bytes a part of
  // 480 still fits and one of 481 ends the read as failed.
  if (configuration_.size() + reply.data.size() > kConfigurationSize) {
    ErrorToFile(QStringLiteral("RemoteParser: configuration longer than the image refused"));
    configuration_.clear();
    indicate(true, StatusCode::ReadFailed);
    return true;
  }
  configuration_.append(reply.data);
  // The maximum is the largest image and not the size of this one, so a shorter image finishes
  // below it: 10240 bytes show as half.
  indicate(false, 0, true, kConfigurationSize, static_cast<int>(configuration_.size()));
  if (!reply.last) return true;
  // A last part that leaves nothing collected counts as a failed read, so SettingsReaded never
  // carries an empty image.
  if (configuration_.isEmpty()) {
    indicate(true, StatusCode::ReadFailed);
    return true;
  }
  // The member is emptied before the signal goes out, so a handler that runs at once and starts
  // another read finds no old bytes.
  emit SettingsReaded(std::exchange(configuration_, QByteArray()));
  return true;
}

// The caller has already found the key, so at is valid. "DEVICEID:7:QUARN" gives type 7 with the
// variant set; without a second field the variant is false.
void RemoteParser::parseDeviceId(const QByteArray& data) {
  const qsizetype at = data.indexOf("DEVICEID:");
  const QList<QByteArray> fields = valueAfter(data, at, 9).split(':');
  int deviceType = 0;
  if (!readNumber(field(fields, 0), deviceType) || deviceType < 1 || deviceType > 19) {
    ErrorToFile(QStringLiteral("RemoteParser: unknown remote device id dropped"));
    return;
  }
  emit ProceedDeviceID(deviceType, field(fields, 1) == "QUARN");
}

// The replies known by a key anywhere in them; several may share one reply.
void RemoteParser::parseKeywordReplies(const QByteArray& data) {
  using Raise = void (RemoteParser::*)(const QByteArray&);
  // These signals carry the whole reply, not the text after the key. No branch returns early, so a
  // reply holding two keys raises both signals.
  static const std::array<std::pair<const char*, Raise>, 6> payloads = {{
      {"LANGUAGES:", &RemoteParser::UpdateLanguages},
      {"RFMASTER:", &RemoteParser::UpdateRFmaster},
      {"UBRINSTATUS:", &RemoteParser::UpdateUbrinStatus},
      {"TASKELSTATUS:", &RemoteParser::UpdateTaskelStatus},
      {"RFINFO:", &RemoteParser::UpdateRFinfo},
      {"ZSTATUS:", &RemoteParser::UpdateZStatus},
  }};
  for (const auto& [key, raise] : payloads)
    if (data.contains(key)) emit(this->*raise)(data);

  using RaiseFor = void (RemoteParser::*)(const QByteArray&, int);
  // "Tessel ID:" is also tested further down, so one such reply raises ParseRemoteTesselId here
  // and GotTesselId after it.
  static const std::array<std::pair<const char*, RaiseFor>, 4> subParsers = {{
      {"Tessel ID:", &RemoteParser::ParseRemoteTesselId},
      {"sivet", &RemoteParser::ParseSivetInfo},
      {"clck ", &RemoteParser::ParseDevTime},
      {"BROADCAST:", &RemoteParser::ParseBrodcast},
  }};
  for (const auto& [key, raise] : subParsers)
    if (data.contains(key)) emit(this->*raise)(data, kRemoteConnection);

  if (data.contains("DEVICEID:")) parseDeviceId(data);
  // The number passed to valueAfter is the length of the key, here 8, and must change along with
  // the key.
  if (const qsizetype at = data.indexOf("VERSION:"); at >= 0)
    emit ProvideDeviceVersion(QString::fromUtf8(valueAfter(data, at, 8)));
  if (data.contains("Tessel ID:")) emit GotTesselId(data);
  // "T:" counts only at the start, since two such common characters could end any longer key.
  if (data.contains("RTTEMP:") || data.startsWith("T:"))
    emit ParseTemperature(data, kRemoteConnection);
  if (data.contains("TEMPSENSORS:")) emit ParseTcpTempPacket(data, kRemoteConnection);
  if (const qsizetype at = data.indexOf("servicemode:"); at >= 0)
    emit ParseServiceModeState(data.mid(at), kRemoteConnection);
  int number = 0;
  // The position is tested first, so valueAfter never gets -1; a value that is no number raises
  // nothing.
  if (const qsizetype at = data.indexOf("READSETTINGS:");
      at >= 0 && readNumber(valueAfter(data, at, 13), number))
    emit ReadSettings(number);
  if (const qsizetype at = data.indexOf("READCIDLOG:");
      at >= 0 && readNumber(valueAfter(data, at, 11), number))
    emit ReadCIDlog(number);
}
