#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/state_block.h"
#include "families/managed/device_management.h"
#include "families/kit/family_engine.h"

// The main window's DeviceList: one management object per connection and device type, made on
// the first reply or page that needs it; their views go where the window places its page sets.
class ManagedDevices {
 public:
  // `selectedConnection` is the connection whose page is shown: a write goes to its object.
  // `place` puts a new view on the window's page area, hidden.
  ManagedDevices(FamilyEngine& engine, buffer& block, ManagementHost& host,
                 std::function<void(QWidget*)> place, std::function<int()> selectedConnection);

  // The object of a connection and type; made when there is none.
  DeviceManagement& management(int connection, int deviceType);
  DeviceManagement* find(int connection, int deviceType) const;
  const std::vector<QPointer<DeviceManagement>>& DeviceList() const { return list_; }

  void HidDataParserPelko(const char* text);
  void HidDataParserCaskor(const char* text);
  // Sets the connection's page type and shows its view.
  void showPage(int connection, int deviceType);
  // Hides the views of a connection's page type (the window hides its pages).
  void hidePages(int connection, int pageType);
  // Disposes every object and its view (the window is closing).
  void disposeAll();
  // The reply parsers as family tables: the shared parsers, then every reply to the object of
  // the USB connection; the write goes to the selected connection's object.
  const FamilyTable& pelkoTable() const { return pelko_; }
  const FamilyTable& caskorTable() const { return caskor_; }

 private:
  FamilyEngine& engine_;
  buffer& block_;
  ManagementHost& host_;
  std::function<void(QWidget*)> place_;
  std::function<int()> selectedConnection_;
  std::vector<QPointer<DeviceManagement>> list_;
  FamilyTable pelko_;
  FamilyTable caskor_;

  FamilyTable tableFor(int deviceType);
};
