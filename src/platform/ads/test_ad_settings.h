// The boot scene's settings for the desktop test ads: per network and kind, the chance that a
// load fills and how long it takes. Simulated runs are scripted instead and ignore them.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/ad_kinds.h"
#include "platform/engine/component.h"

namespace adsdk {

struct TestAdLoad {
  Network network = Network::Admob;
  AdKind kind = AdKind::Interstitial;
  double fillChance = 0.5;
  double seconds = 1.5;
};

class TestAdSettings : public engine::Component {
 public:
  std::vector<TestAdLoad> loads;

 protected:
  void OnCreate() override;
  bool WantsFrame() const override { return false; }
};

}  // namespace adsdk
