/*
 * Starts the Qt application, lends its message boxes to the prompts while startTunewright runs the
 * window, and returns its exit code.
 */
#include <QApplication>

#include "app/form1.h"
#include "app/startup.h"
#include "core/error_log.h"
#include "ui/shell/message_box_prompts.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tunewright"));
  MessageBoxPrompts boxes;
  installPrompts(&boxes);
  const int code = startTunewright([] {
    try {
      Form1 window;
      window.show();
      QApplication::exec();
    } catch (const std::exception& error) {
      ErrorToFile(error, "main window");
    }
  });
  // boxes dies with main, so its pointer is withdrawn first.
  installPrompts(nullptr);
  return code;
}
