/*
 * Walks a window's widgets and actions and replaces each text with its active-language version.
 * textFor does the choosing and remembers, as dynamic properties on the control, the default and
 * the text last shown. These let a later pass, perhaps in another language, start from the default
 * instead of from an earlier translation.
 */
#include "ui/shell/widget_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

#include "texts/texts.h"

namespace {

// Each kind of text a control holds is remembered apart: its default and what was last shown.
QString textFor(QObject* holder, const char* kind, const QString& current) {
  // The kind is part of the property names, so a widget's own text and its caption as a tab page
  // don't overwrite each other's memory.
  const QByteArray defaultKey = QByteArrayLiteral("twDefault_") + kind;
  const QByteArray shownKey = QByteArrayLiteral("twShown_") + kind;
  const QVariant shown = holder->property(shownKey.constData());
  // If the control still shows what the last pass put there, the remembered default applies. Any
  // other text was set by code since then and becomes the new default.
  const QString english = shown.isValid() && shown.toString() == current
                              ? holder->property(defaultKey.constData()).toString()
                              : current;
  const QString name = holder->objectName();
  // The name decides only while its English text matches the default. A named label that now shows
  // a device status is therefore translated by that status, not reset to its named text.
  const bool named = !name.isEmpty() && Texts::englishOf(name) == english && !english.isEmpty();
  const QString text = named ? Texts::named(name) : Texts::translate(english);
  holder->setProperty(defaultKey.constData(), english);
  holder->setProperty(shownKey.constData(), text);
  return text;
}

void applyToWidget(QWidget* widget) {
  if (widget->isWindow() && !widget->windowTitle().isEmpty())
    widget->setWindowTitle(textFor(widget, "title", widget->windowTitle()));
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
    button->setText(textFor(button, "text", button->text()));
  else if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
    label->setText(textFor(label, "text", label->text()));
  else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty())
    group->setTitle(textFor(group, "title", group->title()));
  else if (auto* menu = qobject_cast<QMenu*>(widget); menu && !menu->title().isEmpty())
    menu->setTitle(textFor(menu, "title", menu->title()));
  // Stands apart from the chain above because one tab widget has many captions; each is remembered
  // on its page, so it follows the page if tabs are reordered.
  if (auto* tabs = qobject_cast<QTabWidget*>(widget))
    for (int tab = 0; tab < tabs->count(); ++tab)
      tabs->setTabText(tab, textFor(tabs->widget(tab), "tab", tabs->tabText(tab)));
}

}  // namespace

void applyWidgetTexts(QWidget* root) {
  if (!root) return;
  applyToWidget(root);
  // The search covers descendants but not the root, which is why the root is handled first.
  for (QWidget* widget : root->findChildren<QWidget*>()) applyToWidget(widget);
  // Entries that open a submenu are left out, as their text is the menu's title, already set
  // through the QMenu.
  for (QAction* action : root->findChildren<QAction*>())
    if (!action->isSeparator() && !action->menu() && !action->text().isEmpty())
      action->setText(textFor(action, "text", action->text()));
}

QLabel* namedCaption(const char* textName, QWidget* parent) {
  const QString name = QLatin1String(textName);
  auto* label = new QLabel(Texts::englishOf(name), parent);
  label->setObjectName(name);
  return label;
}
