// The manager tool's side of the main window: it edits the window's res.dat settings.
#include "app/form1.h"
#include "manager/admin_panel.h"

namespace {

// The main window as the manager tool sees it.
class WindowAdminHost final : public AdminPanelHost {
 public:
  explicit WindowAdminHost(Form1& window) : window_(window) {}
  settings::MovraSettings installationSettings() const override { return window_.movra; }
  void setInstallationSettings(const settings::MovraSettings& edited) override {
    window_.movra = edited;
  }
  void setAdminPanelOpened(int opened) override { window_.AdminPanelOpened = opened; }
  void ShowMovraSettings() override { window_.ShowMovraSettings(); }
  void SavingMovraSettingsToFile() override { window_.SavingMovraSettingsToFile(); }
  void UpdateText() override { window_.UpdateText(); }
  QString modelKey(int model) const override {
    return QString::fromLatin1(settings::kModelInfo[static_cast<std::size_t>(model)].key);
  }
  QString wirelessKey(int device) const override {
    return QString::fromLatin1(settings::kWirelessInfo[static_cast<std::size_t>(device)].key);
  }

 private:
  Form1& window_;
};

}  // namespace

AdminPanel* Form1::adminPanel() const { return qobject_cast<AdminPanel*>(adminPanelWindow_); }

void Form1::OpenAdminPanel() {
  if (AdminPanel* open = adminPanel()) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* host = new WindowAdminHost(*this);
  auto* panel = new AdminPanel(*host, this);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  // The host lives as long as the panel that calls it.
  connect(panel, &QObject::destroyed, [host] { delete host; });
  adminPanelWindow_ = panel;
  panel->show();
}
