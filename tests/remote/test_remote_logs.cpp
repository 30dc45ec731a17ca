// The device logs over the remote link: the events a communicator passes on reach the event
// monitor, a Contact ID log fills the page's grid as one over USB does.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include "families/communicators/communicator_pages.h"
#include "families/kit/event_log_tab.h"
#include "records/log_saving_fixture.h"
#include "remote/remote_link_fixture.h"

namespace {

TEST_F(RemoteLinkTest, ARemoteEventShowsInTheMonitorUnderTheModelsName) {
  connectAndIdentify("DEVICEID:8:WENDO\r\n");
  // The name differs from the WENDO of the reply, so the match below shows that the monitor takes
  // the model's name from this table.
  window->movra.ModelStr[settings::Wendo] = QStringLiteral("Yarro");
  window->SelectedDevicePage = kRemoteConnection;
  remote().pageType = 8;
  fake->reply(0, "EVENT:WENDO <b>alarm</b>\r\n");
  const QString shown = window->communicatorPages->eventMonitor().toPlainText();
  // The tags must survive in the plain text, so the event is shown literally and not read as
  // markup, and its CR LF becomes one newline.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d->   Yarro <b>alarm</b>\\n$")).match(shown).hasMatch())
      << shown.toStdString();
}

TEST_F(RemoteLinkTest, ARemoteContactIdLogFillsTheTabsGrid) {
  connectAndIdentify("DEVICEID:14:NORVEL\r\n");
  fake->reply(0, "VERSION:1.11.0\r\n");
  ASSERT_EQ(remote().layoutIndex, 11);
  remote().pageType = 14;
  window->SelectedDevicePage = kRemoteConnection;
  EventLogTab& second = window->contactIdGrids->tab(ContactIdGrids::Page::Panel, 1);
  second.findChild<QPushButton*>(QStringLiteral("button29"))->click();
  ASSERT_EQ(fake->lastRequest(), RemoteRequest::CidLogFirst + 2);
  // The last six bytes are year, month, day, hour, minute and second, the year counted from 2000:
  // 26, 2, 3, 4, 5, 6 gives 2026.02.03 04:05:06.
  const char record[] = {1, 7, 3, 0, 26, 2, 3, 4, 5, 6};
  fake->reply(RemoteRequest::CidLogFirst + 2, QByteArray(record, 10));
  ASSERT_EQ(second.rowCount(), 100);
  EXPECT_EQ(second.cell(0, 2), "1");
  EXPECT_EQ(second.cell(0, 3), "R");
  EXPECT_EQ(second.cell(0, 5), "007");
  EXPECT_EQ(second.cell(0, 6), "2026.02.03 04:05:06");
  EXPECT_EQ(window->contactIdGrids->tab(ContactIdGrids::Page::Panel, 0).rowCount(), 0);
  EXPECT_EQ(remote().statusCode, 54);
}

// The window's own log reader takes a remote log: whole records in packets, saved sorted, and
// gone once the log is read or refused.
class RemoteLogReadTest : public RemoteLinkTest {
 protected:
  // The base SetUp runs first, since the lines after it already use the window. The saver's raw
  // pointer is taken before the move, which leaves the unique_ptr null.
  void SetUp() override {
    RemoteLinkTest::SetUp();
    window->remoteWindows = window->voiceRemoteWindows.get();
    auto recording = std::make_unique<RecordingLogSaving>();
    saving = recording.get();
    window->setLogSaving(std::move(recording));
    connectAndIdentify("DEVICEID:7:MAVREL\r\n");
  }
  // Pads the text with spaces to 64 bytes, so two records fill a 128-byte log; a longer text would
  // not be cut.
  static QByteArray record(const char* text) { return QByteArray(text).leftJustified(64, ' '); }
  bool readerExists() const { return window->controlsList.count(Form1::LogReaderKey) > 0; }

  RecordingLogSaving* saving = nullptr;
};

TEST_F(RemoteLogReadTest, ARemoteLogIsSavedByTheWindowsReader) {
  window->UploadRemoteInfoToLogManagement(128, 100);
  window->UploadRemoteDataToLogManagement(false, 0, record("2026.01.02 03:04:05 Armed"));
  EXPECT_TRUE(readerExists());
  // The true flag marks the last packet. The older record arrives second, yet the saved text must
  // list 1 January before 2 January, with the padding gone.
  window->UploadRemoteDataToLogManagement(true, 1, record("2026.01.01 00:00:00 Started"));
  EXPECT_EQ(remote().statusCode, 52);
  const QByteArray saved = saving->saved();
  EXPECT_TRUE(saved.startsWith("Software: " + window->windowTitle().toUtf8() + "\r\nDevice: Mavrel ")) << saved.constData();
  EXPECT_TRUE(saved.endsWith("\r\n2026.01.01 00:00:00 Started\r\n2026.01.02 03:04:05 Armed\r\n"));
  EXPECT_TRUE(saving->asked.value(0).contains("Mavrel_log_"));
  EXPECT_FALSE(readerExists());
}

TEST_F(RemoteLogReadTest, ALogOutsideWhatTheReaderHoldsFailsWithNothingSaved) {
  const struct {
    const char* what;
    int size;
    // Index of the packet: 0 and 1 fill a 128-byte log with 64-byte records, so 2 lies past its
    // end.
    int packet;
  } cases[] = {{"a size past the cap", 16 * 1024 * 1024 + 64, 0}, {"a packet past the file", 128, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, so that the comparison below sees the messages of this case alone.
    shown.texts.clear();
    window->UploadRemoteInfoToLogManagement(c.size, 100);
    window->UploadRemoteDataToLogManagement(true, c.packet, record("2026.01.01 00:00:00 Started"));
    EXPECT_EQ(remote().statusCode, 20);
    EXPECT_EQ(shown.texts, QStringList{"Failed to read Log File"});
    EXPECT_FALSE(readerExists());
  }
  EXPECT_TRUE(saving->asked.isEmpty());
}

}  // namespace
