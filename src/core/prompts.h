#pragma once

#include <QString>

// How code below the window asks the user something. The window installs an implementation with
// real message boxes; tests install their own and answer without a modal loop. With none
// installed every question gets its safe answer and messages go to the error log.
class Prompts {
 public:
  enum class Icon { Information, Warning, Error, Question };

  virtual ~Prompts() = default;
  virtual void showMessage(const QString& text, const QString& caption, Icon icon) = 0;
  // OK / Cancel or Yes / No: true for the affirmative answer.
  virtual bool confirm(const QString& text, const QString& caption) = 0;
};

Prompts& prompts();
// Installs an implementation (nullptr returns to the silent one); returns the one it replaces.
Prompts* installPrompts(Prompts* implementation);
