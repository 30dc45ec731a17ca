// The remote device's configuration on the model pages: its firmware looked up in its family's
// table, its read opened on the start page, its page taken back before its write.
#include <gtest/gtest.h>

#include "families/panels/panel_pages.h"
#include "remote/remote_link_fixture.h"

namespace {

QByteArray patternImage(int size) {
  QByteArray image(size, '\0');
  for (int i = 0; i < size; ++i) image[i] = char(i * 7 + 3);
  return image;
}

TEST_F(RemoteLinkTest, ARemoteNorvelIsLookedUpReadOpenedOnItsPageAndWrittenBackAsShown) {
  connectAndIdentify("DEVICEID:14:NORVEL\r\n");
  fake->reply(0, "VERSION:1.05.0\r\n");  // unsolicited, as the device reports it
  EXPECT_STREQ(remote().firmwareText, "1.05.0");
  EXPECT_EQ(remote().layoutIndex, 5);
  EXPECT_EQ(remote().versionKnown, 1);

  const QByteArray image = patternImage(1024);
  ASSERT_TRUE(window->ReadSettingsFromRemote(1));
  fake->reply(RemoteRequest::ReadSettings, image, true);
  ASSERT_EQ(remote().statusCode, 4);
  fake->reply(RemoteRequest::Peripherals, "PERIPHERALS:[RF 1.4][258]\r\n");
  EXPECT_EQ(remote().pageLoaded, 1);
  EXPECT_EQ(remote().pageType, 0);  // the start page offers it

  window->OpeningRemoteConfig();
  EXPECT_EQ(window->SelectedDevicePage, kRemoteConnection);
  EXPECT_EQ(remote().pageType, 14);
  EXPECT_EQ(window->record(kUsbConnection).pageType, 0);
  ASSERT_TRUE(window->panelPages);
  EXPECT_TRUE(window->panelPages->isVisibleTo(window.get()));
  const SummaryPage& summary = window->panelPages->summary(PanelPageSet::Panel::Norvel);
  EXPECT_EQ(summary.firmwareText(), "1.05.0");
  EXPECT_EQ(summary.layoutText(), "5");
  EXPECT_EQ(summary.sizeText(), "1024 bytes");

  const size_t before = fake->sent.size();
  ASSERT_TRUE(window->WriteSettingsToRemote()) << lastLogLine().toStdString();
  ASSERT_GT(fake->sent.size(), before);
  EXPECT_EQ(fake->sent[before].requestId, RemoteRequest::WriteSettings);
  EXPECT_EQ(fake->sent[before].data, image);
}

}  // namespace
