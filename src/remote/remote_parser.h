#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <functional>

#include "remote/remote_transport.h"

// Reads the replies of the remote link and raises one event per kind of answer. The main window
// subscribes its handlers to the events; the handlers that touch its state run themselves on
// the window's thread, so the parser may be driven from any thread.
class RemoteParser : public QObject {
  Q_OBJECT

 public:
  static constexpr int kConfigurationSize = 20480;  // the largest image a read may assemble
  static constexpr int kDiagnosticLengthLimit = 253;
  static constexpr int kDiagnosticBufferSize = 1024;
  static constexpr int kDatabasePacketLimit = 1024;

  RemoteParser();

  void Parse(const RemoteReply& reply);

  // The starters of the main window say what comes next.
  void PrepareConfigRead();
  void PrepareAudioRead(int size);
  // Raises SetIndications: how the remote link reports a status and progress into record 1.
  void indicate(bool isNotification, int notifId, bool isProgress = false, int max = 0,
                int value = 0);

  // Questions the parser asks its owners.
  std::function<QObject*()> GetParentWindow;
  std::function<int()> GetActiveRfid;
  std::function<bool(int requestId)> RequestValidation;           // is that request outstanding
  std::function<bool(QByteArrayView frame)> IsDiagnosticRequest;  // a whole diagnostic frame

 signals:
  void ProceedDeviceID(int deviceType, bool quarnVariant);
  void ProvideDeviceVersion(const QString& version);
  void SetIndications(bool isNotification, int notifId, bool isProgress, int max, int value);
  void ReadSettings(int readingMode);
  void SettingsReaded(const QByteArray& image);
  void UpdateLanguages(const QByteArray& reply);
  void UpdateRFmaster(const QByteArray& reply);
  void UpdatePeripheralsInfo(const QByteArray& reply);
  void UpdateUbrinStatus(const QByteArray& reply);
  void UpdateTaskelStatus(const QByteArray& reply);
  void UpdateRFinfo(const QByteArray& reply);
  void UpdateZStatus(const QByteArray& reply);
  void GotTesselId(const QByteArray& reply);
  void ReadCIDlog(int serverId);
  void CIDLogReaded(int serverId, const QByteArray& records);
  void ProvideInfoToLogManagement(int logSize, int maxPacketLen);
  void ProvideDataToLogManagement(bool isComplete, int packetId, const QByteArray& data);
  void EventToPrint(const QString& text);
  void UpdateAudioList(const QByteArray& headers);
  void ProvideAudioData(bool isComplete, int offset, const QByteArray& data);
  void ProvideAudioWriteState(bool done);
  void ProvideDatabaseInfo(bool hasPackets, int recordLength, int maxRecords);
  void SetDatabaseBusy();
  void ProvideDatabaseData(bool isComplete, const QByteArray& entries);
  void ProvideDatabaseDeleteStatus(bool ok);
  void ProvideDatabaseWriteStatus(bool ok);
  void StartAutoRequestDelay();
  void ProvideDiagnosticPacket(const QByteArray& frame, int connection);
  void ParseRemoteTesselId(const QByteArray& reply, int connection);
  void ParseServiceModeState(const QByteArray& fromKey, int connection);
  void ParseTemperature(const QByteArray& reply, int connection);
  void ParseDevTime(const QByteArray& reply, int connection);
  void ParseSivetInfo(const QByteArray& reply, int connection);
  void ParseBrodcast(const QByteArray& reply, int connection);
  void ParseTcpTempPacket(const QByteArray& reply, int connection);

 private:
  void checkDiagnosticAnswer(const QByteArray& data);
  bool parseStartForms(const QByteArray& data);
  bool parseRequestData(const RemoteReply& reply);
  void parseKeywordReplies(const QByteArray& data);
  void parseDeviceId(const QByteArray& data);
  bool collectConfiguration(const RemoteReply& reply);

  QByteArray configuration_;  // the image of the read in progress
  int audioOffset_ = 0;
  int audioSize_ = 0;  // what the voice read asked for; parts past it are dropped
  int logPacketId_ = 0;
};
