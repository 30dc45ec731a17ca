// The device logs over the remote link: the events a communicator passes on reach the event
// monitor, a Contact ID log fills the page's grid as one over USB does.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include "families/communicators/communicator_pages.h"
#include "families/kit/event_log_tab.h"
#include "remote/remote_link_fixture.h"

namespace {

TEST_F(RemoteLinkTest, ARemoteEventShowsInTheMonitorUnderTheModelsName) {
  connectAndIdentify("DEVICEID:8:WENDO\r\n");
  window->movra.ModelStr[settings::Wendo] = QStringLiteral("Yarro");
  window->SelectedDevicePage = kRemoteConnection;
  remote().pageType = 8;
  fake->reply(0, "EVENT:WENDO <b>alarm</b>\r\n");
  const QString shown = window->communicatorPages->eventMonitor().toPlainText();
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

}  // namespace
