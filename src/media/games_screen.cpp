// The games shelf, and the controller's games operations forwarding to it.
#include "media/games_screen.h"

#include <string>

#include "ads/ad_manager.h"
#include "platform/device/url_opener.h"
#include "platform/engine/trim.h"
#include "platform/engine/world.h"
#include "platform/ui/page_scroller.h"
#include "shell/main_menu_controller.h"

namespace {

// Shared by the grid's leaving and the shelf's appearing, so the two stay in step.
constexpr float kShelfDelaySeconds = 1;

}  // namespace

// The screen is made on first use and kept, so the controller's three forwarding methods work on
// the same one.
GamesScreen& MainMenuController::Games() {
  if (!games_) games_ = shell::MakeScreen<GamesScreen>(kit_);
  return *games_;
}

void MainMenuController::ShowPanelGame() {
  Games().ShowPanelGame();
}

void MainMenuController::PlayGame(std::string pakage) {
  Games().PlayGame(std::move(pakage));
}

void MainMenuController::ClosePanelGame() {
  Games().ClosePanelGame();
}

void GamesScreen::ShowPanelGame() {
  shell::Click();
  if (auto* ads = AdManager::Instance()) {
    // The shelf opens on its own timers: closing this ad triggers nothing.
    ads->AdCloseEvent.RemoveAllListeners();
    ads->ShowInterstitialAd();
    ads->ShowBannerAd(true, AdManager::BannerType::AdmobBanner);
  }
  kit_.LeaveAppsGrid(kShelfDelaySeconds);
  kit_.Start(kit_.IenumActivObj(true, kShelfDelaySeconds, panelGame));
  // Handlers left by another screen go first, so a key press turns just the shelf's pages. The new
  // ones capture this screen and stay until the keys are cleared again.
  kit_.ClearKeys();
  kit_.AddKey(shell::Key::Left, [this] {
    if (gameScroller) gameScroller->PreviousScreen();
    shell::Click();
  });
  kit_.AddKey(shell::Key::Right, [this] {
    if (gameScroller) gameScroller->NextScreen();
    shell::Click();
  });
}

// Opens the store page for the trimmed package id; without a UrlOpener service the press only
// clicks.
void GamesScreen::PlayGame(std::string pakage) {
  shell::Click();
  if (auto* urls = kit_.World().services().Find<device::UrlOpener>()) {
    urls->Open("market://details?id=" + engine::Trim(pakage));
  }
}

// Undoes ShowPanelGame: banner off, shelf hidden, grid back, and the page-turning keys released.
void GamesScreen::ClosePanelGame() {
  shell::Click();
  if (auto* ads = AdManager::Instance()) {
    ads->ShowBannerAd(false, AdManager::BannerType::AdmobBanner);
  }
  kit_.PlayRipple();
  kit_.SetObjectActive(panelGame, false);
  kit_.SetObjectActive(kit_.Apps(), true);
  shell::Effect();
  kit_.ClearKeys();
}
