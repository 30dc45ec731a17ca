#pragma once

#include <QDialog>
#include <QString>

#include "link/pin_request.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The SIM PIN window, modeless: the PIN entry, the wrong PIN, the SIM-locked notice and the
// accepted PIN. The entry and wrong-PIN windows send the PIN (digits only) and close; closed
// without a PIN they raise CloseWindow, so that the next request opens a window again.
class PinRequest : public QDialog {
  Q_OBJECT

 public:
  PinRequest(const QString& message, PinWindowMode placementId, const QString& buttonText,
             const QString& headerText, const QString& valueText, QWidget* parent = nullptr);

  PinWindowMode modeId() const { return mode_; }
  bool IsPinProvided = false;
  void button_Click();

  QLabel* messageLabel() const { return message_; }
  QLineEdit* pinBox() const { return pin_; }
  QPushButton* button() const { return button_; }
  QLabel* firstPicture() const { return firstPicture_; }
  QLabel* secondPicture() const { return secondPicture_; }

 signals:
  void SendHidMsg(const QString& text);
  void CloseWindow();

 private:
  bool asksPin() const { return mode_ == PinWindowMode::Request || mode_ == PinWindowMode::WrongPin; }

  PinWindowMode mode_;
  QLabel* message_;
  QLabel* pinLabel_;
  QLineEdit* pin_;
  QPushButton* button_;
  QLabel* firstPicture_;
  QLabel* secondPicture_;
};
