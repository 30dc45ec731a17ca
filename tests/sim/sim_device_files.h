#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <optional>

namespace sim {

struct DeviceModel;

// Device-file faults (DeviceFilesOptions::fault).
inline constexpr char kFilesSilentAfterPiece[] = "silent-after-piece";  // faultPiece pieces, then nothing
inline constexpr char kFilesNotFound[] = "not-found";           // "ropen:" answered "File Not Found"
inline constexpr char kFilesSizePastCap[] = "size-past-cap";    // 16 MiB + 1 announced
inline constexpr char kFilesNegativeOffset[] = "negative-offset";  // piece faultPiece at -10
inline constexpr char kFilesPastEndOffset[] = "past-end-offset";   // piece faultPiece past the file
inline constexpr char kFilesShortHex[] = "short-hex";           // piece faultPiece's hex half as long
inline constexpr char kEventsNegative[] = "evdata-negative";    // a record numbered -1 sent first
inline constexpr char kEvents100[] = "evdata-100";              // a record numbered 100 sent first
inline constexpr char kEventsLong[] = "evdata-12-bytes";        // record 0 carries 12 bytes
inline constexpr char kImageSilent[] = "image-silent";          // "RfileFlash:" gets no answer

// The files a device keeps and how it serves them.
struct DeviceFilesOptions {
  QByteArray systemLog;  // "system.log" (and "notif.log" of a newer Sorvi); empty: the file is empty
  int recordSize = 64;   // bytes a record, as "FILEInfo->" announces
  int pieceSize = 32;    // bytes an "rfd:" piece carries
  std::array<QByteArray, 3> eventLogs;  // the Contact ID logs of servers 1 to 3 (1,000 bytes each)
  int eventServers = 1;  // servers "geteventlog" reports
  // Panels: the camera images of the external flash, by name (without ".jpg"), with their bytes.
  QList<QPair<QByteArray, QByteArray>> images;
  QString fault;
  int faultPiece = 0;
};

// The device's side of the file replies: "ropen:" of its logs, the Contact ID logs and the clears.
class DeviceFilesSim {
 public:
  explicit DeviceFilesSim(DeviceFilesOptions options) : options_(std::move(options)) {}
  // The replies to a file command, or nullopt when the command is not one.
  std::optional<QList<QByteArray>> handle(const QByteArray& command, const DeviceModel& model);
  const DeviceFilesOptions& files() const { return options_; }

 private:
  QList<QByteArray> openFile(const QByteArray& name);
  QList<QByteArray> pieces(const QByteArray& content, int pieceSize, const QByteArray& key = "rfd:",
                           const QByteArray& lastKey = "rfe:");
  std::optional<QList<QByteArray>> imageCommand(const QByteArray& command);
  QList<QByteArray> eventRecords(int server);
  bool faultIs(const char* name) const { return options_.fault == QLatin1String(name); }

  DeviceFilesOptions options_;
};

}  // namespace sim
