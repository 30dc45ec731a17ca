// Device logs through the window's real link against the simulated device: the log read and
// saved, the empty file, a device that falls silent, bad pieces, Contact ID logs and clears.
#include <gtest/gtest.h>

#include "records/device_files_sim_fixture.h"

namespace {

// Text records as a device keeps them: blank padded to the record size.
QByteArray textRecords(const QStringList& lines, int size) {
  QByteArray content;
  for (const QString& line : lines) content += line.toUtf8().leftJustified(size, ' ', true);
  return content;
}

QByteArray savedLogText(const QString& software, const QString& device, const QStringList& lines) {
  QByteArray text = "Software: " + software.toUtf8() + "\r\nDevice: " + device.toUtf8() + "\r\n\r\n" +
                    QByteArray(60, '*') + "\r\nLog Entries:\r\n\r\n";
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return text;
}

TEST_F(DeviceFilesSimTest, AMavrelSystemLogIsSavedByteForByteAndNoReaderStays) {
  const QStringList lines{"2026.01.02 03:04:05 Zone 1 alarm", "2026.01.02 03:05:00 System armed",
                          "2026.01.03 00:00:01 AC loss"};
  sim::Options options;
  options.model = QStringLiteral("Mavrel");
  options.files.systemLog = textRecords(lines, 64);
  options.files.pieceSize = 40;  // pieces that cut records in two
  attachIdentified(options);

  window->CommandLOGREAD_Click();
  ASSERT_TRUE(waitForStatus(52));
  EXPECT_EQ(commandCount(QStringLiteral("ropen:system.log")), 1);
  ASSERT_EQ(saving_->asked.size(), 1);
  EXPECT_TRUE(saving_->asked[0].endsWith(".txt"));
  EXPECT_EQ(saving_->saved(), savedLogText(window->windowTitle(), window->getDeviceString() + window->getDeviceVersiontring(), lines));
  EXPECT_EQ(saving_->opened, QStringList{saving_->asked[0]});
  EXPECT_FALSE(readerExists());
  EXPECT_TRUE(window->timer10.idle());
}

TEST_F(DeviceFilesSimTest, AnEmptyLogIsToldAndReportedRead) {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  attachIdentified(options);
  window->CommandLOGREAD_Click();
  ASSERT_TRUE(waitForStatus(52));
  EXPECT_TRUE(prompts.texts.contains("Log File is empty."));
  EXPECT_TRUE(saving_->asked.isEmpty());
  EXPECT_FALSE(readerExists());
}

// What the device does wrong, and how the transfer ends: its final status, its message, and
// neither a reader left nor a file saved.
TEST_F(DeviceFilesSimTest, BadTransfersEndInTheirStatusWithNothingLeftBehind) {
  struct Case {
    const char* fault;
    int faultPiece;  // the piece the fault is in (of four)
    int status;
    const char* message;  // shown, or nullptr
    bool watchdog;        // the transfer ends by the watchdog's tick
  };
  const Case cases[] = {
      {sim::kFilesSilentAfterPiece, 1, 19, "Failed to read/write data to device: Device is not responding.", true},
      {sim::kFilesNotFound, 0, 20, "Log File is not found.", false},
      {sim::kFilesSizePastCap, 0, 20, "Failed to read Log File", false},
      {sim::kFilesNegativeOffset, 3, 19, "Failed to read/write data to device: Device is not responding.", true},
      {sim::kFilesShortHex, 0, 52, nullptr, false},
      {sim::kFilesPastEndOffset, 0, 52, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    freshWindow();
    sim::Options options;
    options.model = QStringLiteral("Mavrel");
    options.files.systemLog = textRecords({"2026.01.02 03:04:05 Zone 1 alarm", "2026.01.02 03:05:00 Armed"}, 64);
    options.files.fault = QString::fromLatin1(c.fault);
    options.files.faultPiece = c.faultPiece;
    attachIdentified(options);
    window->CommandLOGREAD_Click();
    settle(300);
    if (c.watchdog) {
      ASSERT_TRUE(window->timer10.isActive());
      window->timer10_Tick();
    }
    ASSERT_TRUE(waitForStatus(c.status));
    if (c.message) {
      EXPECT_TRUE(prompts.texts.contains(QString::fromLatin1(c.message))) << prompts.texts.join("|").toStdString();
    }
    EXPECT_FALSE(readerExists());
    if (c.status != 52) {
      EXPECT_TRUE(saving_->asked.isEmpty());
    }
  }
}

}  // namespace
