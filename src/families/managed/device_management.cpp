#include "families/managed/device_management.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>

#include "core/error_log.h"
#include "core/prompts.h"
#include "core/status_codes.h"
#include "families/kit/summary_page.h"
#include "texts/texts.h"
#include "ui/shell/widget_texts.h"

const VersionRules kPelkoVersions{QStringLiteral("Vertions_pelko"), {}};
const VersionRules kCaskorVersions{QStringLiteral("Vertions_caskor"), {}};

DeviceManagement::DeviceManagement(int connectionId, int deviceId, ConnectionRecord& record,
                                   ManagementHost& host, std::function<void(int connection)> beginLookup,
                                   QWidget* parent)
    : QWidget(parent),
      connectionId_(connectionId),
      deviceId_(deviceId),
      record_(record),
      host_(host),
      beginLookup_(std::move(beginLookup)) {
  setObjectName(deviceId == kCaskor ? QStringLiteral("caskorManagement") : QStringLiteral("pelkoManagement"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);

  auto* device = new QWidget;
  device->setObjectName(QStringLiteral("deviceTab_str"));
  auto* form = new QFormLayout(device);
  model_ = namedLabel("managementModel", device);
  firmware_ = namedLabel("managementFirmware", device);
  layout_ = namedLabel("managementLayout", device);
  replies_ = new QPlainTextEdit(device);
  replies_->setObjectName(QStringLiteral("managementReplies"));
  replies_->setReadOnly(true);
  replies_->setMaximumBlockCount(kShownReplies);
  form->addRow(namedCaption("summaryModel_str", device), model_);
  form->addRow(namedCaption("summaryFirmware_str", device), firmware_);
  form->addRow(namedCaption("summaryLayout_str", device), layout_);
  form->addRow(namedCaption("managedReplies_str", device), replies_);
  pages_->addTab(device, Texts::englishOf(device->objectName()));

  // Only the Caskor shows it as a tab; the Pelko's stays a hidden child, deleted with the window.
  diagnostic_ = new QWidget(this);
  diagnostic_->hide();
  diagnostic_->setObjectName(QStringLiteral("caskorSystemDiagnostic"));
  if (deviceId_ == kCaskor)
    pages_->addTab(diagnostic_, Texts::englishOf(QStringLiteral("systemDiagnosticTab_str")));
  model_->setText(modelName());
  // Made after the page area took the language: the view takes it itself.
  applyWidgetTexts(this);
  QWidget::setVisible(false);
}

QString DeviceManagement::modelName() const {
  return deviceId_ == kCaskor ? QStringLiteral("Caskor") : QStringLiteral("Pelko");
}

void DeviceManagement::setVisible(bool visible) {
  QWidget::setVisible(visible);
  if (visible) raise();
}

void DeviceManagement::parseReply(const char* text) {
  if (!text) return;
  QByteArray reply(text);
  while (reply.endsWith('\n') || reply.endsWith('\r')) reply.chop(1);
  replies_->appendPlainText(QString::fromLatin1(reply));
  const char* word = deviceId_ == kCaskor ? "CASKOR " : "PELKO ";
  if (std::strstr(text, word) && std::strstr(text, " V")) versionLine(text);
}

void DeviceManagement::versionLine(const char* text) {
  const bool known = lookUpFamilyVersion(deviceId_ == kCaskor ? kCaskorVersions : kPelkoVersions,
                                         text, connectionId_, record_, beginLookup_);
  firmware_->setText(QString::fromLatin1(record_.firmwareText));
  layout_->setText(known ? QString::number(record_.layoutIndex) : Texts::managedNotSupported_str());
  if (!known)
    ErrorToFile(QStringLiteral("%1 firmware not in the version table: %2")
                    .arg(modelName(), QString::fromLatin1(record_.firmwareText)));
}

void DeviceManagement::StartDiagnostic() {
  if (deviceId_ != kCaskor) return;
  pages_->setCurrentWidget(diagnostic_);
  setVisible(true);
}

void DeviceManagement::writeSettings() {
  record_.setStatus(StatusCode::WriteRefused);
  refuse("managedWriteRefused_str", "This device's settings can not be written by this tool.");
}

void DeviceManagement::readSettings() {
  refuse("managedReadRefused_str", "This device's settings can not be read by this tool.");
}

// The clock window reports nothing of its own for these devices: only the warning is shown.
void DeviceManagement::setClock(int year, int month, int day, int hour, int minute) {
  (void)year, (void)month, (void)day, (void)hour, (void)minute;
  refuse("managedWriteRefused_str", "This device's settings can not be written by this tool.");
}

void DeviceManagement::refuse(const char* name, const char* english) {
  prompts().showMessage(host_.text(name, english), host_.text("warning_str", "Warning"),
                        Prompts::Icon::Warning);
}

QString DeviceManagement::modelText() const { return model_->text(); }
QString DeviceManagement::firmwareText() const { return firmware_->text(); }
QString DeviceManagement::layoutText() const { return layout_->text(); }
QString DeviceManagement::repliesText() const { return replies_->toPlainText(); }
