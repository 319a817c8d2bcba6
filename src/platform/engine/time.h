// The engine's clocks: scaled time (frozen at time scale 0), real time and the frame clock,
// which is either a fixed step (headless, tests) or the wall clock (desktop).
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

namespace engine {

// What a part of the frame answers when asked how soon it next has work of its own: seconds of
// real time, 0 for the very next frame, kNothingDue when only input or a post can give it some.
inline constexpr double kNothingDue = std::numeric_limits<double>::infinity();

struct Time {
  double deltaTime = 0;          // scaled seconds of the current frame
  double unscaledDeltaTime = 0;  // real seconds of the current frame
  double time = 0;               // scaled seconds since start
  double realtimeSinceStartup = 0;
  double timeScale = 1;
  uint64_t frameCount = 0;  // number of the current (or last finished) frame
};

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  virtual double NextDelta() = 0;  // seconds since the previous frame
  virtual bool Deterministic() const = 0;
};

class FixedStepClock final : public FrameClock {
 public:
  explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
  double NextDelta() override { return step_; }
  bool Deterministic() const override { return true; }
  double Step() const { return step_; }

 private:
  double step_;
};

class WallClock final : public FrameClock {
 public:
  double NextDelta() override;
  bool Deterministic() const override { return false; }

 private:
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

}  // namespace engine
