// The manager tool's side of the main window: it edits the window's res.dat settings.
#include "app/form1.h"
#include "manager/admin_panel.h"

namespace {

// The manager's copy of the installation settings and back: both hold the same fields.
template <typename From, typename To>
void copyManagedFields(const From& from, To& to) {
  to.remoteFTPaddress = from.remoteFTPaddress;
  to.MovraVersionRelease = from.MovraVersionRelease;
  to.DefaultHeader = from.DefaultHeader;
  to.RemoteOn = from.RemoteOn;
  to.RemoteServerIpAddress = from.RemoteServerIpAddress;
  to.MainLang = from.MainLang;
  to.MainLangStr = from.MainLangStr;
  to.Dev = from.Dev;
  to.ModelStr = from.ModelStr;
  to.WirelessStr = from.WirelessStr;
  to.HelpOn = from.HelpOn;
  to.MovraHelpRelease = from.MovraHelpRelease;
  to.MovraHelpVersion = from.MovraHelpVersion;
  for (std::size_t table = 0; table < to.Help.size(); ++table) {
    to.Help[table].on = from.Help[table].on;
    to.Help[table].path = from.Help[table].path;
  }
}

static_assert(shell::kModels == settings::kModels && shell::kLanguages == settings::kLanguages &&
              shell::kWirelessDevices == settings::kWirelessDevices &&
              shell::kHelpTables == settings::kHelpTables);

// The main window as the manager tool sees it.
class WindowAdminHost final : public AdminPanelHost {
 public:
  explicit WindowAdminHost(Form1& window) : window_(window) {}
  shell::InstallationSettings installationSettings() const override {
    shell::InstallationSettings managed;
    copyManagedFields(window_.movra, managed);
    return managed;
  }
  void setInstallationSettings(const shell::InstallationSettings& edited) override {
    copyManagedFields(edited, window_.movra);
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
