/*
 * Stores the whole status text as a dynamic property on the button and derives the visible,
 * possibly shortened text from it. Setting the text or the size fits it again from the stored
 * copy, so a widened button regains what was cut.
 */
#include "ui/shell/status_button.h"

#include <QFontMetrics>
#include <QToolButton>
#include <QVariant>

namespace {
constexpr char kWholeText[] = "twWholeStatusText";
constexpr int kTextMargin = 12;  // the button's own padding on both sides

void showFitted(QToolButton* button) {
  const QString whole = button->property(kWholeText).toString();
  // A button 100 pixels wide leaves 88 for the text.
  button->setText(button->fontMetrics().elidedText(whole, Qt::ElideRight, button->width() - kTextMargin));
}
}  // namespace

void setStatusButtonText(QToolButton* button, const QString& text) {
  button->setProperty(kWholeText, text);
  showFitted(button);
}

void setStatusButtonSize(QToolButton* button, int width, int height) {
  button->setFixedSize(width, height);
  // A button that was never given a status text keeps its own.
  if (button->property(kWholeText).isValid()) showFitted(button);
}

QString statusButtonText(const QToolButton* button) {
  const QVariant whole = button->property(kWholeText);
  return whole.isValid() ? whole.toString() : button->text();
}
