#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "core/state_block.h"
#include "link/keyword_rules.h"
#include "link/reply_watch_timer.h"
#include "link/transfer.h"

class LogManagement;
struct UserDatabaseReplyRoute;

// What the device file replies ask of the rest of the tool. Do-nothing defaults for the windows
// that are not there.
class DeviceFilesHost {
 public:
  virtual ~DeviceFilesHost() = default;
  virtual QString text(const char* name, const char* english) const {
    (void)name;
    return QString::fromUtf8(english);
  }
  virtual void DevicePageStatus(bool enabled) { (void)enabled; }
  virtual int SelectedDevicePage() const { return kUsbConnection; }
  // The window's title and the start page's device name and firmware text.
  virtual QString softwareInfo() const { return {}; }
  virtual QString getDeviceString() const { return {}; }
  virtual QString getDeviceVersiontring() const { return {}; }

  // The one log reader (key 1 of the window's objects): made anew, found, disposed.
  virtual LogManagement& createLogReader(const QString& softwareInfo, const QString& deviceInfo) = 0;
  virtual LogManagement* logReader() = 0;
  virtual void disposeLogReader() = 0;

  // The image list box.
  virtual void resetImageList() {}
  virtual void addImageEntry(const QString& entry) { (void)entry; }
  virtual void removeImageEntry(const QString& entry) { (void)entry; }

  // The Contact ID grids of a server (0 to 2).
  virtual void FillCIDdataTable(int serverId) { (void)serverId; }
  virtual void FillCIDdataTableNorvel(int serverId) { (void)serverId; }
  virtual void FillCIDdataTableJeltra(int serverId) { (void)serverId; }

  // The user database window and the older user list.
  virtual int UDatabaseEnabled() const { return 0; }
  virtual void UDatabaseMsgReceived(const QByteArray& data, int delay) { (void)data; (void)delay; }
  virtual void setUserListCapacity(int records) { (void)records; }
  virtual void HID_WriteUserData() {}
  virtual void GenerateDatabaseTable(const QByteArray& recordsData) { (void)recordsData; }
  virtual void resetUserListPage() {}

  // The starters the menu commands hand over to.
  virtual void GetLogHID110() {}
  virtual void ClearLogHID110() {}
  virtual bool RemoteReadLog() { return false; }
  virtual bool RemoteClearLog(int modeId, int serverId) { (void)modeId; (void)serverId; return false; }
  // Server 0 is a unit's single log, 1 to 3 the servers' own.
  virtual bool RemoteReadCIDlog(int serverId) { (void)serverId; return false; }
  // The Sorvi's busy check before an action (HidAction code).
  virtual void deferAfterBusyCheck(int action) { (void)action; }
};

// The USB link as the device file replies use it.
struct DeviceFilesLink {
  buffer& block;
  TransferState& state;
  ReplyWatchTimer& timer10;
  std::function<bool(const QByteArray& command)> send;  // true when queued

  ConnectionRecord& usb() { return block.connections[kUsbConnection]; }
};

// The replies of every device file transfer (logs, Contact ID logs, user lists, images) and the
// "Get Events Log" / "Clear Events Log" commands that start a log's.
class DeviceFiles {
 public:
  static constexpr int kLogWatchMs = 10000;
  static constexpr int kClearWatchMs = 15000;
  static constexpr int kEventWatchMs = 5000;
  static constexpr int kSizeWatchMs = 3000;
  static constexpr int kPieceWatchMs = 1000;
  static constexpr int kImageWatchMs = 3000;

  DeviceFiles(DeviceFilesLink link, DeviceFilesHost& host);

  void ParseLogDataPackets(const char* packet);
  void CommandLOGREAD_Click();
  void CommandLOGDELETE_Click();
  // The Contact ID tabs' "Refresh" and "Clear Log" of server 0, 1 or 2: the PIR pages'
  // (button245, button52) and the panel and controller pages' (button29, button58).
  void button245_Click(int server);
  void button52_Click(int server);
  void button29_Click(int server);
  void button58_Click(int server);
  // The panel page's image buttons: "Refresh" lists the images in the device's external flash,
  // "Read Selected" reads one into a file the user names, "Remove Selected" deletes one.
  void ListExtFlash();
  void RfileFlash(const QString& entry);
  void DfileFlash(const QString& entry);

  // Whether a reply holds one of the texts device file replies are recognised by.
  static bool passesGate(const QByteArray& reply);
  // The cases in their order; the first whose key is found and whose guard holds acts.
  const KeywordTable& cases() const { return cases_; }
  QString imageFile;  // the image-list entry named by the last delete command

 private:
  struct Piece;
  enum Icon { Information = 0, Warning = 1, Error = 2 };
  KeywordTable makeCases();
  bool actionIs(int code) const { return link_.state.FlagReadOrWrite == code; }
  bool databaseWindowInUse() const { return host_.UDatabaseEnabled() != 0; }
  void stopWatch() { link_.timer10.stop(ReplyWatchTimer::Waiter::Operation); }
  void armWatch(int ms) { link_.timer10.arm(ReplyWatchTimer::Waiter::Operation, ms); }
  void message(const QString& text, const char* captionName, const char* caption, int icon) const;
  QString deviceLine(const char* joint) const;
  bool linked() const;
  bool remoteShown() const { return host_.SelectedDevicePage() == kRemoteConnection; }
  const ConnectionRecord& shownRecord() const { return link_.block.connections[host_.SelectedDevicePage()]; }
  void unhandledCommand();
  bool imageCommandAllowed() const;
  // The file name of a selected image-list entry, or empty after telling why there is none.
  QString imageNameOf(const QString& entry) const;
  bool sendWatched(const QByteArray& command, int action, int watchMs, bool lockPage);
  void failTransfer(bool database);
  UserDatabaseReplyRoute userDatabaseRoute();

  void imageListEnd(const FamilyReply& reply);
  void imageListEntry(const FamilyReply& reply);
  void imagePiece(const FamilyReply& reply, bool last);
  void imageDeleted(const FamilyReply& reply);
  void fileInformation(const FamilyReply& reply);
  void fileNotFound(const FamilyReply& reply);
  void logCleared(const FamilyReply& reply);
  void eventLogCleared(const FamilyReply& reply, bool perServer);
  void clearFailed();
  void fileSize(const FamilyReply& reply);
  void logPiece(const FamilyReply& reply, bool last);
  void storeEventPiece(const Piece& piece);
  void eventRecord(const FamilyReply& reply);
  void eventLogComplete(int server);

  DeviceFilesLink link_;
  DeviceFilesHost& host_;
  KeywordTable cases_;
};
