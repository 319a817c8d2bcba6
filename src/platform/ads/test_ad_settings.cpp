/*
 * Passes the configured fill chances and load times to the world's TestAdLoads service at
 * creation, or does nothing without one.
 */
#include "platform/ads/test_ad_settings.h"

#include "platform/ads/load_policy.h"
#include "platform/engine/world.h"

namespace adsdk {

void TestAdSettings::OnCreate() {
  auto* policy = world().services().Find<TestAdLoads>();
  if (!policy) return;
  for (const TestAdLoad& load : loads) {
    policy->Set(load.network, load.kind, {load.fillChance, load.seconds});
  }
}

}  // namespace adsdk
