#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class Form2;
}

// The serial port dialog "Setup": port "COM1".."COM32" and speed. It always opens on "COM1" and
// "9600"; "OK" takes a text only when it is exactly one of the items, "CANCEL" changes nothing.
// Opened modeless by the serial families' port buttons.
class Form2 : public QDialog {
  Q_OBJECT

 public:
  // ports: the device paths the port numbers stand for, shown as the items' tool tips.
  explicit Form2(const QStringList& ports, QWidget* parent = nullptr);
  ~Form2() override;

  void button1_Click();  // OK
  void button2_Click();  // CANCEL

 private:
  std::unique_ptr<Ui::Form2> ui_;
};
