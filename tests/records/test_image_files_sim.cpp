// The panel page's camera images through the window's real link against the simulated panel:
// the list, a read saved as the image's own bytes, a delete, a read the device never answers,
// and selections that cannot be read.
#include <gtest/gtest.h>

#include "families/panels/image_files_page.h"
#include "records/device_files_sim_fixture.h"

namespace {

QByteArray imageBytes(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i * 13 + 1);
  return bytes;
}

class ImageFilesSimTest : public DeviceFilesSimTest {
 protected:
  void attachPanel(const QString& fault = {}) {
    sim::Options options;
    options.model = QStringLiteral("Norvel");
    options.files.images = {{"cam001", imageBytes(100)}, {"cam002", imageBytes(7)}};
    options.files.systemLog = QByteArray("2026.01.02 03:04:05 Zone 1 alarm").leftJustified(64, ' ');
    options.files.fault = fault;
    attachIdentified(options);
  }
  ImageFilesPage& page() { return *window->imageFilesPage; }
  // Lists the images and selects the entry of the one named.
  void listAndSelect(const QString& name) {
    window->deviceFiles->ListExtFlash();
    ASSERT_TRUE(waitFor([&] { return window->FlagReadOrWrite == HidAction::Idle; }));
    const int row = int(page().entries().indexOf(QStringLiteral("1: %1.jpg,100;").arg(name)));
    ASSERT_GE(row, 0) << page().entries().join('|').toStdString();
    page().selectEntry(row);
  }
};

TEST_F(ImageFilesSimTest, TheListIsReadAnImageSavedAsItCameAndOneRemoved) {
  attachPanel();
  page().selectEntry(0);
  window->deviceFiles->RfileFlash(page().selectedEntry());
  EXPECT_TRUE(prompts.texts.contains("Please select file to download."));

  listAndSelect(QStringLiteral("cam001"));
  EXPECT_EQ(page().entries(), (QStringList{"N/A", "1: cam001.jpg,100;", "2: cam002.jpg,7;"}));
  EXPECT_TRUE(prompts.texts.contains("Image Files List Upload finished."));
  EXPECT_TRUE(window->timer10.idle());

  window->deviceFiles->RfileFlash(page().selectedEntry());
  ASSERT_TRUE(waitForStatus(52));
  EXPECT_EQ(commandCount(QStringLiteral("RfileFlash:cam001.jpg")), 1);
  ASSERT_EQ(saving_->asked.size(), 1);
  EXPECT_TRUE(saving_->asked[0].endsWith("cam001.jpg"));
  EXPECT_EQ(saving_->saved(), imageBytes(100));
  EXPECT_FALSE(readerExists());
  EXPECT_TRUE(window->timer10.idle());

  window->deviceFiles->DfileFlash(page().selectedEntry());
  ASSERT_TRUE(waitFor([&] { return prompts.texts.contains("Image file is removed successfully."); }));
  EXPECT_EQ(page().entries(), (QStringList{"N/A", "2: cam002.jpg,7;"}));
  EXPECT_TRUE(window->timer10.idle());
}

// A read the device leaves unanswered ends by the watchdog, and nothing of it reaches the log
// read that follows: the log is saved as a text file of its lines.
TEST_F(ImageFilesSimTest, ATimedOutImageReadThenALogReadSavesTheLog) {
  attachPanel(QString::fromLatin1(sim::kImageSilent));
  listAndSelect(QStringLiteral("cam001"));
  window->deviceFiles->RfileFlash(page().selectedEntry());
  settle(300);
  ASSERT_TRUE(window->timer10.isActive());
  window->timer10_Tick();
  ASSERT_TRUE(waitForStatus(19));
  EXPECT_FALSE(readerExists());

  window->CommandLOGREAD_Click();
  ASSERT_TRUE(waitForStatus(52));
  ASSERT_EQ(saving_->asked.size(), 1);
  EXPECT_TRUE(saving_->asked[0].endsWith(".txt")) << saving_->asked[0].toStdString();
  EXPECT_TRUE(saving_->saved().endsWith("\r\n2026.01.02 03:04:05 Zone 1 alarm\r\n"));
}

// Entries a read cannot take are told and send nothing.
TEST_F(ImageFilesSimTest, AnEntryWithoutANameOrSizeIsRefused) {
  attachPanel();
  const struct {
    const char* entry;
    const char* message;
  } cases[] = {{"", "Please select file to download."},
               {"N/A", "Please select file to download."},
               {"1: cam001.jpg,big;", "Corrupted selected value."},
               {"1:cam", "Corrupted selected value."},
               {"1: cam\r001.jpg,10;", "Corrupted selected value."},
               {"1: cam001.jpg,99999999;", "Failed to read Log File"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    prompts.texts.clear();
    window->deviceFiles->RfileFlash(QString::fromLatin1(c.entry));
    EXPECT_EQ(prompts.texts, QStringList{QString::fromLatin1(c.message)});
    EXPECT_TRUE(window->timer10.idle());
    EXPECT_FALSE(readerExists());
  }
  EXPECT_EQ(commandsStartingWith("RfileFlash"), 0);
}

}  // namespace
