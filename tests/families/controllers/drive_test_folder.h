/*
 * Presents folders of a temporary directory as mounted drives and gives drive family tests a
 * fixture around them. addDrive lays out the files and lists the folder as a volume, the link
 * finds it through volumes(), and the access object joins that link to the state block. The test
 * and the link share one folder object, so a drive can still be added after the link is built.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "core/raw_image_record.h"
#include "core/state_block.h"
#include "families/kit/drive_family.h"
#include "link/usb_drive.h"
#include "link/version_tables.h"
#include "support/program_folder_fixture.h"
#include "support/recording_prompts.h"

// Device drives as folders of a temporary directory, as a test lays out the files a device shows.
class DriveTestFolder final : public VolumeSource {
 public:
  static constexpr qint64 kSmallDrive = 8 * 1024;
  static constexpr qint64 kLargeDrive = 16 * 1024;

  std::vector<MountedVolume> volumes() const override { return list; }

  // The length is only the size reported for the volume and is not derived from the files. File
  // names have to be plain, as no folder below the drive's own is created.
  QString addDrive(const QString& name, qint64 length,
                   const std::vector<std::pair<QString, QByteArray>>& files) {
    const QString folder = root.filePath(name);
    QDir().mkpath(folder);
    for (const auto& [file, content] : files) write(folder + QLatin1Char('/') + file, content);
    list.push_back({QStringLiteral("/dev/") + name, folder, true, length});
    return folder;
  }
  static void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
  }
  // A missing file and an empty one both give an empty array.
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir root;
  std::vector<MountedVolume> list;
};

// A configuration file of recognisable bytes.
inline QByteArray patternBytes(int size, int seed) {
  QByteArray bytes(size, '\0');
  // The mask keeps the low byte: index 40 with seed 3 gives 283, stored as 27.
  for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + seed) & 0xFF);
  return bytes;
}

// A drive family's operations over test folders, with the shipped version tables.
class DriveFamilyTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    installDefaultResources();
    ASSERT_TRUE(VersionTables::load());
    clearStateBlock(*block);
  }
  void TearDown() override {
    ProgramFolderTest::TearDown();
    // The tables are static and outlive the fixture, so they are loaded again once the base class
    // has finished its teardown.
    VersionTables::load();
  }
  ConnectionRecord& usb() { return block->connections[kUsbConnection]; }
  QByteArray readImage(int size) const { return {reinterpret_cast<const char*>(block->readImage), size}; }

  std::shared_ptr<DriveTestFolder> drives = std::make_shared<DriveTestFolder>();
  UsbDriveLink link{drives};
  std::unique_ptr<buffer> block{new buffer};
  DriveFamilyAccess access{link, *block};
  RawImageRecord image{};
  RecordingPrompts prompts;
};
