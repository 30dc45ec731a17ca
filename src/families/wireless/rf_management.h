#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "core/state_block.h"

// The wireless manager of one device type on one connection: the state of its add, remove and
// wireless-mode actions, the wireless mode the device reports, and its own status polling.
class RFManagement : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { None, Added, AddFailed, Removed, RemoveFailed };
  static constexpr int kPollIntervalMs = 1000;

  RFManagement(int deviceOwner, int connection, QObject* parent = nullptr);

  int DeviceOwner;
  int DeviceOwnerConnectionType;

  // Starting an action makes the manager busy and its panel disabled until the result.
  void beginAction();
  void AddResult(bool state);
  void RemoveResult(bool state);
  void RFmodeResult(bool state);
  void setIsRFModeEnabled(bool enabled);
  void setRFrequestEnabled(bool enabled);
  void ConnectionLostEventRF();

  bool busy() const { return busy_; }
  bool panelEnabled() const { return panelEnabled_; }
  bool rfModeShownOn() const { return rfModeOn_; }
  bool devicesNeedRefresh() const { return devicesNeedRefresh_; }
  Outcome lastOutcome() const { return outcome_; }
  QTimer& progressTimer() { return progress_; }
  QTimer& pollTimer() { return poll_; }
  // What one polling tick asks the device; set by the manager's window.
  std::function<void()> pollRequest;

 Q_SIGNALS:
  void changed();  // its window redraws

 private:
  void endAction(Outcome outcome);

  bool busy_ = false;
  bool panelEnabled_ = true;
  bool rfModeOn_ = false;
  bool devicesNeedRefresh_ = false;
  Outcome outcome_ = Outcome::None;
  QTimer progress_;
  QTimer poll_;
};

// Form1::RFlist: the managers by device type and connection.
class RFManagerList {
 public:
  RFManagement& managerFor(int deviceType, int connection);
  // The first manager serving the device type and connection, or nullptr.
  RFManagement* find(int deviceType, int connection) const;
  void ConnectionLostEventRF();
  std::size_t size() const { return managers_.size(); }

 private:
  std::vector<std::unique_ptr<RFManagement>> managers_;
};

// The wireless replies: adding ("addrfnode:", "addcustomnode:") and removing ("deleterfnode:") a
// device. Stores 33 or 10, and 34 or 13, in the connection's record; true when the reply was one.
bool ParseRFpacket(const char* text, ConnectionRecord& record);
