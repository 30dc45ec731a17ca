#pragma once

#include <cstddef>
#include <cstdint>

// The shared native state of the tool: the configuration images, the old controllers' user file,
// the communicator log transfer and the two connection records (0 the USB-attached device, 1 the
// device reached over the network). Touched only on the UI thread.

inline constexpr std::size_t kImageSize = 20480;
inline constexpr std::size_t kUserDataSize = 122880;
inline constexpr std::size_t kNameScratchChars = 50;
inline constexpr int kUsbConnection = 0;
inline constexpr int kRemoteConnection = 1;

// What the configuration read in progress is for; decides what follows the decode.
enum ReadingMode : int32_t {
  ReadingNone = 0,
  ReadingFull = 1,
  ReadingWirelessAdded = 2,
  ReadingWirelessRemoved = 3,
  ReadingRadar = 5,
  ReadingIButtonAdded = 6,
  ReadingTemperatureSensors = 7,
};

// Link state of a connection record.
enum LinkState : int32_t { LinkNone = 0, LinkIdentified = 1, LinkLost = 2 };

struct ConnectionRecord {
  int32_t linkState;
  uint8_t deviceType;
  uint8_t pageType;
  int32_t layoutIndex;
  char firmwareText[20];
  char firmwareSuffix[20];
  uint8_t configImage[kImageSize];
  int32_t pageLoaded;
  int32_t versionKnown;
  int32_t progressChanged;
  int32_t progressTotal;
  int32_t progressDone;
  int32_t statusChanged;
  int32_t statusCode;
  int32_t dumpLength;
  int32_t readingMode;
  char adminCode[7];
  char pendingAdminCode[7];
  uint8_t cidLogs[3][1000];
  char languageList[512];
  char peripheralInfo[512];
  char rfModuleRevision[10];
  char taskelRevision[4][10];
  char ubrinRevision[4][10];
  char expanderRevision[2][10];
  int32_t featureLevel;
  uint8_t hardwareRevisionFlag;
  uint8_t slVariantFlag;
  int32_t audioVariant;
  int32_t variantFlag;
  int32_t writeScope;
  int32_t textWindowBase;
  int32_t longWrite;
  int32_t reportingMode;
  int32_t tesselState;
  uint8_t configLockTimedOut;
  uint8_t passwordRequired;
  int32_t secondPasswordRequired;
  int32_t passwordLength;
  int32_t passwordTries;
  uint8_t wizardOpen;
  uint8_t proceedFromStart;
  int32_t pendingStartAction;
  uint8_t serviceMode;
  uint8_t jeltraDisplayFlag;

  // Stores a status code for the status display: the code first, then the changed flag.
  void setStatus(int32_t code) {
    statusCode = code;
    statusChanged = 1;
  }
  void setProgress(int32_t total, int32_t done) {
    progressTotal = total;
    progressDone = done;
    progressChanged = 1;
  }
};

struct buffer {
  uint8_t readImage[kImageSize];
  uint8_t writeImage[kImageSize];
  uint8_t userDataArea[kUserDataSize];
  char16_t nameScratch[kNameScratchChars];
  uint8_t logTransferActive;
  int32_t logFileSize;
  uint8_t* logFileBuffer;
  ConnectionRecord connections[2];
};

// The record is ours to lay out; these pin the layout so that any change to it is deliberate.
static_assert(offsetof(ConnectionRecord, linkState) == 0);
static_assert(offsetof(ConnectionRecord, deviceType) == 4);
static_assert(offsetof(ConnectionRecord, pageType) == 5);
static_assert(offsetof(ConnectionRecord, layoutIndex) == 8);
static_assert(offsetof(ConnectionRecord, firmwareText) == 12);
static_assert(offsetof(ConnectionRecord, firmwareSuffix) == 32);
static_assert(offsetof(ConnectionRecord, configImage) == 52);
static_assert(offsetof(ConnectionRecord, pageLoaded) == 52 + kImageSize);
static_assert(offsetof(ConnectionRecord, readingMode) == 52 + kImageSize + 32);
static_assert(offsetof(ConnectionRecord, adminCode) == 52 + kImageSize + 36);
static_assert(offsetof(ConnectionRecord, pendingAdminCode) == 52 + kImageSize + 43);
static_assert(offsetof(ConnectionRecord, cidLogs) == 52 + kImageSize + 50);
static_assert(offsetof(ConnectionRecord, languageList) == 52 + kImageSize + 3050);
static_assert(offsetof(ConnectionRecord, peripheralInfo) == 52 + kImageSize + 3562);
static_assert(offsetof(ConnectionRecord, rfModuleRevision) == 52 + kImageSize + 4074);
static_assert(offsetof(ConnectionRecord, taskelRevision) == 52 + kImageSize + 4084);
static_assert(offsetof(ConnectionRecord, ubrinRevision) == 52 + kImageSize + 4124);
static_assert(offsetof(ConnectionRecord, expanderRevision) == 52 + kImageSize + 4164);
static_assert(offsetof(ConnectionRecord, featureLevel) == 52 + kImageSize + 4184);
static_assert(offsetof(ConnectionRecord, configLockTimedOut) == 52 + kImageSize + 4220);
static_assert(offsetof(ConnectionRecord, secondPasswordRequired) == 52 + kImageSize + 4224);
static_assert(offsetof(ConnectionRecord, pendingStartAction) == 52 + kImageSize + 4240);
static_assert(offsetof(ConnectionRecord, jeltraDisplayFlag) == 52 + kImageSize + 4245);
static_assert(sizeof(ConnectionRecord) == 52 + kImageSize + 4248);
static_assert(sizeof(ConnectionRecord::firmwareText) == 20);
static_assert(sizeof(ConnectionRecord::adminCode) == 7);
static_assert(sizeof(ConnectionRecord::cidLogs) == 3000);

static_assert(offsetof(buffer, readImage) == 0);
static_assert(offsetof(buffer, writeImage) == kImageSize);
static_assert(offsetof(buffer, userDataArea) == 2 * kImageSize);
static_assert(offsetof(buffer, nameScratch) == 2 * kImageSize + kUserDataSize);
static_assert(offsetof(buffer, logTransferActive) == 2 * kImageSize + kUserDataSize + 100);
static_assert(offsetof(buffer, logFileSize) == 2 * kImageSize + kUserDataSize + 104);
static_assert(offsetof(buffer, logFileBuffer) == 2 * kImageSize + kUserDataSize + 112);
static_assert(offsetof(buffer, connections) == 2 * kImageSize + kUserDataSize + 120);
static_assert(sizeof(buffer) == 2 * kImageSize + kUserDataSize + 120 + 2 * sizeof(ConnectionRecord));

// Copies a text into a fixed field, cut to the field's width less one and always terminated.
template <std::size_t N>
void copyToField(char (&field)[N], const char* text) {
  std::size_t i = 0;
  for (; text && text[i] && i + 1 < N; ++i) field[i] = text[i];
  field[i] = '\0';
}

// Operations on the records of the block.
void ResetDeviceInfo(buffer& block, int connection);
void clearStateBlock(buffer& block);
