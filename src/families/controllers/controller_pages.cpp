/*
 * Runs the page of user records and the page of audio files, turning button clicks into calls on
 * objects handed in by the owner. Loading and saving first pass linkIsSet, which looks at the
 * connection of the currently selected page, and then branch on that connection's page type. The
 * grid displays a model supplied through showGrid, and cell limits and searching work on whichever
 * model is set at that moment. The connection block, the switches and the actions are held by
 * reference, so they must outlive the page.
 */
#include "families/controllers/controller_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

#include "core/prompts.h"
#include "link/identification.h"
#include "records/user_grid_model.h"
#include "texts/texts.h"
#include "ui_audio_files_page.h"
#include "ui_users_page.h"

namespace {
// Separates the two page types served by the HID calls from the Brelt, which has its own. A page
// type that is neither passes through both button handlers without any call.
bool keepsUserRecords(int pageType) { return pageType == DeviceDunvi || pageType == DeviceFeskal; }

// Cells are typed within their column's limit; the output is chosen, not typed.
class UserCellEditor final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Runs each time a cell is opened for editing, so the limit comes from the model shown at that
  // time.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.column() == UserGrid::RelayNr) {
      auto* choice = new QComboBox(parent);
      // The base delegate passes the cell's text through the box's current text, so a cell holding
      // none of these three opens on "1".
      choice->addItems({QStringLiteral("1"), QStringLiteral("2"), Texts::both_str()});
      return choice;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Gives null when the index belongs to another kind of model, such as a proxy; the editor then
    // keeps Qt's default length. A limit of 0 or less has the same effect.
    const auto* model = qobject_cast<const UserGridModel*>(index.model());
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && model && model->inputLimit(index.column()) > 0)
      line->setMaxLength(model->inputLimit(index.column()));
    return editor;
  }
};

// Columns no layout shows: the table keeps them for the records' sake.
constexpr int kNeverShown[] = {UserGrid::Column1, UserGrid::SchedulerMask, UserGrid::DeleteTime,
                               UserGrid::RecordIndex};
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
  connect(ui_->button106, &QPushButton::clicked, this, &UsersPage::button106_Click);
  connect(ui_->button107, &QPushButton::clicked, this, &UsersPage::button107_Click);
  // A view does not own its delegate, so the grid is made the parent to have it deleted with the
  // grid.
  ui_->dataGridView1->setItemDelegate(new UserCellEditor(ui_->dataGridView1));
  ui_->InfoMsg_str->setText(Texts::InfoMsg_str());
  ui_->InfoPic_pic->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  setSearchChoices(false);
}

// Defined here, where Ui::UsersPage is complete; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
UsersPage::~UsersPage() = default;

QPushButton* UsersPage::saveToDeviceButton() const { return ui_->button36; }

// Hidden columns belong to the view and survive a change of model, so visibility is rebuilt from
// scratch here. The valid-from columns follow UdatabaseModified as it stands during the call; a
// later change of the switch shows only after another call.
void UsersPage::showGrid(UserGridModel* model) {
  ui_->dataGridView1->setModel(model);
  // The table's own columns, whatever layout the grid showed before; the older list then picks
  // its layout.
  for (int column = 0; column < UserGrid::kColumnCount; ++column) ui_->dataGridView1->setColumnHidden(column, false);
  // Must come after the loop that unhides every column, which would otherwise undo it.
  for (const int column : kNeverShown) ui_->dataGridView1->setColumnHidden(column, true);
  for (int column = UserGrid::StartTimeYear; column < UserGrid::kColumnCount; ++column)
    ui_->dataGridView1->setColumnHidden(column, !switches_.UdatabaseModified);
}

// Each entry carries its grid column as item data, which button39_Click reads back, so the order
// and wording of the entries can change freely. Refilling the box selects its first entry.
void UsersPage::setSearchChoices(bool extended) {
  QComboBox* choices = ui_->searchColumn;
  choices->clear();
  if (extended) choices->addItem(Texts::UserName_str(), int(UserGrid::UserName));
  choices->addItem(Texts::TelNumber_str(), int(UserGrid::TelNumber));
}
QComboBox* UsersPage::searchColumn() const { return ui_->searchColumn; }
QLineEdit* UsersPage::searchText() const { return ui_->searchText; }

bool UsersPage::rowMatches(int row, int column, const QString& text) const {
  const QAbstractItemModel* model = ui_->dataGridView1->model();
  return model->index(row, column).data().toString().contains(text, Qt::CaseInsensitive);
}

// Does nothing without a model or a search text. A model with no rows skips the loop, so the
// remainder by zero is never computed, and ends at the "not found" message.
void UsersPage::button39_Click() {
  QTableView* grid = ui_->dataGridView1;
  const QString text = ui_->searchText->text();
  if (!grid->model() || text.isEmpty()) return;
  const int column = ui_->searchColumn->currentData().toInt();
  const int rows = grid->model()->rowCount();
  // Row by row after the current one, round to the current one itself last.
  const int current = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
  for (int step = 1; step <= rows; ++step) {
    // With 5 rows and row 3 current, the steps visit 4, 0, 1, 2 and 3. With no current row,
    // current is -1 and the search starts at row 0.
    const int row = (current + step) % rows;
    if (!rowMatches(row, column, text)) continue;
    const QModelIndex found = grid->model()->index(row, column);
    // Moves the current index as well as the selection, so the next click carries on from this
    // row.
    grid->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(found);
    return;
  }
  prompts().showMessage(Texts::userNotFound_str(), Texts::information_str(), Prompts::Icon::Information);
}

QTableView* UsersPage::dataGridView1() const { return ui_->dataGridView1; }
// The "Load from device" button, button37, is left out, so code that enables or disables this list
// does not affect it.
QList<QPushButton*> UsersPage::databaseButtons() const {
  return {ui_->button36, ui_->button50, ui_->button51, ui_->button38, ui_->button106, ui_->button107, ui_->button39};
}
QLabel* UsersPage::InfoMsg_str() const { return ui_->InfoMsg_str; }
QLabel* UsersPage::InfoPic_pic() const { return ui_->InfoPic_pic; }
QLabel* UsersPage::ConnectionStatus_label() const { return ui_->ConnectionStatus_label; }

// Without a device the button tells so, and the page stops offering what needs one.
bool UsersPage::linkIsSet() {
  // The selected page is used directly as an index, so the callback must return a valid connection
  // number.
  const int selected = selectedPage_();
  const ConnectionRecord& record = block_.connections[selected];
  if (record.linkState == LinkIdentified) return true;
  prompts().showMessage(Texts::CoNotSetMsg_str(), Texts::information_str(), Prompts::Icon::Information);
  // With the user database window in use by this firmware, the window is told of the lost link;
  // with the older list only the save button is disabled.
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
    // The window's records are saved only while that window is in use; otherwise the click goes to
    // the older list's HID path.
    if (actions_.userDatabaseWindowInUse()) actions_.UDatabaseSaveRecordsToDevice();
    else actions_.HID_DataPASS();
  }
}

AudioFilesPage::AudioFilesPage(std::function<void()> saveAllNewAudio, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::AudioFilesPage>()),
      saveAllNewAudio_(std::move(saveAllNewAudio)) {
  // Creates the widgets, so it has to run before the tab is removed and the button connected.
  ui_->setupUi(this);
  // The designer's pictures tab only holds the voice windows' icons; it is never shown.
  ui_->tabControl17->removeTab(ui_->tabControl17->indexOf(ui_->tabPageAudioPictures));
  connect(ui_->button260, &QPushButton::clicked, this, &AudioFilesPage::button260_Click);
}

AudioFilesPage::~AudioFilesPage() = default;

QTabWidget* AudioFilesPage::hostTabs() const { return ui_->tabControl42; }
QTabWidget* AudioFilesPage::tabControl17() const { return ui_->tabControl17; }
