// The diagnostic service over USB against the simulated device: the object-list request byte for
// byte, the tree it builds, the reads in order, error answers, silence, a wrong key, the switches.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "diagnostics/diagnostic_sim_fixture.h"
#include "link/command_layer.h"

namespace {

using Codes = std::vector<uint32_t>;

sim::DiagnosticOptions listing(QList<uint32_t> objects) {
  sim::DiagnosticOptions options;
  options.objects = std::move(objects);
  return options;
}

TEST_F(DiagnosticSimTest, TheMenuItemSendsTheObjectListRequestExactlyAndStartsTheTimeOut) {
  attachNorvel({});
  window->DTmenuItem_Click();
  EXPECT_EQ(window->FlOpenDiagWindow, 1);
  EXPECT_TRUE(window->timer12.isActive());
  EXPECT_EQ(window->timer12.interval(), 3000);
  EXPECT_TRUE(window->timer12.isSingleShot());
  const QByteArray expected = QByteArray::fromHex("69CBC27B5F504573 0724C2CD35381AF0FE0D");
  ASSERT_TRUE(waitFor([&] { return server->commands().contains(QString::fromLatin1(expected.chopped(1))); }));
}

TEST_F(DiagnosticSimTest, TheObjectListBuildsTheTreeAndReadsGoInOrderThenOnlyTheSelectedNode) {
  attachNorvel(listing({0x0101, 0x0104, 0x0701}));
  ASSERT_TRUE(openFromMenu());
  ASSERT_TRUE(readsReach(3));
  EXPECT_EQ(readCodes(), (Codes{0x0101, 0x0104, 0x0701}));
  EXPECT_FALSE(window->timer12.isActive());
  EXPECT_FALSE(prompts.texts.contains(Texts::FailedReadWriteData()));

  QTreeWidget* tree = center()->TreeList();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Power Supply");
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "External Battery");
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "System Status");
  ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "GSM Status");
  EXPECT_TRUE(center()->isTabCurrent()) << "the menu item brings the window's tab forward";

  // The first cycle read every object; from now on only the selected node's are read.
  selectNode(15, 16);
  center()->session().Request_timer_Tick();
  ASSERT_TRUE(readsReach(4));
  settle(100);
  EXPECT_EQ(readCodes(), (Codes{0x0101, 0x0104, 0x0701, 0x0701}));
  auto* value = qobject_cast<QLabel*>(center()->rowWidget(2, 1));
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->text().endsWith(" %")) << value->text().toStdString();

  // Another tab of the host is current: the cycle timer ticks, nothing is asked.
  window->panelPages->tabControl9()->setCurrentIndex(0);
  ASSERT_FALSE(center()->isTabCurrent());
  center()->session().Request_timer_Tick();
  settle(100);
  EXPECT_EQ(readCodes().size(), 4u);
}

TEST_F(DiagnosticSimTest, TheWindowsTabFollowsTheShownConnectionAndAPageRefreshRebuildsIt) {
  attachNorvel(listing({0x0101}));
  ASSERT_TRUE(openFromMenu());
  EXPECT_TRUE(center()->isTabOnHost());
  window->SelectedDevicePage = kRemoteConnection;
  window->ShowDiagnosticWindow();
  EXPECT_FALSE(center()->isTabOnHost());
  window->SelectedDevicePage = kUsbConnection;
  window->ShowDiagnosticWindow();
  EXPECT_TRUE(center()->isTabOnHost());

  // The page asks the open window for a fresh list; the window says it was reloaded.
  const std::size_t lists = diagnosticRequests().size();
  window->RefreshDiagnostic();
  EXPECT_EQ(window->FlOpenDiagWindow, 0);
  ASSERT_TRUE(waitFor([&] { return center()->welcomeMsg()->text().startsWith("Diagnostic Tool reloaded."); }));
  EXPECT_GT(diagnosticRequests().size(), lists);
}

TEST_F(DiagnosticSimTest, ErrorAnswersAndSilenceDoNotStopTheCycle) {
  sim::DiagnosticOptions device = listing({0x0101, 0x0104, 0x0701, 0x0201});
  device.silentObjects = {0x0701};
  device.errorAnswers = {{0x0101, 4}};
  attachNorvel(device);
  ASSERT_TRUE(openFromMenu());
  ASSERT_TRUE(readsReach(3));
  settle(100);
  EXPECT_EQ(readCodes(), (Codes{0x0101, 0x0104, 0x0701}));
  EXPECT_EQ(prompts.texts.count(QStringLiteral("Failed. Please try again later. ID:4")), 1);
  EXPECT_TRUE(center()->session().RequestAnswer_timer.isActive()) << "0x0701 was not answered";
  center()->session().RequestAnswer_timer_Tick();
  ASSERT_TRUE(readsReach(4));
  EXPECT_EQ(readCodes().back(), 0x0201u);

  // The same object failing again in the next cycle shows no second box.
  selectNode(7, -1);
  center()->session().Request_timer_Tick();
  ASSERT_TRUE(readsReach(7));
  settle(100);
  EXPECT_EQ(prompts.texts.count(QStringLiteral("Failed. Please try again later. ID:4")), 1);
}

TEST_F(DiagnosticSimTest, AnAnswerUnderAnotherKeyIsDroppedAndTheTimeOutTellsTheUser) {
  sim::DiagnosticOptions device = listing({0x0101});
  device.answerAdminCode = QStringLiteral("9999");
  attachNorvel(device);
  window->DTmenuItem_Click();
  ASSERT_TRUE(waitFor([&] { return !diagnosticRequests().empty(); }));
  // The one test that waits for the real three seconds.
  ASSERT_TRUE(waitFor([&] { return prompts.texts.contains(Texts::FailedReadWriteData()); }, 10000));
  EXPECT_TRUE(window->DiagnosticList.empty());
  EXPECT_EQ(prompts.texts.count(Texts::FailedReadWriteData()), 1);
}

TEST_F(DiagnosticSimTest, TextRepliesStillReachTheFamilyParserAndTakenAnswersNever) {
  attachNorvel(listing({0x0101, 0x0104}));
  QList<QByteArray> parsed;
  window->hidLink()->registerFamilyParser(DeviceNorvel, [&](const char* text) { parsed << QByteArray(text); });
  ASSERT_TRUE(openFromMenu());
  ASSERT_TRUE(readsReach(2));
  settle(100);
  window->SendMsgToDevice(QStringLiteral("clock\r"));
  ASSERT_TRUE(waitFor([&] { return !parsed.isEmpty(); }));
  EXPECT_EQ(parsed, QList<QByteArray>{"clck 2026.01.02 03:04:05\r\n"});
}

TEST_F(DiagnosticSimTest, AnOutputSwitchWritesTheOppositeStateAndTheNextReadShowsIt) {
  attachNorvel(listing({0x0402, 0x0401}));
  ASSERT_TRUE(openFromMenu());
  ASSERT_TRUE(readsReach(2));
  selectNode(12, -1);
  settle(100);
  // Output 3 is off: its button turns it on.
  auto* button = qobject_cast<QPushButton*>(center()->rowWidget(1, OutputSwitchRow(2)));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Turn ON");
  button->click();
  EXPECT_FALSE(button->isEnabled());
  ASSERT_TRUE(waitFor([&] {
    const auto requests = diagnosticRequests();
    return !requests.empty() && requests.back().type == 1;
  }));
  const auto write = diagnosticRequests().back();
  EXPECT_EQ(write.objectCode, 0x0401u);
  ASSERT_EQ(write.items.size(), 2u);
  EXPECT_EQ(write.items[0].number, 2u);
  EXPECT_EQ(write.items[1].number, 1u);
  // The acknowledgement ends the cycle; the next one reads the output back as on.
  ASSERT_TRUE(waitFor([&] { return center()->session().Request_timer.isActive(); }));
  center()->session().Request_timer_Tick();
  ASSERT_TRUE(waitFor([&] { return button->text() == "Turn OFF"; }));
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(qobject_cast<QLabel*>(center()->rowWidget(1, OutputSwitchRow(2) - 1))->text(), "ON");
}

}  // namespace
