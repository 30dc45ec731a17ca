#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "shell_window_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/clock_settings.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/pin_request.h"

namespace {

QString tabCaption(const QTabWidget* tabs, const char* pageName) {
  for (int tab = 0; tab < tabs->count(); ++tab)
    if (tabs->widget(tab)->objectName() == QLatin1String(pageName)) return tabs->tabText(tab);
  return {};
}

class LanguageFileTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    writeFile(Texts::translationFile(TextTable::Main, 3),
              "filesToolStripMenuItem=Dateien\r\n"
              "tabPage2=Einrichtung\r\n"
              "openConfiguration_str=Konfiguration öffnen\r\n"
              "configurationTab_str=Konfiguration\r\n"
              "clockSet_str=Uhr stellen\r\n");
    writeFile(Texts::translationFile(TextTable::Messages, 3),
              "pinCode_str=PIN-Nummer\r\npinEnter_str=Eingeben\r\n");
    window.prepareFamilies();
    window.preparePinRequests();
    page = window.createStartPage();
  }
  RecordingPrompts shown;
  TestWindow window;
  IndicationManagement* page = nullptr;
};

TEST_F(LanguageFileTest, RenamesAMenuATabAStartPageButtonAndThePinWindow) {
  window.LanguageMenu_Click(3);
  window.ParsePinRequests("SIM_PIN_ENTER\r\n");
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("filesToolStripMenuItem"))->title(),
            QStringLiteral("Dateien"));
  EXPECT_EQ(tabCaption(window.shell->tabControl1(), "tabPage2"), QStringLiteral("Einrichtung"));
  // Only the tab is renamed: the View menu's entry of the same English text keeps it.
  EXPECT_EQ(window.shell->action(QStringLiteral("setupToolStripMenuItem"))->text(), QStringLiteral("Setup"));
  EXPECT_EQ(page->usbOpenConfigButton()->text(), QStringLiteral("Konfiguration öffnen (N/A)"));
  auto* pin = window.findChild<PinRequest*>();
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->button()->text(), QStringLiteral("Eingeben"));
  QStringList labels;
  for (const QLabel* label : pin->findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("PIN-Nummer"))) << labels.join(QLatin1Char('|')).toStdString();
}

TEST_F(LanguageFileTest, ModelPagesAndTheClockWindowTakeTheLanguageAndEnglishComesBack) {
  window.LanguageMenu_Click(3);
  window.norvel_page();
  const auto* pages = window.findChild<QTabWidget*>(QStringLiteral("tabControl9"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Konfiguration"));
  ClockSettings clock(false, {});
  QStringList buttons;
  for (const QPushButton* button : clock.findChildren<QPushButton*>()) buttons << button->text();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Uhr stellen"))) << buttons.join(QLatin1Char('|')).toStdString();

  window.LanguageMenu_Click(0);
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("filesToolStripMenuItem"))->title(), QStringLiteral("Files"));
  EXPECT_EQ(tabCaption(window.shell->tabControl1(), "tabPage2"), QStringLiteral("Setup"));
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Configuration"));
  EXPECT_EQ(page->usbOpenConfigButton()->text(), QStringLiteral("Open Configuration (N/A)"));
}

TEST_F(LanguageFileTest, ATextTheCodeSetSinceIsNotPutBack) {
  window.LanguageMenu_Click(3);
  window.shell->checkUpdatesButton()->setText(QStringLiteral("Checking..."));
  window.LanguageMenu_Click(0);
  EXPECT_EQ(window.shell->checkUpdatesButton()->text(), QStringLiteral("Checking..."));
}

}  // namespace
