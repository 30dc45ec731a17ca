// Opening a device from the start page, the model pages by the page table, the hand-over of the
// pages between the connections, the way back to the start page and the window lock.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "remote/remote_manager.h"
#include "test_pages_fixture.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

// QTimer's timeout is a private signal and cannot be emitted from here. Invoking it by name with a
// direct connection runs the connected slots before fire returns, with no waiting and whether or
// not the timer is running.
void fire(QTimer& timer) {
  ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection));
}

// isVisibleTo tells whether the widget would be seen if the window were shown, so the checks do
// not depend on the window being on screen.
bool shownIn(const QWidget* widget, const QWidget& window) { return widget->isVisibleTo(&window); }

bool waitCursorShown(const QWidget& window) { return window.cursor().shape() == Qt::WaitCursor; }

// Device type numbers, used both for a record's deviceType and for its pageType.
constexpr int kNorvel = 14, kZelko = 15, kTavel = 6;

// Gives the tests a window with its shell and both connection records. The two connections share
// one page set per model, so many of the tests check which record a page's content ends up in.
class PagesTest : public ShellWindowTest {
 protected:
  PagesWindow window;
  MainWindowShell& shell() { return *window.shell; }
  ConnectionRecord& usb() { return window.record(kUsbConnection); }
  ConnectionRecord& remote() { return window.record(kRemoteConnection); }
  QAction* action(const char* name) { return shell().action(QString::fromLatin1(name)); }

  // A remote Norvel read and shown, its page edited by the user.
  void showEditedRemotePage(TestModel& norvel, int layoutIndex) {
    // The record is filled by hand the way a finished read would leave it.
    remote().linkState = LinkIdentified;
    remote().deviceType = kNorvel;
    remote().pageLoaded = 1;
    remote().layoutIndex = layoutIndex;
    putImage(remote(), "REMOTE-AS-READ");
    window.SelectedDevicePage = kRemoteConnection;
    window.ShowModelPage(kNorvel);
    // The edit is on the page only, while the record still holds REMOTE-AS-READ. A test can
    // therefore tell whether the page was written back before something else took it.
    norvel.page = padded("REMOTE-EDITED");
  }
};

// ---- opening the USB configuration

TEST_F(PagesTest, OpeningTheUsbConfigurationShowsTheModelsPageSetWithItsImage) {
  // TestModel notes each call it gets. "encode 11 into 0" means that the page was written with
  // layout 11 into the record of connection 0, the USB one.
  TestModel norvel(window, kNorvel, {.fullReading = true, .peripheralInfo = true});
  readUsbDevice(window, norvel, kNorvel, "NORVEL-AS-READ", 11);
  norvel.page = padded("NORVEL-EDITED");  // the user's edit on the page before it is reopened
  window.select_page();

  emit window.startPage()->OpenUsbConfig();

  // The shown page went back into the record first, then the record onto the page.
  EXPECT_EQ(norvel.calls, QStringList({"encode 11 into 0", "build", "decode 11"}));
  // Had the record been decoded without the encode before it, the page would show NORVEL-AS-READ
  // again and the user's edit would be lost.
  EXPECT_EQ(norvel.page, padded("NORVEL-EDITED"));
  EXPECT_EQ(window.SelectedDevicePage, kUsbConnection);
  EXPECT_EQ(usb().pageType, kNorvel);
  EXPECT_EQ(norvel.readingModeAtDecode, ReadingFull);
  // The loading flag is up while the record fills the page and must be down again afterwards.
  EXPECT_TRUE(norvel.loadingDuringDecode);
  EXPECT_FALSE(window.FlLoadingConfig);
  // The Norvel was registered without wizardPage, so the wizard flag must stay down while its page
  // is built.
  EXPECT_FALSE(norvel.wizardPreparingDuringBuild);

  EXPECT_TRUE(shownIn(norvel.pageSet(), window));
  EXPECT_FALSE(shownIn(shell().tabControl1(), window));
  EXPECT_TRUE(shownIn(shell().toolStrip1(), window));
  EXPECT_TRUE(action("loadConfigToolStripMenuItem")->isEnabled());
  EXPECT_TRUE(shell().deviceEntry(MainWindowShell::NorvelEntry)->isChecked());
  // The menus follow the Norvel page; the device is connected, so it is not chosen from the menu.
  EXPECT_TRUE(action("DTmenuItem")->isVisible());
  EXPECT_TRUE(action("getEventsLogToolStripMenuItem")->isVisible());
  EXPECT_FALSE(action("startPageToolStripMenuItem")->isVisible());
  EXPECT_FALSE(shell().selectDeviceToolStripMenuItem()->menuAction()->isEnabled());
  // Disconnecting is for the remote connection only, even with the USB device connected.
  EXPECT_FALSE(action("disconnectToolStripMenuItem")->isEnabled());
  EXPECT_FALSE(shell().disconnectButton()->isEnabled());
}

TEST_F(PagesTest, AWizardPageIsBuiltUnderTheGuidesEyeAndAnUnknownTypeGetsNoPage) {
  TestModel tavel(window, kTavel, {.wizardPage = true, .fullReading = true});
  readUsbDevice(window, tavel, kTavel, "TAVEL");
  window.ShowUSBdeviceTab();
  // The flag is up only during the build; left up, it would also apply to whatever is done on the
  // page later.
  EXPECT_TRUE(tavel.wizardPreparingDuringBuild);
  EXPECT_FALSE(window.IsWizardPreparing);
  EXPECT_EQ(usb().pageType, kTavel);

  window.select_page();
  // No model is registered for type 11. Opening it must neither touch the Tavel page nor leave a
  // page type behind, and the start page stays in view.
  usb().deviceType = 11;
  tavel.calls.clear();
  window.ShowUSBdeviceTab();
  EXPECT_TRUE(tavel.calls.isEmpty());
  EXPECT_EQ(usb().pageType, 0);
  EXPECT_TRUE(shownIn(shell().tabControl1(), window));
  EXPECT_FALSE(window.FlLoadingConfig);
}

TEST_F(PagesTest, TheReadsEndOpensThePageThroughTheStatusDisplay) {
  TestModel norvel(window, kNorvel);
  readUsbDevice(window, norvel, kNorvel, "NORVEL-FRESH");
  window.select_page();
  // Marks a read that was begun from the start page. When the status display then meets status 4,
  // it opens the page and clears the mark, so a later read does not open it again.
  usb().proceedFromStart = 1;
  usb().setStatus(4);
  fire(window.timer8);
  EXPECT_EQ(usb().proceedFromStart, 0);
  EXPECT_EQ(usb().pageType, kNorvel);
  EXPECT_TRUE(shownIn(norvel.pageSet(), window));
  // The image just read is still in the record after the page opened: the page's earlier content
  // did not go over it.
  EXPECT_EQ(imageStart(usb()), padded("NORVEL-FRESH"));
}

// ---- the password asked first

struct PasswordCase {
  // One device state and the password window it must bring up. Type, layout, feature level and
  // password length together decide the captions and the prefilled codes; tries decides the
  // attempts line.
  const char* name;
  int deviceType;
  int layoutIndex;
  int featureLevel;
  int passwordLength;
  int secondRequired;
  int tries;
  const char* caption;
  const char* prefill;
  const char* secondCaption;  // empty: no second field
  const char* secondPrefill;
  const char* attempts;
  const char* sent;           // after confirming "1234" (and "5678" for a second field)
};

// Goes through the whole exchange for each device type: the window asked for, the state set while
// it is open and the command sent after the answer.
class OpenWithPasswordTest : public PagesTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(OpenWithPasswordTest, AsksByDeviceTypeAndLeadsOnToTheReadWhetherConfirmedOrClosed) {
  const PasswordCase& c = GetParam();
  TestModel model(window, c.deviceType);
  // Both answers are tried on the same window, so everything the first pass changed is set back at
  // the top of the loop.
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "closed");
    window.commands.sent.clear();
    window.prompt->requests.clear();
    window.ProceedFromStartHidEnabled = false;
    usb().proceedFromStart = 0;
    usb().linkState = LinkIdentified;
    usb().passwordRequired = 1;
    usb().deviceType = static_cast<uint8_t>(c.deviceType);
    usb().layoutIndex = c.layoutIndex;
    usb().featureLevel = c.featureLevel;
    usb().passwordLength = c.passwordLength;
    usb().secondPasswordRequired = c.secondRequired;
    usb().passwordTries = c.tries;

    window.OpeningUsbConfig();

    ASSERT_EQ(window.prompt->requests.size(), 1);
    const PasswordRequest& asked = window.prompt->requests[0];
    EXPECT_TRUE(asked.modal);
    EXPECT_EQ(asked.title, "Security Request");
    EXPECT_EQ(asked.confirmText, "Continue");
    EXPECT_EQ(asked.closeText, "Close");
    EXPECT_EQ(asked.caption, QStringLiteral("Please provide:   ") + c.caption);
    EXPECT_EQ(asked.prefill, c.prefill);
    // An empty second caption in the table stands for a device that asks for one password only.
    EXPECT_EQ(asked.showSecond, *c.secondCaption != '\0');
    if (asked.showSecond) {
      EXPECT_EQ(asked.secondCaption, QStringLiteral("Please provide:   ") + c.secondCaption);
      EXPECT_EQ(asked.secondPrefill, c.secondPrefill);
    }
    // The line appears only when tries is above zero: 3 gives "Remaining Attempts: 3" and 0 gives
    // an empty line.
    EXPECT_EQ(asked.attemptsLine, c.attempts);
    // Whatever the answer, the login's reply leads on to the read and its end opens the page.
    EXPECT_TRUE(window.ProceedFromStartHidEnabled);
    EXPECT_EQ(usb().proceedFromStart, 1);
    // The device has not been read yet, so no page may be built or filled at this point.
    EXPECT_TRUE(model.calls.isEmpty());

    // An empty answer stands for closing the window. Nothing is sent then, but the flags checked
    // above were already set when the window was asked for.
    window.prompt->answer(confirm ? "1234" : "", confirm && asked.showSecond ? "5678" : "");
    if (!confirm) {
      EXPECT_TRUE(window.commands.sent.isEmpty());
      continue;
    }
    // With two fields both codes go in one command, joined by a semicolon: 1234 and 5678 become
    // "cfgpsw:1234;5678" and a carriage return.
    EXPECT_EQ(window.commands.sent, QList<QByteArray>{c.sent});
    EXPECT_EQ(window.FirstPassHID, "1234");
    if (asked.showSecond) {
      EXPECT_EQ(window.SecondPassHID, "5678");
    }
    // The timer is checked only for the cfgpsw form; the rows that send getdata make no statement
    // about it.
    if (QByteArray(c.sent).startsWith("cfgpsw:")) {
      EXPECT_TRUE(window.timer3.isActive());
      EXPECT_EQ(window.timer3.interval(), 2000);
    }
  }
}

// The Tavel rows show that both conditions are needed: layout 8 with feature level 1 and layout 9
// with level 0 ask for the SMS password, and only layout 9 with level 1 asks for the admin
// password. For the Norvel, layout 9 with length 6 names the second code "Master code", layout 8
// with length 4 names it "SMS password". A length of 6 also goes with six-digit prefills.
INSTANTIATE_TEST_SUITE_P(
    ByDeviceType, OpenWithPasswordTest,
    ::testing::Values(
        PasswordCase{"NorvelTwoPasswords", 14, 9, 0, 6, 1, 3, "Installer code", "851700",
                     "Master code", "963800", "Remaining Attempts: 3", "cfgpsw:1234;5678\r"},
        PasswordCase{"NorvelOldSecond", 14, 8, 0, 4, 1, 0, "Installer code", "8517",
                     "SMS password", "9638", "", "cfgpsw:1234;5678\r"},
        PasswordCase{"Mavrel", 7, 12, 0, 4, 0, 2, "Installer code", "8517", "", "",
                     "Remaining Attempts: 2", "cfgpsw:1234\r"},
        PasswordCase{"Dunvi", 10, 1, 0, 4, 0, 0, "SMS password", "9638", "", "", "",
                     "getdata:1234\r"},
        PasswordCase{"Feskal", 13, 1, 0, 4, 0, 0, "SMS password", "9638", "", "", "",
                     "getdata:1234\r"},
        PasswordCase{"Wendo", 8, 2, 0, 4, 0, 0, "SMS password", "8517", "", "", "",
                     "cfgpsw:1234\r"},
        PasswordCase{"Zelko", 15, 4, 0, 4, 0, 0, "SMS password", "8517", "", "", "",
                     "cfgpsw:1234\r"},
        PasswordCase{"TavelOld", 6, 8, 1, 4, 0, 0, "SMS password", "9638", "", "", "",
                     "cfgpsw:1234\r"},
        PasswordCase{"TavelNineWithoutFeatures", 6, 9, 0, 4, 0, 0, "SMS password", "9638", "",
                     "", "", "cfgpsw:1234\r"},
        PasswordCase{"TavelNineWithFeatures", 6, 9, 1, 4, 0, 0, "Admin password", "8517", "",
                     "", "", "cfgpsw:1234\r"},
        PasswordCase{"Ulmar", 16, 3, 0, 4, 0, 0, "Admin password", "8517", "", "", "",
                     "cfgpsw:1234\r"},
        PasswordCase{"Sorvi", 19, 5, 0, 4, 0, 0, "Admin password", "8517", "", "", "",
                     "cfgpsw:1234\r"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- an action the start page held back

struct PendingCase {
  // One held-back action number with the command and the timer it must lead to.
  const char* name;
  int action;
  const char* sent;  // empty: nothing
  bool readTimer;    // timer3, else timer2
};

class PendingStartActionTest : public PagesTest, public ::testing::WithParamInterface<PendingCase> {};

// The device is read and its page could be opened at once, which makes the empty call list below
// meaningful: the held-back action takes the place of opening.
TEST_P(PendingStartActionTest, RunsTheHeldBackActionInsteadOfOpeningThePage) {
  const PendingCase& c = GetParam();
  TestModel norvel(window, kNorvel);
  readUsbDevice(window, norvel, kNorvel, "NORVEL");
  usb().pendingStartAction = c.action;

  window.OpeningUsbConfig();

  EXPECT_TRUE(norvel.calls.isEmpty());
  // The action is used up by this one opening, even when its number is unknown; otherwise the next
  // opening would run it again.
  EXPECT_EQ(usb().pendingStartAction, 0);
  EXPECT_EQ(usb().proceedFromStart, 1);
  EXPECT_TRUE(window.ProceedFromStartHidEnabled);
  // An unknown number sends nothing, so no timer may start waiting for a reply that cannot come.
  if (!*c.sent) {
    EXPECT_TRUE(window.commands.sent.isEmpty());
    EXPECT_FALSE(window.timer2.isActive() || window.timer3.isActive());
    return;
  }
  EXPECT_EQ(window.commands.sent, QList<QByteArray>{c.sent});
  // Reading and writing wait on different timers, each for two seconds, so starting the wrong one
  // would watch for the wrong reply.
  QTimer& timer = c.readTimer ? window.timer3 : window.timer2;
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.interval(), 2000);
}

// Action 1 reads the device and action 2 writes it; 7 stands for any number outside these two.
INSTANTIATE_TEST_SUITE_P(Actions, PendingStartActionTest,
                         ::testing::Values(PendingCase{"Read", 1, "getdatadump\r", true},
                                           PendingCase{"Write", 2, "writeiapbuf\r", false},
                                           PendingCase{"Unknown", 7, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PagesTest, AHeldBackActionWithTheDeviceGoneSendsNothingAndArmsNoTimer) {
  usb().linkState = LinkIdentified;
  usb().pendingStartAction = 1;
  // The record still says that a device is identified, but the command link finds none. The action
  // is dropped all the same, so it does not run by surprise when a device is next opened.
  window.commands.present = false;
  window.OpeningUsbConfig();
  EXPECT_TRUE(window.commands.sent.isEmpty());
  EXPECT_FALSE(window.timer3.isActive());
  EXPECT_EQ(usb().pendingStartAction, 0);
}

// ---- forcing a fresh connection

TEST_F(PagesTest, ForcingTheConnectionIdentifiesTheHidDeviceAfresh) {
  // The record starts with a known device, so the checks below prove that the old identity is
  // removed and not merely absent.
  usb().deviceType = kNorvel;
  usb().versionKnown = 1;
  copyToField(usb().firmwareText, "NORVEL 1.2");
  emit window.startPage()->OpenUsbComManagement();
  EXPECT_EQ(window.commands.sent, QList<QByteArray>{"getvertion\r"});
  EXPECT_TRUE(window.timer3.isActive());
  // Identifying gets three seconds, one more than the reads and writes started from the start
  // page.
  EXPECT_EQ(window.timer3.interval(), 3000);
  // Type, version flag and firmware text are cleared before the answer arrives, so a different
  // device on the same cable does not take over the old one's details.
  EXPECT_EQ(usb().deviceType, 0);
  EXPECT_EQ(usb().versionKnown, 0);
  EXPECT_EQ(usb().firmwareText[0], '\0');
  EXPECT_TRUE(window.ProceedFromStartHidEnabled);
}

TEST_F(PagesTest, ForcingTheConnectionReadsADriveDeviceOrSaysNothingIsThere) {
  RecordingPrompts shown;
  // With no device on the command link the window turns to the USB drives; when there is none of
  // those either, the user gets a single warning.
  window.commands.present = false;
  window.OpeningUsbComManagement();
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], "Comunication with Board Not Set! Check connection.");
  EXPECT_EQ(shown.captions[0], "Information");
  EXPECT_EQ(shown.lastIcon, Prompts::Icon::Warning);

  // A Gaveth drive: a 16 KB removable volume whose sys.cfg has one of the Gaveth sizes.
  class FolderVolume final : public VolumeSource {
   public:
    // Gives the drive search a fixed list, so a plain folder can take the part of a mounted
    // volume.
    std::vector<MountedVolume> volumes() const override { return list; }
    std::vector<MountedVolume> list;
  };
  QTemporaryDir drive;
  // The name is in capitals here, and the drive must still be recognised by it.
  QFile config(drive.filePath(QStringLiteral("SYS.CFG")));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QByteArray(536, '\0'));
  config.close();
  auto volumes = std::make_shared<FolderVolume>();
  // The length comes from UsbDriveLink itself, so the volume is exactly as large as the search
  // expects.
  volumes->list.push_back({QStringLiteral("/dev/sdb"), drive.path(), true,
                           UsbDriveLink::expectedPartitionLength(4)});
  window.usbDrive = UsbDriveLink(volumes);
  int gavethOpened = 0;
  window.oldUsbPages.gaveth = [&] { ++gavethOpened; };
  window.OpeningUsbComManagement();
  EXPECT_EQ(gavethOpened, 1);
  // The count is still 1 from the first attempt: finding the drive brings no further message, and
  // the drive is opened without a command being sent.
  EXPECT_EQ(shown.texts.size(), 1);
  EXPECT_TRUE(window.commands.sent.isEmpty());
}

// ---- keeping a page's configuration

TEST_F(PagesTest, APageIsKeptOnlyInARecordThatHoldsALoadedPage) {
  // The page and the record start with different content, so any write from one to the other shows
  // in the image.
  TestModel norvel(window, kNorvel);
  putImage(usb(), "KEPT");
  norvel.page = padded("ON THE PAGE");
  // Without a loaded page the page's content does not come from this record, and writing it back
  // would destroy the image that was kept.
  usb().pageLoaded = 0;
  window.SaveConfigAndPrepareForNew(kUsbConnection, kNorvel);
  EXPECT_TRUE(norvel.calls.isEmpty());
  EXPECT_EQ(imageStart(usb()), padded("KEPT"));

  usb().pageLoaded = 1;
  window.SaveConfigAndPrepareForNew(kUsbConnection, 11);  // no model keeps anything there
  window.SaveConfigAndPrepareForNew(2, kNorvel);          // no such connection
  window.SaveConfigAndPrepareForNew(-1, kNorvel);
  EXPECT_TRUE(norvel.calls.isEmpty());

  // The layout is taken from the record at the moment of keeping, so the image is written in the
  // layout the device uses: 12 here.
  usb().layoutIndex = 12;
  window.SaveConfigAndPrepareForNew(kUsbConnection, kNorvel);
  EXPECT_EQ(norvel.calls, QStringList{"encode 12 into 0"});
  EXPECT_EQ(imageStart(usb()), padded("ON THE PAGE"));
}

TEST_F(PagesTest, TheRemotePageGoesBackToTheRemoteRecordWhenAnotherDeviceTakesThePages) {
  TestModel norvel(window, kNorvel);
  showEditedRemotePage(norvel, 10);
  // Locks the window while a model page is shown, which puts up the busy cursor that the hand-over
  // must take away again.
  window.DevicePageStatus(false);
  window.record(kUsbConnection).deviceType = 7;  // the USB device that is about to fill the pages

  // The argument is the connection about to fill the pages. The remote one holds them, so its page
  // is written into record 1 with its own layout 10 before anything can go over it.
  window.CheckDevicePage(kUsbConnection);

  EXPECT_EQ(norvel.calls, QStringList{"encode 10 into 1"});
  EXPECT_EQ(imageStart(remote()), padded("REMOTE-EDITED"));
  EXPECT_EQ(remote().pageType, 0);
  EXPECT_TRUE(shownIn(shell().tabControl1(), window));
  // Nobody has released the lock, yet the start page is back in view and must not show the busy
  // cursor.
  EXPECT_FALSE(waitCursorShown(window));
  EXPECT_FALSE(shell().selectDeviceToolStripMenuItem()->menuAction()->isEnabled());
  EXPECT_FALSE(shell().languageToolStripMenuItem()->menuAction()->isEnabled());

  // The connection that holds the pages, with its device shown, keeps them.
  norvel.calls.clear();
  // The hand-over cleared the page type, so it is set again to make the remote connection the
  // holder of its own page. Asking for the same connection must then write nothing.
  remote().pageType = kNorvel;
  window.CheckDevicePage(kRemoteConnection);
  EXPECT_TRUE(norvel.calls.isEmpty());
}

TEST_F(PagesTest, OpeningTheUsbDeviceWhileTheRemotePageIsShownKeepsEachImageInItsOwnRecord) {
  TestModel norvel(window, kNorvel);
  // The two records get different layouts, 9 and 12, so the call list shows which record each step
  // took its layout from.
  readUsbDevice(window, norvel, kNorvel, "USB-AS-READ", 9);
  showEditedRemotePage(norvel, 12);

  window.OpeningUsbConfig();

  // The order matters because both connections use the same Norvel page. Decoding first would
  // replace the remote edit with the USB image, and the encode would then store that image in the
  // remote record.
  EXPECT_EQ(norvel.calls, QStringList({"encode 12 into 1", "build", "decode 9"}));
  EXPECT_EQ(imageStart(remote()), padded("REMOTE-EDITED"));
  EXPECT_EQ(imageStart(usb()), padded("USB-AS-READ"));
  EXPECT_EQ(norvel.page, padded("USB-AS-READ"));
  EXPECT_EQ(window.SelectedDevicePage, kUsbConnection);
}

// ---- back to the start page

TEST_F(PagesTest, BackToTheStartPageEverythingOfTheModelGoesAndNoBusyCursorStays) {
  TestModel norvel(window, kNorvel);
  readUsbDevice(window, norvel, kNorvel, "NORVEL");
  // Set by hand so that both connections claim a page; going back has to clear both and not just
  // the selected one.
  remote().pageType = kZelko;
  window.ShowUSBdeviceTab();
  // The lock is never released in this test. The arrow cursor checked below must therefore come
  // from going back to the start page.
  window.DevicePageStatus(false);
  ASSERT_TRUE(waitCursorShown(window));

  window.select_page();

  EXPECT_EQ(usb().pageType, 0);
  EXPECT_EQ(remote().pageType, 0);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(shownIn(shell().tabControl1(), window));
  EXPECT_FALSE(shownIn(norvel.pageSet(), window));
  EXPECT_FALSE(shownIn(shell().toolStrip1(), window));
  EXPECT_FALSE(shownIn(window.startPage()->header(), window));
  EXPECT_FALSE(action("loadConfigToolStripMenuItem")->isEnabled());
  EXPECT_FALSE(action("saveConfigToolStripMenuItem")->isEnabled());
  EXPECT_FALSE(shell().deviceEntry(MainWindowShell::NorvelEntry)->isChecked());
  EXPECT_FALSE(window.findChild<QMenu*>("optionsToolStripMenuItem")->menuAction()->isVisible());
  EXPECT_TRUE(action("startPageToolStripMenuItem")->isVisible());
  // Drawing is back on for everything it was switched off for.
  for (QWidget* drawn : {static_cast<QWidget*>(&window), static_cast<QWidget*>(shell().menuStrip1()),
                         shell().pageSetArea()})
    EXPECT_TRUE(drawn->updatesEnabled());
}

TEST_F(PagesTest, HidingThePagesHidesTheGuideTheRemoteStartViewAndTheShownManagementView) {
  // Starts at -1, which is no connection, so a callback that never ran cannot be mistaken for one
  // that ran for connection 0.
  int hiddenFor = -1;
  TestModel caskor(window, 18, {.hideView = [&](int connection) { hiddenFor = connection; }});
  window.createRemoteObjects();
  window.remoteManager()->set_StartupVisible(true);
  // The view to hide is found through the selected connection and its page type, so both must
  // point at the remote Caskor.
  window.SelectedDevicePage = kRemoteConnection;
  remote().pageType = 18;
  // Two entries are checked at once, which the menu would not show in normal use, to prove that
  // hiding clears more than the current model's entry.
  shell().deviceEntry(MainWindowShell::TavelEntry)->setChecked(true);
  shell().deviceEntry(MainWindowShell::ZelkoEntry)->setChecked(true);

  window.HideTabsPics();

  EXPECT_EQ(hiddenFor, kRemoteConnection);
  EXPECT_FALSE(window.remoteManager()->StartupVisible());
  EXPECT_FALSE(shell().deviceEntry(MainWindowShell::TavelEntry)->isChecked());
  EXPECT_FALSE(shell().deviceEntry(MainWindowShell::ZelkoEntry)->isChecked());
  // Hiding leaves neither the start page nor the toolbar in view; whoever shows the next page
  // brings back what it needs.
  EXPECT_FALSE(shownIn(shell().tabControl1(), window));
  EXPECT_FALSE(shownIn(shell().toolStrip1(), window));
}

// ---- the window lock

TEST_F(PagesTest, AReadLocksTheWindowAndItsEndReleasesIt) {
  TestModel norvel(window, kNorvel);
  readUsbDevice(window, norvel, kNorvel, "NORVEL");
  window.ShowUSBdeviceTab();

  // Starting the read is enough to lock the window; the test does not call DevicePageStatus
  // itself.
  ASSERT_TRUE(window.ReadSettingsFromDevice(kUsbConnection));
  EXPECT_EQ(window.isMovraActive, 0);
  EXPECT_FALSE(shell().menuStrip1()->isEnabled());
  EXPECT_FALSE(shell().toolStrip1()->isEnabled());
  EXPECT_FALSE(norvel.pageSet()->isEnabled());
  // The start page's tabs stay enabled during the lock, unlike the menu, the toolbar and the
  // model's pages.
  EXPECT_TRUE(shell().tabControl1()->isEnabled());
  EXPECT_TRUE(waitCursorShown(window));

  // The end of the read is played by hand: the status is set and one tick of the status display
  // acts on it, which releases the window.
  usb().setStatus(4);
  fire(window.timer8);
  EXPECT_EQ(window.isMovraActive, 1);
  EXPECT_TRUE(shell().menuStrip1()->isEnabled());
  EXPECT_TRUE(shell().toolStrip1()->isEnabled());
  EXPECT_TRUE(norvel.pageSet()->isEnabled());
  EXPECT_FALSE(waitCursorShown(window));
}

TEST_F(PagesTest, TwoLocksAndOneReleaseLeaveNoBusyCursorAndTheStartPageNeverShowsIt) {
  TestModel norvel(window, kNorvel);
  window.ShowModelPage(kNorvel);
  // Locks do not add up. Two in a row followed by one release must leave the window free, so a
  // cursor stacked once per lock would fail here.
  window.linkWindow.DevicePageStatus(false);
  window.linkWindow.DevicePageStatus(false);
  window.linkWindow.DevicePageStatus(true);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(window.linkWindow.devicePageEnabled);
  EXPECT_EQ(window.isMovraActive, 1);

  window.select_page();
  // On the start page the lock still works, with the menu disabled and isMovraActive at 0; only
  // the busy cursor is left out.
  window.DevicePageStatus(false);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(window.isMovraActive, 0);
  EXPECT_FALSE(shell().menuStrip1()->isEnabled());
}

TEST_F(PagesTest, TheLargeGridsWaitWhileLockedAndAllResumeOnRelease) {
  // The grids belong to the window as their parent, which deletes them together with itself.
  auto* eventGrid = new QWidget(&window);
  auto* codeGrid = new QWidget(&window);
  TestModel zelko(window, kZelko, {.largeGrids = [&] { return std::vector<QWidget*>{eventGrid, codeGrid}; }});
  TestModel norvel(window, kNorvel);
  window.ShowModelPage(kZelko);
  window.DevicePageStatus(false);
  // The second lock finds the grids already suspended and must not lose track of them, since a
  // single release has to bring both back.
  window.DevicePageStatus(false);
  EXPECT_FALSE(eventGrid->updatesEnabled());
  EXPECT_FALSE(codeGrid->updatesEnabled());

  // The pages changed hands while locked: the release still resumes what the lock suspended.
  window.ShowModelPage(kNorvel);
  window.DevicePageStatus(true);
  EXPECT_TRUE(eventGrid->updatesEnabled());
  EXPECT_TRUE(codeGrid->updatesEnabled());

  // The Norvel names no large grids, so this lock has nothing to suspend and must not fall back on
  // the Zelko's grids.
  window.DevicePageStatus(false);  // a page without large grids
  EXPECT_TRUE(eventGrid->updatesEnabled());
}

}  // namespace
