/*
 * Plays all the windows the remote results can go to with a single object, which hands itself out
 * from each lookup. Lookups are listed in one place and the calls that follow in another, as short
 * texts such as "audio data 0 4", so a test can compare a whole sequence at once. Flags appear in
 * them as 1 or 0.
 */
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>

#include "remote/remote_windows.h"

// Windows that remember what the remote sinks handed them, and on which thread.
class RecordingRemoteWindows final : public RemoteWindows,
                                     public RemoteVoiceWindow,
                                     public RemoteDatabaseWindow,
                                     public RemoteLogReader {
 public:
  RemoteVoiceWindow* audioWindow(int connectionId, int deviceType, bool show) override {
    // Gives, for example, "voice 1 14 shown", or the same without the last word when the window
    // was not to be shown.
    lookups << QStringLiteral("voice %1 %2%3").arg(connectionId).arg(deviceType).arg(show ? " shown" : "");
    return this;
  }
  RemoteDatabaseWindow* databaseWindow(int connectionId, int deviceTipas) override {
    lookups << QStringLiteral("database %1 %2").arg(connectionId).arg(deviceTipas);
    return this;
  }
  // Imitates a reader that must be created first: until a call with create set, and again after
  // disposeLogReader, the result is null although this object still exists.
  RemoteLogReader* logReader(bool create) override {
    if (create) readerExists = true;
    return readerExists ? this : nullptr;
  }
  void disposeLogReader() override { readerExists = false; }

  void RemoteUpdateAudioList(const QByteArray& headers) override { record("audio list", headers); }
  void RemoteUploadAudioData(bool isComplete, int offset, const QByteArray& data) override {
    record(QStringLiteral("audio data %1 %2").arg(isComplete).arg(offset), data);
  }
  void RemoteUpdateAudioWriteState(bool done) override {
    record(QStringLiteral("audio write %1").arg(done), {});
  }
  void PrepareForUpdating() override { record("prepare for updating", {}); }

  void RemoteDatabaseInfo(bool hasPackets, int recordLength, int maxRecords) override {
    record(QStringLiteral("database info %1 %2 %3").arg(hasPackets).arg(recordLength).arg(maxRecords), {});
  }
  void RemoteDatabaseBusy() override { record("database busy", {}); }
  void RemoteDatabaseData(bool isComplete, const QByteArray& entries) override {
    record(QStringLiteral("database data %1").arg(isComplete), entries);
  }
  void RemoteDatabaseDeleteState(bool ok) override { record(QStringLiteral("database delete %1").arg(ok), {}); }
  void RemoteDatabaseWriteState(bool ok) override { record(QStringLiteral("database write %1").arg(ok), {}); }

  void setup(const RemoteLogSetup& given) override {
    logSetup = given;
    record("log setup", {});
  }
  void PrepareLogStruct() override { record("log texts", {}); }
  // The call is recorded even when acceptLogData makes it report a failure.
  bool TCPUploadData(bool isComplete, int packetId, const QByteArray& records) override {
    record(QStringLiteral("log data %1 %2").arg(isComplete).arg(packetId), records);
    return acceptLogData;
  }

  // Data and thread are those of the latest call, and a call without data empties lastData. The
  // offUiThread flag stays set once raised, so one stray call is not hidden by later ones. Lookups
  // do not pass through here, so their thread is not checked.
  void record(const QString& what, const QByteArray& data) {
    calls << what;
    lastData = data;
    lastThread = QThread::currentThread();
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) offUiThread = true;
  }

  QStringList calls, lookups;
  QByteArray lastData;
  QThread* lastThread = nullptr;
  bool offUiThread = false;  // any call that arrived on another thread than the UI's
  bool readerExists = false;
  bool acceptLogData = true;
  RemoteLogSetup logSetup;
};
