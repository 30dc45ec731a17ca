#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "core/settings_files.h"

class QTableWidget;

namespace Ui {
class AdminPanel;
}

// What the manager tool changes in the main window: the installation settings, their file and
// the texts and menus that follow them.
class AdminPanelHost {
 public:
  virtual ~AdminPanelHost() = default;
  virtual settings::MovraSettings installationSettings() const = 0;
  virtual void setInstallationSettings(const settings::MovraSettings& settings) = 0;
  virtual void setAdminPanelOpened(int opened) = 0;
  virtual void ShowMovraSettings() = 0;
  virtual void SavingMovraSettingsToFile() = 0;
  virtual void UpdateText() = 0;
  // The names the rows are labelled with: a model's and a wireless device's key word.
  virtual QString modelKey(int model) const = 0;
  virtual QString wirelessKey(int device) const = 0;
};

// The manager tool: edits the installation settings (the first eight languages, the models the
// menus offer and their names, the wireless device names, the help files, the header, the
// remote server, the update address and the release and help version texts). While it is open
// the window knows it, so closing the tool writes res.dat; closing the manager after a save
// writes it too.
class AdminPanel : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kManagedLanguages = 8;  // the interface languages the tool edits here

  AdminPanel(AdminPanelHost& host, QWidget* parent);
  ~AdminPanel() override;

  // Takes the edited values into the window's settings.
  void save();
  bool saved() const { return saved_; }

  static QString savedText() { return QStringLiteral("Settings is successfully updated!"); }

  // The controls, for tests.
  QTableWidget* languagesTable() const;
  QTableWidget* devicesTable() const;
  QTableWidget* wirelessTable() const;
  QTableWidget* helpTable() const;

 protected:
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void fill(const settings::MovraSettings& settings);
  void readInto(settings::MovraSettings& settings) const;
  void finish();

  AdminPanelHost& host_;
  std::unique_ptr<Ui::AdminPanel> ui_;
  QString updateAddressAtOpening_;
  bool saved_ = false;
  bool finished_ = false;
};
