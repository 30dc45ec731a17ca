#pragma once

#include "core/prompts.h"

// The window's answer to Prompts: real message boxes with the toolkit's matching icons.
class MessageBoxPrompts final : public Prompts {
 public:
  void showMessage(const QString& text, const QString& caption, Icon icon) override;
  bool confirm(const QString& text, const QString& caption) override;
};
