/*
 * Holds the process-wide pointer to the installed Prompts. While it is null, prompts hands out the
 * silent object, so callers need no check. Nothing here deletes an implementation: whoever
 * installs one keeps it alive while it is in use.
 */
#include "core/prompts.h"

#include <atomic>

#include "core/error_log.h"

namespace {

class SilentPrompts final : public Prompts {
 public:
  void showMessage(const QString& text, const QString& caption, Icon) override {
    ErrorToFile(caption + QStringLiteral(": ") + text);
  }
  bool confirm(const QString&, const QString&) override { return false; }
};

SilentPrompts silent;
std::atomic<Prompts*> installed{nullptr};

}  // namespace

Prompts& prompts() {
  Prompts* current = installed.load();
  return current ? *current : silent;
}

Prompts* installPrompts(Prompts* implementation) { return installed.exchange(implementation); }
