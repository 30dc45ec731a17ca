#pragma once

#include <QByteArray>
#include <QString>

// The windows the remote link's results go to. The main window finds them through
// RemoteWindows; the voice window, the user database window and the log reader implement their
// side as they are built.

class RemoteVoiceWindow {
 public:
  virtual ~RemoteVoiceWindow() = default;
  virtual void RemoteUpdateAudioList(const QByteArray& headers) = 0;
  virtual void RemoteUploadAudioData(bool isComplete, int offset, const QByteArray& data) = 0;
  virtual void RemoteUpdateAudioWriteState(bool done) = 0;
  virtual void PrepareForUpdating() = 0;
};

class RemoteDatabaseWindow {
 public:
  virtual ~RemoteDatabaseWindow() = default;
  virtual void RemoteDatabaseInfo(bool hasPackets, int recordLength, int maxRecords) = 0;
  virtual void RemoteDatabaseBusy() = 0;
  virtual void RemoteDatabaseData(bool isComplete, const QByteArray& entries) = 0;
  virtual void RemoteDatabaseDeleteState(bool ok) = 0;
  virtual void RemoteDatabaseWriteState(bool ok) = 0;
};

// What the log reader is told when a remote log transfer begins.
struct RemoteLogSetup {
  int deviceType = 0;
  QString firmwareText;
  int fileSize = 0;
  int recordSize = 0;
  int packetSize = 0;
};

class RemoteLogReader {
 public:
  virtual ~RemoteLogReader() = default;
  virtual void setup(const RemoteLogSetup& setup) = 0;
  virtual void PrepareLogStruct() = 0;  // loads the event texts of the binary records
  // Takes whole records; false when they could not be taken.
  virtual bool TCPUploadData(bool isComplete, int packetId, const QByteArray& records) = 0;
};

class RemoteWindows {
 public:
  virtual ~RemoteWindows() = default;
  // The voice window of a connection and device type, or null; `show` brings it up first.
  virtual RemoteVoiceWindow* audioWindow(int connectionId, int deviceType, bool show) = 0;
  // The user database window of a connection whose device type is `deviceTipas`, or null.
  virtual RemoteDatabaseWindow* databaseWindow(int connectionId, int deviceTipas) = 0;
  // The log reader; `create` makes one when there is none.
  virtual RemoteLogReader* logReader(bool create) = 0;
  virtual void disposeLogReader() = 0;
};

// Until those windows exist, there is none to find.
class NoRemoteWindows final : public RemoteWindows {
 public:
  RemoteVoiceWindow* audioWindow(int, int, bool) override { return nullptr; }
  RemoteDatabaseWindow* databaseWindow(int, int) override { return nullptr; }
  RemoteLogReader* logReader(bool) override { return nullptr; }
  void disposeLogReader() override {}
};
