// The window's side of the voice messages: one voice window per (connection, device type) in
// AudioList, the USB replies handed to it, the remote results, and the zones' voice choices.
#include <QStandardItemModel>

#include <algorithm>

#include "app/form1.h"
#include "core/error_log.h"
#include "core/prompts.h"
#include "families/controllers/controller_pages.h"
#include "families/panels/panel_pages.h"
#include "texts/texts.h"

namespace {
constexpr int kNorvelType = 14;
constexpr int kJeltraType = 9;
constexpr int kKembroType = 12;
// First layout index for which a new window of this type leaves its intro audio setting as
// constructed: 13 switches it off, 14 does not.
constexpr int kNorvelIntroFromLayout = 14;
constexpr int kVoiceChoiceCount = 16;

// Decides which device types ShowAudioWindow may create a window for. For the others audioWindow
// keeps returning null, and callers treat that as nothing to do.
bool keepsVoice(int deviceType) {
  return deviceType == kNorvelType || deviceType == kJeltraType || deviceType == kKembroType;
}
}  // namespace

// The host handed to each AudioCenter: what a voice window needs from the link, the remote
// connection and the zones' choices goes through here to the main window. The centers hold it by
// reference, so it has to outlive them.
class Form1::VoiceSide final : public VoiceHost {
 public:
  explicit VoiceSide(Form1& window) : window_(window) {}

  ConnectionRecord& record(int connection) override { return window_.record(connection); }
  bool WriteToHid(const QByteArray& line) override {
    return window_.hidCommands().WriteToHid(line.constData(), uint32_t(line.size())) == 1;
  }
  void DevicePageStatus(bool enabled) override { window_.linkWindow.DevicePageStatus(enabled); }
  void RenewAudioList(int action, int audioId, int connection) override {
    window_.RenewAudioList(action, audioId, connection);
  }
  // LetAudioToDelete answers 1 or 0. Just 1 lets the deletion go on.
  bool LetAudioToDelete(int audioId) override { return window_.LetAudioToDelete(audioId) == 1; }
  bool RemoteGetAudio(int address, int size) override { return window_.RemoteGetAudio(address, size); }
  bool RemoteWriteAudio(const QByteArray& data, int address) override {
    return window_.RemoteWriteAudio(data, address);
  }
  bool RemoteDeleteAudio(int address) override { return window_.RemoteDeleteAudio(address); }
  bool RemoteCheckAudio() override { return window_.RemoteCheckAudio(); }
  VoiceSound& sound() override { return sound_; }

 private:
  Form1& window_;
  // One sound input and one player, shared by the windows of both connections.
  VoiceSound sound_{makeSystemSoundInput(), makeSystemSoundPlayer()};
};

// The remote link's results reach the voice window of the remote connection.
class Form1::VoiceRemoteWindows final : public RemoteWindows {
 public:
  // Wraps the RemoteWindows that was in place before, so database and log reader requests still
  // reach it. That object is held by reference and must stay alive as long as this one.
  VoiceRemoteWindows(Form1& window, RemoteWindows& others) : window_(window), others_(others) {}

  // With show set the window is created if needed and brought up first; without it this is a plain
  // lookup. Null comes back for a type that keeps no voice, or when the creation failed, since
  // ShowAudioWindow logs its exceptions and does not pass them on.
  RemoteVoiceWindow* audioWindow(int connectionId, int deviceType, bool show) override {
    if (show) window_.ShowAudioWindow(connectionId, deviceType);
    AudioCenter* center = window_.audioWindow(connectionId, deviceType);
    if (!center) return nullptr;
    // One Sink is made per center on first use and then reused, so the raw pointer returned stays
    // valid while this object lives. The Sink refers to its center, so a center must not be
    // destroyed while its entry is still used.
    auto& sink = sinks_[center];
    if (!sink) sink = std::make_unique<Sink>(*center);
    return sink.get();
  }
  RemoteDatabaseWindow* databaseWindow(int connectionId, int deviceTipas) override {
    return others_.databaseWindow(connectionId, deviceTipas);
  }
  RemoteLogReader* logReader(bool create) override { return others_.logReader(create); }
  void disposeLogReader() override { others_.disposeLogReader(); }

 private:
  class Sink final : public RemoteVoiceWindow {
   public:
    explicit Sink(AudioCenter& center) : center_(center) {}
    void RemoteUpdateAudioList(const QByteArray& headers) override { center_.RemoteUpdateAudioList(headers); }
    void RemoteUploadAudioData(bool isComplete, int offset, const QByteArray& data) override {
      center_.RemoteUploadAudioData(isComplete, offset, data);
    }
    void RemoteUpdateAudioWriteState(bool done) override { center_.RemoteUpdateAudioWriteState(done); }
    void PrepareForUpdating() override { center_.PrepareForUpdating(); }

   private:
    AudioCenter& center_;
  };

  Form1& window_;
  RemoteWindows& others_;
  std::map<const AudioCenter*, std::unique_ptr<Sink>> sinks_;
};

// Puts the voice side in place once. The early return matters: a second run would replace wrapper
// objects that others still refer to. remoteWindows must already be set, because the new wrapper
// is built around it before taking its place.
void Form1::prepareVoice() {
  if (voiceSide) return;
  voiceSide = std::make_shared<VoiceSide>(*this);
  voiceRemoteWindows = std::make_shared<VoiceRemoteWindows>(*this, *remoteWindows);
  remoteWindows = voiceRemoteWindows.get();
  // The window is looked up at each reply, not captured, so one created later is still found and a
  // reply for a device without a window is dropped.
  subParsers.AudioParser = [this](int deviceType, int connection, const char* fromWord) {
    if (AudioCenter* center = audioWindow(connection, deviceType)) center->AudioParser(QByteArray(fromWord));
  };
  // Both lists start with the full set of numbers, so the zones have choices before a device has
  // reported its messages.
  PrepareFullAudioList(kUsbConnection);
  PrepareFullAudioList(kRemoteConnection);
}

// The pointer stays good when AudioList grows, because the list holds owning pointers and not the
// centers themselves.
AudioCenter* Form1::audioWindow(int connectionId, int deviceType) const {
  for (const auto& center : AudioList)
    if (center->get_ConnectionId() == connectionId && center->get_DeviceTipas() == deviceType) return center.get();
  return nullptr;
}

// Creates the pair's center and pages on first use, then shows those pages and hides the rest. For
// a type that keeps no voice nothing is created, the lookup gives null, and so every page ends up
// hidden.
void Form1::ShowAudioWindow(int connectionId, int deviceId) {
  try {
    if (!audioWindow(connectionId, deviceId) && keepsVoice(deviceId)) {
      const bool norvel = deviceId == kNorvelType;
      AudioList.push_back(std::make_unique<AudioCenter>(
          *voiceSide, deviceId, connectionId, norvel ? AudioCenter::kNorvelSlots : AudioCenter::kControllerSlots,
          norvel));
      // The pages are built on the center just added, so the center has to be in AudioList first.
      AudioPages.push_back(std::make_unique<AudioWindow>(*AudioList.back(), voiceHostTabs(deviceId),
                                                         PicturesListForAudio()));
      const ConnectionRecord& shown = selectedRecord();
      if (norvel && shown.linkState == LinkIdentified && shown.layoutIndex < kNorvelIntroFromLayout)
        LoadedConfigToAudioWindow(connectionId, kNorvelType, false);
    }
    const AudioCenter* shown = audioWindow(connectionId, deviceId);
    for (const auto& pages : AudioPages) pages->set_Visible(&pages->center() == shown);
    if (deviceId == kNorvelType) RenewColumnAudioList(connectionId);
  } catch (const std::exception& error) {
    ErrorToFile(error, "ShowAudioWindow");
  }
}

// Null while the page that would hold the voice tabs has not been built.
QTabWidget* Form1::voiceHostTabs(int deviceType) const {
  if (deviceType == kNorvelType) return panelPages ? panelPages->tabControl15() : nullptr;
  return controllerAudioPage ? controllerAudioPage->hostTabs() : nullptr;
}

void Form1::LoadedConfigToAudioWindow(int connectionId, int deviceId, bool introAudio) {
  if (AudioCenter* center = audioWindow(connectionId, deviceId)) center->set_IntroAudioVisible(introAudio);
}

// Asks for the list through the USB device's existing window. It creates none, so without an
// earlier ShowAudioWindow for that type nothing is requested.
void Form1::CheckWAVinFlash() {
  if (AudioCenter* center = audioWindow(kUsbConnection, record(kUsbConnection).deviceType))
    center->RequestExistingFilesList(0);
}

void Form1::PrepareForUpdating(int connectionId, int deviceId) {
  if (AudioCenter* center = audioWindow(connectionId, deviceId)) center->PrepareForUpdating();
}

// Saving everything works over USB alone, so the remote page is refused first, then an unlinked
// device, and last a device whose window does not exist yet.
void Form1::button260_Click() {
  if (SelectedDevicePage == kRemoteConnection) {
    prompts().showMessage(Texts::audio(20), Texts::information_str(), Prompts::Icon::Information);
    return;
  }
  const ConnectionRecord& usb = record(kUsbConnection);
  if (usb.linkState != LinkIdentified) {
    prompts().showMessage(Texts::CoNotSetMsg_str(), Texts::information_str(), Prompts::Icon::Information);
    return;
  }
  if (AudioCenter* center = audioWindow(kUsbConnection, usb.pageType)) {
    center->SaveAllToDevice();
    return;
  }
  prompts().showMessage(QStringLiteral("Unable to proceed. Try to reload configuration from device."),
                        Texts::translate(QStringLiteral("Warning")), Prompts::Icon::Information);
}

// ---- the zones' voice choices

QStringList& Form1::voiceChoiceList(int connectionId) {
  // Returned by reference, since callers edit the list in place. Any connection other than the
  // remote one gets the USB list.
  return connectionId == kRemoteConnection ? AudiolistRemoteNorvel : AudiolistHidNorvel;
}

void Form1::PrepareFullAudioList(int connectionId) {
  QStringList& list = voiceChoiceList(connectionId);
  list.clear();
  // Gives "1" to "16", the same texts RenewAudioList builds from audioId + 1.
  for (int number = 1; number <= kVoiceChoiceCount; ++number) list << QString::number(number);
  RenewColumnAudioList(connectionId);
}

// The columns always offer the list of the connection whose page is shown.
void Form1::RenewColumnAudioList(int connectionId) {
  if (!panelPages || connectionId != SelectedDevicePage) return;
  // "None" is added for display alone. The stored lists hold just numbers, so adding and removing
  // a message never touches it.
  panelPages->zoneGrids().setVoiceChoices(QStringList{Texts::none_str()} + voiceChoiceList(connectionId));
}

// Action 1 adds a message to the choices; any other value removes it and resets the zones that
// used it. audioId counts from 0 and the choices from 1, so audioId 4 is the choice "5".
void Form1::RenewAudioList(int action, int audioId, int connectionId) {
  try {
    if (record(connectionId).deviceType != kNorvelType) return;
    QStringList& list = voiceChoiceList(connectionId);
    const QString number = QString::number(audioId + 1);
    if (action == 1) {
      // A message written again over an existing one must not appear twice.
      if (!list.contains(number)) list << number;
      list.sort();
      RenewColumnAudioList(connectionId);
      return;
    }
    list.removeAll(number);
    RenewColumnAudioList(connectionId);
    // The grids show the selected page, so for another connection just the stored list changes.
    if (connectionId != SelectedDevicePage || !panelPages) return;
    NorvelZoneGrids& grids = panelPages->zoneGrids();
    for (const NorvelZoneGrids::Grid& grid : NorvelZoneGrids::grids()) {
      QStandardItemModel* model = grids.model(QLatin1String(grid.table));
      if (!model) continue;
      for (const char* columnName : {grid.alarmColumn, grid.tamperColumn}) {
        const int column = NorvelZoneGrids::column(grid, QLatin1String(columnName));
        for (int row = 0; row < model->rowCount(); ++row) {
          QStandardItem* cell = model->item(row, column);
          // The whole text is compared, so removing "1" leaves a zone set to "11" alone.
          if (cell && cell->text() == number) cell->setText(Texts::none_str());
        }
      }
    }
  } catch (const std::exception&) {
    // The choices are a convenience: a failure here must not stop the transfer that asked.
  }
}

// The zones whose alarm or tamper voice is this message are named before it goes, since both
// are set to "None" after it.
int Form1::LetAudioToDelete(int audioId) {
  if (selectedRecord().pageType != kNorvelType || !panelPages) return 1;
  const QString number = QString::number(audioId + 1);
  QStringList zones;
  NorvelZoneGrids& grids = panelPages->zoneGrids();
  for (const NorvelZoneGrids::Grid& grid : NorvelZoneGrids::grids()) {
    QStandardItemModel* model = grids.model(QLatin1String(grid.table));
    if (!model) continue;
    const int alarm = NorvelZoneGrids::column(grid, QLatin1String(grid.alarmColumn));
    const int tamper = NorvelZoneGrids::column(grid, QLatin1String(grid.tamperColumn));
    for (int row = 0; row < model->rowCount(); ++row) {
      // A missing cell counts as not using the message.
      const auto holds = [&](int column) {
        const QStandardItem* cell = model->item(row, column);
        return cell && cell->text() == number;
      };
      // A zone using the message for both alarm and tamper is named once.
      if (!holds(alarm) && !holds(tamper)) continue;
      const QStandardItem* zone = model->item(row, grid.zoneColumn);
      // A zone without a name cell still adds an empty entry, so the list is not empty and the
      // question is asked.
      zones << (zone ? zone->text() : QString());
    }
  }
  if (zones.isEmpty()) return 1;
  const QString question = Texts::audioIsUsed_str() + QStringLiteral(": ") + zones.join(QStringLiteral(", ")) +
                           QStringLiteral(". ") + QStringLiteral("\n\n") + Texts::proceed_str();
  return prompts().confirm(question, Texts::information_str()) ? 1 : 0;
}
