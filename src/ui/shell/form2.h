#pragma once

#include <QDialog>

#include <memory>

#include "link/serial_port.h"

namespace Ui {
class Form2;
}

// The serial port dialog "Setup": one of the machine's ports, by name and description, and the
// speed. It always opens on the first port and "9600"; "OK" takes a text only when it is exactly
// one of the items, "CANCEL" changes nothing. Opened modeless by the serial families' port buttons.
class Form2 : public QDialog {
  Q_OBJECT

 public:
  // ports: the ports the port numbers stand for, in their order; each item's tool tip is its path.
  explicit Form2(const SerialPortChoices& ports, QWidget* parent = nullptr);
  ~Form2() override;

  void button1_Click();  // OK
  void button2_Click();  // CANCEL

 private:
  std::unique_ptr<Ui::Form2> ui_;
};
