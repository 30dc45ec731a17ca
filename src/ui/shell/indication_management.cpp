/*
 * Builds the start page's two connection panels and the header's device line from their forms, and
 * writes what it is told about the devices into them. The setters go straight to the labels,
 * buttons and bars; the three device states and the two configuration offers are also remembered,
 * so that UpdateText can write them again in another language. Clicks and links on the panels
 * leave as this object's own signals. The widgets start without a parent and move into the
 * window's containers when the two reference setters are called.
 */
#include "ui/shell/indication_management.h"

#include <QApplication>
#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "texts/texts.h"
#include "ui_indication_header.h"
#include "ui_indication_panels.h"

namespace {
// Only Connected and Pending have a colour of their own, so NotConnected, Disconnected and an
// unknown number all look the same.
const char* stateColour(int state) {
  switch (state) {
    case IndicationManagement::Connected: return "green";
    case IndicationManagement::Pending: return "blue";
    default: return "firebrick";
  }
}

// NotConnected (0) shares the default text with unknown numbers, while Disconnected (2) has its
// own word in the same colour.
QString stateWord(int state) {
  switch (state) {
    case IndicationManagement::Connected: return Texts::Connected_str();
    case IndicationManagement::Disconnected: return Texts::DisConnectStatus_str();
    case IndicationManagement::Pending: return Texts::Pending_str();
    default: return Texts::notConnected_str();
  }
}

const QString kNoValue = QStringLiteral("--");
const QString kUnavailableMark = QStringLiteral(" (N/A)");
}  // namespace

// The three state labels must be assigned before UpdateText runs at the end, because showState
// writes through them. The states start at 0, NotConnected, and both offers at false, so that
// first call gives three red state words and two disabled buttons.
IndicationManagement::IndicationManagement()
    : panelsUi_(std::make_unique<Ui::IndicationPanels>()),
      headerUi_(std::make_unique<Ui::IndicationHeader>()),
      panels_(new QWidget),
      header_(new QWidget) {
  panelsUi_->setupUi(panels_);
  headerUi_->setupUi(header_);
  const QPixmap warning =
      QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20);
  panelsUi_->usbWarningPicture->setPixmap(warning);
  panelsUi_->remoteWarningPicture->setPixmap(warning);
  headerUi_->remoteConfigIcon->setPixmap(
      QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(24, 24));
  usbState_.label = panelsUi_->usbDevStateLabel;
  remoteState_.label = panelsUi_->remoteDevStateLabel;
  headerState_.label = headerUi_->headerDevStateLabel;

  // These signals take no arguments, so Qt drops the checked flag of clicked and the link text of
  // linkActivated.
  connect(panelsUi_->usbOpenConfigButton, &QPushButton::clicked, this,
          &IndicationManagement::OpenUsbConfig);
  connect(panelsUi_->remoteOpenConfigButton, &QPushButton::clicked, this,
          &IndicationManagement::OpenRemoteConfig);
  connect(panelsUi_->usbForceConnectionLink, &QLabel::linkActivated, this,
          &IndicationManagement::OpenUsbComManagement);
  connect(panelsUi_->remoteManagementLink, &QLabel::linkActivated, this,
          &IndicationManagement::OpenRemoteManagement);
  UpdateText();
}

// The form objects hold plain pointers and do not delete the widgets, so it is done here. A
// QPointer turns null when its widget is destroyed elsewhere, and deleting null does nothing, so
// no widget is deleted twice.
IndicationManagement::~IndicationManagement() {
  // The containers may have gone first with the window; what is left is ours.
  delete panels_.data();
  delete header_.data();
}

// Adding the content to the layout makes the container its parent and so its owner. Nothing
// happens when the container is null or the content has already been destroyed, since its QPointer
// then passes null.
void IndicationManagement::placeInto(QWidget* content, QWidget* container) {
  if (!container || !content) return;
  QLayout* layout = container->layout();
  // A container without a layout gets one with no margins, so that the content reaches its edges;
  // a layout already there is used as it is.
  if (!layout) {
    layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(content);
  // This also undoes an earlier hide of the content, so HeaderVisible(false) has to come after
  // setHeaderReference to keep the header line hidden.
  content->show();
}

void IndicationManagement::setBackGroundReference(QWidget* panel) { placeInto(panels_, panel); }
void IndicationManagement::setHeaderReference(QWidget* panel) { placeInto(header_, panel); }
void IndicationManagement::setShowRemoteConfig(bool shown) {
  panelsUi_->remotePanel->setVisible(shown);
}
void IndicationManagement::HeaderVisible(bool visible) {
  // The header panel shows only the device line, so it goes with it.
  header_->setVisible(visible);
  // The header has a parent only once setHeaderReference has placed it; until then just the header
  // itself changes.
  if (QWidget* container = header_->parentWidget()) container->setVisible(visible);
}

// Keeps the number and not the word, so that the word can be looked up again after a change of
// language. For Pending (3) the label gets the pending text in capitals and the style "color:
// blue;".
void IndicationManagement::showState(StateWord& word, int state) {
  word.state = state;
  word.label->setText(stateWord(state).toUpper());
  word.label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(stateColour(state))));
}

// NotConnected brings back the hint but leaves the name and firmware fields alone; only
// Disconnected sets them to "--".
void IndicationManagement::set_StartPageUsbDevState(int state) {
  showState(usbState_, state);
  // The hint on connecting a device stands only while none is there.
  panelsUi_->usbHintLabel->setVisible(state == NotConnected || state == Disconnected);
  if (state == Disconnected) {
    set_StartPageUsbDevName(kNoValue);
    set_StartPageUsbDevFw(kNoValue);
  }
}

void IndicationManagement::set_StartPageRemoteDevState(int state) {
  showState(remoteState_, state);
  if (state == Disconnected) {
    panelsUi_->remoteDevNameLabel->setText(kNoValue);
    panelsUi_->remoteDevFwLabel->setText(kNoValue);
  }
}

// The device time is not touched here, even on Disconnected; forgetUsbDevice clears it.
void IndicationManagement::set_HeaderDevState(int state) {
  showState(headerState_, state);
  if (state == Disconnected) {
    set_HeaderDevName(kNoValue);
    set_HeaderDevFw(kNoValue);
  }
}

void IndicationManagement::set_StartPageUsbDevName(const QString& text) {
  panelsUi_->usbDevNameLabel->setText(text);
}
void IndicationManagement::set_StartPageUsbDevFw(const QString& text) {
  panelsUi_->usbDevFwLabel->setText(text);
}
void IndicationManagement::set_HeaderDevName(const QString& text) {
  headerUi_->headerDevNameLabel->setText(text);
}
void IndicationManagement::set_HeaderDevFw(const QString& text) {
  headerUi_->headerDevFwLabel->setText(text);
}
QString IndicationManagement::headerDeviceName() const {
  return headerUi_->headerDevNameLabel->text();
}
QString IndicationManagement::headerDeviceFirmware() const {
  return headerUi_->headerDevFwLabel->text();
}
void IndicationManagement::set_DeviceTime(const QString& text) {
  headerUi_->deviceTimeLabel->setText(text);
  // An empty text hides the label too, which is how forgetUsbDevice takes the time off the header.
  headerUi_->deviceTimeLabel->setVisible(!text.isEmpty());
}

// The state words, the connection hint and the remote panel stay as they are, so a change of state
// needs its own calls to the state setters.
void IndicationManagement::forgetUsbDevice() {
  set_StartPageUsbDevName(kNoValue);
  set_StartPageUsbDevFw(kNoValue);
  set_HeaderDevName(kNoValue);
  set_HeaderDevFw(kNoValue);
  StartPageUsbStateMsg(QString());
  IsUsbWarning(false);
  IsUsbConfigAvailable(false);
  IsUsbProgressBar(false);
  set_DeviceTime(QString());
}

void IndicationManagement::StartPageUsbStateMsg(const QString& text) {
  panelsUi_->usbStateMsgLabel->setText(text);
}
void IndicationManagement::StartPageRemoteStateMsg(const QString& text) {
  panelsUi_->remoteStateMsgLabel->setText(text);
}
void IndicationManagement::IsUsbWarning(bool shown) {
  panelsUi_->usbWarningPicture->setVisible(shown);
}
void IndicationManagement::IsRemoteWarning(bool shown) {
  panelsUi_->remoteWarningPicture->setVisible(shown);
}

// The caption is built afresh on each call, so the "(N/A)" mark cannot pile up when the same offer
// is withdrawn twice. An unavailable configuration keeps its button visible, but disabled.
void IndicationManagement::showConfigButton(QPushButton* button, bool available) {
  const QString text = Texts::openConfiguration_str();
  button->setEnabled(available);
  button->setText(available ? text : text + kUnavailableMark);
  button->show();
}

void IndicationManagement::IsUsbConfigAvailable(bool available) {
  usbConfigAvailable_ = available;
  showConfigButton(panelsUi_->usbOpenConfigButton, available);
}
void IndicationManagement::IsRemoteConfigAvailable(bool available) {
  remoteConfigAvailable_ = available;
  showConfigButton(panelsUi_->remoteOpenConfigButton, available);
}
void IndicationManagement::IsUsbProgressBar(bool shown) {
  panelsUi_->usbProgressBar->setVisible(shown);
}
void IndicationManagement::IsRemoteProgressBar(bool shown) {
  panelsUi_->remoteProgressBar->setVisible(shown);
}

void IndicationManagement::SetProgressBar(int maximum, int value, int connection) {
  QProgressBar* bar = progressBar(connection);
  // A connection other than 0 or 1 has no bar, and the call is then ignored.
  if (!bar) return;
  bar->setMaximum(maximum);
  // With a maximum of 100, a value of 40 is passed to the bar, while 120 is lowered to 100 and
  // then fails the test below, as -1 does, so neither is passed on.
  if (value > maximum) value = maximum;
  if (value >= 0 && value < maximum) bar->setValue(value);
}

// Uses showState and not the public state setters, because those would also clear the device
// fields on Disconnected. Names, firmware, status lines and the time are not rewritten.
void IndicationManagement::UpdateText() {
  showState(usbState_, usbState_.state);
  showState(remoteState_, remoteState_.state);
  showState(headerState_, headerState_.state);
  showConfigButton(panelsUi_->usbOpenConfigButton, usbConfigAvailable_);
  showConfigButton(panelsUi_->remoteOpenConfigButton, remoteConfigAvailable_);
}

QWidget* IndicationManagement::panels() const { return panels_; }
QWidget* IndicationManagement::header() const { return header_; }
QLabel* IndicationManagement::usbStateWord() const { return usbState_.label; }
QLabel* IndicationManagement::remoteStateWord() const { return remoteState_.label; }
QLabel* IndicationManagement::headerStateWord() const { return headerState_.label; }
QLabel* IndicationManagement::usbDevName() const { return panelsUi_->usbDevNameLabel; }
QLabel* IndicationManagement::usbDevFw() const { return panelsUi_->usbDevFwLabel; }
QLabel* IndicationManagement::usbStateLine() const { return panelsUi_->usbStateMsgLabel; }
QLabel* IndicationManagement::usbWarning() const { return panelsUi_->usbWarningPicture; }
QLabel* IndicationManagement::deviceTimeLabel() const { return headerUi_->deviceTimeLabel; }
QPushButton* IndicationManagement::usbOpenConfigButton() const {
  return panelsUi_->usbOpenConfigButton;
}
QPushButton* IndicationManagement::remoteOpenConfigButton() const {
  return panelsUi_->remoteOpenConfigButton;
}
QProgressBar* IndicationManagement::progressBar(int connection) const {
  if (connection == 0) return panelsUi_->usbProgressBar;
  if (connection == 1) return panelsUi_->remoteProgressBar;
  return nullptr;
}
