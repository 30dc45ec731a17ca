#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "core/state_block.h"
#include "records/contact_id.h"

class EventLogTab;
class LogSaving;
class QWidget;

// The Contact ID logs of the model pages: the PIR pages' and the panel pages' three tabs (one a
// monitoring server) and the controller page's one, each a grid of the server's 100 records
// with its buttons. A grid shows what the pure fill makes of a connection's log area.
class ContactIdGrids {
 public:
  enum class Page { Pir, Panel, Controller };
  struct Host {
    std::function<const ConnectionRecord&()> shownRecord;
    std::function<QString(const char* name, const char* english)> text;
    std::function<LogSaving&()> saving;
  };

  // The tabs are children of `owner`, hidden until a page set takes them.
  ContactIdGrids(QWidget* owner, Host host);

  // The tabs of a page: one for the controllers, three for the others.
  int serverCount(Page page) const { return page == Page::Controller ? 1 : 3; }
  EventLogTab& tab(Page page, int server);
  QString title(Page page, int server) const;
  // Fills a server's grid from the shown connection's log area; a device without a rule of its
  // own leaves it as it is.
  void fill(Page page, int server);
  // The grid as a CSV file the user names.
  void saveToFile(Page page, int server);

 private:
  struct Grid {
    EventLogTab* tab = nullptr;
    std::vector<CidRow> rows;
  };
  Grid& grid(Page page, int server);
  static bool withCidCode(Page page) { return page != Page::Controller; }

  Host host_;
  std::array<Grid, 3> pir_, panel_;
  Grid controller_;
};
