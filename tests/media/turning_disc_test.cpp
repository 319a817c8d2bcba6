// The music screen's disc turns only while the music's source plays and holds its angle
// otherwise.
#include "media/turning_disc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace {

TEST(TurningDiscTest, TurnsClockwiseOnlyWhileTheMusicPlays) {
  engine::World world;  // 60 frames a second
  auto clip = std::make_shared<audio::Clip>();
  clip->samples.assign(2 * 48000 * 10, 0.1f);
  audio::Source* source = nullptr;
  ui::RectTransform* rect = nullptr;
  world.Build([&] {
    auto& core = world.CreateRoot("musicPlayerCore");
    source = &core.AddComponent<audio::Source>();
    source->clip = clip;
    auto& disc = core.AddChild("Disc");
    rect = &disc.AddComponent<ui::RectTransform>();
    disc.AddComponent<TurningDisc>().source = source;
  });
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Frame();
    return rect->localEulerAngles.z;
  };
  EXPECT_EQ(frames(30), 0);  // loaded, not playing
  source->Play();
  EXPECT_NEAR(frames(60), -45, 0.01);  // negative z: clockwise on screen
  source->Pause();
  EXPECT_NEAR(frames(30), -45, 0.01);
  source->UnPause();
  EXPECT_NEAR(frames(8 * 60), -45,
              0.05);  // nine seconds at 45 degrees a second, kept within one turn
}

// The picture moves on in whole steps, so most frames leave it as it was and draw nothing.
TEST(TurningDiscTest, TheAngleShownMovesInStepsAFewTimesASecond) {
  engine::World world;
  auto clip = std::make_shared<audio::Clip>();
  clip->samples.assign(2 * 48000 * 10, 0.1f);
  audio::Source* source = nullptr;
  ui::RectTransform* rect = nullptr;
  world.Build([&] {
    auto& core = world.CreateRoot("musicPlayerCore");
    source = &core.AddComponent<audio::Source>();
    source->clip = clip;
    auto& disc = core.AddChild("Disc");
    rect = &disc.AddComponent<ui::RectTransform>();
    disc.AddComponent<TurningDisc>().source = source;
  });
  source->Play();
  int changes = 0;
  float last = rect->localEulerAngles.z;
  for (int i = 0; i < 60; ++i) {
    world.Frame();
    const float z = rect->localEulerAngles.z;
    if (z != last) ++changes;
    EXPECT_NEAR(std::fmod(z, TurningDisc::kStepDegrees), 0, 1e-4) << z;
    last = z;
  }
  EXPECT_EQ(changes, 15);  // 45 degrees in 3-degree steps
}

}  // namespace
