// Keeps the window's frames to the display's pace: after each frame, when the next is due.
// Presents that wait for the display's refresh pace themselves; anything else waits on a timer.
#pragma once

#include <chrono>

namespace app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `vsyncGranted`: the renderer says its presents wait for the refresh. Some drivers say so
  // and return at once; the pacer notices and keeps time itself.
  FramePacer(double refreshHz, bool vsyncGranted);

  // After a frame that presented a picture (or not, when nothing changed): when the next
  // frame is due: `now` when it is late already.
  Clock::time_point Next(Clock::time_point now, bool presented);
  // As above, and not before `idleSeconds` from now (how soon the world next has work, its
  // NextDueIn), though never later than kLongestSleepSeconds from now.
  Clock::time_point Next(Clock::time_point now, bool presented, double idleSeconds);
  // The frame clock takes a longer pause for a stall and holds the time it counts to a
  // quarter of a second.
  static constexpr double kLongestSleepSeconds = 0.2;
  bool trustsVsync() const { return vsync_; }
  Clock::duration interval() const { return interval_; }

 private:
  Clock::duration interval_;
  bool vsync_;
  Clock::time_point next_{};
  Clock::time_point lastPresent_{};
  int presents_ = 0;       // presents measured in the current window of them
  int quickPresents_ = 0;  // of those, the ones that came far sooner than a refresh
};

}  // namespace app
