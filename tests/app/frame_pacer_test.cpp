// The window's frame pacing: a timer at the display's rate when presents do not wait, no
// burst after a late frame, and vsync trusted only while presents really wait for it.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include "platform/engine/time.h"

namespace {

using app::FramePacer;
using std::chrono::milliseconds;

TEST(FramePacer, KeepsTheDisplaysPaceWithoutVsync) {
  FramePacer pacer(50, false);  // 20 ms a frame
  ASSERT_EQ(pacer.interval(), milliseconds(20));
  FramePacer::Clock::time_point t0{milliseconds(1000)};
  auto due = pacer.Next(t0, true);
  EXPECT_EQ(due, t0);  // the first frame has nothing to wait for
  // A quick frame waits out the rest of its 20 ms; the one after keeps the same beat.
  due = pacer.Next(t0 + milliseconds(3), true);
  EXPECT_EQ(due, t0 + milliseconds(20));
  due = pacer.Next(t0 + milliseconds(25), false);
  EXPECT_EQ(due, t0 + milliseconds(40));
  // A frame that ran 30 ms late is followed at once, then the beat starts again from there.
  due = pacer.Next(t0 + milliseconds(70), true);
  EXPECT_EQ(due, t0 + milliseconds(70));
  due = pacer.Next(t0 + milliseconds(72), true);
  EXPECT_EQ(due, t0 + milliseconds(90));
}

TEST(FramePacer, TrustsVsyncOnlyWhilePresentsWait) {
  struct Case {
    milliseconds presentEvery;
    bool trusted;
  };
  for (Case c : {Case{milliseconds(16), true}, Case{milliseconds(2), false}}) {
    FramePacer pacer(60, true);
    FramePacer::Clock::time_point now{milliseconds(1000)};
    for (int i = 0; i < 40; ++i, now += c.presentEvery) {
      auto due = pacer.Next(now, true);
      if (pacer.trustsVsync()) {
        EXPECT_EQ(due, now);  // the present itself waited
      } else {
        EXPECT_GT(due, now) << "a quick present after vsync is judged broken must wait";
        now = due;
      }
    }
    EXPECT_EQ(pacer.trustsVsync(), c.trusted) << c.presentEvery.count() << " ms";
  }
  // Frames with nothing to present wait on the timer even with vsync.
  FramePacer pacer(50, true);
  FramePacer::Clock::time_point t0{milliseconds(1000)};
  pacer.Next(t0, true);
  EXPECT_EQ(pacer.Next(t0 + milliseconds(1), false), t0 + milliseconds(20));
}

TEST(FramePacer, WaitsForTheWorldsNextWorkButNeverLongerThanTheLongestSleep) {
  const auto longest = std::chrono::duration_cast<FramePacer::Clock::duration>(
      std::chrono::duration<double>(FramePacer::kLongestSleepSeconds));
  struct Case {
    double idleSeconds;
    milliseconds after;  // from the frame's end
  };
  for (Case c :
       {Case{0, milliseconds(20)}, Case{0.005, milliseconds(20)}, Case{0.05, milliseconds(50)}}) {
    FramePacer pacer(50, false);
    FramePacer::Clock::time_point t0{milliseconds(1000)};
    pacer.Next(t0, true);
    EXPECT_EQ(pacer.Next(t0, true, c.idleSeconds), t0 + c.after) << c.idleSeconds;
  }
  FramePacer pacer(50, false);
  FramePacer::Clock::time_point t0{milliseconds(1000)};
  EXPECT_EQ(pacer.Next(t0, true, engine::kNothingDue), t0 + longest);
}

TEST(FramePacer, AnUnknownRefreshRateIsSixtyHertz) {
  for (double hz : {0.0, -5.0, 1e9})
    EXPECT_EQ(FramePacer(hz, false).interval(), FramePacer(60, false).interval()) << hz;
}

}  // namespace
