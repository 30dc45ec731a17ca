#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// Where a finished log or image goes: the save dialog and the default program behind a seam, so
// the reader is tested without a window.
class LogSaving {
 public:
  virtual ~LogSaving() = default;
  // The file the user picks, starting in `folder` with `proposed`; empty when cancelled.
  virtual QString askFileName(const QString& folder, const QString& proposed, const QString& filter) = 0;
  // Opens a saved file with the system's default program; an error text, or empty.
  virtual QString openWithDefaultProgram(const QString& path) = 0;
  // An interface text by its name, in the active language; `english` when there is none.
  virtual QString text(const char* name, const char* english) const {
    (void)name;
    return QString::fromUtf8(english);
  }
};

// The largest file the devices announce that a transfer accepts; 0 is the empty file.
inline constexpr qint64 kMaxDeviceFileSize = 16 * 1024 * 1024;
inline bool acceptableDeviceFileSize(qint64 size) { return size >= 1 && size <= kMaxDeviceFileSize; }

// "Log Files" names that are not taken yet: "<stem>_<yyyy.MM.dd_hh.mm><suffix>", or `stem` and
// `suffix` alone when `moment` is null, then "_2", "_3"... before the suffix while one exists.
QString freeLogFileName(const QString& folder, const QString& stem, const QString& suffix,
                        const QDateTime& moment = {});

// The reader of one device file transfer: it collects the file's bytes piece by piece and, at the
// last piece, hands a user list on, saves an image as it came, or turns a log into lines and
// saves them. One exists per transfer; it takes its kind, size and name from the command that
// made it and from nothing earlier.
class LogManagement : public QObject {
  Q_OBJECT

 public:
  LogManagement(QString softwareInfo, QString deviceInfo, LogSaving& saving, QObject* parent = nullptr);

  // Takes the announced size, 0 to kMaxDeviceFileSize; the file's bytes so far are kept.
  bool set_FileSize(qint64 size);
  qint64 fileSize() const { return recordsData_.size(); }
  void set_RecordSize(int size) { recSize_ = size; }
  int get_RecordSize() const { return recSize_; }
  void set_RecordsCount(int count) { recCount_ = count; }
  void set_PacketSize(int size) { maxPacketSize_ = size; }
  void set_SoftInfo(const QString& text) { SoftwareInfo_ = text; }
  void set_DevInfo(const QString& text) { DeviceInfo_ = text; }
  void set_IsImageFile(bool on) { isImageFile_ = on; }
  void set_IsDatabaseFile(bool on) { isDatabaseFile_ = on; }
  // The name an image is offered under ("<name>.jpg"); logs get "<model>_log_<time>.txt".
  void set_ImageName(const QString& name) { imageName_ = name; }
  void set_ModelName(const QString& name) { modelName_ = name; }
  void add_ProvideRecords(std::function<void(const QByteArray&)> sink) { ProvideRecords_ = std::move(sink); }
  void add_GetRFID(std::function<QString(int zoneId)> source) { GetRFID_ = std::move(source); }

  // Loads the event texts of "Resources/log_config.dat"; the records are then binary ones.
  void PrepareLogStruct();
  bool IsUsingLogStruct() const { return IsUsingLogStruct_; }

  // One USB piece as hex text (two digits a byte); the last one finishes the file. False when
  // the piece could not be stored or the file not finished.
  bool UploadData(bool IsEndPacket, qint64 dataOffset, qint64 dataLenght, QByteArrayView packetData);
  // One remote packet of raw bytes, numbered from 0.
  bool TCPUploadData(bool IsEndPacket, int PaketoNr, const QByteArray& data);

  const QByteArray& recordsData() const { return recordsData_; }
  // The lines of the file's records, as they are saved (before sorting).
  QStringList logLines(bool overRemote) const;
  QString savedPath() const { return savedPath_; }

  // Builds the saved log's text: header, then the lines sorted as a reader expects them.
  QByteArray logFileText(QStringList lines) const;

 private:
  bool finish(bool overRemote);
  QStringList textRecords(bool overRemote) const;
  void SaveLogToFile(const QStringList& logRecords);
  // Writes the file whole or not at all; the error text, or empty.
  QString writeFile(const QString& path, const QByteArray& content);

  QString SoftwareInfo_, DeviceInfo_, imageName_, modelName_;
  LogSaving& saving_;
  QByteArray recordsData_;
  int recSize_ = 0;
  int recCount_ = 0;
  int maxPacketSize_ = 0;
  bool IsUsingLogStruct_ = false;
  bool isDatabaseFile_ = false;
  bool isImageFile_ = false;
  std::map<uint32_t, QString> logStructList_;
  std::function<void(const QByteArray&)> ProvideRecords_;
  std::function<QString(int)> GetRFID_;
  QString savedPath_;
};
