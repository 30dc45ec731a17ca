#include "ui/shell/form2.h"

#include <QLayout>

#include "link/serial_port.h"
#include "ui_form2.h"

Form2::Form2(const QStringList& ports, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint), ui_(std::make_unique<Ui::Form2>()) {
  ui_->setupUi(this);
  for (int n = 1; n <= SerialSettings::kHighestPort; ++n) {
    ui_->comboBox1->addItem(QStringLiteral("COM%1").arg(n));
    if (n <= ports.size()) ui_->comboBox1->setItemData(n - 1, ports[n - 1], Qt::ToolTipRole);
  }
  for (int speed : SerialSettings::speeds()) ui_->comboBox2->addItem(QString::number(speed));
  ui_->comboBox1->setCurrentText(QStringLiteral("COM1"));
  ui_->comboBox2->setCurrentText(QStringLiteral("9600"));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(ui_->button1, &QPushButton::clicked, this, &Form2::button1_Click);
  connect(ui_->button2, &QPushButton::clicked, this, &Form2::button2_Click);
}

Form2::~Form2() = default;

void Form2::button1_Click() {
  const int port = ui_->comboBox1->findText(ui_->comboBox1->currentText(), Qt::MatchExactly);
  if (port >= 0) SerialSettings::COM_INDEX = port + 1;
  const int speed = ui_->comboBox2->findText(ui_->comboBox2->currentText(), Qt::MatchExactly);
  if (speed >= 0) SerialSettings::BAUD_RATE = SerialSettings::speeds()[speed];
  close();
}

void Form2::button2_Click() { close(); }
