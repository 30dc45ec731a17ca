#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace Ui {
class IndicationPanels;
class IndicationHeader;
}

// The start page's two connection panels (USB and remote) and the header's device line. The
// panels and the header are built once and put into the containers the window gives; the
// setters are what the link, the status display and the page switching drive.
class IndicationManagement : public QObject {
  Q_OBJECT
  // What the header shows of the device, read by the device information window.
  Q_PROPERTY(QString headerDeviceName READ headerDeviceName)
  Q_PROPERTY(QString headerDeviceFirmware READ headerDeviceFirmware)

 public:
  // The device state words of the panels and the header.
  enum DevState { NotConnected = 0, Connected = 1, Disconnected = 2, Pending = 3 };

  IndicationManagement();
  ~IndicationManagement() override;

  // Containers: the start-page area receives both panels, the header panel the header line.
  void setBackGroundReference(QWidget* panel);
  void setHeaderReference(QWidget* panel);
  void setShowRemoteConfig(bool shown);
  void HeaderVisible(bool visible);

  // State words, in upper case and in their colour; Disconnected also clears the device fields.
  void set_StartPageUsbDevState(int state);
  void set_StartPageRemoteDevState(int state);
  void set_HeaderDevState(int state);
  void set_StartPageUsbDevName(const QString& text);
  void set_StartPageUsbDevFw(const QString& text);
  void set_HeaderDevName(const QString& text);
  void set_HeaderDevFw(const QString& text);
  void set_DeviceTime(const QString& text);
  void DeviceTime(const QString& text) { set_DeviceTime(text); }
  QString headerDeviceName() const;
  QString headerDeviceFirmware() const;

  // Everything the USB panel and the header show of a device, back to what they show before one
  // is identified: its name and firmware, status line, warning, offer, progress and time.
  void forgetUsbDevice();
  void StartPageUsbStateMsg(const QString& text);
  void StartPageRemoteStateMsg(const QString& text);
  void IsUsbWarning(bool shown);
  void IsRemoteWarning(bool shown);
  void IsUsbConfigAvailable(bool available);
  void IsRemoteConfigAvailable(bool available);
  void IsUsbProgressBar(bool shown);
  void IsRemoteProgressBar(bool shown);
  // Maximum of the USB (0) or remote (1) bar; a value above it is lowered to it first, and the
  // value is shown only when it is at least 0 and below the maximum.
  void SetProgressBar(int maximum, int value, int connection);

  // Puts the texts of the active language on the panels again.
  void UpdateText();

  // The controls, for the window and for tests.
  QWidget* panels() const;
  QWidget* header() const;
  QLabel* usbStateWord() const;
  QLabel* remoteStateWord() const;
  QLabel* headerStateWord() const;
  QLabel* usbDevName() const;
  QLabel* usbDevFw() const;
  QLabel* usbStateLine() const;
  QLabel* usbWarning() const;
  QLabel* deviceTimeLabel() const;
  QPushButton* usbOpenConfigButton() const;
  QPushButton* remoteOpenConfigButton() const;
  QProgressBar* progressBar(int connection) const;

 signals:
  void OpenUsbConfig();
  void OpenRemoteConfig();
  void OpenUsbComManagement();
  void OpenRemoteManagement();

 private:
  struct StateWord {
    QLabel* label;
    int state;
  };
  void showState(StateWord& word, int state);
  void showConfigButton(QPushButton* button, bool available);
  void placeInto(QWidget* content, QWidget* container);

  std::unique_ptr<Ui::IndicationPanels> panelsUi_;
  std::unique_ptr<Ui::IndicationHeader> headerUi_;
  QPointer<QWidget> panels_;
  QPointer<QWidget> header_;
  StateWord usbState_{}, remoteState_{}, headerState_{};
  bool usbConfigAvailable_ = false;
  bool remoteConfigAvailable_ = false;
};
