/*
 * Answers whether a load fills and after how long, from a scripted table or by a random roll; both
 * tables are locked, so settings can change between loads.
 */
#include "platform/ads/load_policy.h"

namespace adsdk {

void ScriptedLoads::Set(Network network, AdKind kind, bool fill) {
  std::lock_guard lock(mutex_);
  fill_[{network, kind}] = fill;
}

bool ScriptedLoads::Fills(Network network, AdKind kind) const {
  std::lock_guard lock(mutex_);
  auto it = fill_.find({network, kind});
  // A pair that was never set counts as no fill.
  return it != fill_.end() && it->second;
}

LoadOutcome ScriptedLoads::Decide(Network network, AdKind kind) {
  return {Fills(network, kind), 0};
}

void TestAdLoads::Set(Network network, AdKind kind, Setting setting) {
  std::lock_guard lock(mutex_);
  settings_[{network, kind}] = setting;
}

LoadOutcome TestAdLoads::Decide(Network network, AdKind kind) {
  std::lock_guard lock(mutex_);
  Setting s;
  if (auto it = settings_.find({network, kind}); it != settings_.end()) s = it->second;
  std::uniform_real_distribution<double> roll(0, 1);
  // The roll lies in [0, 1), so a chance of 0 never fills and 1 always does.
  return {roll(random_) < s.fillChance, s.seconds};
}

}  // namespace adsdk
