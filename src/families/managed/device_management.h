#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "core/state_block.h"
#include "families/kit/family_texts.h"
#include "families/kit/version_lookup.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;

// What a management object asks of the window.
class ManagementHost {
 public:
  virtual ~ManagementHost() = default;
  virtual QString text(const char* name, const char* english) const { return familyText(name, english); }
};

// The management of one Pelko (17) or Caskor (18) device on one connection. Their own
// configuration protocol is not the tool's to speak, so the object shows what the device told
// about itself (model, firmware, layout row, the replies it sent) and refuses a write or a clock
// setting with a warning.
class DeviceManagement : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPelko = 17;
  static constexpr int kCaskor = 18;
  static constexpr int kShownReplies = 200;  // the reply list keeps the latest ones

  // `beginLookup` runs before each version lookup (the link stops asking for the version).
  DeviceManagement(int connectionId, int deviceId, ConnectionRecord& record, ManagementHost& host,
                   std::function<void(int connection)> beginLookup = {}, QWidget* parent = nullptr);

  int ConnectionId() const { return connectionId_; }
  int DeviceId() const { return deviceId_; }
  bool Visible() const { return !isHidden(); }
  void setVisible(bool visible) override;  // Visible: shows or hides the view

  // One reply of the device.
  void parseReply(const char* text);
  // The Caskor view opens its system diagnostic page; the Pelko view has none.
  void StartDiagnostic();
  void writeSettings();
  // Its settings are not the tool's to read: the user is told so.
  void readSettings();
  void setClock(int year, int month, int day, int hour, int minute);
  // A Pelko's clock can be set once its modem is ready; never here, as the tool cannot set it.
  bool fClockIsEnabled() const { return false; }

  QString modelText() const;
  QString firmwareText() const;
  QString layoutText() const;
  QString repliesText() const;
  QTabWidget& pages() { return *pages_; }
  QWidget& diagnosticPage() { return *diagnostic_; }

 private:
  void versionLine(const char* text);
  void refuse(const char* name, const char* english);
  QString modelName() const;

  int connectionId_;
  int deviceId_;
  ConnectionRecord& record_;
  ManagementHost& host_;
  std::function<void(int connection)> beginLookup_;
  QTabWidget* pages_;
  QLabel* model_;
  QLabel* firmware_;
  QLabel* layout_;
  QPlainTextEdit* replies_;
  QWidget* diagnostic_;
};

extern const VersionRules kPelkoVersions;
extern const VersionRules kCaskorVersions;
