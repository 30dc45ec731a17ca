/*
 * Drives an IndicationManagement page through its setters and reads the widgets back through its
 * accessors, so no main window is needed. Two tables feed the parameterised tests: one takes the
 * USB panel and the header through the device states, the other pushes values into both progress
 * bars. The remaining tests each build a fresh page and check one behaviour, such as fields that
 * reset, buttons and links that raise signals, or labels that hide. Where a test expects
 * isVisible() to be true, it first hands the page a host widget and shows that, because Qt calls a
 * child visible only when its ancestors are shown.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "texts/texts.h"
#include "ui/shell/indication_management.h"

namespace {

// States 0 and 2 share firebrick, so for those two the word is what tells them apart.
struct StateCase {
  int state;
  const char* word;
  const char* colour;
};

class StateWordTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateWordTest, PanelAndHeaderShowTheWordInUpperCaseAndItsColour) {
  IndicationManagement page;
  page.set_StartPageUsbDevState(GetParam().state);
  page.set_HeaderDevState(GetParam().state);
  for (QLabel* word : {page.usbStateWord(), page.headerStateWord()}) {
    EXPECT_EQ(word->text(), QString::fromLatin1(GetParam().word));
    // Looks for the colour name anywhere in the style sheet, so other style rules may change
    // without breaking the case.
    EXPECT_TRUE(word->styleSheet().contains(QLatin1String(GetParam().colour)))
        << word->styleSheet().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(AllStates, StateWordTest,
                         ::testing::Values(StateCase{0, "NOT CONNECTED", "firebrick"},
                                           StateCase{1, "CONNECTED", "green"},
                                           StateCase{2, "DISCONNECTED", "firebrick"},
                                           StateCase{3, "PENDING", "blue"}),
                         [](const auto& info) {
                           // gtest needs unique names made of letters, digits and underscores;
                           // state 3 becomes State3.
                           return "State" + std::to_string(info.param.state);
                         });

TEST(IndicationManagementTest, DisconnectedResetsTheDeviceFieldsOtherStatesKeepThem) {
  IndicationManagement page;
  page.set_StartPageUsbDevName(QStringLiteral("Norvel"));
  page.set_StartPageUsbDevFw(QStringLiteral("V1.05.0"));
  // The name is set before the state on purpose: Connected must leave it standing, and the later
  // Disconnected replaces name and firmware with "--".
  page.set_StartPageUsbDevState(IndicationManagement::Connected);
  EXPECT_EQ(page.usbDevName()->text(), QStringLiteral("Norvel"));
  page.set_StartPageUsbDevState(IndicationManagement::Disconnected);
  EXPECT_EQ(page.usbDevName()->text(), QStringLiteral("--"));
  EXPECT_EQ(page.usbDevFw()->text(), QStringLiteral("--"));
}

TEST(IndicationManagementTest, TheOpenButtonIsMarkedWhileTheConfigurationIsUnavailable) {
  IndicationManagement page;
  page.IsUsbConfigAvailable(false);
  EXPECT_FALSE(page.usbOpenConfigButton()->isEnabled());
  EXPECT_EQ(page.usbOpenConfigButton()->text(), QStringLiteral("Open Configuration (N/A)"));
  page.IsUsbConfigAvailable(true);
  EXPECT_TRUE(page.usbOpenConfigButton()->isEnabled());
  EXPECT_EQ(page.usbOpenConfigButton()->text(), QStringLiteral("Open Configuration"));
  // Nothing is on screen here, so isVisible() would prove nothing; isHidden() tells whether the
  // button itself was hidden.
  EXPECT_FALSE(page.usbOpenConfigButton()->isHidden());
}

// No case passes 7 as its value, so a shown of 7 proves that the bar was left alone.
struct ProgressCase {
  int maximum;
  int value;
  int shown;  // the bar's value afterwards; it starts at 7
};

class SetProgressBarTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(SetProgressBarTest, SetsTheMaximumAndShowsOnlyValuesBelowIt) {
  IndicationManagement page;
  for (int connection : {0, 1}) {
    // The old maximum of 100 makes the new one of 50 a real change, and 7 lies inside both ranges,
    // so the bar does not alter it by itself when the maximum drops.
    page.progressBar(connection)->setRange(0, 100);
    page.progressBar(connection)->setValue(7);
    page.SetProgressBar(GetParam().maximum, GetParam().value, connection);
    EXPECT_EQ(page.progressBar(connection)->maximum(), GetParam().maximum);
    EXPECT_EQ(page.progressBar(connection)->value(), GetParam().shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SetProgressBarTest,
    ::testing::Values(ProgressCase{50, 20, 20},   // inside: shown
                      ProgressCase{50, 0, 0},     // zero: shown
                      ProgressCase{50, 49, 49},   // just below the maximum: shown
                      ProgressCase{50, 50, 7},    // the maximum itself: not shown
                      ProgressCase{50, 80, 7},    // above: lowered to the maximum, not shown
                      ProgressCase{50, -3, 7}),   // negative: not shown
    [](const auto& info) {
      // A test name can not hold a minus sign: -3 gives ValueMinus3, while 20 gives Value20.
      const int value = info.param.value;
      return "Value" + (value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value));
    });

TEST(IndicationManagementTest, AnUnknownConnectionChangesNoBar) {
  IndicationManagement page;
  // 5 of 10 would be shown for connection 0 or 1, so two bars still at 0 mean that neither took
  // the call.
  page.SetProgressBar(10, 5, 2);
  EXPECT_EQ(page.progressBar(0)->value(), 0);
  EXPECT_EQ(page.progressBar(1)->value(), 0);
}

TEST(IndicationManagementTest, AnEmptyDeviceTimeHidesTheLabel) {
  // Declared before the page, so it is destroyed after it and the page does not outlive its host.
  QWidget header;
  IndicationManagement page;
  page.setHeaderReference(&header);
  header.show();
  page.DeviceTime(QStringLiteral("2026/12/21 20:55"));
  EXPECT_TRUE(page.deviceTimeLabel()->isVisible());
  EXPECT_EQ(page.deviceTimeLabel()->text(), QStringLiteral("2026/12/21 20:55"));
  page.DeviceTime(QString());
  EXPECT_FALSE(page.deviceTimeLabel()->isVisible());
}

TEST(IndicationManagementTest, TheButtonsAndLinksRaiseTheirEvents) {
  IndicationManagement page;
  // One counter for each signal, so an event wired to the wrong button shows as one count too low
  // and another too high.
  int usbConfig = 0, usbManagement = 0, remoteConfig = 0, remoteManagement = 0;
  QObject::connect(&page, &IndicationManagement::OpenUsbConfig, [&] { ++usbConfig; });
  QObject::connect(&page, &IndicationManagement::OpenUsbComManagement, [&] { ++usbManagement; });
  QObject::connect(&page, &IndicationManagement::OpenRemoteConfig, [&] { ++remoteConfig; });
  QObject::connect(&page, &IndicationManagement::OpenRemoteManagement,
                   [&] { ++remoteManagement; });
  // click() does nothing on a disabled button; without these two calls the configuration counts
  // would stay 0.
  page.IsUsbConfigAvailable(true);
  page.IsRemoteConfigAvailable(true);
  page.usbOpenConfigButton()->click();
  page.remoteOpenConfigButton()->click();
  // The links are labels and have no click(), so their linkActivated signal is emitted directly.
  for (const char* link : {"usbForceConnectionLink", "remoteManagementLink"})
    emit page.panels()->findChild<QLabel*>(QLatin1String(link))->linkActivated(QStringLiteral("#"));
  EXPECT_EQ(usbConfig, 1);
  EXPECT_EQ(remoteConfig, 1);
  EXPECT_EQ(usbManagement, 1);
  EXPECT_EQ(remoteManagement, 1);
}

TEST(IndicationManagementTest, TheWarningSignAndStateLineFollowTheirSetters) {
  QWidget area;
  IndicationManagement page;
  page.setBackGroundReference(&area);
  area.show();
  page.StartPageUsbStateMsg(QStringLiteral("Security Request"));
  page.IsUsbWarning(true);
  EXPECT_EQ(page.usbStateLine()->text(), QStringLiteral("Security Request"));
  EXPECT_TRUE(page.usbWarning()->isVisible());
  page.IsUsbWarning(false);
  EXPECT_FALSE(page.usbWarning()->isVisible());
}

}  // namespace

namespace {

TEST(IndicationManagementTest, TheConnectionHintStandsOnlyWhileNoDeviceIsThere) {
  QWidget area;
  IndicationManagement page;
  page.setBackGroundReference(&area);
  area.show();
  QLabel* hint = page.panels()->findChild<QLabel*>(QStringLiteral("usbHintLabel"));
  ASSERT_NE(hint, nullptr);
  // A fresh page counts as having no device: the hint stands before any state is set.
  EXPECT_TRUE(hint->isVisible());
  page.set_StartPageUsbDevState(IndicationManagement::Connected);
  EXPECT_FALSE(hint->isVisible());
  page.set_StartPageUsbDevState(IndicationManagement::Disconnected);
  EXPECT_TRUE(hint->isVisible());
}

}  // namespace
