/*
 * Turns a widget's repainting off and on around a batch of changes; null is ignored.
 */
#include "ui/shell/control_helper.h"

#include <QWidget>

namespace ControlHelper {

void SuspendDrawing(QWidget* target) {
  if (target) target->setUpdatesEnabled(false);
}

void ResumeDrawing(QWidget* target) {
  if (!target) return;
  target->setUpdatesEnabled(true);
  target->update();
}

}  // namespace ControlHelper
