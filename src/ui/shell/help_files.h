#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <functional>

#include "core/settings_files.h"

// The help file of the page shown: the help table of the page's model, the entry of the active
// language when it is offered and set, else entry 0.
namespace shell {

// The help table serving a page code (a device type code; 0 the start pages), in the order of
// the settings file's help tables.
int helpTableForPage(int pageCode);
// The stored relative path of a help table's file for a language: the language's entry when it
// is offered and set, else entry 0.
QString chooseHelpFile(const std::array<bool, settings::kLanguages>& on,
                       const std::array<QString, settings::kLanguages>& path, int language);

inline const QString kHelpMissingText =
    QStringLiteral("Can not open Help: Missing or corrupted file.");

// Opens help files with the desktop's default handler. Tests give their own opener.
class HelpOpener {
 public:
  using Open = std::function<bool(const QUrl&)>;
  HelpOpener();
  explicit HelpOpener(Open open) : open_(std::move(open)) {}

  // Registers the file as the window's F1 help; with `openNow` opens it at once. A missing file
  // or one the desktop cannot open shows the help message; false then.
  bool show(const QString& absolutePath, bool openNow);
  // F1: opens the registered file.
  bool openRegistered() { return show(registered_, true); }
  const QString& registered() const { return registered_; }

 private:
  Open open_;
  QString registered_;
};

}  // namespace shell
