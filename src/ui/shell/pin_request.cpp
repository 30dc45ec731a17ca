/*
 * Builds a dialog whose mode, fixed at construction, decides which picture shows and whether a PIN
 * is asked for. A click on the button either just closes it or checks the entry, emits the command
 * through SendHidMsg and then closes. IsPinProvided links that click to the handler of finished,
 * which emits CloseWindow when an asking window ends without a PIN.
 */
#include "ui/shell/pin_request.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "core/prompts.h"
#include "texts/texts.h"
#include "ui/shell/widget_texts.h"

namespace {
constexpr int kPictureSize = 48;
}  // namespace

PinRequest::PinRequest(const QString& message, PinWindowMode placementId, const QString& buttonText,
                       const QString& headerText, const QString& valueText, QWidget* parent)
    : QDialog(parent), mode_(placementId) {
  setObjectName(QStringLiteral("PinRequest"));
  setWindowTitle(headerText);
  // The dialog deletes itself once closed, so it has to live on the heap and pointers to it go
  // stale after accept.
  setAttribute(Qt::WA_DeleteOnClose);
  message_ = new QLabel(message, this);
  message_->setWordWrap(true);
  message_->setMinimumWidth(330);
  pinLabel_ = new QLabel(valueText, this);
  pin_ = new QLineEdit(this);
  pin_->setEchoMode(QLineEdit::Password);
  pin_->setMaxLength(8);
  button_ = new QPushButton(buttonText, this);
  button_->setDefault(true);
  firstPicture_ = new QLabel(this);
  firstPicture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kPictureSize));
  secondPicture_ = new QLabel(this);
  secondPicture_->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(kPictureSize));

  auto* layout = new QGridLayout(this);
  // The accepted PIN shows its own picture in the place of the first.
  const bool accepted = mode_ == PinWindowMode::Accepted;
  // Both pictures are created in each mode, but just one enters the layout; the other stays a
  // hidden child.
  layout->addWidget(accepted ? secondPicture_ : firstPicture_, 0, 0, 2, 1, Qt::AlignTop);
  (accepted ? firstPicture_ : secondPicture_)->hide();
  layout->addWidget(message_, 0, 1, 1, 2);
  layout->addWidget(pinLabel_, 1, 1);
  layout->addWidget(pin_, 1, 2);
  layout->addWidget(button_, 2, 2, Qt::AlignRight);
  pinLabel_->setVisible(asksPin());
  pin_->setVisible(asksPin());

  // Runs after the children exist and hold their texts, since it walks the finished widget tree.
  applyWidgetTexts(this);
  connect(button_, &QPushButton::clicked, this, &PinRequest::button_Click);
  connect(this, &QDialog::finished, this, [this] {
    if (asksPin() && !IsPinProvided) emit CloseWindow();
  });
}

void PinRequest::button_Click() {
  if (!asksPin()) {
    accept();
    return;
  }
  const QString pin = pin_->text();
  // A refused entry returns without closing, so the user can correct it in the same window.
  if (pin.isEmpty()) {
    prompts().showMessage(Texts::pinNotProvided_str(), Texts::warning_str(), Prompts::Icon::Warning);
    return;
  }
  const QByteArray command = pinCommand(pin);
  if (command.isEmpty()) {
    prompts().showMessage(Texts::pinDigitsOnly_str(), Texts::warning_str(),
                          Prompts::Icon::Warning);
    return;
  }
  // Has to be set before accept, which emits finished: with the flag still false, a sent PIN would
  // also raise CloseWindow.
  IsPinProvided = true;
  emit SendHidMsg(QString::fromLatin1(command));
  accept();
}
