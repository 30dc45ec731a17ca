#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "core/state_block.h"
#include "families/controllers/controller_versions.h"

namespace Ui {
class UsersPage;
class AudioFilesPage;
}  // namespace Ui
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class UserGridModel;

// What the Users page's buttons hand over to: the user lists and the user database window.
class UserListActions {
 public:
  virtual ~UserListActions() = default;
  virtual void brelt_read_telnum() {}
  virtual void brelt_save_tofile() {}
  virtual void HID_Userdata() {}
  virtual void HID_DataPASS() {}
  virtual void UDatabaseSaveRecordsToDevice() {}
  virtual bool userDatabaseWindowInUse() const { return false; }
  // The user database window of (page code, connection) is told the link is gone.
  virtual void userDatabaseConnectionStatus(int pageType, int connection, bool connected) {
    (void)pageType; (void)connection; (void)connected;
  }
  virtual void brelt_add_new_tel() {}
  virtual void brelt_remove_number() {}
  virtual void brelt_delete_all_numbers() {}
  virtual void button106_Click() {}  // "Load From File..."
  virtual void button107_Click() {}  // "Save To File..."
};

// The controllers' "Users" page: its buttons and where each one goes.
class UsersPage : public QWidget {
  Q_OBJECT

 public:
  UsersPage(buffer& block, std::function<int()> selectedPage, const UserDatabaseSwitches& switches,
            UserListActions& actions, QWidget* parent = nullptr);
  ~UsersPage() override;

  void button37_Click();  // "Load from device"
  void button36_Click();  // "Save To Device"
  void button50_Click() { actions_.brelt_add_new_tel(); }
  void button51_Click() { actions_.brelt_remove_number(); }
  void button38_Click() { actions_.brelt_delete_all_numbers(); }
  // "Find": selects the next row after the current one (wrapping) whose chosen column holds the
  // typed text, whatever its case.
  void button39_Click();
  void button106_Click() { actions_.button106_Click(); }
  void button107_Click() { actions_.button107_Click(); }

  QPushButton* saveToDeviceButton() const;
  // The search box offers the number, and in the extended layout the user name as well.
  void setSearchChoices(bool extended);
  QComboBox* searchColumn() const;
  QLineEdit* searchText() const;

  // The grid shows this table: the shown user database window's, or the older list's. Its input
  // limits hold while a cell is edited, and the output column offers "1", "2" and `both_str`.
  void showGrid(UserGridModel* model);
  QTableView* dataGridView1() const;
  // The controls the user database window drives, in its order: "Save To Device", "Add",
  // "Remove Selected", "Remove All", "Load From File...", "Save To File...", "Find".
  QList<QPushButton*> databaseButtons() const;
  QLabel* InfoMsg_str() const;
  QLabel* InfoPic_pic() const;
  QLabel* ConnectionStatus_label() const;

 private:
  bool linkIsSet();
  bool rowMatches(int row, int column, const QString& text) const;

  std::unique_ptr<Ui::UsersPage> ui_;
  buffer& block_;
  std::function<int()> selectedPage_;
  const UserDatabaseSwitches& switches_;
  UserListActions& actions_;
};

// The controllers' "Audio Files" page: the voice window's host tabs and "Save All New Audio".
class AudioFilesPage : public QWidget {
  Q_OBJECT

 public:
  explicit AudioFilesPage(std::function<void()> saveAllNewAudio, QWidget* parent = nullptr);
  ~AudioFilesPage() override;

  // The tab control the voice windows put their pages in.
  QTabWidget* hostTabs() const;
  QTabWidget* tabControl17() const;
  void button260_Click() { if (saveAllNewAudio_) saveAllNewAudio_(); }

 private:
  std::unique_ptr<Ui::AudioFilesPage> ui_;
  std::function<void()> saveAllNewAudio_;
};
