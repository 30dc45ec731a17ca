/*
 * Checks a quick start guide that takes values and answers calls but stays hidden, even when asked
 * to show. Most cases build the guide directly on a plain widget; the last goes through the
 * window, which keeps it in controlsList and ties it to a shell button.
 */
#include <gtest/gtest.h>

#include "../ui/shell/shell_window_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/main_window_shell.h"
#include "wizard/quick_start_guide.h"

#include <QToolButton>

namespace {

TEST(QuickStartGuideTest, AGuideThatIsNotRunningAnswersItsHooksQuietly) {
  RecordingPrompts shown;
  QWidget owner;
  ConnectionRecord usb{};
  QuickStartGuide guide(&owner, &usb);
  EXPECT_FALSE(guide.Visible());
  // None of these calls may prompt while the guide is hidden; the empty text list below covers
  // them all.
  guide.WritingSettingsFinished(true);
  guide.ClockSetFinished(false);
  guide.ConnectionLostEvent();
  EXPECT_FALSE(guide.IsRFInfoRequired());
  EXPECT_FALSE(guide.IsExtInfoRequired());
  EXPECT_FALSE(guide.WizardNeed());
  EXPECT_FALSE(guide.Visible());
  EXPECT_TRUE(shown.texts.isEmpty());
  guide.UpdateTessel(true, {{QStringLiteral("Apn"), QStringLiteral("internet")},
                            {QStringLiteral("TimeZone"), QStringLiteral("14")}});
  // Setting this after UpdateTessel must not drop the values already kept, so TimeZone still reads
  // 14 below.
  guide.TesselImei(QStringLiteral("356938035643809"));
  guide.setPCTimeZoneCheckOn(true);
  EXPECT_TRUE(guide.tesselEnabled());
  EXPECT_EQ(guide.tesselValues().value(QStringLiteral("TimeZone")), QStringLiteral("14"));
  EXPECT_TRUE(guide.PCTimeZoneCheckOn());
}

TEST(QuickStartGuideTest, LoadingParamsMarksTheRecordAndClosingClearsIt) {
  QWidget owner;
  ConnectionRecord usb{};
  QuickStartGuide guide(&owner, &usb);
  // The guide writes through the pointer it was given, so the record has to outlive it; wizardOpen
  // goes from 0 to 1 and back on closing.
  guide.LoadParamsToWizard();
  EXPECT_EQ(usb.wizardOpen, 1);
  guide.ClosingWizard();
  EXPECT_EQ(usb.wizardOpen, 0);
}

TEST(QuickStartGuideTest, AskingToShowItTellsTheUserAndKeepsItHidden) {
  RecordingPrompts shown;
  QWidget owner;
  QuickStartGuide guide(&owner);
  // The request is answered with a notice instead of a window, so Visible stays false even after
  // passing true.
  guide.set_Visible(true);
  EXPECT_FALSE(guide.Visible());
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QuickStartGuide::notAvailableText());
}

TEST_F(ShellWindowTest, TheWindowKeepsTheGuideUnderKeyThreeAndItsButtonAsksForIt) {
  RecordingPrompts shown;
  TestWindow window;
  window.PradiniaiNustatymai();
  QuickStartGuide* guide = window.quickStartGuide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(window.controlsList.at(Form1::QuickStartKey), guide);
  window.PradiniaiNustatymai();  // not made twice
  EXPECT_EQ(window.quickStartGuide(), guide);
  window.shell->quickStartbutton()->click();
  // The count covers the whole case, so a prompt from either PradiniaiNustatymai call would push
  // it past the click's one.
  EXPECT_EQ(shown.texts.size(), 1);
  EXPECT_FALSE(guide->Visible());
}

}  // namespace
