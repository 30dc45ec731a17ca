/*
 * Fills the port and speed lists when the dialog is built and, on OK, stores the choice in the
 * shared SerialSettings values. Both lists keep the order of their sources, so an item's index
 * identifies the port or speed behind it.
 */
#include "ui/shell/form2.h"

#include <QFileInfo>
#include <QLayout>

#include "ui/shell/widget_texts.h"
#include "ui_form2.h"

namespace {
// "ttyUSB0 (USB-Serial Controller)": the name a user finds in the system's own tools, and what
// the system says the port is.
QString portItemText(const SerialPortChoice& port) {
  const QString name = QFileInfo(port.path).fileName();
  return port.description.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, port.description);
}
}  // namespace

Form2::Form2(const SerialPortChoices& ports, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), ui_(std::make_unique<Ui::Form2>()) {
  ui_->setupUi(this);
  for (const SerialPortChoice& port : ports) {
    ui_->comboBox1->addItem(portItemText(port));
    // The item text drops the folder, so the tool tip keeps the full path.
    ui_->comboBox1->setItemData(ui_->comboBox1->count() - 1, port.path, Qt::ToolTipRole);
  }
  for (int speed : SerialSettings::speeds()) ui_->comboBox2->addItem(QString::number(speed));
  ui_->comboBox1->setCurrentIndex(ports.isEmpty() ? -1 : 0);
  ui_->comboBox2->setCurrentText(QStringLiteral("9600"));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(ui_->button1, &QPushButton::clicked, this, &Form2::button1_Click);
  connect(ui_->button2, &QPushButton::clicked, this, &Form2::button2_Click);
  applyWidgetTexts(this);
}

// Defined here, where Ui::Form2 is a complete type, as the unique_ptr needs to delete it.
Form2::~Form2() = default;

void Form2::button1_Click() {
  const int port = ui_->comboBox1->findText(ui_->comboBox1->currentText(), Qt::MatchExactly);
  // Port numbers start at 1: the first item, index 0, is stored as 1. With no match the old number
  // stays.
  if (port >= 0) SerialSettings::COM_INDEX = port + 1;
  const int speed = ui_->comboBox2->findText(ui_->comboBox2->currentText(), Qt::MatchExactly);
  if (speed >= 0) SerialSettings::BAUD_RATE = SerialSettings::speeds()[speed];
  close();
}

void Form2::button2_Click() { close(); }
