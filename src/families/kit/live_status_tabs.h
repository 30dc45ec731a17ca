#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "families/kit/shared_replies.h"
#include "families/kit/tab_path.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Adds a page to a tab control under a caption of the text tables. The page keeps the English
// caption as its path caption, so the polling rows find it whatever language is shown.
void addLiveTab(QTabWidget* tabs, QWidget* page, const char* englishCaption);

// A tab showing only what the device reports, with the line under its values that tells when a
// reply was not understood or none came. Nothing on it goes into the configuration image.
class LiveTab : public QWidget {
  Q_OBJECT

 public:
  explicit LiveTab(const char* objectName, QWidget* parent = nullptr);
  void showValues(const LiveValues& values);
  QString statusLineText() const;

 protected:
  virtual void showOwnValues(const LiveValues& values) = 0;
  // The tab's own controls go above the status line.
  void addContent(QWidget* content, int stretch = 0);
  // A read-only box under a caption.
  QLineEdit* addValueBox(class QFormLayout* form, const char* name, const QString& caption);

 private:
  QLabel* statusLine_;
};

// One value under its caption ("Wireless module:", "GSM signal:").
class LiveValueTab : public LiveTab {
  Q_OBJECT

 public:
  using Value = std::function<QString(const LiveValues&)>;
  LiveValueTab(const char* objectName, const QString& caption, Value value, QWidget* parent = nullptr);
  QString valueText() const;

 private:
  void showOwnValues(const LiveValues& values) override;
  Value value_;
  QLabel* label_;
};

// One row a zone, keypad position or sensor; rows are added or dropped to match what the device
// reports and updated in place.
class LiveGridTab : public LiveTab {
  Q_OBJECT

 public:
  using Rows = std::function<QList<QStringList>(const LiveValues&)>;
  LiveGridTab(const char* objectName, const QStringList& columns, Rows rows, QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  QList<QStringList> shownRows() const;

 private:
  void showOwnValues(const LiveValues& values) override;
  Rows rows_;
  QTableWidget* grid_;
};

// The grids the page sets share.
LiveGridTab* wirelessZonesTab(const char* objectName);
LiveGridTab* keypadsTab(const char* objectName);
LiveGridTab* temperatureSensorsTab(const char* objectName);
LiveValueTab* wirelessModuleTab(const char* objectName);

// The PIR units' "Temperature Sensor": the value label and the unit label.
class TemperatureSensorTab : public LiveTab {
  Q_OBJECT

 public:
  explicit TemperatureSensorTab(QWidget* parent = nullptr);
  QString valueText() const;

 private:
  void showOwnValues(const LiveValues& values) override;
  QLabel* value_;
  QLabel* unit_;
};

// "System" > "Management": the "Service Mode" group with its button, and the "Wireless Device Lost
// Timeout" box.
class ManagementTab : public LiveTab {
  Q_OBJECT

 public:
  explicit ManagementTab(const char* objectName, QWidget* parent = nullptr);
  QPushButton* serviceModeButton() const { return button_; }
  bool serviceModeGroupVisible() const;
  QString lostTimeoutText() const;

 Q_SIGNALS:
  void serviceModeClicked();

 private:
  void showOwnValues(const LiveValues& values) override;
  QGroupBox* group_;
  QPushButton* button_;
  QLineEdit* lostTimeout_;
};

// "System" > "LAN Settings": the LAN module's status, version and addresses, and "Refresh".
class LanSettingsTab : public LiveTab {
  Q_OBJECT

 public:
  explicit LanSettingsTab(const char* objectName, QWidget* parent = nullptr);
  QString statusText() const;
  QString versionText() const;  // empty while the version labels are hidden
  bool dhcpTicked() const;
  QString boxText(const char* name) const;

 Q_SIGNALS:
  void refreshClicked();  // button6

 private:
  void showOwnValues(const LiveValues& values) override;
  QLabel* status_;
  QLabel* deviceLabel_;
  QLabel* version_;
  QCheckBox* dhcp_;
  std::vector<std::pair<QLineEdit*, QString LiveValues::Lan::*>> boxes_;
};

// "Cloud Services": the read-only Tessel ID box and, for the Norvel, the "via LAN Server" choice,
// offered while the LAN module reports a connection.
class CloudServicesTab : public LiveTab {
  Q_OBJECT

 public:
  explicit CloudServicesTab(const char* objectName, QWidget* parent = nullptr);
  void setLanChoiceShown(bool shown);
  QString tesselIdText() const;
  bool lanChoiceOffered() const;

 private:
  void showOwnValues(const LiveValues& values) override;
  QLineEdit* tesselId_;
  QCheckBox* viaLanServer_;
};

// A page of inner tabs ("System" > "Management", "LAN Settings"), where a model may show only some.
class LiveTabGroup : public QWidget {
  Q_OBJECT

 public:
  explicit LiveTabGroup(const char* objectName, QWidget* parent = nullptr);
  void add(QWidget* page, const char* englishCaption);
  QTabWidget* tabs() const { return tabs_; }
  // Shows only these inner pages, the first current.
  void showOnly(const std::vector<QWidget*>& pages);

 private:
  QTabWidget* tabs_;
};
