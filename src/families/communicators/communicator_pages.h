#pragma once

#include <QString>
#include <QTabWidget>

#include <functional>

#include "families/kit/live_status_tabs.h"
#include "families/kit/summary_page.h"

class QCheckBox;
class QPushButton;
class QTextEdit;

// The communicator page set: one read-only summary page for each of Vesk, Wendo and Zelko, the
// "Events Log" tab with the event monitor box, and the Zelko's live-status "System" tabs.
class CommunicatorPageSet : public QTabWidget {
  Q_OBJECT

 public:
  enum class Model { Vesk, Wendo, Zelko };

  explicit CommunicatorPageSet(QWidget* parent = nullptr);
  ~CommunicatorPageSet() override;

  // Shows the model's summary page; the events log tab only for Wendo and Zelko.
  void showModel(Model model, bool eventsLogShown);
  SummaryPage& summary(Model model);
  QTextEdit& eventMonitor() { return *eventMonitor_; }
  // "Save New Records to File automatically".
  QCheckBox& saveAutomaticallyBox() { return *saveAutomatically_; }
  QWidget& eventsLogTab() { return *eventsLog_; }
  QPushButton& setComButton() { return *setCom_; }
  // The Zelko's live-status tabs show these values (the shown connection's).
  void showLive(const LiveValues& values);
  LanSettingsTab& lanSettings() const { return *lan_; }

  // "Save As...": the box's content as an RTF file; "Log is empty." when there is nothing.
  void button243_Click();
  // "Clear Log".
  void button244_Click();
  // Asks the file the log is saved to; empty for a cancelled choice. A file dialog by default.
  std::function<QString()> askSavePath;

 signals:
  void setComRequested();
  void refreshLan();  // button6 of the Zelko's "LAN Settings"

 private:
  QWidget* pageOf(Model model) const;

  SummaryPage* vesk_;
  SummaryPage* wendo_;
  SummaryPage* zelko_;
  QWidget* eventsLog_;
  QTextEdit* eventMonitor_;
  QCheckBox* saveAutomatically_;
  QPushButton* setCom_;
  // "System" > "Advanced" > "Voice Calls Settings", "System Parameters" and "LAN Settings".
  void addZelkoLivePages();
  LiveTabGroup* zelkoSystem_ = nullptr;
  LanSettingsTab* lan_ = nullptr;
  std::vector<LiveTab*> live_;
};

// The text as a minimal RTF document; characters outside ASCII go as \u escapes.
QByteArray plainTextAsRtf(const QString& text);
