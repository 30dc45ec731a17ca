/*
 * Opens every device entry's page set and looks for shown, enabled menu entries and buttons that
 * lead nowhere, then checks what single entries do. The collecting functions gather the menu
 * actions, idleEntries adds the tool buttons and names whatever doesSomething finds unconnected,
 * so an empty list is a pass. MenuWalkTest prepares and shows a window for each test, and
 * ManagedReadTest adds a table of devices to it. Tests that depend on a device's type, link or
 * layout write these into the window's ConnectionRecord before they open the page.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

#include <set>

#include "families/managed/device_management.h"
#include "families/wireless/device_info.h"
#include "shell_window_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

// How many slots a signal reaches. A menu connects itself to every action it holds, so an
// action is connected to a command only when it reaches more than its menus.
struct SignalProbe : QObject {
  // receivers() is protected in QObject. Naming it through SignalProbe passes the access check,
  // and the pointer then has a type that can be called on any QObject, not only on a SignalProbe.
  static int receiversOf(const QObject* sender, const char* signal) {
    using Receivers = int (QObject::*)(const char*) const;
    const Receivers receivers = &SignalProbe::receivers;
    return (sender->*receivers)(signal);
  }
};

// Only the menus among the action's holders are counted. An action in one menu with no command has
// 1 receiver against 1 menu and is idle; one connection makes it 2 against 1.
bool doesSomething(const QAction* action) {
  int menus = 0;
  for (const QObject* holder : action->associatedObjects()) menus += qobject_cast<const QMenu*>(holder) != nullptr;
  return SignalProbe::receiversOf(action, SIGNAL(triggered(bool))) > menus;
}

// One of these is enough. A button with a default action counts as working without a look at that
// action's own connections.
bool doesSomething(const QToolButton* button) {
  // A button that takes no clicks only shows something.
  return button->testAttribute(Qt::WA_TransparentForMouseEvents) || button->menu() ||
         button->defaultAction() ||
         SignalProbe::receiversOf(button, SIGNAL(clicked(bool))) > 0;
}

// Every entry an installer can reach on the page shown: the menu bar's menus and their
// sub-menus, the toolbar's drop-down and the toolbar's and status strip's buttons.
void collectEntries(const QMenu* menu, std::set<const QAction*>& entries) {
  // Sub-menus are followed to any depth and only their last entries are stored: an action that
  // opens a sub-menu needs no command of its own.
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu())
      collectEntries(action->menu(), entries);
    else
      entries.insert(action);
  }
}

// A set, so an action reached by two ways is reported once. A hidden or disabled top menu is
// skipped with all it holds. The entries are ordered by address, so the order of a failure's list
// means nothing.
std::set<const QAction*> reachableEntries(const TestWindow& window) {
  std::set<const QAction*> entries;
  for (const QAction* top : window.shell->menuStrip1()->actions())
    if (top->menu() && top->isVisible() && top->isEnabled()) collectEntries(top->menu(), entries);
  if (const QMenu* dropDown = window.shell->toolStripDropDownButton1()->menu())
    collectEntries(dropDown, entries);
  return entries;
}

QStringList idleEntries(const TestWindow& window) {
  QStringList idle;
  for (const QAction* entry : reachableEntries(window))
    if (entry->isVisible() && entry->isEnabled() && !doesSomething(entry))
      idle << entry->objectName() + QStringLiteral(" \"") + entry->text() + QLatin1Char('"');
  // The status strip is reached as the parent of its USB split button. isVisibleTo() asks whether
  // the button would show if the window did, so the answer does not depend on the window being on
  // screen.
  for (const QWidget* bar : {window.shell->toolStrip1(), window.shell->usbSplitButton()->parentWidget()})
    for (const QToolButton* button : bar->findChildren<QToolButton*>())
      if (button->isVisibleTo(&window) && button->isEnabled() && !doesSomething(button))
        idle << button->objectName();
  return idle;
}

class MenuWalkTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    window.prepareFamilies();
    // Later checks ask isVisible() of widgets inside this window, which can be true only while it
    // is shown.
    window.show();
  }
  RecordingPrompts shown;
  TestWindow window;
};

// An empty list from the walk means something only if the probe can tell both kinds apart, so it
// is tried first on a menu made by hand.
TEST_F(MenuWalkTest, TheProbeTellsAnIdleEntryFromAConnectedOne) {
  QMenu menu;
  QAction idle(QStringLiteral("idle"));
  QAction working(QStringLiteral("working"));
  menu.addAction(&idle);
  menu.addAction(&working);
  QObject::connect(&working, &QAction::triggered, [] {});
  EXPECT_FALSE(doesSomething(&idle));
  EXPECT_TRUE(doesSomething(&working));
}

TEST_F(MenuWalkTest, NoShownEntryOfAnyPageSetIsConnectedToNothing) {
  window.select_page();
  EXPECT_EQ(idleEntries(window), QStringList()) << "start page";
  for (int entry = 0; entry < MainWindowShell::DeviceEntryCount; ++entry) {
    QAction* page = window.shell->deviceEntry(static_cast<MainWindowShell::DeviceEntry>(entry));
    page->trigger();
    EXPECT_EQ(idleEntries(window), QStringList()) << page->objectName().toStdString();
    // However the page came, the Disconnect items are there and stay disabled for USB.
    EXPECT_FALSE(window.shell->action(QStringLiteral("disconnectToolStripMenuItem"))->isEnabled());
    EXPECT_FALSE(window.shell->disconnectButton()->isEnabled());
    // Returns to the start page, so every page set is opened from the same place.
    window.select_page();
  }
}

TEST_F(MenuWalkTest, DeviceInfoOpensTheWindowWithTheDeviceLineFilled) {
  ConnectionRecord& usb = window.record(kUsbConnection);
  copyToField(usb.firmwareText, "V3.1.7");
  copyToField(usb.rfModuleRevision, "2.4");
  // The device line is expected to repeat the name in the header, while the firmware and radio
  // module lines come from the record filled above.
  window.startPage()->set_HeaderDevName(QStringLiteral("Norvel"));
  window.norvel_page();
  window.shell->action(QStringLiteral("deviceInfoToolStripMenuItem"))->trigger();
  auto* info = window.findChild<DeviceInfoWindow*>();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(info->line("device"), QStringLiteral("Norvel"));
  EXPECT_EQ(info->line("firmware"), QStringLiteral("V3.1.7"));
  EXPECT_EQ(info->line("rfModule"), QStringLiteral("2.4"));
}

struct ManagedReadCase {
  const char* name;
  // Used twice: as the record's deviceType and to choose the page, where anything but kPelko opens
  // the Caskor page.
  int pageType;
  bool linked;
  const char* told;
};

class ManagedReadTest : public MenuWalkTest, public ::testing::WithParamInterface<ManagedReadCase> {};

TEST_P(ManagedReadTest, ReadSettingsSaysWhatItCanDo) {
  const ManagedReadCase& c = GetParam();
  // The link decides which refusal is given: an identified device is told that its settings can
  // not be read, an absent one that there is no connection.
  window.record(kUsbConnection).linkState = c.linked ? LinkIdentified : LinkNone;
  window.record(kUsbConnection).deviceType = static_cast<uint8_t>(c.pageType);
  c.pageType == DeviceManagement::kPelko ? window.pelko_page() : window.caskor_page();
  window.shell->readSettingsButton()->click();
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QString::fromUtf8(c.told));
  // Whichever message appears, the click must send no command.
  EXPECT_TRUE(window.commands.sent.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ManagedReadTest,
    ::testing::Values(
        ManagedReadCase{"Pelko", 17, true, "This device's settings can not be read by this tool."},
        ManagedReadCase{"Caskor", 18, true, "This device's settings can not be read by this tool."},
        ManagedReadCase{"PelkoAbsent", 17, false, "Comunication with Board Not Set! Check connection."},
        ManagedReadCase{"CaskorAbsent", 18, false, "Comunication with Board Not Set! Check connection."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuWalkTest, TheCaskorsDiagnosticEntryOpensItsOwnDiagnosticPage) {
  window.caskor_page();
  window.shell->DTmenuItem()->trigger();
  DeviceManagement* caskor = window.managedDevices->find(kUsbConnection, DeviceManagement::kCaskor);
  ASSERT_NE(caskor, nullptr);
  EXPECT_TRUE(caskor->isVisible());
  EXPECT_EQ(caskor->pages().currentWidget(), &caskor->diagnosticPage());
  EXPECT_EQ(window.FlOpenDiagWindow, 0);  // no object tree is asked of the device
}

TEST_F(MenuWalkTest, ANorvelOffersTheDiagnosticToolFromLayoutEight) {
  // 7 and 8 sit on either side of the limit and pin it down; 3 and 12 show that it holds further
  // away.
  for (const auto& [layout, offered] : {std::pair{3, false}, {7, false}, {8, true}, {12, true}}) {
    window.record(kUsbConnection).deviceType = DeviceNorvel;
    window.record(kUsbConnection).layoutIndex = layout;
    // The page is chosen from the record, so type and layout have to be written before this call.
    window.ShowUSBdeviceTab();
    EXPECT_EQ(window.shell->DTmenuItem()->isVisible(), offered) << layout;
    window.select_page();
  }
}

TEST_F(MenuWalkTest, EntriesWithoutAWindowOfTheirOwnSaySo) {
  window.pelko_page();
  window.shell->action(QStringLiteral("smsToolStripMenuItem"))->trigger();
  // The second message concerns the remote connection, so the selected page is switched to it
  // before the entry is triggered.
  window.SelectedDevicePage = kRemoteConnection;
  window.shell->action(QStringLiteral("deviceActivityToolStripMenuItem"))->trigger();
  ASSERT_EQ(shown.texts.size(), 2);
  EXPECT_EQ(shown.texts[0], QStringLiteral(
      "The SMS parameter and command window is not available in this version of the tool."));
  EXPECT_EQ(shown.texts[1], QStringLiteral(
      "The remote connection's activity window is not available in this version of the tool."));
}

}  // namespace
