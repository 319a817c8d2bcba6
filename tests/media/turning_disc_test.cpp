// The music screen's disc turns only while the music's source plays and holds its angle
// otherwise.
#include "media/turning_disc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/audio_system.h"
#include "platform/audio/source.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace {

// The music player's core with its source (a ten-second clip) and the disc under it, heard
// through an audio system as in the app.
struct Disc {
  engine::World world;  // 60 frames a second
  audio::AudioSystem audio{world};
  audio::Source* source = nullptr;
  ui::RectTransform* rect = nullptr;

  Disc() {
    auto clip = std::make_shared<audio::Clip>();
    clip->samples.assign(2 * 48000 * 10, 0.1f);
    world.Build([&] {
      auto& core = world.CreateRoot("musicPlayerCore");
      source = &core.AddComponent<audio::Source>();
      source->clip = clip;
      auto& disc = core.AddChild("Disc");
      rect = &disc.AddComponent<ui::RectTransform>();
      disc.AddComponent<TurningDisc>().source = source;
    });
  }
  float Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
    return rect->localEulerAngles.z;
  }
};

TEST(TurningDiscTest, TurnsClockwiseOnlyWhileTheMusicPlays) {
  Disc disc;
  EXPECT_EQ(disc.Frames(30), 0);  // loaded, not playing
  disc.source->Play();
  EXPECT_NEAR(disc.Frames(60), -45, 0.01);  // negative z: clockwise on screen
  disc.source->Pause();
  EXPECT_NEAR(disc.Frames(30), -45, 0.01);
  disc.source->UnPause();
  EXPECT_NEAR(disc.Frames(8 * 60), -45,
              0.05);  // nine seconds at 45 degrees a second, kept within one turn
}

// The picture moves on in whole steps, so most frames leave it as it was and draw nothing; and
// the world is due again just when the next step is, so a window may sleep in between.
TEST(TurningDiscTest, TheAngleShownMovesInStepsAFewTimesASecondAndIsDueForEach) {
  Disc disc;
  disc.Frames(1);  // started
  disc.source->Play();
  int changes = 0;
  float last = disc.rect->localEulerAngles.z;
  double due = disc.world.NextDueIn();
  int framesSince = 0;
  for (int i = 0; i < 60; ++i) {
    const float z = disc.Frames(1);
    ++framesSince;
    if (z != last) {
      ++changes;
      // The step comes in the first frame at or after the time it was due.
      EXPECT_GE(framesSince / 60.0 + 1e-6, due) << "frame " << i;
      EXPECT_LT((framesSince - 1) / 60.0, due) << "frame " << i;
      due = disc.world.NextDueIn();
      framesSince = 0;
    }
    EXPECT_NEAR(std::fmod(z, TurningDisc::kStepDegrees), 0, 1e-4) << z;
    last = z;
  }
  EXPECT_EQ(changes, 15);  // 45 degrees in 3-degree steps
  disc.source->Pause();
  disc.Frames(1);
  EXPECT_EQ(disc.world.NextDueIn(), engine::kNothingDue) << "held while paused";
}

}  // namespace
