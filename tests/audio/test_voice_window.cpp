// The voice windows on the main window: made once per (connection, device type), their pages in
// the model's host tab control while shown, one row a slot, and each view's icons.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "audio_ui/audio_window.h"
#include "families/controllers/controller_pages.h"
#include "families/panels/panel_pages.h"
#include "support/window_sim_fixture.h"

namespace {

class VoiceWindowTest : public WindowSimTest {
 protected:
  AudioWindow& pagesOf(int deviceType) const {
    AudioCenter* center = window->audioWindow(kUsbConnection, deviceType);
    for (const auto& pages : window->AudioPages)
      if (&pages->center() == center) return *pages;
    throw std::runtime_error("no voice window");
  }
  QTabWidget* norvelHost() const { return window->panelPages->tabControl15(); }
  QTabWidget* controllerHost() const { return window->controllerAudioPage->hostTabs(); }
};

TEST_F(VoiceWindowTest, TheNorvelWindowHasSixteenSlotsAndItsIntroMovesTheRows) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& pages = pagesOf(14);
  ASSERT_EQ(norvelHost()->count(), 1);
  EXPECT_EQ(norvelHost()->tabText(0), "Audio Files Management");
  AudioCenter& center = pages.center();
  EXPECT_EQ(center.AudioFiles().size(), 17u);
  EXPECT_EQ(center.slot(15).fileAddress, 122828u);
  EXPECT_EQ(center.introSlot().fileAddress, 128832u);
  EXPECT_EQ(center.slot(15).AudioName, "Audio No.16:");
  EXPECT_EQ(center.introSlot().AudioName, "Intro Audio:");
  // Intro shown: the regular rows start one row lower.
  ASSERT_TRUE(center.get_IntroAudioVisible());
  EXPECT_EQ(pages.row(0).y(), 30);
  EXPECT_EQ(pages.row(1).y(), 70);
  window->LoadedConfigToAudioWindow(kUsbConnection, 14, false);
  EXPECT_TRUE(pages.row(0).isHidden());
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(pages.row(slot + 1).y(), 30 + 40 * slot) << slot;
  window->LoadedConfigToAudioWindow(kUsbConnection, 14, true);
  EXPECT_EQ(pages.row(16).y(), 30 + 40 * 16);

  // Shown again: the same window, never a second one.
  window->ShowAudioWindow(kUsbConnection, 14);
  EXPECT_EQ(window->AudioList.size(), 1u);
  EXPECT_EQ(norvelHost()->count(), 1);
}

TEST_F(VoiceWindowTest, TheControllersKeepAlarmAndRestoreOfAnInputInOneRowOnTwoPages) {
  window->ShowAudioWindow(kUsbConnection, 14);
  window->ShowAudioWindow(kUsbConnection, 9);
  EXPECT_EQ(norvelHost()->count(), 0);
  ASSERT_EQ(controllerHost()->count(), 2);
  EXPECT_EQ(controllerHost()->tabText(0), "Alarm Event");
  EXPECT_EQ(controllerHost()->tabText(1), "Restore Event");
  AudioWindow& pages = pagesOf(9);
  AudioCenter& center = pages.center();
  EXPECT_EQ(center.slot(9).fileAddress, 397144u);
  EXPECT_EQ(center.introSlot().fileAddress, 92788u);
  EXPECT_FALSE(center.get_IntroAudioVisible());
  EXPECT_EQ(pages.pageOf(center.slot(3)), 1);
  EXPECT_EQ(pages.pageOf(center.slot(2)), 0);
  EXPECT_EQ(pages.row(4).y(), pages.row(3).y());  // slot 3 beside slot 2
  EXPECT_EQ(center.slot(3).AudioName, "Input 2:");
  EXPECT_EQ(pages.row(1).y(), 30);
}

TEST_F(VoiceWindowTest, APageWithoutVoiceHidesEveryVoiceWindow) {
  window->ShowAudioWindow(kUsbConnection, 14);
  window->ShowAudioWindow(kUsbConnection, 12);
  window->ShowAudioWindow(kUsbConnection, 2);
  EXPECT_EQ(window->AudioList.size(), 2u);
  EXPECT_EQ(norvelHost()->count(), 0);
  EXPECT_EQ(controllerHost()->count(), 0);
  for (const auto& pages : window->AudioPages) EXPECT_FALSE(pages->visible());
}

TEST_F(VoiceWindowTest, EachViewShowsItsIcons) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& pages = pagesOf(14);
  AudioFileControl& slot = pages.center().slot(4);
  AudioSlotRow& row = pages.row(5);
  struct Case {
    const char* view;
    std::function<void()> show;
    QStringList icons;
  };
  const Case cases[] = {
      {"obtaining info", [&] { slot.HideAudioControls({}); }, {}},
      {"error", [&] { slot.HideAudioControls("Audio File check failed. Please read settings again."); },
       {"openRecorderPic", "warningPic"}},
      {"empty", [&] { slot.NofileMIC(); }, {"noRecordPic", "openRecorderPic"}},
      {"stored", [&] { slot.UploadDeleteMIC(); }, {"deletePic", "uploadAudioPic", "openRecorderPic"}},
      {"listen", [&] { slot.ListenDeleteMIC(QString()); }, {"listenPic", "deletePic", "openRecorderPic"}},
      {"loaded, none in the device",
       [&] {
         slot.AudioExistsInDevice = 0;
         slot.loadMessage(VoiceImage{}, "/tmp/a.wav");
       },
       {"listenPic", "savePic", "openRecorderPic"}},
      {"loaded, one in the device",
       [&] {
         slot.AudioExistsInDevice = 1;
         slot.loadMessage(VoiceImage{}, "/tmp/a.wav");
       },
       {"listenPic", "savePic", "uploadAudioPic", "openRecorderPic"}},
      {"wrong file", [&] { slot.UploadedWAVfromFile(false); }, {"warningPic", "openRecorderPic"}},
  };
  for (const Case& c : cases) {
    c.show();
    EXPECT_EQ(row.shownIcons(), c.icons) << c.view;
  }
  slot.HideAudioControls({});
  EXPECT_EQ(row.statusText(), "Obtaining info...");
  EXPECT_TRUE(row.fileBoxText().isEmpty());
  slot.UploadDeleteMIC();
  EXPECT_EQ(row.fileBoxText(), "Audio_No5.wav");
  EXPECT_EQ(PicturesListForAudio().size(), 11);
}

// The message of a slot being written cannot be replaced: its "..." and Save As wait; another
// slot's stay open.
TEST_F(VoiceWindowTest, ASlotTalkingToTheDeviceTakesNoImport) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& pages = pagesOf(14);
  AudioFileControl& slot = pages.center().slot(4);
  VoiceImage voice;
  voice.fileSize = 24;
  slot.loadMessage(voice, "/tmp/a.wav");
  const auto importButtons = [&](int position) {
    AudioSlotRow& row = pages.row(position);
    return QList<bool>{row.findChild<QPushButton*>("browseButton")->isEnabledTo(&row),
                       row.findChild<QToolButton*>("saveAsPic")->isEnabledTo(&row)};
  };
  EXPECT_EQ(importButtons(5), (QList<bool>{true, true}));
  slot.WriteAudioToDevice();
  ASSERT_EQ(slot.AudioIsActive, AudioFileControl::Writing);
  EXPECT_EQ(importButtons(5), (QList<bool>{false, false}));
  EXPECT_EQ(importButtons(6), (QList<bool>{true, true}));
  slot.Request_timer_Tick();
  EXPECT_EQ(importButtons(5), (QList<bool>{true, true}));
}

TEST_F(VoiceWindowTest, SaveAllNeedsAWindowOfTheShownDevice) {
  usb().linkState = LinkIdentified;
  usb().pageType = 7;
  window->button260_Click();
  EXPECT_EQ(prompts.texts.last(), "Unable to proceed. Try to reload configuration from device.");
  EXPECT_EQ(prompts.captions.last(), "Warning");
  usb().linkState = LinkNone;
  window->button260_Click();
  EXPECT_EQ(prompts.texts.last(), "Comunication with Board Not Set! Check connection.");
}

}  // namespace
