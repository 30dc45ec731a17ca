/*
 * Takes the place of the installed prompts while it lives, keeping texts and captions in two lists
 * that match by index.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "core/prompts.h"

// Answers every question without a modal loop and remembers what was shown.
class RecordingPrompts final : public Prompts {
 public:
  // Recorders that overlap must be destroyed in reverse order, or the wrong prompts are put back.
  RecordingPrompts() { previous_ = installPrompts(this); }
  ~RecordingPrompts() override { installPrompts(previous_); }

  void showMessage(const QString& text, const QString& caption, Icon icon) override {
    texts << text;
    captions << caption;
    lastIcon = icon;
  }
  bool confirm(const QString& text, const QString& caption) override {
    texts << text;
    captions << caption;
    return confirmAnswer;
  }

  QStringList texts, captions;
  Icon lastIcon = Icon::Information;
  bool confirmAnswer = true;

 private:
  Prompts* previous_ = nullptr;
};
