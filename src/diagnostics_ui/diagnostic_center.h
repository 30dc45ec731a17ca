#pragma once

// The diagnostic window of one device on one connection: a tab page on the host tab control with
// the section and group tree on the left and the value area on the right. Everything it shows
// comes from its `DiagnosticSession`; this class only applies it to widgets and forwards the
// user's choices.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "diagnostics/diagnostic_session.h"

class QAbstractButton;
class QLabel;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class DiagnosticCenter : public QObject {
  Q_OBJECT

 public:
  // Sends a method or write request of this window's connection.
  using SendCommand = std::function<void(const DiagnosticFrame& frame)>;

  static constexpr int kTreeWidth = 200;
  static constexpr int kValueAreaWidth = 760;

  DiagnosticCenter(int deviceType, int connectionId, int answerTimeoutMs,
                   DiagnosticSession::Hooks hooks, SendCommand sendCommand, QTabWidget* host);
  ~DiagnosticCenter() override;

  int DeviceTipas() const { return session_->DeviceTipas(); }
  int ConnectionId() const { return session_->ConnectionId(); }
  // Adds the tab page to the host when true, removes it when false.
  void setVisible(bool visible);
  // Puts the active language's caption on the window's tab.
  void UpdateText();
  bool isTabOnHost() const;
  bool isTabCurrent() const;
  void makeTabCurrent();

  void DiagnosticParser(const DiagnosticAnswer& answer) { session_->DiagnosticParser(answer); }
  DiagnosticSession& session() { return *session_; }

  QWidget* BackGround() const { return background_; }
  QTreeWidget* TreeList() const { return tree_; }
  QWidget* Sec1() const { return valueArea_; }
  QLabel* welcomeMsg() const { return welcome_; }
  // The panel of an entry, and the widget of one of its rows (nullptr before it exists).
  QWidget* entryPanel(std::size_t entry) const;
  QWidget* rowWidget(std::size_t entry, std::size_t row) const;
  const std::vector<QLabel*>& TitlesArray() const { return titles_; }

 private:
  struct EntryWidgets {
    QWidget* panel = nullptr;
    std::vector<QWidget*> rows;
    std::vector<ViewRow> applied;  // what each row widget shows now: only changes are applied
  };
  void rebuildTree();
  void applyEntry(std::size_t entry);
  void applyRow(QWidget* widget, const ViewRow& row, const ViewRow* before);
  void applyLayout();
  QWidget* makeRowWidget(std::size_t entry, std::size_t row, const ViewRow& view, QWidget* panel);
  void rowClicked(std::size_t entry, std::size_t row);
  void selectionChanged(QTreeWidgetItem* item);

  std::unique_ptr<DiagnosticSession> session_;
  SendCommand sendCommand_;
  QPointer<QTabWidget> host_;
  QWidget* background_;
  QTreeWidget* tree_;
  QScrollArea* scroll_;
  QWidget* valueArea_;
  QLabel* welcome_;
  std::vector<EntryWidgets> entries_;
  std::vector<QLabel*> titles_;
};
