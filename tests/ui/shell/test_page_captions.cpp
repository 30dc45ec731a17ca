/*
 * Guards what an installer reads on the pages: no internal table name as a tab or column heading,
 * a hint on an empty summary page, and a status text that fits its toolbar button. The first and
 * the last test open every device entry in one window and check it after each.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include "families/kit/summary_page.h"
#include "shell_window_fixture.h"
#include "support/recording_prompts.h"
#include "ui/shell/main_window_shell.h"
#include "ui/shell/status_button.h"

namespace {

// What the data behind a page is called inside the program, which an installer never reads.
const QRegularExpression kDataTableName(QStringLiteral("^(Table\\d+|T?Track\\w*|dataSet\\d*)$"));

// findChildren() ignores visibility, so pages that are not in front are searched too. The pattern
// must match the whole text: "Table4" is caught, "Table of zones" is not. The texts found are
// returned so that a failure names them.
QStringList dataTableNamesShown(const QWidget& window) {
  QStringList found;
  for (const QTabWidget* tabs : window.findChildren<QTabWidget*>())
    for (int tab = 0; tab < tabs->count(); ++tab)
      if (kDataTableName.match(tabs->tabText(tab)).hasMatch()) found << tabs->tabText(tab);
  for (const QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* model = view->model();
    // A view may have no model yet, and then it has no headings to check.
    if (!model) continue;
    for (int column = 0; column < model->columnCount(); ++column) {
      const QString header = model->headerData(column, Qt::Horizontal).toString();
      if (kDataTableName.match(header).hasMatch()) found << header;
    }
  }
  return found;
}

TEST_F(ShellWindowTest, NoPageSetShowsTheNameOfADataTable) {
  RecordingPrompts shown;
  TestWindow window;
  window.prepareFamilies();
  for (int entry = 0; entry < MainWindowShell::DeviceEntryCount; ++entry) {
    QAction* page = window.shell->deviceEntry(static_cast<MainWindowShell::DeviceEntry>(entry));
    page->trigger();
    EXPECT_EQ(dataTableNamesShown(window), QStringList()) << page->objectName().toStdString();
  }
}

TEST_F(ShellWindowTest, AnEmptySummaryPageSaysWhatItWaitsFor) {
  SummaryPage page(QStringLiteral("summary"));
  const auto* hex = page.findChild<QPlainTextEdit*>(QStringLiteral("summaryHex"));
  ASSERT_NE(hex, nullptr);
  // Qt shows a placeholder only while the box is empty, so both are checked.
  EXPECT_TRUE(hex->toPlainText().isEmpty());
  EXPECT_EQ(hex->placeholderText(),
            QStringLiteral("No configuration is shown yet. Read Settings reads it from the device; "
                           "Files > Load Config... loads it from a file."));
}

TEST_F(ShellWindowTest, TheToolbarStatusFitsItsButtonOnEveryPage) {
  RecordingPrompts shown;
  TestWindow window;
  window.prepareFamilies();
  window.show();
  QToolButton* status = window.shell->toolStripButton5();
  const QString whole = QStringLiteral(" >> Log reading finished. New .csv file is created.");
  for (int entry = 0; entry < MainWindowShell::DeviceEntryCount; ++entry) {
    QAction* page = window.shell->deviceEntry(static_cast<MainWindowShell::DeviceEntry>(entry));
    page->trigger();
    ConnectionRecord& usb = window.record(kUsbConnection);
    usb.linkState = LinkIdentified;
    usb.setStatus(56);  // the longest status text
    // The tick puts the status on the button, so link and status are set before it.
    window.timer8_Tick();
    const std::string name = page->objectName().toStdString();
    EXPECT_EQ(statusButtonText(status), whole) << name;
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width()) << name;
    // A text too long for the button is cut and ends in one extra character; without that, it must
    // be the beginning of the whole.
    EXPECT_TRUE(whole.startsWith(status->text().chopped(1)) || status->text() == whole) << name;
    // Undone so that the next page set opens without a link.
    usb.linkState = LinkNone;
    window.select_page();
  }
}

}  // namespace
