// The diagnostic service over the remote link, through the fake transport: the plain requests
// 53 and 54, the answers reaching the window, polling after a lost answer, junk changing nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

#include "families/panels/panel_pages.h"
#include "remote/remote_link_fixture.h"
#include "sim/sim_formats_diagnostic.h"

namespace {

namespace diag = sim::diagnostic;

QByteArray bytes(const diag::Bytes& frame) {
  return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

class DiagnosticRemoteTest : public RemoteLinkTest {
 protected:
  void SetUp() override {
    RemoteLinkTest::SetUp();
    window->mavrel_pradiniai_nustatymai();
    connectAndIdentify();
    window->SelectedDevicePage = kRemoteConnection;
    remote().pageType = DeviceNorvel;
    ASSERT_EQ(remote().linkState, LinkIdentified);
  }
  // The object code of the last request 54 the device got.
  uint32_t lastRead() const {
    const QByteArray& data = fake->sent.back().data;
    const auto request = diag::parseRequest(diag::Bytes(data.begin(), data.end() - 1));
    return request ? request->objectCode : 0;
  }
  void answer(int request, const diag::Bytes& frame) { fake->reply(request, bytes(frame)); }
  DiagnosticCenter* center() const {
    return window->DiagnosticList.empty() ? nullptr : window->DiagnosticList.front().get();
  }
};

TEST_F(DiagnosticRemoteTest, RequestsArePlainFramesAndAnswersUpdateTheWindow) {
  window->DTmenuItem_Click();
  ASSERT_EQ(fake->lastRequest(), 53);
  const QByteArray list = fake->sent.back().data;
  EXPECT_EQ(list.size(), 17);
  EXPECT_TRUE(list.endsWith(QByteArray::fromHex("7EC20D")));
  EXPECT_FALSE(window->timer12.isActive()) << "the remote manager watches its own requests";

  answer(53, diag::answerFrame(0, 0, {diag::int32(0x0701), diag::int32(0x0101)}));
  ASSERT_TRUE(center());
  EXPECT_EQ(center()->ConnectionId(), kRemoteConnection);
  ASSERT_EQ(fake->lastRequest(), 54);
  EXPECT_EQ(lastRead(), 0x0701u);
  EXPECT_EQ(lastLogLine(), "Diagnostic request. ID: 0701");
  EXPECT_EQ(center()->session().RequestAnswer_timer.interval(), RemoteManager::kRequestTimeoutMs + 1000);

  answer(54, diag::answerFrame(0x0701, 0, {diag::int32(23)}));
  EXPECT_EQ(qobject_cast<QLabel*>(center()->rowWidget(0, 1))->text(), "23 %");
  ASSERT_EQ(fake->lastRequest(), 54);
  EXPECT_EQ(lastRead(), 0x0101u);

  // The answer is lost: once the manager has given the request up, the window asks again.
  const std::size_t sentBefore = fake->sent.size();
  manager->requestTimer_Tick();
  center()->session().RequestAnswer_timer_Tick();
  EXPECT_EQ(fake->sent.size(), sentBefore) << "the first cycle is over";
  center()->makeTabCurrent();
  center()->TreeList()->setCurrentItem(center()->TreeList()->topLevelItem(0));
  center()->session().Request_timer_Tick();
  ASSERT_EQ(fake->sent.size(), sentBefore + 1);
  EXPECT_EQ(lastRead(), 0x0701u);

  // Four zero bytes make a frame whose length and CRC hold, and no answer: nothing changes.
  fake->reply(54, QByteArray(4, '\0'));
  EXPECT_EQ(qobject_cast<QLabel*>(center()->rowWidget(0, 1))->text(), "23 %");
  EXPECT_EQ(center()->session().SectionsArray().size(), 2u);
}

}  // namespace
