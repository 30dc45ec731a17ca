// The window with its own timers against a simulated Sorvi: read at attach, asked before its
// write, written back unchanged.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/form1.h"
#include "link/hid_control.h"
#include "link/sim_port.h"
#include "link/version_tables.h"
#include "sim/sim_server.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

namespace {

class Form1PirTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
  }
  void TearDown() override {
    window.reset();
    server.reset();
    ProgramFolderTest::TearDown();
    VersionTables::load();
  }
  bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      if (window->usbtool) window->usbtool->HIDtimer_Tick();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
  }

  // The prepared window against a simulated Sorvi of 1,200 bytes, read at attach.
  void attachSorvi() {
    sim::Options options;
    options.model = QStringLiteral("Sorvi");
    options.imageSize = 1200;
    options.imageCrc = true;
    server = std::make_unique<sim::SimServer>(options);
    const QString socket = path(QStringLiteral("device.sock"));
    ASSERT_TRUE(server->start(socket));
    window = std::make_unique<Form1>();
    window->PreparingMovra();
    window->startHidLink(std::make_unique<SimPort>(socket));
    ASSERT_TRUE(waitFor([&] { return window->ConfigSorvi->size == 1200; }))
        << window->record(kUsbConnection).statusCode;
  }

  RecordingPrompts prompts;
  std::unique_ptr<sim::SimServer> server;
  std::unique_ptr<Form1> window;
};

TEST_F(Form1PirTest, ASorviIsReadAtAttachAndWrittenBackThroughTheWindow) {
  ASSERT_NO_FATAL_FAILURE(attachSorvi());
  ConnectionRecord& usb = window->record(kUsbConnection);
  const QByteArray stored = server->storedImage();
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window->ConfigSorvi->image), 1200), stored);
  EXPECT_EQ(window->FlAdditionalMod, 1);
  EXPECT_EQ(window->pirFamily->page(DeviceSorvi).sizeText(), "1200 bytes");

  // Opened from the start page, the unit's page is the one shown on the unit page set.
  ASSERT_TRUE(waitFor([&] { return usb.statusCode == 4 || window->FlAdditionalMod == 0; }));
  EXPECT_EQ(usb.pageType, 0);
  window->OpeningUsbConfig();
  EXPECT_EQ(usb.pageType, DeviceSorvi);
  EXPECT_TRUE(window->unitPages->isVisibleTo(window.get()));
  // The configuration, then the Contact ID logs of the three servers and the live-status tabs.
  QStringList captions;
  for (int at = 0; at < window->unitPages->count(); ++at) captions << window->unitPages->tabText(at);
  ASSERT_EQ(captions.size(), 9) << captions.join('|').toStdString();
  EXPECT_EQ(captions.value(1), "Server 1 Events Log");
  EXPECT_EQ(captions.mid(4), QStringList({"Zones", "Peripheral Devices", "Wireless Device Management", "System",
                                          "Cloud Services"}));
  EXPECT_EQ(window->unitPages->currentWidget(), &window->pirFamily->page(DeviceSorvi));
  EXPECT_EQ(window->pirFamily->page(DeviceSorvi).sizeText(), "1200 bytes");

  window->SelectedDevicePage = kUsbConnection;
  ASSERT_TRUE(window->askSorviWriteStatus());
  ASSERT_TRUE(waitFor([&] { return server->commands().contains("writeiapbuf"); }));
  ASSERT_TRUE(waitFor([&] { return window->FlagReadOrWrite == HidAction::Idle && !window->timer2.isActive(); }));
  EXPECT_EQ(usb.statusCode, 2);
  EXPECT_EQ(server->storedImage(), stored);
  EXPECT_TRUE(server->commands().contains("getptstatus"));
  EXPECT_TRUE(prompts.texts.isEmpty()) << prompts.texts.join('|').toStdString();
}

// After a reflash the configuration kept before it goes back onto the pages and to the device,
// whatever the device read back after the reflash.
TEST_F(Form1PirTest, TheConfigurationKeptBeforeAReflashIsWrittenBackNotTheOneReadAfterIt) {
  ASSERT_NO_FATAL_FAILURE(attachSorvi());
  ConnectionRecord& usb = window->record(kUsbConnection);
  const QByteArray kept = server->storedImage();
  window->OpeningUsbConfig();
  ASSERT_TRUE(window->RunFwUpdateManager(QStringLiteral("SORVI"), QStringLiteral("1.2.3"), false));
  ASSERT_TRUE(window->SaveCurrentConfigForFWManager(kUsbConnection));

  // What the device gives after the reflash differs from what was kept.
  usb.configImage[100] = char(usb.configImage[100] ^ 0xFF);
  window->ConfigSorvi->image[100] = uint8_t(window->ConfigSorvi->image[100] ^ 0xFF);
  ASSERT_TRUE(window->LoadConfigOnCurrentDevFWManager(kUsbConnection));
  EXPECT_EQ(window->ConfigSorvi->image[100], uint8_t(kept[100]));
  ASSERT_TRUE(waitFor([&] { return server->commands().contains("writeiapbuf"); }));
  ASSERT_TRUE(waitFor([&] { return window->FlagReadOrWrite == HidAction::Idle && !window->timer2.isActive(); }));
  EXPECT_EQ(server->storedImage(), kept);
}

// The controllers' pages come with the page that goes with them: voice slots or users.
TEST_F(Form1PirTest, EachControllerPageShowsItsConfigurationWithItsAudioOrUsersPage) {
  window = std::make_unique<Form1>();
  window->PreparingMovra();
  // The Jeltra and Kembro show their Contact ID log last.
  const struct {
    int deviceType;
    QWidget* second;
    const char* third;  // the Jeltra's and Kembro's events log, the Dunvi's and Feskal's cloud tab
  } pages[] = {{DeviceJeltra, window->controllerAudioPage, "Events Log"},
               {DeviceDunvi, window->controllerUsersPage, "Cloud Services"},
               {DeviceKembro, window->controllerAudioPage, "Events Log"},
               {DeviceFeskal, window->controllerUsersPage, "Cloud Services"}};
  for (const auto& page : pages) {
    window->familyPages.find(page.deviceType)->build();
    EXPECT_EQ(window->record(kUsbConnection).pageType, page.deviceType);
    ASSERT_EQ(window->unitPages->count(), 3) << page.deviceType;
    EXPECT_EQ(window->unitPages->tabText(2), page.third);
    EXPECT_EQ(window->unitPages->widget(0), &window->controllerFamily->page(page.deviceType));
    EXPECT_EQ(window->unitPages->widget(1), page.second);
  }
  window->select_page();
  EXPECT_FALSE(window->unitPages->isVisibleTo(window.get()));
}

}  // namespace
