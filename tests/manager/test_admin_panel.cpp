/*
 * Checks the manager's dialog against a fake host that holds the settings and notes the calls made
 * to it. The dialog fills its fields and tables from the host's settings, a save hands the edited
 * settings back, and closing does the rest: it reloads the texts and, after a save, first restores
 * the update address and writes the file. The last test opens the dialog from the menu of a real
 * window instead.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "../ui/shell/shell_window_fixture.h"
#include "manager/admin_panel.h"
#include "support/recording_prompts.h"
#include "ui/shell/main_window_shell.h"

namespace {

// Setting the settings or the opened flag is not noted in calls; tests read those from the fields.
// The other notifications are noted in order.
class FakeHost final : public AdminPanelHost {
 public:
  settings::MovraSettings installationSettings() const override { return settings; }
  void setInstallationSettings(const settings::MovraSettings& changed) override {
    settings = changed;
  }
  void setAdminPanelOpened(int value) override { opened = value; }
  void ShowMovraSettings() override { calls << QStringLiteral("ShowMovraSettings"); }
  void SavingMovraSettingsToFile() override {
    // Notes the address as it is at the time of writing, which shows whether it was restored
    // before the file was written or after.
    calls << QStringLiteral("SavingMovraSettingsToFile:") + settings.remoteFTPaddress;
  }
  void UpdateText() override { calls << QStringLiteral("UpdateText"); }
  QString modelKey(int model) const override { return QStringLiteral("Model%1").arg(model); }
  QString wirelessKey(int device) const override { return QStringLiteral("Radio%1").arg(device); }

  settings::MovraSettings settings;
  int opened = 0;
  QStringList calls;
};

// Finds the field by its object name without checking the result, so the name must exist in the
// dialog. The text is taken as UTF-8.
void edit(AdminPanel& panel, const char* name, const char* text) {
  panel.findChild<QLineEdit*>(QLatin1String(name))->setText(QString::fromUtf8(text));
}

class AdminPanelTest : public ::testing::Test {
 protected:
  // Set before a test builds its dialog, since this is the address that closing after a save has
  // to bring back.
  AdminPanelTest() { host.settings.remoteFTPaddress = QStringLiteral("https://updates.example/"); }
  FakeHost host;
  RecordingPrompts shown;
};

TEST_F(AdminPanelTest, WhileOpenTheWindowKnowsIt) {
  auto panel = std::make_unique<AdminPanel>(host, nullptr);
  EXPECT_EQ(host.opened, 1);
  panel->close();
  EXPECT_EQ(host.opened, 0);
}

TEST_F(AdminPanelTest, SavingTakesEveryEditedSettingAndSaysSo) {
  AdminPanel panel(host, nullptr);
  // Index 1 stands for a header other than the default, so DefaultHeader is expected to be false.
  panel.findChild<QComboBox*>(QStringLiteral("headerComboBox"))->setCurrentIndex(1);
  edit(panel, "remoteServerEdit", "relay.example");
  panel.findChild<QCheckBox*>(QStringLiteral("remoteOnCheckBox"))->setChecked(true);
  edit(panel, "ftpAddressEdit", "https://test.example/");
  edit(panel, "releaseDateEdit", "2026/12/21");
  panel.findChild<QCheckBox*>(QStringLiteral("helpOnCheckBox"))->setChecked(false);
  edit(panel, "helpVersionEdit", "v2.0.0");
  edit(panel, "helpReleaseEdit", "2026/11/30");
  // In the languages and devices tables column 1 carries the check mark and column 2 the text; the
  // wireless table has no mark, and its text is in column 1.
  panel.languagesTable()->item(1, 1)->setCheckState(Qt::Checked);
  panel.languagesTable()->item(1, 2)->setText(QStringLiteral("Lietuviškai"));
  panel.devicesTable()->item(settings::Mavrel, 1)->setCheckState(Qt::Unchecked);
  panel.devicesTable()->item(settings::Norvel, 2)->setText(QStringLiteral("Norvel Pro"));
  panel.wirelessTable()->item(10, 1)->setText(QStringLiteral("Repeater"));
  // The help table has one row per device and language, the languages of a device together. With
  // eight languages, device 2 and language 1 would be row 2 * 8 + 1 = 17.
  const int norvelLithuanian = settings::Norvel * AdminPanel::kManagedLanguages + 1;
  panel.helpTable()->item(norvelLithuanian, 2)->setCheckState(Qt::Checked);
  panel.helpTable()->item(norvelLithuanian, 3)->setText(
      QStringLiteral("\\Resources\\Help\\lt.chm"));

  panel.save();

  const settings::MovraSettings& saved = host.settings;
  EXPECT_FALSE(saved.DefaultHeader);
  EXPECT_EQ(saved.RemoteServerIpAddress, QStringLiteral("relay.example"));
  EXPECT_TRUE(saved.RemoteOn);
  EXPECT_EQ(saved.remoteFTPaddress, QStringLiteral("https://test.example/"));
  EXPECT_EQ(saved.MovraVersionRelease, QStringLiteral("2026/12/21"));
  EXPECT_FALSE(saved.HelpOn);
  EXPECT_EQ(saved.MovraHelpVersion, QStringLiteral("v2.0.0"));
  EXPECT_EQ(saved.MovraHelpRelease, QStringLiteral("2026/11/30"));
  EXPECT_TRUE(saved.MainLang[1]);
  EXPECT_EQ(saved.MainLangStr[1], QStringLiteral("Lietuviškai"));
  EXPECT_FALSE(saved.Dev[settings::Mavrel]);
  EXPECT_EQ(saved.ModelStr[settings::Norvel], QStringLiteral("Norvel Pro"));
  EXPECT_EQ(saved.WirelessStr[10], QStringLiteral("Repeater"));
  EXPECT_TRUE(saved.Help[settings::Norvel].on[1]);
  EXPECT_EQ(saved.Help[settings::Norvel].path[1], QStringLiteral("\\Resources\\Help\\lt.chm"));
  // A save only shows the new settings; writing the file and reloading the texts wait until the
  // dialog closes.
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("ShowMovraSettings")});
  ASSERT_EQ(shown.texts.size(), 1);
  EXPECT_EQ(shown.texts[0], QStringLiteral("Settings is successfully updated!"));
  EXPECT_EQ(shown.captions[0], QStringLiteral("Information"));
}

TEST_F(AdminPanelTest, OnlyTheFirstEightLanguagesAreEdited) {
  // Index 9 lies past the eight rows of the table. It survives only if saving changes the host's
  // existing settings instead of building new ones from the tables.
  host.settings.MainLangStr[9] = QStringLiteral("kept");
  AdminPanel panel(host, nullptr);
  EXPECT_EQ(panel.languagesTable()->rowCount(), 8);
  EXPECT_EQ(panel.devicesTable()->rowCount(), 17);
  EXPECT_EQ(panel.wirelessTable()->rowCount(), 21);
  // Eight rows for each of 18 devices, one device more than the devices table lists.
  EXPECT_EQ(panel.helpTable()->rowCount(), 18 * 8);
  panel.save();
  EXPECT_EQ(host.settings.MainLangStr[9], QStringLiteral("kept"));
}

TEST_F(AdminPanelTest, ClosingAfterASaveRestoresTheUpdateAddressWritesTheFileAndReloadsTexts) {
  AdminPanel panel(host, nullptr);
  edit(panel, "ftpAddressEdit", "https://test.example/");
  panel.save();
  // Drops the call noted by the save, so that the list below holds only what closing does.
  host.calls.clear();
  panel.close();
  // The edited address was in force only between the save and the closing; the file gets the one
  // from before.
  EXPECT_EQ(host.settings.remoteFTPaddress, QStringLiteral("https://updates.example/"));
  EXPECT_EQ(host.calls,
            (QStringList{QStringLiteral("SavingMovraSettingsToFile:https://updates.example/"),
                         QStringLiteral("UpdateText")}));
}

TEST_F(AdminPanelTest, ClosingWithoutASaveLeavesTheFileAlone) {
  AdminPanel panel(host, nullptr);
  // Rejecting already closes the dialog. The close after it must not run the closing steps again,
  // so UpdateText appears once.
  panel.reject();
  panel.close();
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("UpdateText")});
  EXPECT_EQ(host.opened, 0);
}

TEST_F(ShellWindowTest, TheFilesMenuOpensTheManagerOnceAndTheWindowCountsItOpen) {
  TestWindow window;
  QAction* entry = window.shell->action(QStringLiteral("adminPanelToolStripMenuItem"));
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  AdminPanel* panel = window.adminPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(window.AdminPanelOpened, 1);
  // A second click while the dialog is open must give the same dialog, not another one with its
  // own copy of the edits.
  entry->trigger();
  EXPECT_EQ(window.adminPanel(), panel);
  panel->close();
  EXPECT_EQ(window.AdminPanelOpened, 0);
}

}  // namespace
