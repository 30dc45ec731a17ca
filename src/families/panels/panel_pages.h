#pragma once

#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <map>

#include "families/kit/live_status_tabs.h"
#include "families/kit/summary_page.h"

class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;

// The zone grids of the Norvel pages as the voice choices see them: one model a grid, named as its
// table, with the zone's column and the alarm and tamper voice columns. A voice cell holds a
// voice message number as text, or the "none" text.
class NorvelZoneGrids {
 public:
  struct Grid {
    const char* table;
    const char* alarmColumn;
    const char* tamperColumn;
    int zoneColumn;
    const char* caption;  // the grid's tab on the Zones page
  };
  static const std::vector<Grid>& grids();

  NorvelZoneGrids();
  ~NorvelZoneGrids();
  QStandardItemModel* model(const QString& table) const;
  // Puts the active language's column captions on every grid.
  void UpdateText();
  // The column of a voice column name in its grid, -1 when the grid has no such column.
  static int column(const Grid& grid, const QString& name);
  // The choices the voice columns offer.
  void setVoiceChoices(const QStringList& choices) { voiceChoices_ = choices; }
  const QStringList& voiceChoices() const { return voiceChoices_; }

 private:
  std::map<QString, QStandardItemModel*> models_;
  QStringList voiceChoices_;
};

// The alarm panels' page set: the tab control of the panel pages with each panel's read-only
// summary, the pages the other concerns attach to (voice files, log) and the live-status tabs
// that show what the attached panel reports.
class PanelPageSet : public QWidget {
  Q_OBJECT

 public:
  enum class Panel { Norvel, Mavrel, Lumsey };

  explicit PanelPageSet(QWidget* parent = nullptr);

  // Shows the pages of one panel and hides the others'.
  void showPanel(Panel panel);
  SummaryPage& summary(Panel panel);
  QTabWidget* tabControl9() const { return tabControl9_; }
  QTabWidget* tabControl15() const { return tabControl15_; }
  NorvelZoneGrids& zoneGrids() { return zoneGrids_; }
  bool lumseyOverSerial() const;
  void setIntroRecordNoteVisible(bool visible);
  // The live-status tabs show these values (the shown connection's).
  void showLive(const LiveValues& values);
  ManagementTab& management() const { return *live_.management; }
  LanSettingsTab& lanSettings() const { return *live_.lan; }
  CloudServicesTab& cloudServices() const { return *live_.cloud; }
  // A page another concern builds, shown with the pages of the given panels.
  void addPage(QWidget* page, const QString& title, std::vector<Panel> owners);

 Q_SIGNALS:
  void saveAllNewAudio();   // button260
  void readLog();           // button103
  void clearLog();          // button118
  void refreshLan();        // button6
  void serviceModeClicked();
  void lumseyOptions();     // the "Options" button of the Lumsey "Device Type" group

 private:
  QWidget* audioFilesPage();
  struct PageButton {
    const char* name;
    QString text;
    void (PanelPageSet::*signal)();
  };
  // A page of buttons in a row, each raising its signal.
  QWidget* buttonPage(const char* name, const QString& title, std::initializer_list<PageButton> buttons);
  QWidget* logPage();
  // The live-status pages; the Zones page holds the Norvel's zone grids too.
  void addLivePages();
  QWidget* zoneGridsOf(LiveTabGroup* zones);
  void showLivePagesOf(Panel panel);
  QWidget* lumseyPage();
  QPushButton* button(const char* name, const QString& text, QWidget* parent);

  QTabWidget* tabControl9_;
  QTabWidget* tabControl15_ = nullptr;
  QWidget* introRecordNote_ = nullptr;
  QRadioButton* lumseySerial_ = nullptr;
  std::map<Panel, SummaryPage*> summaries_;
  std::map<QWidget*, std::vector<Panel>> pagesOf_;
  NorvelZoneGrids zoneGrids_;
  struct LiveViews {
    LiveValueTab* wirelessManagement = nullptr;
    LiveValueTab* thermostat = nullptr;
    LiveGridTab* wirelessZones = nullptr;
    LiveGridTab* zoneKeypads = nullptr;
    LiveGridTab* peripheralKeypads = nullptr;
    LiveGridTab* temperatures = nullptr;
    ManagementTab* management = nullptr;
    LanSettingsTab* lan = nullptr;
    CloudServicesTab* cloud = nullptr;
    LiveTabGroup* zones = nullptr;
    LiveTabGroup* peripherals = nullptr;
    std::vector<LiveTab*> all;
  } live_;
};
