#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace Ui {
class MainWindowShell;
}

// The main window's frame as laid out in main_window_shell.ui: menus, toolbar, status strip,
// header and the start page set. It owns no behaviour of the commands; the window connects them.
class MainWindowShell {
 public:
  // The Select device menu entries, in menu order.
  enum DeviceEntry {
    QuistEntry, TavelEntry, UlmarEntry, SorviEntry, LumseyEntry, MavrelEntry, NorvelEntry,
    GavethEntry, JeltraEntry, KembroEntry, BreltEntry, DunviEntry, FeskalEntry, VeskEntry,
    WendoEntry, ZelkoEntry, PelkoEntry, CaskorEntry, DeviceEntryCount
  };

  explicit MainWindowShell(QMainWindow* window);
  ~MainWindowShell();

  // Controls the other concerns drive, by their names in the window.
  QToolButton* toolStripButton5() const;         // status button: " >> " + status
  QProgressBar* toolStripProgressBar2() const;   // toolbar progress bar
  QToolButton* quickStartbutton() const;
  QFrame* toolStripSeparator8() const;
  QMenu* languageToolStripMenuItem() const;
  QMenu* selectDeviceToolStripMenuItem() const;
  QAction* DTmenuItem() const;
  QToolButton* readSettingsButton() const;
  QToolButton* writeSettingsButton() const;
  QToolButton* backToControlCenterButton() const;
  QToolButton* disconnectButton() const;
  QToolButton* toolStripDropDownButton1() const;
  QToolButton* usbSplitButton() const;
  QToolButton* displayModeButton() const;
  QLabel* usbStateLabel() const;
  QLabel* remoteStateLabel() const;
  QLabel* statusSpacerLabel() const;
  QComboBox* displayComboBox() const;
  QPushButton* checkUpdatesButton() const;
  QPushButton* openHelpButton() const;
  QLabel* versionLabel() const;
  QLabel* lastCheckLabel() const;
  QMenuBar* menuStrip1() const;
  QWidget* toolStrip1() const;
  QWidget* headerStrip() const;
  QWidget* headerPanel() const;
  QWidget* startPageArea() const;
  QWidget* pageSetArea() const;
  QTabWidget* tabControl1() const;  // the start page set

  QList<QAction*> languageEntries() const;  // the 17 entries of the Language menu
  QAction* deviceEntry(DeviceEntry entry) const;
  // The five group separators of the Select device menu: PIR units, panels, controllers with
  // inputs and outputs, controllers, communicators.
  QList<QAction*> deviceSeparators() const;
  QList<QAction*> topMenus() const;
  QAction* action(const QString& objectName) const;
  QAction* standardModeEntry() const;
  QAction* advancedModeEntry() const;

  QCheckBox* saveSettingsCheckBox() const;
  QCheckBox* autoUpdateCheckBox() const;
  QCheckBox* phoneFormatCheckBox() const;
  QLabel* helpVersionLabel() const;

  // What the settings make of the window.
  void showLanguageEntry(int language, bool visible, const QString& caption, bool checked);
  // Model entries in the settings' model order (Quist ... Caskor); the separate Quist page entry
  // that heads the menu stays hidden.
  void showModelEntry(int model, bool visible, const QString& caption);
  void showDeviceSeparator(int group, bool visible);
  // An empty file gives the built-in header picture; a file that cannot be read changes nothing.
  void setHeaderPicture(const QString& file);
  // The status strip's remote items: caption, state word and button.
  void showRemoteConnection(bool shown);
  // The Help menu, its "Help and Support" entries and the Help and Support page.
  void showHelpSection(bool shown);
  // The Language and Select Device menus, which a finished read disables.
  void setDeviceMenusEnabled(bool enabled);
  // Width the status button gives up on the pages that show the quick start button.
  int quickStartWidth() const;

  // The tab pages that only the advanced display mode offers. A page set registers them once;
  // showAdvancedPages puts them back where they were, or takes them off.
  void registerAdvancedPage(QTabWidget* pages, QWidget* page);
  void showAdvancedPages(bool shown);

 private:
  struct AdvancedPage {
    QPointer<QTabWidget> pages;
    QPointer<QWidget> page;
    int index;
    QString title;
  };
  void buildDropDown();
  void buildDisplayMenu();

  QMainWindow* window_;
  QString builtInHeaderStyle_;
  std::unique_ptr<Ui::MainWindowShell> ui_;
  std::vector<AdvancedPage> advancedPages_;
};
