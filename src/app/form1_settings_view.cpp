// The settings put on the window's own widgets.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "app/form1.h"
#include "ui/shell/indication_management.h"
#include "ui/shell/main_window_shell.h"

namespace {

// Carries settings between the settings code and the frame's widgets. It keeps only references, so
// the window and the frame must outlive it; Form1 owns it through shellSettingsView_.
class ShellSettingsView final : public settings::SettingsView {
 public:
  ShellSettingsView(Form1& window, MainWindowShell& frame) : window_(window), frame_(frame) {}

  void showDefaultLayout() override {
    frame_.startPageArea()->setStyleSheet(QString());  // no background picture
    frame_.disconnectButton()->hide();
    frame_.action(QStringLiteral("disconnectToolStripMenuItem"))->setVisible(false);
    // Tested first, so a window that has already lost the maximize button is not hidden and shown
    // again for nothing.
    if (window_.windowFlags() & Qt::WindowMaximizeButtonHint) {
      // Changing a window's flags hides it; a window already shown comes back at once.
      const bool shown = window_.isVisible();
      window_.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
      if (shown) window_.show();
    }
    frame_.action(QStringLiteral("startPageToolStripMenuItem"))->setChecked(true);
  }

  void showSettings(const settings::SettingsPresentation& shown) override {
    frame_.advancedModeEntry()->setChecked(shown.advancedDisplay);
    frame_.standardModeEntry()->setChecked(!shown.advancedDisplay);
    // The item texts are rewritten on each call, which is how a change of language reaches the
    // combo box.
    frame_.displayComboBox()->setItemText(0, window_.settingsTexts.advancedMode);
    frame_.displayComboBox()->setItemText(1, window_.settingsTexts.standardMode);
    // Index 0 is advanced and 1 is standard, the same order connectShellCommands relies on.
    // Setting the index from code does not emit activated, so this does not call setDisplayMode
    // again.
    frame_.displayComboBox()->setCurrentIndex(shown.advancedDisplay ? 0 : 1);
    frame_.displayModeButton()->setText(shown.displayButtonCaption);
    frame_.saveSettingsCheckBox()->setChecked(shown.boxes.saveSettings);
    frame_.autoUpdateCheckBox()->setChecked(shown.boxes.updateCheck);
    frame_.phoneFormatCheckBox()->setChecked(shown.boxes.phoneFormat);
    frame_.versionLabel()->setText(shown.versionLabel);
    frame_.lastCheckLabel()->setText(shown.lastCheckLabel);
    // The loop index is also the language number the frame expects, so the array order and the
    // menu order must agree.
    for (int language = 0; language < settings::kLanguages; ++language) {
      const settings::MenuEntry& entry = shown.languages[static_cast<std::size_t>(language)];
      frame_.showLanguageEntry(language, entry.visible, entry.caption, entry.checked);
    }
    for (int model = 0; model < settings::kModels; ++model) {
      const settings::MenuEntry& entry = shown.devices[static_cast<std::size_t>(model)];
      frame_.showModelEntry(model, entry.visible, entry.caption);
    }
    for (int group = 0; group < settings::kDeviceMenuSeparators; ++group)
      frame_.showDeviceSeparator(group, shown.separators[static_cast<std::size_t>(group)]);
    // Any header kind other than these two leaves the present picture in place.
    if (shown.header == settings::SettingsPresentation::Header::BuiltIn)
      frame_.setHeaderPicture(QString());
    else if (shown.header == settings::SettingsPresentation::Header::PictureFile)
      frame_.setHeaderPicture(shown.headerPicture);
    // This works one way only: when the flag is off, nothing here shows the remote connection
    // again. The start page may not exist yet, hence the test.
    if (shown.hideRemoteConnection) {
      frame_.showRemoteConnection(false);
      if (IndicationManagement* page = window_.startPage()) page->setShowRemoteConfig(false);
    }
    frame_.showHelpSection(shown.helpVisible);
    frame_.helpVersionLabel()->setText(shown.helpVersionLabel);
  }

  settings::SetupBoxes setupBoxes() const override {
    // The values are filled in by position, so their order must follow the fields of SetupBoxes.
    return {frame_.saveSettingsCheckBox()->isChecked(), frame_.autoUpdateCheckBox()->isChecked(),
            frame_.phoneFormatCheckBox()->isChecked()};
  }

 private:
  Form1& window_;
  MainWindowShell& frame_;
};

}  // namespace

// The frame must exist before this call, since it is dereferenced here. The unique_ptr keeps
// ownership and setSettingsView receives only a plain pointer.
void Form1::installShellSettingsView() {
  shellSettingsView_ = std::make_unique<ShellSettingsView>(*this, *shell);
  setSettingsView(shellSettingsView_.get());
}
