#pragma once

// The main window as the voice slots see it, for tests that drive a voice window without one:
// the lines it was asked to send, the remote requests, the choices and the lock.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>

#include "audio/voice_transfer.h"
#include "core/state_block.h"

class FakeVoiceHost final : public VoiceHost {
 public:
  FakeVoiceHost() { records = {}; }
  ConnectionRecord& record(int connection) override { return records[std::size_t(connection)]; }
  bool WriteToHid(const QByteArray& line) override {
    if (!usbAttached) return false;
    sent << line;
    return true;
  }
  void DevicePageStatus(bool enabled) override { pageEnabled = enabled; }
  void RenewAudioList(int action, int audioId, int connection) override {
    choiceChanges << QStringLiteral("%1:%2:%3").arg(action).arg(audioId).arg(connection);
  }
  bool LetAudioToDelete(int) override { return deleteAllowed; }
  bool RemoteGetAudio(int address, int size) override {
    remote << QStringLiteral("get:%1,%2").arg(address).arg(size);
    return remoteAccepts;
  }
  bool RemoteWriteAudio(const QByteArray& data, int address) override {
    remote << QStringLiteral("write:%1,%2").arg(address).arg(data.size());
    remoteWritten = data;
    return remoteAccepts;
  }
  bool RemoteDeleteAudio(int address) override {
    remote << QStringLiteral("delete:%1").arg(address);
    return remoteAccepts;
  }
  bool RemoteCheckAudio() override {
    remote << QStringLiteral("list");
    return remoteAccepts;
  }
  VoiceSound& sound() override { return voiceSound; }

  VoiceSound voiceSound;  // no input device and no player unless a test puts its own in
  std::array<ConnectionRecord, 2> records;
  QList<QByteArray> sent;
  QStringList remote, choiceChanges;
  QByteArray remoteWritten;
  bool usbAttached = true;
  bool remoteAccepts = true;
  bool deleteAllowed = true;
  bool pageEnabled = true;
};
