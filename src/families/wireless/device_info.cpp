/*
 * Shows one connection's name, firmware and module revisions in a window, and sends the timed pair
 * of keypad status requests. RenewDeviceInfoWindow finds the window in the controls map, reads the
 * device name from the header in the same map and passes it with the record to refresh. The labels
 * are built once in the constructor and found again by name, so the row names there and in refresh
 * must match. The keypad request works apart from the window and shares no state with it.
 */
#include "families/wireless/device_info.h"

#include <QFormLayout>
#include <QLabel>

#include <exception>

#include "core/error_log.h"
#include "texts/texts.h"
#include "ui/shell/widget_texts.h"

namespace {
constexpr int kStartPageKey = 2;
constexpr int kDeviceInfoKey = 4;
constexpr int kMavrel = 7;
constexpr int kNorvel = 14;

// A missing key, a null entry and an unset property all give an empty string, so callers cannot
// tell them apart.
QString headerProperty(const std::map<int, QObject*>& controls, const char* name) {
  auto found = controls.find(kStartPageKey);
  if (found == controls.end() || !found->second) return QString();
  return found->second->property(name).toString();
}

template <std::size_t N>
QString fieldText(const char (&field)[N]) {
  // A full field may have no terminating zero, so the search for the end is bounded by N.
  return QString::fromLatin1(field, qsizetype(qstrnlen(field, N)));
}

QString revisions(const char (*texts)[10], int count) {
  QStringList shown;
  // An empty entry keeps its place, so the position still tells which unit a revision belongs to:
  // "1.2", "", "3", "" shows as "1.2, --, 3, --".
  for (int at = 0; at < count; ++at) shown << (texts[at][0] ? fieldText(texts[at]) : QStringLiteral("--"));
  return shown.join(QStringLiteral(", "));
}
}  // namespace

QString getDeviceString(const std::map<int, QObject*>& controls) {
  return headerProperty(controls, kHeaderDeviceName);
}

QString getDeviceVersiontring(const std::map<int, QObject*>& controls) {
  return headerProperty(controls, kHeaderDeviceFirmware);
}

DeviceInfoWindow::DeviceInfoWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("deviceInfoWindow"));
  setWindowTitle(Texts::englishOf(QStringLiteral("deviceInfoTitle_str")));
  auto* form = new QFormLayout(this);
  const std::pair<const char*, const char*> rows[] = {
      {"device", "deviceInfoDevice_str"},           {"firmware", "deviceInfoFirmware_str"},
      {"rfModule", "deviceInfoWirelessModule_str"}, {"taskel", "deviceInfoTaskel_str"},
      {"ubrin", "deviceInfoUbrin_str"},             {"expander", "deviceInfoExpanders_str"}};
  for (const auto& [name, caption] : rows) {
    // The window owns the label as its parent; lines_ only points to it.
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    lines_[QLatin1String(name)] = label;
    form->addRow(namedCaption(caption, this), label);
  }
  applyWidgetTexts(this);
}

void DeviceInfoWindow::refresh(const ConnectionRecord& record, const QString& deviceName) {
  // at() throws for a name the constructor did not add; RenewDeviceInfoWindow catches and logs
  // that.
  lines_.at(QStringLiteral("device"))->setText(deviceName);
  lines_.at(QStringLiteral("firmware"))->setText(fieldText(record.firmwareText));
  lines_.at(QStringLiteral("rfModule"))->setText(record.rfModuleRevision[0] ? fieldText(record.rfModuleRevision) : QStringLiteral("--"));
  lines_.at(QStringLiteral("taskel"))->setText(revisions(record.taskelRevision, 4));
  lines_.at(QStringLiteral("ubrin"))->setText(revisions(record.ubrinRevision, 4));
  lines_.at(QStringLiteral("expander"))->setText(revisions(record.expanderRevision, 2));
}

QString DeviceInfoWindow::line(const char* name) const {
  auto found = lines_.find(QLatin1String(name));
  return found == lines_.end() ? QString() : found->second->text();
}

void RenewDeviceInfoWindow(const std::map<int, QObject*>& controls, const ConnectionRecord& record) {
  try {
    auto found = controls.find(kDeviceInfoKey);
    if (found == controls.end()) return;
    // The cast gives null for a null entry or another kind of object, and nothing is refreshed
    // then.
    if (auto* window = qobject_cast<DeviceInfoWindow*>(found->second)) window->refresh(record, getDeviceString(controls));
  } catch (const std::exception& error) {
    ErrorToFile(error, "RenewDeviceInfoWindow");
  }
}

KeypadStatusRequest::KeypadStatusRequest(Commands commands) : commands_(std::move(commands)) {
  second_.setSingleShot(true);
  second_.setInterval(kSecondRequestMs);
  QObject::connect(&second_, &QTimer::timeout, [this] { secondRequest_Tick(); });
}

void KeypadStatusRequest::ubrin_tikrinimas(const ConnectionRecord& usb) {
  const bool mavrel = usb.deviceType == kMavrel;
  if (!mavrel && usb.deviceType != kNorvel) return;
  if (mavrel && usb.layoutIndex <= 3) return;
  // When the first command is not queued the timer is not started, so the second does not follow
  // it.
  if (commands_().WriteToHid(QByteArrayLiteral("ubrinstatus\r")) != 1) return;
  // Starting a running timer begins its wait again, so two quick requests lead to one second
  // command.
  if (!mavrel || usb.layoutIndex > 5) second_.start();
}

void KeypadStatusRequest::secondRequest_Tick() {
  // Matters when this is called directly: the pending timeout is cancelled and does not send the
  // command again.
  second_.stop();
  commands_().WriteToHid(QByteArrayLiteral("taskelstatus\r"));
}
