#include "families/controllers/controller_pages.h"

#include "core/prompts.h"
#include "link/identification.h"
#include "ui_audio_files_page.h"
#include "ui_users_page.h"

namespace {
bool keepsUserRecords(int pageType) { return pageType == DeviceDunvi || pageType == DeviceFeskal; }
}  // namespace

UsersPage::UsersPage(buffer& block, std::function<int()> selectedPage,
                     const UserDatabaseSwitches& switches, UserListActions& actions, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::UsersPage>()), block_(block),
      selectedPage_(std::move(selectedPage)), switches_(switches), actions_(actions) {
  ui_->setupUi(this);
  connect(ui_->button37, &QPushButton::clicked, this, &UsersPage::button37_Click);
  connect(ui_->button36, &QPushButton::clicked, this, &UsersPage::button36_Click);
  connect(ui_->button50, &QPushButton::clicked, this, &UsersPage::button50_Click);
  connect(ui_->button51, &QPushButton::clicked, this, &UsersPage::button51_Click);
  connect(ui_->button38, &QPushButton::clicked, this, &UsersPage::button38_Click);
  connect(ui_->button39, &QPushButton::clicked, this, &UsersPage::button39_Click);
}

UsersPage::~UsersPage() = default;

QPushButton* UsersPage::saveToDeviceButton() const { return ui_->button36; }

// Without a device the button tells so, and the page stops offering what needs one.
bool UsersPage::linkIsSet() {
  const int selected = selectedPage_();
  const ConnectionRecord& record = block_.connections[selected];
  if (record.linkState == LinkIdentified) return true;
  prompts().showMessage(QStringLiteral("Comunication with Board Not Set! Check connection."),
                        QStringLiteral("Information"), Prompts::Icon::Information);
  if (switches_.UDatabaseEnabled != 0)
    actions_.userDatabaseConnectionStatus(record.pageType, selected, false);
  else
    ui_->button36->setEnabled(false);
  return false;
}

void UsersPage::button37_Click() {
  if (!linkIsSet()) return;
  const int pageType = block_.connections[selectedPage_()].pageType;
  if (pageType == DeviceBrelt) actions_.brelt_read_telnum();
  else if (keepsUserRecords(pageType)) actions_.HID_Userdata();
}

void UsersPage::button36_Click() {
  if (!linkIsSet()) return;
  const int pageType = block_.connections[selectedPage_()].pageType;
  if (pageType == DeviceBrelt) {
    actions_.brelt_save_tofile();
  } else if (keepsUserRecords(pageType)) {
    if (actions_.userDatabaseWindowInUse()) actions_.UDatabaseSaveRecordsToDevice();
    else actions_.HID_DataPASS();
  }
}

AudioFilesPage::AudioFilesPage(std::function<void()> saveAllNewAudio, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::AudioFilesPage>()),
      saveAllNewAudio_(std::move(saveAllNewAudio)) {
  ui_->setupUi(this);
  // The designer's pictures tab only holds the voice windows' icons; it is never shown.
  ui_->tabControl17->removeTab(ui_->tabControl17->indexOf(ui_->tabPageAudioPictures));
  connect(ui_->button260, &QPushButton::clicked, this, &AudioFilesPage::button260_Click);
}

AudioFilesPage::~AudioFilesPage() = default;

QTabWidget* AudioFilesPage::hostTabs() const { return ui_->tabControl42; }
QTabWidget* AudioFilesPage::tabControl17() const { return ui_->tabControl17; }
