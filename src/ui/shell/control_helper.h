#pragma once

class QWidget;

// Switches a control's drawing off while a page set is exchanged, so it shows no flicker, and
// back on with one repaint.
namespace ControlHelper {
void SuspendDrawing(QWidget* target);
void ResumeDrawing(QWidget* target);
}  // namespace ControlHelper
