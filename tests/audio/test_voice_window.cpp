// The voice windows on the main window: made once per (connection, device type), their pages in
// the model's host tab control while shown, one row a slot, and each view's icons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include "audio_ui/audio_window.h"
#include "families/controllers/controller_pages.h"
#include "families/panels/panel_pages.h"
#include "support/window_sim_fixture.h"

namespace {

// Both host tab controls belong to the main window and hold pages only while a voice window that
// uses them is shown, so the tests read their tab counts to tell what is on screen.
class VoiceWindowTest : public WindowSimTest {
 protected:
  // Looks up the center for the device type, then finds the entry of AudioPages that refers to
  // that same object, compared by address. With no match it throws, so the test stops here instead
  // of working on a null window. ShowAudioWindow has to come first.
  AudioWindow& pagesOf(int deviceType) const {
    AudioCenter* center = window->audioWindow(kUsbConnection, deviceType);
    for (const auto& pages : window->AudioPages)
      if (&pages->center() == center) return *pages;
    throw std::runtime_error("no voice window");
  }
  QTabWidget* norvelHost() const { return window->panelPages->tabControl15(); }
  QTabWidget* controllerHost() const { return window->controllerAudioPage->hostTabs(); }
};

// Position 0 of the rows belongs to the intro and position n + 1 to slot n, so slot 15 is row 16.
// The 17 audio files are the sixteen regular slots and the intro.
TEST_F(VoiceWindowTest, TheNorvelWindowHasSixteenSlotsAndItsIntroMovesTheRows) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& pages = pagesOf(14);
  ASSERT_EQ(norvelHost()->count(), 1);
  EXPECT_EQ(norvelHost()->tabText(0), "Audio Files Management");
  AudioCenter& center = pages.center();
  EXPECT_EQ(center.AudioFiles().size(), 17u);
  EXPECT_EQ(center.slot(15).fileAddress, 122828u);
  // The intro starts 6004 bytes after slot 15: a message takes 4 + 20 bytes a frame, and 300
  // frames give 4 + 6000.
  EXPECT_EQ(center.introSlot().fileAddress, 128832u);
  EXPECT_EQ(center.slot(15).AudioName, "Audio No.16:");
  EXPECT_EQ(center.introSlot().AudioName, "Intro Audio:");
  // Intro shown: the regular rows start one row lower.
  ASSERT_TRUE(center.get_IntroAudioVisible());
  EXPECT_EQ(pages.row(0).y(), 30);
  EXPECT_EQ(pages.row(1).y(), 70);
  // The last argument says whether the intro is shown. Without it every regular row moves up by
  // one row height of 40: slot 15 goes from 30 + 40 * 16 = 670 to 630.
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

// Slots come in pairs here: slot 2 is the alarm and slot 3 the restore message of input 2. They
// lie on different pages, so both can have the same y.
TEST_F(VoiceWindowTest, TheControllersKeepAlarmAndRestoreOfAnInputInOneRowOnTwoPages) {
  window->ShowAudioWindow(kUsbConnection, 14);
  window->ShowAudioWindow(kUsbConnection, 9);
  // Showing device type 9 takes the page of type 14 out of its host, though its window stays in
  // the list.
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
  // Row 1 is slot 0. The intro is hidden, so it starts at the top.
  EXPECT_EQ(pages.row(1).y(), 30);
}

// Types 14 and 12 each make a window. Type 2 has none to show: it adds nothing to the list, and
// the two existing windows are hidden but kept.
TEST_F(VoiceWindowTest, APageWithoutVoiceHidesEveryVoiceWindow) {
  window->ShowAudioWindow(kUsbConnection, 14);
  window->ShowAudioWindow(kUsbConnection, 12);
  window->ShowAudioWindow(kUsbConnection, 2);
  EXPECT_EQ(window->AudioList.size(), 2u);
  EXPECT_EQ(norvelHost()->count(), 0);
  EXPECT_EQ(controllerHost()->count(), 0);
  for (const auto& pages : window->AudioPages) EXPECT_FALSE(pages->visible());
}

// The cases run one after another on the same slot, so each also proves that the icons of the view
// before are gone. Slot 4 is drawn by row 5.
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
  // The lists are compared in order, so they fix the sequence of the icons from left to right as
  // well as the set.
  const Case cases[] = {
      {"obtaining info", [&] { slot.HideAudioControls({}); }, {}},
      {"error", [&] { slot.HideAudioControls("Audio File check failed. Please read settings again."); },
       {"openRecorderPic", "warningPic"}},
      {"empty", [&] { slot.NofileMIC(); }, {"noRecordPic", "openRecorderPic"}},
      {"stored", [&] { slot.UploadDeleteMIC(); }, {"deletePic", "uploadAudioPic", "openRecorderPic"}},
      {"listen", [&] { slot.ListenDeleteMIC(QString()); }, {"listenPic", "deletePic", "openRecorderPic"}},
      {"loaded, none in the device",
       [&] {
         // Set before loadMessage, so that the flag is in place when the view is drawn. With 0
         // there is no uploadAudioPic, with 1 it is shown.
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
  // An empty text means the info is still being fetched: the status says so and the file box is
  // cleared. A text that is not empty gives the error view instead.
  slot.HideAudioControls({});
  EXPECT_EQ(row.statusText(), "Obtaining info...");
  EXPECT_TRUE(row.fileBoxText().isEmpty());
  slot.UploadDeleteMIC();
  // The stored view names the file by slot number counted from 1, so slot 4 gives No5.
  EXPECT_EQ(row.fileBoxText(), "Audio_No5.wav");
  EXPECT_EQ(PicturesListForAudio().size(), 11);
}

// Where each control of a row sits, the icons of the stored view placed from x = 295, 5 px apart.
TEST_F(VoiceWindowTest, ARowLaysOutItsControlsWhereTheyBelong) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioSlotRow& row = pagesOf(14).row(3);
  // The stored view has to be shown first, because the icon positions below depend on which icons
  // are visible.
  pagesOf(14).center().slot(2).UploadDeleteMIC();
  EXPECT_EQ(row.size(), QSize(725, 40));
  // Each icon is 22 wide with a gap of 5, so they step by 27: 295, 322, 349. The recorder's icons
  // step the same way from 10. QWidget::geometry() counts from the parent's corner, so a control
  // nested in a box has the coordinates of that box.
  const std::pair<const char*, QRect> places[] = {
      {"captionLabel", {0, 8, 100, 13}},     {"browseButton", {105, 5, 30, 20}},
      {"fileBox", {140, 5, 150, 20}},        {"deletePic", {295, 5, 22, 22}},
      {"uploadAudioPic", {322, 5, 22, 22}},  {"openRecorderPic", {349, 5, 22, 22}},
      {"recorderBox", {450, 0, 270, 40}},    {"startPic", {10, 15, 22, 22}},
      {"stopPic", {37, 15, 22, 22}},         {"playPic", {64, 15, 22, 22}},
      {"saveAsPic", {91, 15, 22, 22}},       {"recorderStatus", {125, 13, 140, 20}},
  };
  for (const auto& [name, place] : places) {
    const QWidget* control = row.findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->geometry(), place) << name;
  }
  // The status text follows the last visible icon: 349 + 22 + 5 = 376.
  EXPECT_EQ(row.findChild<QWidget*>("statusLabel")->x(), 376);
  EXPECT_TRUE(row.findChild<QLineEdit*>("fileBox")->isReadOnly());
  // The mask drops the vertical flags, so only the horizontal alignment is compared.
  EXPECT_EQ(row.findChild<QLabel*>("captionLabel")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(row.findChild<QLabel*>("captionLabel")->text(), "Audio No.3:");
}

// The mouse over a row, or over a page, gives the keyboard focus to a row there, so the wheel
// scrolls that page.
TEST_F(VoiceWindowTest, TheMouseOverARowOrAPageFocusesARowThere) {
  // sendEvent delivers the event at once, so the handler has run when this returns and no real
  // mouse pointer is needed.
  const auto hover = [](QWidget& widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&widget, &enter);
  };
  // Asks the window for its focus widget instead of calling hasFocus(), which would also need the
  // window to be active.
  const auto focused = [](const AudioSlotRow& row) { return row.window()->focusWidget() == &row; };
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& norvel = pagesOf(14);
  hover(norvel.row(5));
  EXPECT_TRUE(focused(norvel.row(5)));
  hover(norvel.page(0));
  EXPECT_TRUE(focused(norvel.row(0)));  // the intro row, shown at the top
  window->LoadedConfigToAudioWindow(kUsbConnection, 14, false);
  // Moves the focus to another row first, so that the next check cannot pass on focus left from
  // before.
  hover(norvel.row(5));
  hover(norvel.page(0));
  EXPECT_TRUE(focused(norvel.row(1)));  // slot 0, the intro hidden

  window->ShowAudioWindow(kUsbConnection, 9);
  AudioWindow& jeltra = pagesOf(9);
  struct Case {
    int page;
    int row;  // slot 0 on "Alarm Event", slot 1 on "Restore Event"
  };
  // Row 8 takes the focus before each page is entered, so the page itself has to bring it to its
  // own top row.
  for (const Case c : {Case{0, 1}, Case{1, 2}}) {
    hover(jeltra.row(8));
    hover(jeltra.page(c.page));
    EXPECT_TRUE(focused(jeltra.row(c.row))) << c.page;
  }
}

// A view asked for from another thread is drawn on the window's, and the caller goes on only once
// it is shown.
TEST_F(VoiceWindowTest, AViewCalledOffTheWindowThreadRunsOnIt) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& pages = pagesOf(14);
  AudioFileControl& slot = pages.center().slot(6);
  AudioSlotRow& row = pages.row(7);
  QList<QThread*> drawnOn;
  // A direct connection runs the lambda in the thread that emits the signal, which is what is
  // being recorded. A queued one would run it on the slot's own thread and hide a wrong emitter.
  QObject::connect(&slot, &AudioFileControl::viewChanged, &slot, [&] { drawnOn << QThread::currentThread(); },
                   Qt::DirectConnection);
  struct Case {
    std::function<void()> show;
    SlotView view;
    QStringList icons;
  };
  const Case cases[] = {
      {[&] { slot.HideAudioControls("Audio File corrupted. Try to upload new one."); }, SlotView::Error,
       {"openRecorderPic", "warningPic"}},
      {[&] { slot.NofileMIC(); }, SlotView::Empty, {"noRecordPic", "openRecorderPic"}},
      {[&] { slot.UploadDeleteMIC(); }, SlotView::Stored, {"deletePic", "uploadAudioPic", "openRecorderPic"}},
      {[&] { slot.ListenDeleteMIC("Audio_No7.wav"); }, SlotView::Listen, {"listenPic", "deletePic", "openRecorderPic"}},
      {[&] { slot.UploadedWAVfromFile(false); }, SlotView::WrongFile, {"warningPic", "openRecorderPic"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icons.join(' ').toStdString());
    drawnOn.clear();
    // Read by the calling thread right after the view call returns. If that call did not wait for
    // the window, this would still hold the earlier view.
    std::optional<SlotView> viewWhenDone;
    std::unique_ptr<QThread> caller(QThread::create([&] {
      c.show();
      viewWhenDone = slot.view();
    }));
    caller->start();
    // Calling caller->wait() straight away would block the window's thread, which the caller needs
    // for drawing, and neither could go on.
    ASSERT_TRUE(waitFor([&] { return caller->isFinished(); }));
    caller->wait();
    // One entry means that the view was announced exactly once, on the application's thread.
    EXPECT_EQ(drawnOn, QList<QThread*>{qApp->thread()});
    EXPECT_EQ(viewWhenDone, c.view);
    EXPECT_EQ(row.shownIcons(), c.icons);
  }
  // The wrong-file view ran last and leaves the file name in the box as it was.
  EXPECT_EQ(row.fileBoxText(), "Audio_No7.wav");
}

// The message of a slot being written cannot be replaced: its "..." and Save As wait; another
// slot's stay open.
TEST_F(VoiceWindowTest, ASlotTalkingToTheDeviceTakesNoImport) {
  window->ShowAudioWindow(kUsbConnection, 14);
  AudioWindow& pages = pagesOf(14);
  AudioFileControl& slot = pages.center().slot(4);
  VoiceImage voice;
  // 24 bytes are a message of one frame: 4 + 20 * 1.
  voice.fileSize = 24;
  slot.loadMessage(voice, "/tmp/a.wav");
  // isEnabledTo(&row) looks at the button and its parents below the row, so the state of the page
  // or window around it does not count.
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
  // The tick is called directly instead of waiting for a timer. After it both buttons are open
  // again.
  slot.Request_timer_Tick();
  EXPECT_EQ(importButtons(5), (QList<bool>{true, true}));
}

// No voice window has been shown in this test, so even an identified device gets a refusal.
// Without a link the message is about the connection instead.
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
