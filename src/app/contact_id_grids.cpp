/*
 * Builds the Contact ID log tabs, fills them from a connection's log area and exports them as CSV.
 * A fill decodes one server's raw bytes into rows, keeps those rows beside the tab and shows them
 * as text cells. Saving works from the kept rows rather than the connection, so it writes what the
 * last successful fill showed, even if the log area has changed since.
 */
#include "app/contact_id_grids.h"

#include <QDir>
#include <QWidget>

#include "core/error_log.h"
#include "core/program_folder.h"
#include "core/prompts.h"
#include "core/whole_file.h"
#include "families/kit/event_log_tab.h"
#include "link/identification.h"
#include "records/log_management.h"
#include "texts/texts.h"

namespace {
constexpr int kStatusColumn = 1;

const char* const kServerTitles[] = {"Server 1 Events Log", "Server 2 Events Log", "Server 3 Events Log"};
}  // namespace

ContactIdGrids::ContactIdGrids(QWidget* owner, Host host) : host_(std::move(host)) {
  // The headers chosen by withCode must agree with withCidCode for the page, true for PIR and
  // panel and false for the controller, or the cells would not line up with their columns.
  auto make = [owner](const QString& name, bool withCode, EventLogTab::ButtonNames buttons) {
    auto* tab = new EventLogTab(name, contactIdHeaders(withCode), buttons, owner);
    tab->hide();
    return tab;
  };
  for (int server = 0; server < 3; ++server) {
    // Object names count from 1 while servers count from 0, so server 0 gets pirEventsLog1.
    pir_[server].tab = make(QStringLiteral("pirEventsLog%1").arg(server + 1), true,
                            {"button245", "button52", "button57"});
    panel_[server].tab = make(QStringLiteral("panelEventsLog%1").arg(server + 1), true,
                              {"button29", "button58", "button56"});
  }
  controller_.tab = make(QStringLiteral("controllerEventsLog"), false, {"button29", "button58", "button56"});
}

// The controller page ignores the server number; for the others at() throws on anything outside 0
// to 2.
ContactIdGrids::Grid& ContactIdGrids::grid(Page page, int server) {
  if (page == Page::Controller) return controller_;
  return (page == Page::Pir ? pir_ : panel_).at(std::size_t(server));
}

EventLogTab& ContactIdGrids::tab(Page page, int server) { return *grid(page, server).tab; }

QString ContactIdGrids::title(Page page, int server) const {
  // The title index is not range-checked, so PIR and panel callers must pass a server from 0 to 2.
  return Texts::translate(QString::fromLatin1(page == Page::Controller ? "Events Log" : kServerTitles[server]));
}

void ContactIdGrids::fill(Page page, int server) {
  if (server < 0 || server >= serverCount(page)) return;
  const ConnectionRecord& shown = host_.shownRecord();
  const auto rows = fillContactIdRows(QByteArrayView(reinterpret_cast<const char*>(shown.cidLogs[server]),
                                                     sizeof shown.cidLogs[server]),
                                      // The PIR units' reporting-event codes are not known while
                                      // their image layouts are not: the code column shows "--".
                                      CidDevice{shown.deviceType, shown.layoutIndex, {}},
                                      [](const QString& english) { return Texts::translate(english); });
  // With no result both the kept rows and the shown cells stay, so the two still match.
  if (!rows) return;
  Grid& target = grid(page, server);
  target.rows = *rows;
  std::vector<QStringList> cells;
  cells.reserve(rows->size());
  for (const CidRow& row : *rows) cells.push_back(contactIdCells(row, withCidCode(page)));
  target.tab->showRows(cells);
  // Set on each fill of this tab, both ways, so the column comes back when a device other than
  // DeviceTavel is shown.
  if (page == Page::Pir && server == 0) target.tab->setColumnHidden(kStatusColumn, shown.deviceType == DeviceTavel);
}

void ContactIdGrids::saveToFile(Page page, int server) {
  if (server < 0 || server >= serverCount(page)) return;
  const Grid& source = grid(page, server);
  const QString caption = host_.text("information_str", "Information");
  if (source.rows.empty()) {
    prompts().showMessage(host_.text("noDataToSave_str", "Failed: There is no data to save."), caption,
                          Prompts::Icon::Information);
    return;
  }
  const QString folder = ProgramFolder::writable(QStringLiteral("Log Files"));
  QDir().mkpath(folder);
  const QString path =
      host_.saving().askFileName(folder, folder, QStringLiteral("Text CSV (*.csv);;All Files (*.*)"));
  // An empty path ends the save without a message.
  if (path.isEmpty()) return;
  // Passes the same code-column choice as the fill. The result is the problem text, empty on
  // success.
  const QString problem = writeWholeFile(path, contactIdCsv(source.rows, withCidCode(page)));
  if (problem.isEmpty()) return;
  ErrorToFile(QStringLiteral("button56_Click: %1: %2").arg(path, problem));
  prompts().showMessage(problem, caption, Prompts::Icon::Information);
}
