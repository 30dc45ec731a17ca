/*
 * Turns the loaded settings, the text table and the caller's findings about the home picture and
 * the start page into one value that a view can put on the widgets. presentSettings fills that
 * value field by field, taking the menu separators from separatorsFor and the version labels from
 * versionText. It reads no files and touches no widgets, yet it has a side effect, as it also
 * writes to the settings it is given.
 */
#include "app/settings_view.h"

namespace settings {

namespace {

// The device menu's groups, each closed by a separator: PIR units, panels, controllers with
// inputs and outputs, controllers, communicators. Pelko and Caskor follow the last separator.
constexpr std::array<std::array<Model, 3>, kDeviceMenuSeparators> kSeparatorGroups = {{
    {Quist, Ulmar, Sorvi},
    {Lumsey, Mavrel, Norvel},
    {Gaveth, Jeltra, Kembro},
    {Brelt, Dunvi, Feskal},
    {Vesk, Wendo, Zelko},
}};

// A group's separator shows when at least one of its three models does. With Gaveth and Vesk on,
// groups 2 and 4 count and both separators stay; with just Brelt and Dunvi on, both in group 3,
// the count is 1 and that separator is dropped again.
std::array<bool, kDeviceMenuSeparators> separatorsFor(const MovraSettings& movra) {
  std::array<bool, kDeviceMenuSeparators> shown{};
  int groupsShown = 0;
  for (int g = 0; g < kDeviceMenuSeparators; ++g) {
    for (Model model : kSeparatorGroups[g]) shown[g] = shown[g] || movra.Dev[model];
    groupsShown += shown[g] ? 1 : 0;
  }
  if (groupsShown == 1) shown.fill(false);
  return shown;
}

QString versionText(const QString& version, const SettingsTexts& texts, const QString& release) {
  return version + QStringLiteral(" (") + texts.released + QStringLiteral(" ") + release +
         QStringLiteral(")");
}

}  // namespace

SettingsPresentation presentSettings(MovraSettings& movra, const SoftwareSetup& setup,
                                     const SettingsTexts& texts,
                                     const QString& homePicture, bool startPageExists) {
  SettingsPresentation shown;
  shown.advancedDisplay = setup.DisplayMode != 0;
  shown.displayComboText = shown.advancedDisplay ? texts.advancedMode : texts.standardMode;
  shown.displayButtonCaption = texts.displayLabel + QStringLiteral(" ") + shown.displayComboText;

  shown.boxes.saveSettings = setup.SaveSoftSettings != 0;
  shown.boxes.updateCheck = setup.RunAutoUpdateCheck != 0;
  shown.boxes.phoneFormat = setup.PhoneFormatON != 0;

  shown.versionLabel = versionText(movra.MovraVersion, texts, movra.MovraVersionRelease);
  shown.lastCheckLabel = setup.UpdateCheckDate;

  for (int i = 0; i < kLanguages; ++i)
    shown.languages[i] = {movra.MainLang[i], movra.MainLangStr[i], i == setup.ActiveLanguage};
  for (int m = 0; m < kModels; ++m) shown.devices[m] = {movra.Dev[m], movra.ModelStr[m], false};
  shown.separators = separatorsFor(movra);

  // DefaultHeader outranks an existing home picture; with neither, the value is Unchanged and
  // headerPicture stays empty.
  if (movra.DefaultHeader) {
    shown.header = SettingsPresentation::Header::BuiltIn;
  } else if (!homePicture.isEmpty()) {
    shown.header = SettingsPresentation::Header::PictureFile;
    shown.headerPicture = homePicture;
  } else {
    shown.header = SettingsPresentation::Header::Unchanged;
  }
  shown.hideRemoteConnection = startPageExists;

  movra.Help[Caskor].on[0] = true;

  shown.helpVisible = movra.HelpOn;
  shown.helpVersionLabel = movra.HelpOn
                               ? versionText(movra.MovraHelpVersion, texts, movra.MovraHelpRelease)
                               : QStringLiteral("-") + texts.notReleased + QStringLiteral("-");
  return shown;
}

}  // namespace settings
