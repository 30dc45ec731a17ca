// The Zelko's live-status tabs: its GSM signal, its module status and its LAN module, which the
// communicator parser's replies would otherwise show on no page.
#include "families/communicators/communicator_pages.h"

#include "texts/texts.h"

void CommunicatorPageSet::addZelkoLivePages() {
  auto* gsmSignal = new LiveValueTab("zelkoGsmSignal", Texts::liveGsmSignal_str(),
                                     [](const LiveValues& values) { return values.gsmSignal; });
  auto* moduleStatus = new LiveValueTab("zelkoModuleStatus", Texts::liveModuleStatus_str(),
                                        [](const LiveValues& values) { return values.moduleStatus; });
  lan_ = new LanSettingsTab("zelkoLanSettings");
  live_ = {gsmSignal, moduleStatus, lan_};
  connect(lan_, &LanSettingsTab::refreshClicked, this, &CommunicatorPageSet::refreshLan);
  auto* advanced = new LiveTabGroup("zelkoAdvanced");
  advanced->add(gsmSignal, "Voice Calls Settings");
  zelkoSystem_ = new LiveTabGroup("zelkoSystem");
  zelkoSystem_->add(advanced, "Advanced");
  zelkoSystem_->add(moduleStatus, "System Parameters");
  zelkoSystem_->add(lan_, "LAN Settings");
}

void CommunicatorPageSet::showLive(const LiveValues& values) {
  for (LiveTab* tab : live_) tab->showValues(values);
}
