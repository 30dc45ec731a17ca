/*
 * Puts the generated form on the main window, gives two toolbar buttons their menus, and offers
 * the form's controls and a few show-or-hide operations to the rest of the program. Entries of the
 * Language and Select Device menus are found by position with separators left out, so the menu
 * order in the form and the numbers callers pass must agree. Besides the form it keeps the
 * header's first style, to which setHeaderPicture can return, and the registered advanced tabs,
 * which showAdvancedPages takes off and puts back.
 */
#include "ui/shell/main_window_shell.h"

#include <QMainWindow>
#include <QMenu>
#include <QPixmap>

#include "ui_main_window_shell.h"

// setupUi must run first, since the other steps use the widgets it creates. The header style is
// read here, before setHeaderPicture can replace it.
MainWindowShell::MainWindowShell(QMainWindow* window)
    : window_(window), ui_(std::make_unique<Ui::MainWindowShell>()) {
  ui_->setupUi(window);
  builtInHeaderStyle_ = ui_->headerStrip->styleSheet();
  buildDropDown();
  buildDisplayMenu();
}

// Defined here because the header only declares Ui::MainWindowShell, and the unique_ptr needs the
// complete type to delete it.
MainWindowShell::~MainWindowShell() = default;

// The toolbar's drop-down offers the page and device items of the View and Options menus (the
// same actions, so they show and hide together) and the file items of its own.
void MainWindowShell::buildDropDown() {
  // QToolButton::setMenu does not take ownership, so the button is made the menu's parent and
  // deletes it.
  auto* menu = new QMenu(ui_->toolStripDropDownButton1);
  menu->setObjectName(QStringLiteral("toolStripDropDownMenu"));
  // A nullptr in the list stands for a separator.
  const QList<QAction*> items = {
      ui_->startPageToolStripMenuItem, ui_->setupToolStripMenuItem, ui_->updateToolStripMenuItem,
      ui_->helpAndSupportViewToolStripMenuItem, ui_->backToControlCenterToolStripMenuItem,
      ui_->deviceInfoToolStripMenuItem, ui_->deviceActivityToolStripMenuItem,
      ui_->launchQuickStartToolStripMenuItem, ui_->DTmenuItem, nullptr,
      ui_->loadFromFileToolStripMenuItem, ui_->saveToFileToolStripMenuItem,
      ui_->setDateTimeToolStripMenuItem, ui_->getEventsLogToolStripMenuItem,
      ui_->clearEventsLogToolStripMenuItem, ui_->checkFirmwareToolStripMenuItem,
      ui_->smsToolStripMenuItem, nullptr, ui_->disconnectToolStripMenuItem};
  for (QAction* item : items) {
    if (item)
      menu->addAction(item);
    else
      menu->addSeparator();
  }
  ui_->toolStripDropDownButton1->setMenu(menu);
  // The file items live only in the drop-down.
  ui_->optionsToolStripMenuItem->removeAction(ui_->loadFromFileToolStripMenuItem);
  // removeAction takes an action off this menu without deleting it, so the drop-down filled above
  // still shows it.
  ui_->optionsToolStripMenuItem->removeAction(ui_->saveToFileToolStripMenuItem);
}

void MainWindowShell::buildDisplayMenu() {
  auto* menu = new QMenu(ui_->displayModeButton);
  menu->addAction(ui_->standardModeToolStripMenuItem);
  menu->addAction(ui_->advancedModeToolStripMenuItem);
  ui_->displayModeButton->setMenu(menu);
}

// The controls returned from here on belong to the window's widget tree: callers must not delete
// them or use them after the window is gone.
QToolButton* MainWindowShell::toolStripButton5() const { return ui_->toolStripButton5; }
QProgressBar* MainWindowShell::toolStripProgressBar2() const {
  return ui_->toolStripProgressBar2;
}
QToolButton* MainWindowShell::quickStartbutton() const { return ui_->quickStartbutton; }
QFrame* MainWindowShell::toolStripSeparator8() const { return ui_->toolStripSeparator8; }
QMenu* MainWindowShell::languageToolStripMenuItem() const {
  return ui_->languageToolStripMenuItem;
}
QMenu* MainWindowShell::selectDeviceToolStripMenuItem() const {
  return ui_->selectDeviceToolStripMenuItem;
}
QAction* MainWindowShell::DTmenuItem() const { return ui_->DTmenuItem; }
QToolButton* MainWindowShell::readSettingsButton() const { return ui_->readSettingsButton; }
QToolButton* MainWindowShell::writeSettingsButton() const { return ui_->writeSettingsButton; }
QToolButton* MainWindowShell::backToControlCenterButton() const {
  return ui_->backToControlCenterButton;
}
QToolButton* MainWindowShell::disconnectButton() const { return ui_->disconnectButton; }
QToolButton* MainWindowShell::toolStripDropDownButton1() const {
  return ui_->toolStripDropDownButton1;
}
QToolButton* MainWindowShell::usbSplitButton() const { return ui_->usbSplitButton; }
QToolButton* MainWindowShell::displayModeButton() const { return ui_->displayModeButton; }
QLabel* MainWindowShell::usbStateLabel() const { return ui_->usbStateLabel; }
QLabel* MainWindowShell::remoteStateLabel() const { return ui_->remoteStateLabel; }
QLabel* MainWindowShell::statusSpacerLabel() const { return ui_->statusSpacerLabel; }
QComboBox* MainWindowShell::displayComboBox() const { return ui_->displayComboBox; }
QPushButton* MainWindowShell::checkUpdatesButton() const { return ui_->checkUpdatesButton; }
QPushButton* MainWindowShell::openHelpButton() const { return ui_->openHelpButton; }
QLabel* MainWindowShell::versionLabel() const { return ui_->versionLabel; }
QLabel* MainWindowShell::lastCheckLabel() const { return ui_->lastCheckLabel; }
QMenuBar* MainWindowShell::menuStrip1() const { return ui_->menuStrip1; }
QWidget* MainWindowShell::toolStrip1() const { return ui_->toolStrip1; }
QWidget* MainWindowShell::headerStrip() const { return ui_->headerStrip; }
QWidget* MainWindowShell::headerPanel() const { return ui_->headerPanel; }
QWidget* MainWindowShell::startPageArea() const { return ui_->startPageArea; }
QWidget* MainWindowShell::pageSetArea() const { return ui_->pageSetArea; }
QTabWidget* MainWindowShell::tabControl1() const { return ui_->tabControl1; }

// The position in this list is the language number showLanguageEntry takes. Hidden entries are
// still listed, so hiding one does not shift the others.
QList<QAction*> MainWindowShell::languageEntries() const {
  QList<QAction*> entries;
  for (QAction* item : ui_->languageToolStripMenuItem->actions())
    if (!item->isSeparator()) entries << item;
  return entries;
}

// DeviceEntry counts entries only, so the separators have to be skipped before indexing. A number
// outside the menu gives nullptr.
QAction* MainWindowShell::deviceEntry(DeviceEntry entry) const {
  QList<QAction*> entries;
  for (QAction* item : ui_->selectDeviceToolStripMenuItem->actions())
    if (!item->isSeparator()) entries << item;
  return entry >= 0 && entry < entries.size() ? entries[entry] : nullptr;
}

// The order here defines the group numbers of showDeviceSeparator: 0 is the PIR separator and 4
// the communicators' one.
QList<QAction*> MainWindowShell::deviceSeparators() const {
  return {ui_->toolStripSeparatorPir, ui_->toolStripSeparatorPanels,
          ui_->toolStripSeparatorIoControllers, ui_->toolStripSeparatorControllers,
          ui_->toolStripSeparatorCommunicators};
}

// A menu's title in the menu bar is its menuAction, so hiding or disabling that action affects the
// whole menu.
QList<QAction*> MainWindowShell::topMenus() const {
  return {ui_->filesToolStripMenuItem->menuAction(), ui_->viewToolStripMenuItem->menuAction(),
          ui_->optionsToolStripMenuItem->menuAction(), ui_->helpToolStripMenuItem->menuAction()};
}

// Searches all of the window's children by object name and gives nullptr when no action has that
// name.
QAction* MainWindowShell::action(const QString& objectName) const {
  return window_->findChild<QAction*>(objectName);
}

QAction* MainWindowShell::standardModeEntry() const { return ui_->standardModeToolStripMenuItem; }
QAction* MainWindowShell::advancedModeEntry() const { return ui_->advancedModeToolStripMenuItem; }

QCheckBox* MainWindowShell::saveSettingsCheckBox() const { return ui_->saveSettingsCheckBox; }
QCheckBox* MainWindowShell::autoUpdateCheckBox() const { return ui_->autoUpdateCheckBox; }
QCheckBox* MainWindowShell::phoneFormatCheckBox() const { return ui_->phoneFormatCheckBox; }
QLabel* MainWindowShell::helpVersionLabel() const { return ui_->helpVersionLabel; }

void MainWindowShell::showLanguageEntry(int language, bool visible, const QString& caption,
                                        bool checked) {
  const QList<QAction*> entries = languageEntries();
  // With the 17 languages of the menu, 0 to 16 are accepted and 17 changes nothing.
  if (language < 0 || language >= entries.size()) return;
  entries[language]->setVisible(visible);
  entries[language]->setText(caption);
  entries[language]->setChecked(checked);
}

// Model 0 therefore goes to TavelEntry (1) and model 16 to CaskorEntry (17), while model 17 finds
// no entry and changes nothing.
void MainWindowShell::showModelEntry(int model, bool visible, const QString& caption) {
  // The settings' models start with Quist, whose units open the Tavel page: menu entry 1.
  QAction* entry = deviceEntry(static_cast<DeviceEntry>(model + 1));
  if (!entry) return;
  entry->setVisible(visible);
  entry->setText(caption);
  // Repeated on each call that finds an entry, so the Quist entry is hidden as soon as one model
  // has been set.
  deviceEntry(QuistEntry)->setVisible(false);
}

void MainWindowShell::showDeviceSeparator(int group, bool visible) {
  const QList<QAction*> separators = deviceSeparators();
  if (group >= 0 && group < separators.size()) separators[group]->setVisible(visible);
}

void MainWindowShell::setHeaderPicture(const QString& file) {
  if (file.isEmpty()) {
    ui_->headerStrip->setStyleSheet(builtInHeaderStyle_);
    return;
  }
  // Loading the picture first shows whether it can be read; if not, the header keeps its present
  // style.
  if (QPixmap(file).isNull()) return;
  QString url = file;
  // A backslash starts an escape in a style sheet, so a path such as C:\Pics\top.png is written as
  // C:/Pics/top.png.
  url.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // This replaces the whole style sheet of the strip, not just its picture. The #headerStrip
  // selector keeps the picture off the child widgets, and the quotes allow spaces in the path.
  ui_->headerStrip->setStyleSheet(
      QStringLiteral("#headerStrip { border-image: url(\"%1\") 0 0 0 0 stretch stretch; }")
          .arg(url));
}

void MainWindowShell::showRemoteConnection(bool shown) {
  // The casts give the elements one common type, without which the braced list could not be looped
  // over.
  for (QWidget* item : {static_cast<QWidget*>(ui_->remoteCaptionLabel),
                        static_cast<QWidget*>(ui_->remoteStateLabel),
                        static_cast<QWidget*>(ui_->remoteButton)})
    item->setVisible(shown);
}

void MainWindowShell::showHelpSection(bool shown) {
  ui_->helpToolStripMenuItem->menuAction()->setVisible(shown);
  ui_->helpAndSupportToolStripMenuItem->setVisible(shown);
  ui_->helpAndSupportViewToolStripMenuItem->setVisible(shown);
  QTabWidget* pages = ui_->tabControl1;
  // indexOf gives -1 while the page is off the tab set, so a repeated call neither adds it twice
  // nor removes a wrong tab. removeTab does not delete the page, so it can be added again later.
  const int index = pages->indexOf(ui_->tabPage4);
  if (shown && index < 0)
    pages->addTab(ui_->tabPage4, QStringLiteral("Help and Support"));
  else if (!shown && index >= 0)
    pages->removeTab(index);
}

void MainWindowShell::setDeviceMenusEnabled(bool enabled) {
  ui_->languageToolStripMenuItem->menuAction()->setEnabled(enabled);
  ui_->selectDeviceToolStripMenuItem->menuAction()->setEnabled(enabled);
}

// Uses size hints and not current widths, so the result does not depend on the two widgets having
// been laid out. Hints of 80 and 3 would give 83.
int MainWindowShell::quickStartWidth() const {
  return ui_->quickStartbutton->sizeHint().width() + ui_->toolStripSeparator8->sizeHint().width();
}

// Has to be called while the page is still in its tab set, because its position and title are read
// from there; a page not found is not registered.
void MainWindowShell::registerAdvancedPage(QTabWidget* pages, QWidget* page) {
  const int index = pages->indexOf(page);
  if (index < 0) return;
  advancedPages_.push_back({pages, page, index, pages->tabText(index)});
}

// Tabs go back in the order they were registered, so registering from left to right restores their
// places. If tabs 1 and 2 of four are taken off, two remain; the first returns at 1 and the second
// then at 2, ahead of the old last tab. The qMin keeps the position within the set when it has
// become shorter.
void MainWindowShell::showAdvancedPages(bool shown) {
  for (const AdvancedPage& entry : advancedPages_) {
    // Either pointer turns null when its widget is destroyed, and the entry is then passed over.
    if (!entry.pages || !entry.page) continue;
    const bool present = entry.pages->indexOf(entry.page) >= 0;
    if (shown && !present)
      entry.pages->insertTab(qMin(entry.index, entry.pages->count()), entry.page, entry.title);
    else if (!shown && present)
      entry.pages->removeTab(entry.pages->indexOf(entry.page));
  }
}
