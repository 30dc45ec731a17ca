#pragma once

#include <QString>

#include <array>

#include "core/settings_files.h"

// What the settings make of the window, worked out without a window: the display mode, the
// Setup page's boxes, the Update page's labels, the Language and Select device menus with their
// separators, the header picture and the help section. A SettingsView puts it on the widgets.
namespace settings {

// The texts of the main text table the presentation uses, with their English defaults.
struct SettingsTexts {
  QString advancedMode = QStringLiteral("Advanced Mode");
  QString standardMode = QStringLiteral("Standard Mode");
  QString displayLabel = QStringLiteral("Display:");
  QString released = QStringLiteral("released");
  QString notReleased = QStringLiteral("not released");
};

struct MenuEntry {
  bool visible = false;
  QString caption;
  bool checked = false;
  bool operator==(const MenuEntry&) const = default;
};

inline constexpr int kDeviceMenuSeparators = 5;

struct SettingsPresentation {
  enum class Header { BuiltIn, PictureFile, Unchanged };

  bool advancedDisplay = false;      // "Advanced Mode" checked, else "Standard Mode"
  QString displayComboText;          // the "Display:" combo box
  QString displayButtonCaption;      // the status-bar display button
  SetupBoxes boxes;
  QString versionLabel;              // Update page
  QString lastCheckLabel;
  std::array<MenuEntry, kLanguages> languages;
  // The model entries of the Select device menu in model order; the separate Quist page entry
  // that heads the menu is always hidden.
  std::array<MenuEntry, kModels> devices;
  std::array<bool, kDeviceMenuSeparators> separators{};
  Header header = Header::BuiltIn;
  QString headerPicture;             // the picture file when header is PictureFile
  bool hideRemoteConnection = false; // the start page's remote panel and the status-bar items
  bool helpVisible = true;           // Help menu, "Help and Support" entry and page
  QString helpVersionLabel;
};

// The presentation of the current settings. It also turns entry 0 of the Caskor help table on,
// which the Caskor pages rely on. homePicture is the program folder's
// "Resources/Pictures/home.jpg" when that file exists, else empty.
SettingsPresentation presentSettings(MovraSettings& movra, const SoftwareSetup& setup,
                                     const SettingsTexts& texts,
                                     const QString& homePicture, bool startPageExists);

// The window side of the settings.
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // The window state the defaults start from: start-page area picture hidden, both "Disconnect"
  // entries hidden, the toolbar undocked at (0, 99) sized 770 x 26, no maximise box, "Start
  // Page" checked.
  virtual void showDefaultLayout() = 0;
  virtual void showSettings(const SettingsPresentation& presentation) = 0;
  // The three "Enabled" boxes of the Setup page as the user left them.
  virtual SetupBoxes setupBoxes() const = 0;
};

// Stands for the widgets until they exist, and in tests: it remembers what it was shown, and its
// boxes are those last shown.
class RememberingSettingsView final : public SettingsView {
 public:
  void showDefaultLayout() override { ++defaultLayouts; }
  void showSettings(const SettingsPresentation& presentation) override {
    shown = presentation;
    boxes = presentation.boxes;
    ++showings;
  }
  SetupBoxes setupBoxes() const override { return boxes; }

  SettingsPresentation shown;
  SetupBoxes boxes;
  int showings = 0;
  int defaultLayouts = 0;
};

}  // namespace settings
