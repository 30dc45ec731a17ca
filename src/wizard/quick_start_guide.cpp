/*
 * Stands in for the guide as a hidden window that answers requests to show it with a message. It
 * still stores the values handed to it and marks the connection record while a configuration is
 * loaded.
 */
#include "wizard/quick_start_guide.h"

#include "core/prompts.h"

QuickStartGuide::QuickStartGuide(QWidget* mainWindow, ConnectionRecord* usbRecord)
    : QWidget(mainWindow, Qt::Window), usbRecord_(usbRecord) {
  setObjectName(QStringLiteral("QuickStartGuide"));
  setWindowTitle(QStringLiteral("Quick Start Guide"));
  hide();
}

QString QuickStartGuide::notAvailableText() {
  return QStringLiteral("The Quick Start Guide is not available in this version of Tunewright.");
}

// Hiding here leaves wizardOpen as it is; ClosingWizard clears it.
void QuickStartGuide::set_Visible(bool visible) {
  if (!visible) {
    hide();
    return;
  }
  prompts().showMessage(notAvailableText(), QStringLiteral("Information"),
                        Prompts::Icon::Information);
}

void QuickStartGuide::WritingSettingsFinished(bool) {}
void QuickStartGuide::ClockSetFinished(bool) {}
void QuickStartGuide::ConnectionLostEvent() {}

// Pairs with ClosingWizard, which resets the mark. Without a record both skip it.
void QuickStartGuide::LoadParamsToWizard() {
  if (usbRecord_) usbRecord_->wizardOpen = 1;
}

void QuickStartGuide::ClosingWizard() {
  if (usbRecord_) usbRecord_->wizardOpen = 0;
  hide();
}

void QuickStartGuide::UpdateTessel(bool enabled, const QMap<QString, QString>& values) {
  tesselEnabled_ = enabled;
  tesselValues_ = values;
}
