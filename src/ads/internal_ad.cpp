#include "ads/internal_ad.h"

#include "platform/device/random.h"
#include "platform/device/url_opener.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/text.h"

namespace AdNetwork::Core {

void InternalAd::Bind(engine::World& world) {
  world_ = &world;
}

void InternalAd::SetAd() {
  int count = static_cast<int>(ads.size());
  // Every entry gets its turn, the last one included.
  int indek = 0;
  if (count > 1) {
    auto* random = world_ ? world_->services().Find<device::Random>() : nullptr;
    indek = random ? random->NextInt(0, count) : 0;
  }
  if (text) text->SetText(ads[indek].txtAction);
  if (image) image->sprite = ads[indek].sprite;
  if (action) {
    action->onClick.RemoveAllListeners();
    engine::World* world = world_;
    std::vector<Ad>* entries = &ads;
    std::weak_ptr<int> owner = showing_;
    action->onClick.AddListener([world, entries, owner, indek] {
      if (!world || !owner.lock() || indek >= static_cast<int>(entries->size())) return;
      if (auto* urls = world->services().Find<device::UrlOpener>()) {
        urls->Open((*entries)[indek].link);
      }
    });
  }
}

bool InternalAd::ShowAd() {
  if (ads.empty()) return false;
  SetAd();
  ++*showing_;
  if (world_) world_->trace().Write("ad", "house.interstitial.show");
  if (template_) {
    // Keys and taps go to the ad from this moment, not once its intro has grown over them.
    engine::GameObject& panel = template_->gameObject();
    if (!panel.GetComponent<ui::ScreenCover>()) panel.AddComponent<ui::ScreenCover>();
    panel.SetActive(true);
    // The panel's own opening settings; this also undoes a closing outro still playing, whose
    // end would otherwise leave the new showing faded out.
    template_->PlayIntro({});
  }
  return true;
}

void InternalAd::CloseAd() {
  if (!template_) return;
  if (world_) world_->trace().Write("ad", "house.interstitial.closed");
  ui::PanelAnimator* panel = template_;
  std::weak_ptr<int> showing = showing_;
  int shownAs = *showing_;
  engine::Handle<ui::PanelAnimator> handle(panel);
  panel->PlayOutro([handle, showing, shownAs] {
    auto alive = showing.lock();
    // A showing that began during the outro keeps the panel up.
    if (!alive || *alive != shownAs) return;
    if (auto* p = handle.Get()) p->gameObject().SetActive(false);
  });
}

}  // namespace AdNetwork::Core
