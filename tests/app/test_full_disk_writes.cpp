// The exports and work files the tool writes, on a disk too full for them: each reports the
// failure and leaves an earlier file of the same name whole, with no temporary file behind.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <vector>

#include "app/form1.h"
#include "audio/voice_recorder.h"
#include "audio/voice_slot.h"
#include "core/state_block.h"
#include "families/communicators/communicator_pages.h"
#include "families/communicators/event_log_transfer.h"
#include "records/log_management.h"
#include "records/log_saving_fixture.h"
#include "records/user_list_csv.h"
#include "support/file_size_limit.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

constexpr rlim_t kRoomOnDisk = 4096;  // every file below is larger

struct FullDiskCase {
  const char* what;
  const char* file;  // relative to the user's data folder; an earlier file of this name is there
  // Writes a file larger than the room left; true when the writer reported success.
  std::function<bool(const QString& path)> write;
};

bool exportEventMonitor(const QString& path) {
  RecordingPrompts shown;
  Form1 window;
  window.prepareFamilies();
  window.ShowMsgInLogWindow(QString(6000, QLatin1Char('e')));
  window.communicatorPages->askSavePath = [path] { return path; };
  window.button243_Click();
  return shown.texts.isEmpty();
}

bool saveCommunicatorEventLog(const QString&) {
  auto block = std::make_unique<buffer>();
  clearStateBlock(*block);
  CommunicatorEventLog log(*block);
  log.announce("rfilesize:8000", QStringLiteral("Wendo V2.04.0"));
  for (int line = 0; line < 60; ++line) log.entry("logline:" + QByteArray(100, 'x'));
  QString error;
  log.save(QDateTime(QDate(2026, 1, 2), QTime(3, 4)), error);
  return error.isEmpty();
}

bool decodeVoice(const QString&) {
  RecordingPrompts shown;
  VoiceImage voice;
  const std::vector<uint8_t> silence(8000, 0x80);
  if (!EncodeVoice(silence, 128, VoiceSlotKind::NorvelRegular, voice)) return true;
  // The file opened, so the message is the one of a failed write.
  return DecodeVoiceToWorkFile(voice, VoiceSlotKind::NorvelRegular) ||
         !shown.texts.value(0).startsWith(QStringLiteral("Failed to write to a file when decoding."));
}

bool saveRecording(const QString& path) { return writeVoiceWav(path, QByteArray(8000, '\x80')); }

bool exportUserList(const QString& path) {
  QString error;
  const bool written = UserListCsv::writeFile(path, QList<QStringList>(300, {"37060012345", "Ona"}), error);
  return written || error.isEmpty();
}

bool savePictureFromTheDevice(const QString& path) {
  RecordingPrompts shown;
  RecordingLogSaving saving;
  saving.answer = path;
  LogManagement reader(QStringLiteral("Tool"), QStringLiteral("Mavrel 2.1"), saving);
  reader.set_IsImageFile(true);
  reader.set_ImageName(QStringLiteral("picture"));
  const QByteArray picture(6000, 'p');
  reader.set_FileSize(picture.size());
  reader.UploadData(true, 0, picture.size(), picture.toHex());
  return shown.texts.isEmpty();
}

class FullDiskWrites : public ProgramFolderTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskWrites, FailureIsReportedAndTheEarlierFileStaysWhole) {
  const FullDiskCase& c = GetParam();
  installDefaultResources();
  const QByteArray earlier("an earlier file");
  writeFile(QLatin1String(c.file), earlier);
  const QString folder = QFileInfo(path(QLatin1String(c.file))).path();
  const QStringList filesBefore = QDir(folder).entryList(QDir::Files);
  bool reportedWritten = true;
  {
    const FileSizeLimit full(kRoomOnDisk);
    reportedWritten = c.write(path(QLatin1String(c.file)));
  }
  EXPECT_FALSE(reportedWritten) << c.what;
  EXPECT_EQ(readFile(QLatin1String(c.file)), earlier) << c.what;
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), filesBefore) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, FullDiskWrites,
    ::testing::Values(FullDiskCase{"the event monitor's export", "events.rtf", exportEventMonitor},
                      // A new name each time; nothing, not even an empty file, is left under it.
                      FullDiskCase{"a communicator's event log", "Log Files/log_2026.01.02_03.04.csv",
                                   saveCommunicatorEventLog},
                      FullDiskCase{"the decoded voice message", "Resources/decoder.wav", decodeVoice},
                      FullDiskCase{"a recorded voice message", "Resources/recorder.wav", saveRecording},
                      FullDiskCase{"a user list", "users.csv", exportUserList},
                      FullDiskCase{"a picture from the device", "Log Files/picture.jpg", savePictureFromTheDevice}));

}  // namespace
