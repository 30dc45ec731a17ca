/*
 * Checks the frame around the device pages: help files, menus, toolbar, timers, language and
 * display mode, start page and status strip. Most tests build a TestWindow, change its connection
 * record or setup, call a handler or trigger an action, and then read the widgets through
 * window.shell or by object name. The window's timers do not run by themselves here, so a test
 * that needs a status shown calls timer8_Tick after the status has been set. Files that a test
 * relies on, such as translations and help files, are written before the command that loads them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "shell_window_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/control_helper.h"
#include "ui/shell/help_files.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

// Codes 1 and 6 share one table. Codes 0, 11 and 20 have no table of their own and fall back to
// the general one, 11 being a gap inside the range and 20 lying beyond it.
TEST(HelpTableTest, EveryPageCodeHasItsTable) {
  const std::pair<int, int> cases[] = {
      {1, settings::Quist},   {6, settings::Quist},   {2, settings::Lumsey}, {3, settings::Gaveth},
      {4, settings::Brelt},   {5, settings::Vesk},    {7, settings::Mavrel}, {8, settings::Wendo},
      {9, settings::Jeltra},  {10, settings::Dunvi},  {12, settings::Kembro}, {13, settings::Feskal},
      {14, settings::Norvel}, {15, settings::Zelko},  {16, settings::Ulmar}, {17, settings::Pelko},
      {18, settings::Caskor}, {19, settings::Sorvi},  {0, settings::HelpGeneral},
      {11, settings::HelpGeneral}, {20, settings::HelpGeneral}};
  for (const auto& [page, table] : cases) EXPECT_EQ(shell::helpTableForPage(page), table) << page;
}

TEST(HelpTableTest, TheActiveLanguageEntryWinsOnlyWhenOfferedAndSet) {
  settings::HelpTable norvel;
  const QString english = QStringLiteral("\\Resources\\Help\\Mavrel\\Mavrel_en.chm");
  norvel.on[0] = true;
  norvel.path[0] = english;
  norvel.on[2] = true;
  norvel.path[2] = QStringLiteral("\\Resources\\Help\\Mavrel\\Mavrel_lt.chm");
  norvel.path[3] = QStringLiteral("\\Resources\\Help\\Mavrel\\Mavrel_ru.chm");  // not offered
  norvel.on[4] = true;                                                          // no path
  const auto choose = [&](int language) {
    return shell::chooseHelpFile(norvel.on, norvel.path, language);
  };
  // Entry 2 is both switched on and has a path, so it wins. Entry 3 has a path but is off, entry 4
  // is on without a path, and 17 and -1 lie outside the language list, so all four fall back to
  // entry 0.
  EXPECT_EQ(choose(2), norvel.path[2]);
  EXPECT_EQ(choose(3), english);
  EXPECT_EQ(choose(4), english);
  EXPECT_EQ(choose(17), english);
  EXPECT_EQ(choose(-1), english);
}

// The window is a fixture member and so exists before SetUp, which then swaps its help opener for
// one that records the local path and reports success. No help viewer is started, and a test can
// read from the list what would have been opened.
class HelpCommandTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    window.helpOpener = shell::HelpOpener([this](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    });
  }
  TestWindow window;
  QStringList opened;
};

TEST_F(HelpCommandTest, OpensTheFileOfTheShownPageInTheActiveLanguage) {
  // Page type 19 selects the Sorvi table and language 1 its second entry. The stored path uses
  // backslashes with one in front, while the file is written and expected with forward slashes, so
  // the command has to convert it.
  window.movra.Help[settings::Sorvi].on[1] = true;
  window.movra.Help[settings::Sorvi].path[1] =
      QStringLiteral("\\Resources\\Help\\pir\\Sorvi_lt.chm");
  writeFile(QStringLiteral("Resources/Help/pir/Sorvi_lt.chm"), "help");
  window.record(kUsbConnection).pageType = 19;
  window.setup.ActiveLanguage = 1;
  window.ShowHelpForm(1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], path(QStringLiteral("Resources/Help/pir/Sorvi_lt.chm")));
}

// Neither a page type nor a help table is set, and the general file is the one registered. Opening
// happens later through openRegistered, which needs the earlier call to have stored the path.
TEST_F(HelpCommandTest, EventZeroOnlyRegistersTheFileForF1) {
  writeFile(QStringLiteral("Resources/Help/general/general_en.chm"), "help");
  window.ShowHelpForm(0);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(window.helpOpener.registered(),
            path(QStringLiteral("Resources/Help/general/general_en.chm")));
  window.helpOpener.openRegistered();
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(HelpCommandTest, AMissingFileShowsTheHelpMessage) {
  RecordingPrompts shown;
  // No file is written for this page. The empty list shows that the command notices this before it
  // calls the opener, which would have recorded the path.
  window.record(kUsbConnection).pageType = 9;
  window.ShowHelpForm(1);
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Can not open Help: Missing or corrupted file."));
}

TEST_F(ShellWindowTest, TheNamedControlsExist) {
  TestWindow window;
  // findChild looks widgets up by object name and type, so renaming a control or changing its
  // class makes the lookup return null.
  for (const char* name : {"toolStripButton5", "quickStartbutton", "readSettingsButton",
                           "writeSettingsButton", "usbSplitButton", "displayModeButton"})
    EXPECT_NE(window.findChild<QToolButton*>(QLatin1String(name)), nullptr) << name;
  EXPECT_NE(window.findChild<QProgressBar*>(QStringLiteral("toolStripProgressBar2")), nullptr);
  EXPECT_NE(window.findChild<QFrame*>(QStringLiteral("toolStripSeparator8")), nullptr);
  EXPECT_NE(window.findChild<QAction*>(QStringLiteral("DTmenuItem")), nullptr);
  for (const char* name : {"languageToolStripMenuItem", "selectDeviceToolStripMenuItem",
                           "optionsToolStripMenuItem", "viewToolStripMenuItem"})
    EXPECT_NE(window.findChild<QMenu*>(QLatin1String(name)), nullptr) << name;
  EXPECT_NE(window.findChild<QComboBox*>(QStringLiteral("displayComboBox")), nullptr);
  EXPECT_EQ(window.shell->languageEntries().size(), 17);
  // The leading space is part of the button text and is compared too.
  EXPECT_EQ(window.shell->readSettingsButton()->text(), QStringLiteral(" Read Settings"));
  EXPECT_EQ(window.shell->writeSettingsButton()->text(), QStringLiteral(" Write Settings"));
  // The loop needs the entry values to run from 0 without gaps, with DeviceEntryCount as the last
  // one.
  for (int entry = 0; entry < MainWindowShell::DeviceEntryCount; ++entry)
    EXPECT_NE(window.shell->deviceEntry(static_cast<MainWindowShell::DeviceEntry>(entry)), nullptr);
}

TEST_F(ShellWindowTest, EveryTimerHasItsIntervalAndNoneRuns) {
  TestWindow window;
  // These are the intervals after construction. Commands may change them later; a write click, for
  // example, restarts timer3 with 3000.
  const std::pair<QTimer*, int> timers[] = {
      {&window.timer2, 25000}, {&window.timer3, 25000}, {&window.timer8, 100},
      {&window.timer10, 3000}, {&window.timer11, 500}, {&window.timer12, 3000},
      {&window.IniTimer, 1000}, {&window.AutoRequestTimer, 1000},
      {&window.ClockRefreshTimer, 60000}, {&window.WriteHidTimer, 15},
      {&window.requestBusyTimer, 300}};
  for (const auto& [timer, interval] : timers) {
    EXPECT_EQ(timer->interval(), interval);
    EXPECT_FALSE(timer->isActive());
  }
}

TEST_F(ShellWindowTest, ToolbarAndMenuItemsAct) {
  RecordingPrompts shown;
  TestWindow window;
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.linkState = LinkIdentified;
  // QAction ignores trigger() while it is explicitly disabled, so the item is enabled first.
  window.shell->action(QStringLiteral("disconnectToolStripMenuItem"))->setEnabled(true);
  window.shell->action(QStringLiteral("disconnectToolStripMenuItem"))->trigger();
  EXPECT_EQ(usb.statusCode, 19);
  usb.pageType = 14;
  // Type 19 with a layout of at least 5 makes the write button ask for the status first, which
  // gives one known command to compare.
  usb.deviceType = 19;
  usb.layoutIndex = 6;
  window.shell->writeSettingsButton()->click();
  ASSERT_EQ(window.commands.sent.size(), 1);
  EXPECT_EQ(window.commands.sent[0], QByteArray("getptstatus\r"));
  window.shell->readSettingsButton()->click();
  EXPECT_EQ(usb.readingMode, ReadingFull);
  window.shell->DTmenuItem()->trigger();
  EXPECT_EQ(window.FlOpenDiagWindow, 1);
  window.shell->advancedModeEntry()->trigger();
  EXPECT_EQ(window.setup.DisplayMode, 1);
  EXPECT_EQ(window.shell->displayModeButton()->text(), QStringLiteral("Display: Advanced Mode"));
  // Emits the signal directly, as if the user had picked the entry. Index 1 leads to DisplayMode
  // 0, so the list index must not be taken for the mode value.
  window.shell->displayComboBox()->activated(1);
  EXPECT_EQ(window.setup.DisplayMode, 0);
  EXPECT_TRUE(window.shell->standardModeEntry()->isChecked());
}

// One-letter names keep the rows of the menu table narrow enough to line up with its heading.
constexpr bool Y = true;
constexpr bool N = false;

// Rows are filled by position, so the order of these flags must match the heading above the table;
// a swapped pair of flags would still compile.
struct MenuCase {
  int code;
  int layoutIndex;
  bool options, startPages, backToControl, deviceInfo, quickStart, diagnostic, dateTime,
      eventsLog, firmware, sms;
};

class CommandMeniuTest : public ShellWindowTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(CommandMeniuTest, ShowsTheItemsOfThePage) {
  const MenuCase& c = GetParam();
  TestWindow window;
  window.record(kUsbConnection).layoutIndex = c.layoutIndex;
  window.CommandMeniu(c.code);
  const auto visible = [&](const char* name) {
    return window.shell->action(QLatin1String(name))->isVisible();
  };
  // A QMenu is itself visible just while it is open, so whether its entry shows in the menu bar is
  // read from its menu action.
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("optionsToolStripMenuItem"))
                ->menuAction()->isVisible(), c.options);
  EXPECT_EQ(visible("startPageToolStripMenuItem"), c.startPages);
  EXPECT_EQ(visible("backToControlCenterToolStripMenuItem"), c.backToControl);
  EXPECT_EQ(visible("deviceInfoToolStripMenuItem"), c.deviceInfo);
  EXPECT_EQ(visible("launchQuickStartToolStripMenuItem"), c.quickStart);
  EXPECT_EQ(visible("DTmenuItem"), c.diagnostic);
  EXPECT_EQ(visible("setDateTimeToolStripMenuItem"), c.dateTime);
  EXPECT_EQ(visible("getEventsLogToolStripMenuItem"), c.eventsLog);
  EXPECT_EQ(visible("checkFirmwareToolStripMenuItem"), c.firmware);
  EXPECT_EQ(visible("smsToolStripMenuItem"), c.sms);
  // The window is never shown in this test, so isVisible() would be false for every child.
  // isVisibleTo tells whether the button would appear once its window does.
  EXPECT_EQ(window.shell->quickStartbutton()->isVisibleTo(&window), c.quickStart);
  EXPECT_FALSE(window.shell->disconnectButton()->isEnabled());  // the USB connection is shown
}

// Code 15 appears twice because the events log item depends on the layout: hidden at 3, shown at
// 4. The layout is part of the test name, which keeps the names of those two rows apart.
INSTANTIATE_TEST_SUITE_P(
    Pages, CommandMeniuTest,
    //            code layout options start back info guide diag clock log fw sms
    ::testing::Values(MenuCase{0, 0, N, Y, N, N, N, N, N, N, N, N},
                      MenuCase{14, 9, Y, N, Y, Y, N, Y, Y, Y, N, N},
                      MenuCase{19, 5, Y, N, Y, Y, Y, N, Y, Y, Y, N},
                      MenuCase{15, 3, Y, N, Y, N, N, N, Y, N, N, N},
                      MenuCase{15, 4, Y, N, Y, N, N, N, Y, Y, N, N},
                      MenuCase{17, 0, Y, N, Y, N, N, N, Y, N, N, Y},
                      MenuCase{5, 0, Y, N, Y, N, N, N, N, N, N, N}),
    [](const auto& info) {
      return "Code" + std::to_string(info.param.code) + "Layout" +
             std::to_string(info.param.layoutIndex);
    });

TEST_F(ShellWindowTest, AnUnknownCodeLeavesThePageItemsAndHidesTheDeviceItems) {
  TestWindow window;
  // Code 14 shows both the diagnostic and the clock item. Code 11 then hides the clock item but
  // leaves the diagnostic one as it was, so what an unknown code shows depends on the code before
  // it.
  window.CommandMeniu(14);
  window.CommandMeniu(11);
  EXPECT_TRUE(window.shell->DTmenuItem()->isVisible());
  EXPECT_FALSE(window.shell->action(QStringLiteral("setDateTimeToolStripMenuItem"))->isVisible());
}

TEST_F(ShellWindowTest, TheStatusButtonMakesRoomForTheQuickStartButton) {
  TestWindow window;
  // Code 7 leaves the status button at its full width of 395 and code 16 makes it narrower, while
  // the height stays at 22.
  window.CommandMeniu(7);
  EXPECT_EQ(window.shell->toolStripButton5()->width(), 395);
  window.CommandMeniu(16);
  EXPECT_LT(window.shell->toolStripButton5()->width(), 395);
  EXPECT_EQ(window.shell->toolStripButton5()->height(), 22);
}

TEST_F(ShellWindowTest, TheAdvancedPagesComeAndGoWithTheDisplayMode) {
  TestWindow window;
  QTabWidget pages;
  auto* basic = new QWidget;
  auto* advanced = new QWidget;
  auto* last = new QWidget;
  pages.addTab(basic, QStringLiteral("General"));
  pages.addTab(advanced, QStringLiteral("Expert"));
  pages.addTab(last, QStringLiteral("Users"));
  // QTabWidget takes a page out without deleting it or remembering its title, so the shell has to
  // keep the position and the text. With three tabs, hiding leaves two, and showing puts the page
  // back at index 1 between its neighbours instead of at the end.
  window.shell->registerAdvancedPage(&pages, advanced);
  window.setup.DisplayMode = 0;
  window.SkyriuAtvaizdavimas();
  EXPECT_EQ(pages.count(), 2);
  EXPECT_EQ(pages.indexOf(advanced), -1);
  window.SkyriuAtvaizdavimas();  // removing twice changes nothing
  EXPECT_EQ(pages.count(), 2);
  window.setup.DisplayMode = 1;
  window.SkyriuAtvaizdavimas();
  EXPECT_EQ(pages.indexOf(advanced), 1);
  EXPECT_EQ(pages.tabText(1), QStringLiteral("Expert"));
  // A second call in advanced mode must not insert the page again.
  window.SkyriuAtvaizdavimas();
  EXPECT_EQ(pages.count(), 3);
}

TEST_F(ShellWindowTest, ALanguageChangeReloadsEveryTableAndReappliesTheTexts) {
  // The files are written first because the language change is what reads them. They hold a few
  // keys each, and a text without a key keeps its built-in wording: the "Display: " prefix stays
  // English beside the translated mode name.
  writeFile(Texts::translationFile(TextTable::Main, 2),
            "notConnected_str=NEPRISIJUNGTA\r\nadvancedMode_str=Išplėstinis\r\n"
            "standardMode_str=Standartinis\r\n");
  writeFile(Texts::translationFile(TextTable::Messages, 2), "information_str=Informacija\r\n");
  TestWindow window;
  IndicationManagement* page = window.createStartPage();
  window.LanguageMenu_Click(2);
  // Every table has to report the new language, including those for which no file was written.
  for (TextTable table : Texts::kAllTables) EXPECT_EQ(Texts::tableLanguage(table), 2);
  EXPECT_EQ(page->usbStateWord()->text(), QStringLiteral("NEPRISIJUNGTA"));
  EXPECT_EQ(window.shell->usbStateLabel()->text(), QStringLiteral("NEPRISIJUNGTA"));
  EXPECT_EQ(window.shell->displayModeButton()->text(), QStringLiteral("Display: Standartinis"));
  EXPECT_EQ(Texts::information_str(), QStringLiteral("Informacija"));
  EXPECT_TRUE(window.shell->languageEntries()[2]->isChecked());
  EXPECT_FALSE(window.shell->languageEntries()[0]->isChecked());

  // Goes back through the menu entry instead of the handler, which also proves that the entry is
  // connected and that the built-in texts return on a page that already exists.
  window.shell->languageEntries()[0]->trigger();
  EXPECT_EQ(window.setup.ActiveLanguage, 0);
  for (TextTable table : Texts::kAllTables) EXPECT_EQ(Texts::tableLanguage(table), 0);
  EXPECT_EQ(page->usbStateWord()->text(), QStringLiteral("NOT CONNECTED"));
}

TEST_F(ShellWindowTest, TheStartPageIsMadeOnceAndGoesWithItsKey) {
  TestWindow window;
  IndicationManagement* page = window.createStartPage();
  // A second call must hand back the existing page instead of building another, since callers keep
  // the pointer.
  EXPECT_EQ(window.createStartPage(), page);
  EXPECT_EQ(window.startPage(), page);
  EXPECT_EQ(page->panels()->parentWidget(), window.shell->startPageArea());
}

}  // namespace

namespace {

TEST(ControlHelperTest, DrawingGoesOffAndComesBack) {
  QWidget target;
  ControlHelper::SuspendDrawing(&target);
  EXPECT_FALSE(target.updatesEnabled());
  ControlHelper::ResumeDrawing(&target);
  EXPECT_TRUE(target.updatesEnabled());
  // A null widget must be accepted. There is no state to compare, so these calls pass by
  // returning.
  ControlHelper::SuspendDrawing(nullptr);
  ControlHelper::ResumeDrawing(nullptr);
}

TEST_F(ShellWindowTest, APanelInASwedishSetUpNamesInTheLatinWindow) {
  TestWindow window;
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.deviceType = 7;
  usb.textWindowBase = 1040;
  // The name that must not move the base goes first. After the Swedish one it is already 128, and
  // an unwanted change could no longer be told from the wanted one.
  window.UpdateLanguageList(kUsbConnection, QStringLiteral("English"));
  EXPECT_EQ(usb.textWindowBase, 1040);
  window.UpdateLanguageList(kUsbConnection, QStringLiteral("Svenska"));
  EXPECT_EQ(usb.textWindowBase, 128);
}

TEST_F(ShellWindowTest, TheTranslationEditionCarriesItsMarkInTheTitle) {
  TestWindow window;
  window.setup.IsTranslationMovraEdition = true;
  window.UpdateText();
  EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("translation")));
  window.setup.IsTranslationMovraEdition = false;
  window.UpdateText();
  // The whole title is compared, so the update must build it afresh; a mark left over from the
  // first call would fail here.
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tunewright"));
}

}  // namespace

namespace {

TEST_F(ShellWindowTest, TheSettingsShowOnTheMenusAndTheStatusStrip) {
  TestWindow window;
  MainWindowShell& frame = *window.shell;
  frame.showLanguageEntry(1, true, QStringLiteral("Lietuviškai"), true);
  frame.showLanguageEntry(2, false, QStringLiteral("-empty-"), false);
  // The list has 17 entries, numbered 0 to 16, so index 17 lies just past the end and must be
  // ignored without touching memory outside it.
  frame.showLanguageEntry(17, true, QStringLiteral("ignored"), true);
  EXPECT_TRUE(frame.languageEntries()[1]->isVisible());
  EXPECT_EQ(frame.languageEntries()[1]->text(), QStringLiteral("Lietuviškai"));
  EXPECT_TRUE(frame.languageEntries()[1]->isChecked());
  EXPECT_FALSE(frame.languageEntries()[2]->isVisible());

  frame.showModelEntry(settings::Quist, true, QStringLiteral("Quist"));
  frame.showModelEntry(settings::Ulmar, false, QStringLiteral("Rasko"));
  // Models and entries do not match by name alone: showing the Quist model brings up the Tavel
  // entry while the Quist entry stays hidden.
  EXPECT_FALSE(frame.deviceEntry(MainWindowShell::QuistEntry)->isVisible());
  EXPECT_TRUE(frame.deviceEntry(MainWindowShell::TavelEntry)->isVisible());
  EXPECT_FALSE(frame.deviceEntry(MainWindowShell::UlmarEntry)->isVisible());
  frame.showModelEntry(settings::Caskor, true, QStringLiteral("Caskor X"));
  EXPECT_EQ(frame.deviceEntry(MainWindowShell::CaskorEntry)->text(), QStringLiteral("Caskor X"));
  frame.showDeviceSeparator(4, false);
  EXPECT_FALSE(frame.deviceSeparators()[4]->isVisible());

  frame.showRemoteConnection(false);
  // isHidden reads the label's own setting. The window is never shown, so isVisible would be false
  // whatever the call did.
  EXPECT_TRUE(frame.remoteStateLabel()->isHidden());
  frame.setDeviceMenusEnabled(false);
  EXPECT_FALSE(frame.languageToolStripMenuItem()->menuAction()->isEnabled());
  EXPECT_FALSE(frame.selectDeviceToolStripMenuItem()->menuAction()->isEnabled());
}

TEST_F(ShellWindowTest, TheHelpSectionComesAndGoesWithItsPage) {
  TestWindow window;
  MainWindowShell& frame = *window.shell;
  // The count is taken from the window, so the test holds when pages are added to the frame.
  const int pages = frame.tabControl1()->count();
  frame.showHelpSection(false);
  EXPECT_EQ(frame.tabControl1()->count(), pages - 1);
  EXPECT_FALSE(frame.action(QStringLiteral("helpAndSupportToolStripMenuItem"))->isVisible());
  // Hiding twice must not take out a second page, and showing afterwards restores the first count.
  frame.showHelpSection(false);
  EXPECT_EQ(frame.tabControl1()->count(), pages - 1);
  frame.showHelpSection(true);
  EXPECT_EQ(frame.tabControl1()->count(), pages);
}

TEST_F(ShellWindowTest, AHeaderPictureThatCannotBeReadLeavesTheHeader) {
  TestWindow window;
  const QString builtIn = window.shell->headerStrip()->styleSheet();
  // No such picture has been written, so it cannot be loaded and the style sheet must stay exactly
  // as built.
  window.shell->setHeaderPicture(path(QStringLiteral("Resources/Pictures/home.jpg")));
  EXPECT_EQ(window.shell->headerStrip()->styleSheet(), builtIn);
  QPixmap picture(8, 8);
  picture.fill(Qt::darkBlue);
  const QString file = path(QStringLiteral("home.png"));
  ASSERT_TRUE(picture.save(file));
  window.shell->setHeaderPicture(file);
  EXPECT_TRUE(window.shell->headerStrip()->styleSheet().contains(QStringLiteral("home.png")));
  // A null path brings back the built-in style sheet, which is why the shell has to keep it after
  // a picture has replaced it.
  window.shell->setHeaderPicture(QString());
  EXPECT_EQ(window.shell->headerStrip()->styleSheet(), builtIn);
}

}  // namespace

namespace {

TEST_F(ShellWindowTest, TheViewMenuBringsUpTheStartPages) {
  TestWindow window;
  QTabWidget* pages = window.shell->tabControl1();
  // The start page item must be unchecked while another page is in front and checked again on
  // return, so its mark follows the current tab. Pages are identified by object name, which does
  // not change with the language.
  window.shell->action(QStringLiteral("updateToolStripMenuItem"))->trigger();
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tabPage3"));
  EXPECT_FALSE(window.shell->action(QStringLiteral("startPageToolStripMenuItem"))->isChecked());
  window.shell->action(QStringLiteral("helpAndSupportToolStripMenuItem"))->trigger();
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tabPage4"));
  window.shell->action(QStringLiteral("startPageToolStripMenuItem"))->trigger();
  EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tabPage1"));
  EXPECT_TRUE(window.shell->action(QStringLiteral("startPageToolStripMenuItem"))->isChecked());
}

}  // namespace

namespace {

TEST_F(ShellWindowTest, TheWindowStaysShownThroughItsStartUp) {
  // This test runs the real Form1 instead of TestWindow, so the resources are put in place before
  // the constructor runs.
  installDefaultResources();
  Form1 window;
  window.show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_NE(window.startPage(), nullptr);
  window.close();
}

}  // namespace

namespace {

TEST_F(ShellWindowTest, TheStatusDisplayDrivesTheStartPageAndTheToolbar) {
  RecordingPrompts shown;
  TestWindow window;
  IndicationManagement* page = window.startPage();
  ASSERT_NE(page, nullptr);
  window.record(kUsbConnection).linkState = LinkIdentified;
  window.record(kUsbConnection).pageType = 14;
  // Setting the status changes the record; the tick then carries it to the widgets. The same text
  // appears plain on the start page and with " >> " in front on the status button, and the
  // language and device menus are disabled while this device is linked.
  window.record(kUsbConnection).setStatus(4);
  window.timer8_Tick();
  EXPECT_EQ(page->usbStateLine()->text(), QStringLiteral("Read OK"));
  EXPECT_TRUE(page->usbOpenConfigButton()->isEnabled());
  EXPECT_EQ(window.shell->toolStripButton5()->text(), QStringLiteral(" >> Read OK"));
  EXPECT_FALSE(window.shell->languageToolStripMenuItem()->menuAction()->isEnabled());
  EXPECT_FALSE(window.shell->selectDeviceToolStripMenuItem()->menuAction()->isEnabled());
}

TEST_F(ShellWindowTest, TheLinkShowsItsStateOnTheStartPageAndTheStatusStrip) {
  TestWindow window;
  window.linkWindow.showUsbPanelState(LinkWindow::UsbConnected);
  // The passed text is "Connected", yet the strip shows the upper-case word, so the display
  // follows the connection state and not the spelling handed in. The connected state also makes
  // the label green.
  window.linkWindow.showUsbStatusLabel(true, QStringLiteral("Connected"));
  EXPECT_EQ(window.startPage()->usbStateWord()->text(), QStringLiteral("CONNECTED"));
  EXPECT_EQ(window.shell->usbStateLabel()->text(), QStringLiteral("CONNECTED"));
  EXPECT_TRUE(window.shell->usbStateLabel()->styleSheet().contains(QStringLiteral("green")));
  window.UpdateText();  // a language change keeps the connected word
  EXPECT_EQ(window.shell->usbStateLabel()->text(), QStringLiteral("CONNECTED"));
}

TEST_F(ShellWindowTest, AFirmwareCheckFromTheMenuEndsUpToDateOnTheStatusButton) {
  RecordingPrompts shown;
  TestWindow window;
  window.shell->action(QStringLiteral("checkFirmwareToolStripMenuItem"))->trigger();
  // Lets work queued by the menu action run before the tick; the tick then puts the resulting
  // status on the button.
  QCoreApplication::processEvents();
  window.timer8_Tick();
  EXPECT_EQ(window.shell->toolStripButton5()->text(),
            QStringLiteral(" >> Firmware Validation Completed"));
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Current firmware version is up to date"));
}

}  // namespace
