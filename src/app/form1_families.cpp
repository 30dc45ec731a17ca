// The window's side of the family kit: the engine every family parser runs on, the one place the
// families are announced to the transfer and the command layer.
#include "app/form1.h"
#include "link/command_layer.h"

void Form1::prepareFamilies() {
  if (!familyRegistry) {
    familyLink = std::make_unique<FamilyLink>(FamilyLink{
        *buf99, [this]() -> DeviceCommands& { return hidCommands(); }, *transfer, *deviceLogin, subParsers, [this](int connection) {
          if (hidCommandLayer) hidCommandLayer->beginVersionLookup(connection);
        }});
    familyEngine = std::make_unique<FamilyEngine>(*familyLink);
    familyRegistry = std::make_unique<FamilyRegistry>(*familyEngine);
    followUps = std::make_unique<FollowUpChains>(
        *familyLink, FlAdditionalMod, FlAddingTempSensor, linkWindow.IsAutoCheckFwRequered,
        FollowUpChains::Host{[this] { return SelectedDevicePage; }, [this] { disposeControl(LogReaderKey); },
                             [this](const char* name, const char* english) {
                               return linkWindow.text(name, QString::fromUtf8(english));
                             },
                             [this](const QString& device, const QString& firmware, bool automatic) {
                               return RunFwUpdateManager(device, firmware, automatic);
                             }});
    timer10.callOnTimeout(this, &Form1::timer10_Tick);
    prepareSharedReplies();
  }
  // Each family adds its table to the registry here. The PIR units and controllers come first:
  // they make the drive families' access the Lumsey panel reads through as well.
  preparePinRequests();
  prepareDeviceClock();
  prepareDeviceLogs();
  prepareVoice();
  preparePirAndControllers();
  preparePanels();
  prepareWireless();
  prepareCommunicators();
  prepareManagedDevices();
  connectLiveTabs();
  familyRegistry->install(transferFamilies);
  installFamilyParsers();
}

void Form1::installFamilyParsers() {
  if (familyRegistry && hidCommandLayer) familyRegistry->install(*hidCommandLayer);
}

void Form1::timer10_Tick() { followUps->timer10_Tick(); }
