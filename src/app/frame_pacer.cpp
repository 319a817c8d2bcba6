#include "app/frame_pacer.h"

#include <algorithm>

namespace app {

namespace {

// Presents judged at a time; more than a third of them quick means vsync is not honoured.
constexpr int kPresentsJudged = 30;

}  // namespace

FramePacer::FramePacer(double refreshHz, bool vsyncGranted) : vsync_(vsyncGranted) {
  // A display that reports no rate (virtual ones) or a strange one is taken as 60 Hz.
  if (!(refreshHz >= 24 && refreshHz <= 500)) refreshHz = 60;
  interval_ =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / refreshHz));
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, bool presented) {
  if (presented && vsync_) {
    bool measured = lastPresent_ != Clock::time_point{};
    if (measured && now - lastPresent_ < interval_ / 2) ++quickPresents_;
    lastPresent_ = now;
    if (measured && ++presents_ == kPresentsJudged) {
      if (quickPresents_ * 3 > kPresentsJudged) vsync_ = false;
      presents_ = quickPresents_ = 0;
    }
    if (vsync_) {
      next_ = now;  // the present waited for the refresh already
      return now;
    }
  }
  // A frame that ran late is not made up for with a burst of quick ones: the pace starts
  // again from now.
  next_ = std::max(next_ + interval_, now);
  return next_;
}

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, bool presented,
                                               double idleSeconds) {
  const double idle = std::clamp(idleSeconds, 0.0, kLongestSleepSeconds);
  return std::max(Next(now, presented), now + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(idle)));
}

}  // namespace app
