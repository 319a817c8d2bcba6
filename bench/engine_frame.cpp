// Cost of the runtime's frame and of a timed routine's life, on a fixed-step clock.
#include <benchmark/benchmark.h>

#include "platform/engine/world.h"

namespace {

class Spinner : public engine::Component {
 public:
  float angle = 0;

 protected:
  void OnFrame() override { angle += static_cast<float>(world().time().deltaTime); }
};

class Idle : public engine::Component {
 public:
  engine::Routine WaitLong() { co_await engine::Seconds(1e9); }

 protected:
  bool WantsFrame() const override { return false; }
};

class OneWait : public engine::Component {
 public:
  int finished = 0;
  engine::Routine Once() {
    co_await engine::NextFrame{};
    ++finished;
  }

 protected:
  bool WantsFrame() const override { return false; }
};

// 200 objects, 20 of them with a per-frame hook, and 50 routines waiting on a timer.
void BM_FrameOfBusyScene(benchmark::State& state) {
  engine::World world;
  auto& root = world.CreateRoot("Root");
  Idle* idle = nullptr;
  for (int i = 0; i < 199; ++i) {
    auto& object = root.AddChild("Object" + std::to_string(i));
    if (i < 20) object.AddComponent<Spinner>();
    if (i == 20) idle = &object.AddComponent<Idle>();
  }
  world.Frame();
  for (int i = 0; i < 50; ++i) idle->StartRoutine(idle->WaitLong());
  for (auto _ : state) world.Frame();
  state.counters["routines"] = static_cast<double>(world.RoutineCount());
}
BENCHMARK(BM_FrameOfBusyScene);

// Start a routine that waits one frame, and run the frame that finishes it.
void BM_RoutineStartAndFinish(benchmark::State& state) {
  engine::World world;
  auto& runner = world.CreateRoot("Runner").AddComponent<OneWait>();
  world.Frame();
  for (auto _ : state) {
    runner.StartRoutine(runner.Once());
    world.Frame();
  }
  if (runner.finished != static_cast<int>(state.iterations())) state.SkipWithError("lost routine");
}
BENCHMARK(BM_RoutineStartAndFinish);

// The bare frame, for comparison.
void BM_EmptyFrame(benchmark::State& state) {
  engine::World world;
  for (auto _ : state) world.Frame();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
