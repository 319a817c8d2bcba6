// The games shelf: other games on the pages of a page scroller, the phone's keys turning the
// pages, each game's button opening its store page; a banner shows while the shelf is open.
#include <string>

#include "ads/ad_manager.h"
#include "platform/device/url_opener.h"
#include "platform/engine/trim.h"
#include "platform/engine/world.h"
#include "platform/ui/page_scroller.h"
#include "platform/ui/particle_effect.h"
#include "shell/main_menu_controller.h"

namespace {

constexpr float kShelfDelaySeconds = 1;

}  // namespace

void MainMenuController::ShowPanelGame() {
  Click();
  if (auto* ads = AdManager::Instance()) {
    // The shelf opens on its own timers: closing this ad triggers nothing.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
    ads->ShowBannerAd(true, AdManager::BannerType::AdmobBanner);
  }
  LeaveAppsGrid(kShelfDelaySeconds);
  StartRoutine(IenumActivObj(true, kShelfDelaySeconds, panelGame));
  ClearKeys();
  AddKey(leftButton, [](MainMenuController& c) {
    if (c.gameScroller) c.gameScroller->PreviousScreen();
    Click();
  });
  AddKey(rightButton, [](MainMenuController& c) {
    if (c.gameScroller) c.gameScroller->NextScreen();
    Click();
  });
}

void MainMenuController::PlayGame(std::string pakage) {
  Click();
  if (auto* urls = world().services().Find<device::UrlOpener>()) {
    urls->Open("market://details?id=" + engine::Trim(pakage));
  }
}

void MainMenuController::ClosePanelGame() {
  Click();
  if (auto* ads = AdManager::Instance()) {
    ads->ShowBannerAd(false, AdManager::BannerType::AdmobBanner);
  }
  if (rippleFx) rippleFx->Play();
  SetObjectActive(panelGame, false);
  SetObjectActive(apps, true);
  Effect();
  ClearKeys();
}
