// The alarm panels on the real program path: the window's HID link over the simulated device's
// socket, the command layer, the panel parser, the transfer and the status display.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "families/panels/panel_pages.h"
#include "support/window_sim_fixture.h"

namespace {

struct PanelCase {
  const char* model;
  const char* firmware;
  int deviceType;
  int layoutIndex;  // the row of the firmware in the shipped tables
  int audioVariant;
  PanelPageSet::Panel page;
};

class PanelSimTest : public WindowSimTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelSimTest, IdentifiedWaitedOutReadShownAndWrittenBackByteForByte) {
  const PanelCase& panel = GetParam();
  sim::Options options;
  options.model = QLatin1String(panel.model);
  options.firmware = QLatin1String(panel.firmware);
  options.imageSize = 1024;
  options.upTime = 19;  // still starting: 19 and 20 are waited out, 21 lets the read begin
  attach(options);

  // Identified, version looked up, and the up-time asked.
  ASSERT_TRUE(waitFor([&] { return window->IniTimer.isActive(); }));
  EXPECT_EQ(usb().deviceType, panel.deviceType);
  EXPECT_EQ(usb().layoutIndex, panel.layoutIndex);
  EXPECT_EQ(usb().versionKnown, 1);
  EXPECT_EQ(usb().audioVariant, panel.audioVariant);
  EXPECT_EQ(QByteArray(usb().firmwareText), QByteArray(panel.firmware));
  EXPECT_EQ(commandCount("getdatadump"), 0);

  // The start-up wait: each tick asks again until the panel has been up for more than 20 units.
  window->IniTimer.stop();  // the test ticks it itself
  for (int tick = 0; tick < 5 && commandCount("getdatadump") == 0; ++tick) {
    const int asked = commandCount("uptime");
    window->IniTimer_Tick();
    ASSERT_TRUE(waitFor([&] { return commandCount("uptime") > asked && (window->IniTimer.isActive() ||
                                                                          commandCount("getdatadump") > 0); }));
    window->IniTimer.stop();
  }
  EXPECT_EQ(commandCount("uptime"), 3);  // 19, 20, then 21
  EXPECT_EQ(commandCount("getdatadump"), 1);

  // The dump read: the configuration waits in the record while the start page offers it.
  ASSERT_TRUE(waitFor([&] { return usb().pageLoaded == 1 && commandCount("getlanguage") == 1; }));
  const QByteArray stored = server->storedImage();
  ASSERT_EQ(stored.size(), 1024);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->buf99->readImage), 1024), stored);
  EXPECT_EQ(usb().pageType, 0);
  EXPECT_FALSE(window->panelPages->isVisibleTo(window.get()));
  EXPECT_EQ(usb().textWindowBase, 1040);  // rendered into the hidden pages
  if (panel.deviceType == 14) {
    EXPECT_EQ(QByteArray(usb().adminCode), QByteArray("8517"));
  }
  EXPECT_GE(window->FlAdditionalMod, 1);  // the chain may have taken its first step already
  EXPECT_TRUE(window->timer10.isActive());
  EXPECT_EQ(window->timer10.interval(), 200);
  EXPECT_TRUE(window->AutoRequestTimer.isActive());
  // The follow-ups: the languages, the peripherals' revisions, then the read is over.
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }));
  EXPECT_EQ(QByteArray(usb().languageList), QByteArray("0,1,5"));
  for (const char* asked : {"devrevision:3", "devrevision:0", "devrevision:1", "devrevision:2"})
    EXPECT_EQ(commandCount(QLatin1String(asked)), 1) << asked;
  EXPECT_EQ(QByteArray(usb().rfModuleRevision), QByteArray("3.1"));
  EXPECT_EQ(QByteArray(usb().taskelRevision[0]), QByteArray("2.0"));
  EXPECT_EQ(QByteArray(usb().ubrinRevision[0]), QByteArray("1.4"));
  EXPECT_EQ(QByteArray(usb().expanderRevision[1]), QByteArray("0.0"));
  EXPECT_EQ(window->FlAdditionalMod, 0);
  EXPECT_FALSE(window->timer10.isActive());

  // Opened from the start page: the panel's summary page shows what was read.
  window->OpeningUsbConfig();
  EXPECT_EQ(usb().pageType, panel.deviceType);
  EXPECT_TRUE(window->panelPages->isVisibleTo(window.get()));
  SummaryPage& summary = window->panelPages->summary(panel.page);
  EXPECT_EQ(summary.firmwareText(), QLatin1String(panel.firmware));
  EXPECT_EQ(summary.layoutText(), QString::number(panel.layoutIndex));
  EXPECT_EQ(summary.sizeText(), QStringLiteral("1024 bytes"));
  EXPECT_EQ(summary.hexText(),
            hexView(reinterpret_cast<const uint8_t*>(stored.constData()), int32_t(stored.size())));
  EXPECT_EQ(window->panelPages->tabControl9()->currentWidget(), &summary);

  // The unchanged image goes back byte for byte: every line of it, then the commit.
  window->main_write_settings();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 2; }, 15000)) << usb().statusCode;
  EXPECT_EQ(commandCount("writeiapbuf"), 1);
  int lines = 0;
  for (const QString& command : server->commands()) lines += command.startsWith(QLatin1String("PFW:"));
  EXPECT_EQ(lines, 1024 / 16);
  EXPECT_EQ(server->storedImage(), stored);
  EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join(QLatin1Char('|')).toStdString();
}

// A write after the panel's configuration lock timed out identifies the panel again, then writes;
// the version line starts no read that would overwrite the edits.
TEST_F(PanelSimTest, AWriteAfterTheLockTimedOutIdentifiesThePanelAgainAndThenWrites) {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.imageSize = 1024;
  attach(options);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }));
  const QByteArray stored = server->storedImage();
  usb().configLockTimedOut = 1;
  window->CommandWRITE_Click();
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 2; }, 15000)) << usb().statusCode;
  EXPECT_EQ(commandCount("getvertion"), 2);
  EXPECT_EQ(commandCount("getdatadump"), 1);
  EXPECT_EQ(commandCount("writeiapbuf"), 1);
  EXPECT_EQ(usb().configLockTimedOut, 0);
  EXPECT_FALSE(window->LastFuctionExecuted);
  EXPECT_EQ(server->storedImage(), stored);
}

// The page's own widgets, not only what it is asked for, list a whole image once the read is
// over: the window fills them after the reply that ended the dump.
TEST_F(PanelSimTest, AWholeImageReadIsListedByThePageWidgetsThemselves) {
  sim::Options options;
  options.model = QStringLiteral("Norvel");
  options.imageSize = int(kImageSize);
  attach(options);
  ASSERT_TRUE(waitFor([&] { return usb().statusCode == 4; }, 20000)) << usb().statusCode;
  const QByteArray stored = server->storedImage();
  ASSERT_EQ(stored.size(), int(kImageSize));
  const SummaryPage& summary = window->panelPages->summary(PanelPageSet::Panel::Norvel);
  EXPECT_EQ(summary.findChild<QPlainTextEdit*>(QStringLiteral("summaryHex"))->toPlainText(),
            hexView(reinterpret_cast<const uint8_t*>(stored.constData()), int32_t(stored.size())));
  EXPECT_EQ(summary.findChild<QLabel*>(QStringLiteral("summarySize"))->text(), QStringLiteral("20480 bytes"));
  EXPECT_EQ(commandCount("getlanguage"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelSimTest,
    ::testing::Values(PanelCase{"Norvel", "1.05.0", 14, 5, 0, PanelPageSet::Panel::Norvel},
                      PanelCase{"Mavrel", "7.10.0", 7, 10, 0, PanelPageSet::Panel::Mavrel},
                      PanelCase{"Audio", "7.03.1", 7, 3, 1, PanelPageSet::Panel::Mavrel}),
    [](const auto& info) { return std::string(info.param.model); });

}  // namespace
