// The remote link's live replies through the window: the fake transport answers from its own
// thread, as a network transport would, and the replies reach connection 1's live-status tabs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "families/panels/panel_pages.h"
#include "remote/remote_link_fixture.h"

namespace {

class RemoteLiveTest : public RemoteLinkTest {
 protected:
  // The remote Norvel's pages on screen.
  void openRemoteNorvel() {
    ASSERT_NO_FATAL_FAILURE(connectAndIdentify());
    window->OpeningRemoteConfig();
    ASSERT_EQ(window->SelectedDevicePage, kRemoteConnection);
    ASSERT_EQ(remote().pageType, DeviceNorvel);
    sentBefore = fake->sent.size();
  }
  PanelPageSet& pages() const { return *window->panelPages; }
  size_t sentBefore = 0;
};

TEST_F(RemoteLiveTest, RepliesFromTheNetworkThreadChangeConnectionOnesTabsOnTheWindowThreadOnly) {
  ASSERT_NO_FATAL_FAILURE(openRemoteNorvel());
  const QByteArray id = "0123 4567 89AB CDEF 0123 4567 89AB CDEF";
  fake->replyFromThread(0, "Tessel ID: " + id + "\r\n");
  fake->replyFromThread(0, "sivetstatus:connected\r\n");
  fake->replyFromThread(0, "sivetip:10.0.0.7\r\n");
  fake->replyFromThread(0, "servicemode:on\r\n");
  // Nothing was handled on the network thread: the tabs change once the window's loop runs.
  EXPECT_EQ(pages().cloudServices().tesselIdText(), "");
  QCoreApplication::processEvents();
  EXPECT_EQ(pages().cloudServices().tesselIdText(), QString::fromLatin1(id));
  EXPECT_EQ(pages().lanSettings().statusText(), "CONNECTED");
  EXPECT_EQ(pages().lanSettings().boxText("lanIp"), "10.0.0.7");
  EXPECT_EQ(pages().management().serviceModeButton()->text(), "Disable Service Mode");
  EXPECT_EQ(remote().serviceMode, 1);

  // Nothing is asked of either link, and the USB side's waiters and values stay as they were.
  EXPECT_EQ(fake->sent.size(), sentBefore);
  EXPECT_TRUE(window->timer10.idle());
  EXPECT_EQ(window->FlAdditionalMod, 0);
  EXPECT_EQ(window->FlagReadOrWrite, HidAction::Idle);
  const LiveValues& usb = window->sharedReplies->values(kUsbConnection);
  EXPECT_TRUE(usb.tesselId.isEmpty());
  EXPECT_TRUE(usb.lan.ip.isEmpty());
  EXPECT_EQ(window->record(kUsbConnection).serviceMode, 0);
}

TEST_F(RemoteLiveTest, TheUsbConnectionsTabsDoNotShowTheRemoteValues) {
  ASSERT_NO_FATAL_FAILURE(openRemoteNorvel());
  window->SelectedDevicePage = kUsbConnection;
  fake->replyFromThread(0, "sivetip:10.0.0.7\r\n");
  QCoreApplication::processEvents();
  EXPECT_EQ(pages().lanSettings().boxText("lanIp"), "");
  EXPECT_EQ(window->sharedReplies->values(kRemoteConnection).lan.ip, "10.0.0.7");
}

TEST_F(RemoteLiveTest, TheStartUpWaitForTheServiceModeAsksThePeripheralDevicesInformation) {
  ASSERT_NO_FATAL_FAILURE(openRemoteNorvel());
  window->FlagReadOrWriteRemote = SharedReplyHandlers::kRemoteStartupServiceMode;
  fake->replyFromThread(0, "servicemode:off\r\n");
  QCoreApplication::processEvents();
  EXPECT_EQ(window->FlagReadOrWriteRemote, 0);
  EXPECT_EQ(fake->lastRequest(), RemoteRequest::Peripherals);
  EXPECT_EQ(lastLogLine(), "Requesting peripheral devices info...");
  EXPECT_TRUE(window->timer10.idle());
}

}  // namespace
