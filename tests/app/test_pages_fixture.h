#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstring>
#include <memory>

#include "app/form1.h"
#include "link/login.h"
#include "support/recording_prompts.h"
#include "ui/shell/shell_window_fixture.h"

// Answers the password prompt when the test says so, and remembers what it was asked.
class RecordingPasswordPrompt final : public PasswordPrompt {
 public:
  void askPassword(const PasswordRequest& request, Answer answer) override {
    requests << request;
    pending = std::move(answer);
  }
  void answer(const QString& first, const QString& second) {
    Answer take = std::move(pending);
    pending = nullptr;
    if (take) take(first, second);
  }
  QList<PasswordRequest> requests;
  Answer pending;
};

// A window whose HID device is there or not as the test says, with a recording prompt.
class PagesWindow : public TestWindow {
 public:
  PagesWindow() {
    auto recorder = std::make_unique<RecordingPasswordPrompt>();
    prompt = recorder.get();
    passwordPrompt = std::move(recorder);
  }
  bool HidDeviceConnected() const override { return commands.present; }
  using Form1::createRemoteObjects;
  RecordingPasswordPrompt* prompt;
};

// A model registered through the window's page table the way a family does. Its "page" is the
// bytes it shows: a decode puts the start of readImage on it, an encode puts it back into the
// connection's configImage, and a user edit changes it.
class TestModel {
 public:
  static constexpr int kShownBytes = 32;

  TestModel(Form1& window, int deviceType, FamilyPageOps steps = {}) : window_(window) {
    pageSet_ = new QWidget(&window);
    pageSet_->hide();
    FamilyPageOps ops = std::move(steps);
    ops.build = [this, deviceType] {
      calls << QStringLiteral("build");
      wizardPreparingDuringBuild = window_.IsWizardPreparing;
      window_.ShowModelPage(deviceType);
    };
    ops.decode = [this](int32_t layoutIndex) {
      calls << QStringLiteral("decode %1").arg(layoutIndex);
      loadingDuringDecode = window_.FlLoadingConfig;
      readingModeAtDecode = window_.record(kUsbConnection).readingMode;
      page = QByteArray(reinterpret_cast<const char*>(window_.buf99->readImage), kShownBytes);
      window_.ValueChangeAuto = 3;  // what a decoder that loads values does
    };
    ops.encode = [this](int32_t layoutIndex, int connection) {
      calls << QStringLiteral("encode %1 into %2").arg(layoutIndex).arg(connection);
      std::memcpy(window_.record(connection).configImage, page.constData(),
                  static_cast<std::size_t>(page.size()));
    };
    ops.pageSet = [this] { return pageSet_.data(); };
    window.familyPages.add(deviceType, std::move(ops));
  }

  QWidget* pageSet() const { return pageSet_; }

  QStringList calls;
  QByteArray page;
  bool wizardPreparingDuringBuild = false;
  bool loadingDuringDecode = false;
  int readingModeAtDecode = -1;

 private:
  Form1& window_;
  QPointer<QWidget> pageSet_;
};

// The start of a configuration image, as a read leaves it.
inline void putImage(ConnectionRecord& record, const QByteArray& bytes) {
  std::memset(record.configImage, 0, sizeof(record.configImage));
  std::memcpy(record.configImage, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QByteArray imageStart(const ConnectionRecord& record, int bytes = TestModel::kShownBytes) {
  return QByteArray(reinterpret_cast<const char*>(record.configImage), bytes);
}

inline QByteArray padded(const char* text) {
  QByteArray bytes(text);
  bytes.resize(TestModel::kShownBytes, '\0');
  return bytes;
}

// A USB device identified and read: its image in the record and on the model's page.
inline void readUsbDevice(Form1& window, TestModel& model, int deviceType, const char* image,
                          int layoutIndex = 9) {
  ConnectionRecord& usb = window.record(kUsbConnection);
  usb.linkState = LinkIdentified;
  usb.deviceType = static_cast<uint8_t>(deviceType);
  usb.layoutIndex = layoutIndex;
  usb.pageLoaded = 1;
  putImage(usb, image);
  model.page = padded(image);
}
