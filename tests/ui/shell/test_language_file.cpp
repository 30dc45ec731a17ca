/*
 * Checks that choosing a language renames captions in the main window, its pages and its dialogs,
 * and that choosing English brings the English texts back. Each test writes a small translation
 * file for language 3, switches with LanguageMenu_Click(3) and reads the captions from the
 * widgets; LanguageMenu_Click(0) returns to English. LanguageFileTest shares one prepared set-up
 * between its tests, while WindowCaptionTest runs a table whose rows bring their own functions for
 * opening a window and reading one caption. The last two tests check messages instead of captions,
 * which RecordingPrompts collects in the order they were given.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>

#include <functional>

#include "audio_ui/audio_window.h"
#include "families/controllers/controller_pages.h"
#include "families/controllers/drive_test_folder.h"
#include "families/wireless/device_info.h"
#include "families/kit/summary_page.h"
#include "families/panels/panel_pages.h"
#include "shell_window_fixture.h"
#include "ui/shell/form2.h"
#include "sim/sim_formats_diagnostic.h"
#include "support/recording_prompts.h"
#include "ui/shell/clock_settings.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/pin_request.h"

namespace {

// Finds the tab by the object name of its page, since the caption is the very thing that changes.
// An unknown page gives an empty string, which equals none of the expected captions, so the
// caller's check fails.
QString tabCaption(const QTabWidget* tabs, const char* pageName) {
  for (int tab = 0; tab < tabs->count(); ++tab)
    if (tabs->widget(tab)->objectName() == QLatin1String(pageName)) return tabs->tabText(tab);
  return {};
}

class LanguageFileTest : public ShellWindowTest {
 protected:
  // The files are written before the families, the PIN requests and the start page are prepared.
  // Captions go into the Main table's file and the PIN texts into the Messages table's file, so a
  // key put into the other file would not be the case under test.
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
  // Declared before the window, so the recorder exists before the window is built and is destroyed
  // after it.
  RecordingPrompts shown;
  TestWindow window;
  IndicationManagement* page = nullptr;
};

TEST_F(LanguageFileTest, RenamesAMenuATabAStartPageButtonAndThePinWindow) {
  // The menu, the tab and the start page exist already and must be renamed in place. The PIN
  // window is opened by the request on the next line, after the switch, and must come up in the
  // new language.
  window.LanguageMenu_Click(3);
  window.ParsePinRequests("SIM_PIN_ENTER\r\n");
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("filesToolStripMenuItem"))->title(),
            QStringLiteral("Dateien"));
  EXPECT_EQ(tabCaption(window.shell->tabControl1(), "tabPage2"), QStringLiteral("Einrichtung"));
  // Only the tab is renamed: the View menu's entry of the same English text keeps it.
  EXPECT_EQ(window.shell->action(QStringLiteral("setupToolStripMenuItem"))->text(), QStringLiteral("Setup"));
  // The file's line holds no "(N/A)": the mark is added to the translated caption while no
  // configuration is available.
  EXPECT_EQ(page->usbOpenConfigButton()->text(), QStringLiteral("Konfiguration öffnen (N/A)"));
  auto* pin = window.findChild<PinRequest*>();
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->button()->text(), QStringLiteral("Eingeben"));
  QStringList labels;
  // The caption is looked for among all the window's labels, and a failure lists every text that
  // was found.
  for (const QLabel* label : pin->findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("PIN-Nummer"))) << labels.join(QLatin1Char('|')).toStdString();
}

TEST_F(LanguageFileTest, ModelPagesAndTheClockWindowTakeTheLanguageAndEnglishComesBack) {
  window.LanguageMenu_Click(3);
  window.norvel_page();
  const auto* pages = window.findChild<QTabWidget*>(QStringLiteral("tabControl9"));
  ASSERT_NE(pages, nullptr);
  // Reads the tab in front, so the check relies on norvel_page() leaving the configuration page
  // selected.
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Konfiguration"));
  // This window is not given the main window, so it has to take its captions from the shared text
  // tables.
  ClockSettings clock(false, {});
  QStringList buttons;
  for (const QPushButton* button : clock.findChildren<QPushButton*>()) buttons << button->text();
  EXPECT_TRUE(buttons.contains(QStringLiteral("Uhr stellen"))) << buttons.join(QLatin1Char('|')).toStdString();

  window.LanguageMenu_Click(0);
  EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("filesToolStripMenuItem"))->title(), QStringLiteral("Files"));
  EXPECT_EQ(tabCaption(window.shell->tabControl1(), "tabPage2"), QStringLiteral("Setup"));
  // The pointer was taken before the switch, so this shows that the open tabs are renamed in place
  // and not built again.
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Configuration"));
  EXPECT_EQ(page->usbOpenConfigButton()->text(), QStringLiteral("Open Configuration (N/A)"));
}

TEST_F(LanguageFileTest, ATextTheCodeSetSinceIsNotPutBack) {
  window.LanguageMenu_Click(3);
  // Stands for a text the program writes while it works. Going back to English must leave it
  // alone; a restore that put every earlier caption back without looking would fail here.
  window.shell->checkUpdatesButton()->setText(QStringLiteral("Checking..."));
  window.LanguageMenu_Click(0);
  EXPECT_EQ(window.shell->checkUpdatesButton()->text(), QStringLiteral("Checking..."));
}


// Each window's captions come from the text tables: chosen before the window opens, a language
// shows on it at once; English comes back with English.
struct WindowCaption {
  // Also the name of the generated test, so it needs to be unique and free of spaces and
  // punctuation.
  const char* name;
  TextTable table;
  const char* line;     // the language file's line renaming one caption
  const char* renamed;  // what that caption then shows
  const char* english;
  // Brings up the page or window that holds the caption; it does nothing where shown builds the
  // dialog itself.
  std::function<void(TestWindow&)> open;
  // Called after each of the three switches, so it looks its widget up again every time. Most rows
  // answer a missing widget with a readable text that matches neither caption.
  std::function<QString(TestWindow&)> shown;
};
// gtest finds this function by its argument type and uses it in failure messages; otherwise it
// would print the struct as raw bytes.
void PrintTo(const WindowCaption& c, std::ostream* out) { *out << c.name; }

// A null root or a missing label gives a text such as "<no label label2>", so the test fails with
// the name in its message and not on a null pointer.
QString labelText(QWidget* root, const char* name) {
  const auto* label = root ? root->findChild<QLabel*>(QLatin1String(name)) : nullptr;
  return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}
// The tab is found by either caption because a row is read in both languages; which one comes back
// is for the caller to compare. A tab showing some third text counts as missing. tabs must not be
// null.
QString tabNamed(const QTabWidget* tabs, const QString& english, const QString& renamed) {
  for (int tab = 0; tab < tabs->count(); ++tab)
    if (tabs->tabText(tab) == english || tabs->tabText(tab) == renamed) return tabs->tabText(tab);
  return QStringLiteral("<no such tab>");
}
// Null when no widget of that name exists yet or when it holds no tab widget; labelText turns that
// into a readable failure.
QTabWidget* managedTabs(TestWindow& window) {
  auto* view = window.findChild<QWidget*>(QStringLiteral("caskorManagement"));
  return view ? view->findChild<QTabWidget*>() : nullptr;
}

// The fixture base is a gtest Test already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WindowCaptionTest : public ShellWindowTest, public ::testing::WithParamInterface<WindowCaption> {
 protected:
  RecordingPrompts shown;
  TestWindow window;
};

TEST_P(WindowCaptionTest, TakesTheLanguageWhenOpenedAndEnglishComesBack) {
  const WindowCaption& c = GetParam();
  writeFile(Texts::translationFile(c.table, 3), QByteArray(c.line) + "\r\n");
  window.prepareFamilies();
  window.LanguageMenu_Click(3);
  c.open(window);
  // Compared as std::string, which works with the row's const char* and prints as plain text when
  // it fails.
  EXPECT_EQ(c.shown(window).toStdString(), c.renamed);
  window.LanguageMenu_Click(0);
  EXPECT_EQ(c.shown(window).toStdString(), c.english);
  // The second change to the language catches a renaming that works once and loses track of the
  // caption when English returns.
  window.LanguageMenu_Click(3);
  EXPECT_EQ(c.shown(window).toStdString(), c.renamed);
}

namespace diag = sim::diagnostic;

// In each row the renamed text equals what follows the "=" in its line. It must also differ from
// the English one, or the switch back would prove nothing.
const WindowCaption kWindowCaptions[] = {
    {"ManagedModel", TextTable::Main, "summaryModel_str=Modell:", "Modell:", "Model:",
     [](TestWindow& w) { w.caskor_page(); },
     [](TestWindow& w) { return labelText(managedTabs(w), "summaryModel_str"); }},
    {"ManagedFirmware", TextTable::Main, "summaryFirmware_str=Firmware-Version:", "Firmware-Version:", "Firmware:",
     [](TestWindow& w) { w.caskor_page(); },
     [](TestWindow& w) { return labelText(managedTabs(w), "summaryFirmware_str"); }},
    {"SummaryPage", TextTable::Main, "summaryLayout_str=Belegung:", "Belegung:", "Layout:",
     [](TestWindow& w) { w.norvel_page(); },
     [](TestWindow& w) { return labelText(w.findChild<SummaryPage*>(), "summaryLayout_str"); }},
    {"ManagedReplies", TextTable::Main, "managedReplies_str=Antworten:", "Antworten:", "Replies:",
     [](TestWindow& w) { w.caskor_page(); },
     [](TestWindow& w) { return labelText(managedTabs(w), "managedReplies_str"); }},
    {"ManagedTab", TextTable::Main, "systemDiagnosticTab_str=Systemdiagnose", "Systemdiagnose", "System Diagnostic",
     [](TestWindow& w) { w.caskor_page(); },
     [](TestWindow& w) { return tabNamed(managedTabs(w), "System Diagnostic", "Systemdiagnose"); }},
    {"VoiceWindow", TextTable::Main, "AudioStrings[0]=Sprachdateien", "Sprachdateien", "Audio Files Management",
     [](TestWindow& w) {
       // The page set comes first, because the audio window is then looked for as a tab of
       // panelPages.
       w.norvel_page();
       w.ShowAudioWindow(kUsbConnection, DeviceNorvel);
     },
     [](TestWindow& w) {
       return tabNamed(w.panelPages->tabControl15(), "Audio Files Management", "Sprachdateien");
     }},
    {"VoiceWindowPages", TextTable::Main, "AudioStrings[1]=Alarmereignis", "Alarmereignis", "Alarm Event",
     [](TestWindow& w) {
       w.jeltra_page();
       w.ShowAudioWindow(kUsbConnection, DeviceJeltra);
     },
     [](TestWindow& w) {
       // Here the audio pages sit in the tabs of controllerAudioPage, so this row reads those and
       // not tabControl15().
       return tabNamed(w.controllerAudioPage->hostTabs(), "Alarm Event", "Alarmereignis");
     }},
    {"DiagnosticsWindow", TextTable::Messages, "DiagnosticStrings[4]=Diagnoseverwaltung", "Diagnoseverwaltung",
     "Diagnostic Management",
     [](TestWindow& w) {
       w.norvel_page();
       // The diagnostic tab is brought up by a reply: a simulated answer frame is passed to the
       // parser as if it had come over USB. QByteArray takes char data and copies it, so the frame
       // may end with this function.
       const diag::Bytes frame = diag::answerFrame(0, 0, {diag::int32(0x0701)});
       w.ParseDiagnosticMsg(QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size())),
                            kUsbConnection);
     },
     [](TestWindow& w) {
       return tabNamed(w.panelPages->tabControl9(), "Diagnostic Management", "Diagnoseverwaltung");
     }},
    {"UsersWindow", TextTable::Main, "button39=Suchen", "Suchen", "Find", [](TestWindow& w) { w.dunvi_page(); },
     [](TestWindow& w) {
       const auto* find = w.controllerUsersPage->findChild<QPushButton*>(QStringLiteral("button39"));
       return find ? find->text() : QStringLiteral("<no button>");
     }},
    {"UsersWindowHint", TextTable::Main, "InfoMsg_str=Zuerst die Datenbank lesen.", "Zuerst die Datenbank lesen.",
     "Please load database from device first.", [](TestWindow& w) { w.hulmet_page(); },
     [](TestWindow& w) { return labelText(w.controllerUsersPage, "InfoMsg_str"); }},
    {"ZoneGridColumns", TextTable::Main, "zoneColumn_str=Bereich", "Bereich", "Zone",
     [](TestWindow& w) { w.norvel_page(); },
     [](TestWindow& w) {
       // Read from the model's header data, so the grid does not have to be on screen.
       return w.panelPages->zoneGrids().model(QStringLiteral("Table4"))->headerData(0, Qt::Horizontal).toString();
     }},
    {"SerialPortDialog", TextTable::Main, "serialBaudRate_str=Baudrate", "Baudrate", "Baud rate",
     [](TestWindow&) {},
     [](TestWindow&) {
       // Built anew for each reading and never shown. The dialog must therefore have its captions
       // once it is constructed, and each reading sees the language chosen just before it.
       Form2 dialog({});
       return labelText(&dialog, "label2");
     }},
    {"DeviceInfoWindow", TextTable::Main, "deviceInfoTaskel_str=Taskel-Tastaturen:", "Taskel-Tastaturen:",
     "Taskel keypads:", [](TestWindow& w) { w.showDeviceInfoWindow(); },
     [](TestWindow& w) { return labelText(w.findChild<DeviceInfoWindow*>(), "deviceInfoTaskel_str"); }},
    {"DeviceInfoWindowTitle", TextTable::Main, "deviceInfoTitle_str=Geräteinformation", "Geräteinformation",
     "Device information", [](TestWindow& w) { w.showDeviceInfoWindow(); },
     [](TestWindow& w) {
       // A window title is no child label, so labelText can not read it.
       const auto* info = w.findChild<DeviceInfoWindow*>();
       return info ? info->windowTitle() : QStringLiteral("<no window>");
     }},
};

INSTANTIATE_TEST_SUITE_P(Windows, WindowCaptionTest, ::testing::ValuesIn(kWindowCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(ShellWindowTest, TheFirmwareQuestionTakesTheLanguage) {
  // The two keys make up one question, joined by a full stop and a space: "Neue Firmware
  // verfügbar. Fortfahren?".
  writeFile(Texts::translationFile(TextTable::Messages, 3),
            "fwNewVersion_str=Neue Firmware verfügbar\r\nfwProceed_str=Fortfahren?\r\n");
  RecordingPrompts shown;
  // The question is answered with no: the test is about its words, not about what a yes would
  // start.
  shown.confirmAnswer = false;
  TestWindow window;
  window.prepareFamilies();
  window.LanguageMenu_Click(3);
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.statusCode = 72;  // a newer firmware is available
  // The record is filled by hand and the tick is called directly, so the test waits for no timer
  // and needs no device.
  usb.statusChanged = 1;
  window.timer8_Tick();
  ASSERT_FALSE(shown.texts.isEmpty());
  // The last message is taken and only its beginning compared, so earlier prompts and further text
  // after the question do not matter.
  EXPECT_TRUE(shown.texts.last().startsWith(QStringLiteral("Neue Firmware verfügbar. Fortfahren?")))
      << shown.texts.last().toStdString();
}

// Messages of the drive read and of the login refusal come from the tables too.
TEST_F(ShellWindowTest, TheDriveAndLoginMessagesTakeTheLanguage) {
  writeFile(Texts::translationFile(TextTable::Messages, 3),
            "CoNotSetMsg_str=Keine Verbindung.\r\npasswordDigitsOnly_str=Nur Ziffern.\r\n");
  RecordingPrompts shown;
  TestWindow window;
  window.prepareFamilies();
  window.usbDrive = UsbDriveLink(std::make_shared<DriveTestFolder>());  // no drive attached
  window.LanguageMenu_Click(3);
  window.quist_page();
  window.quist_read_settings();
  // The letter in "12a4" brings the digits-only refusal. Comparing the whole list below also
  // proves that the drive read and this login gave one message each, in this order.
  window.AnswerToHIDPasswordRequest(QStringLiteral("12a4"), QString());
  EXPECT_EQ(shown.texts, (QStringList{QStringLiteral("Keine Verbindung."), QStringLiteral("Nur Ziffern.")}));
}

}  // namespace
