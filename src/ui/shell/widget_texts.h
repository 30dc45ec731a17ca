#pragma once

class QLabel;
class QWidget;

// Puts the active language's texts on a window and everything in it: its title, menus and their
// entries, buttons, labels, group boxes and tab captions. A control whose object name is a text's
// name takes that text; any other control takes the text whose English default it shows. A text
// the code has put on a control since the last pass counts as that control's default from then
// on, so texts that follow the device's state are never put back to an older one.
void applyWidgetTexts(QWidget* root);

// A caption label named after its text, so it always takes that text: English as built, the
// active language once applyWidgetTexts has run over its window.
QLabel* namedCaption(const char* textName, QWidget* parent);
