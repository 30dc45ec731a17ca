/*
 * Puts the Prompts calls on screen as modal message boxes, each built on the stack and run to its
 * end before the call returns. The active window becomes the parent, so a box raised from a dialog
 * stays above that dialog.
 */
#include "ui/shell/message_box_prompts.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox::Icon boxIcon(Prompts::Icon icon) {
  switch (icon) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Error: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

void MessageBoxPrompts::showMessage(const QString& text, const QString& caption, Icon icon) {
  QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

bool MessageBoxPrompts::confirm(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  // Closing the box without choosing Yes counts as a refusal.
  return box.exec() == QMessageBox::Yes;
}
