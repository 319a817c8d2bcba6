// The running app's object world: scenes and their object trees, the frame, routines, clocks,
// the main-thread queue, the trace and the platform services. Tests make one world each.
#pragma once

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_source.h"
#include "platform/engine/services.h"
#include "platform/engine/ticker.h"
#include "platform/engine/time.h"
#include "platform/engine/trace.h"

namespace engine {

struct RoutineEntry {
  World* world = nullptr;
  Component* owner = nullptr;
  std::coroutine_handle<Routine::promise_type> root;
  std::coroutine_handle<> current;
  WaitKind kind = WaitKind::None;
  uint64_t frame = 0;     // frame at which the wait began
  uint64_t dueFrame = 0;  // end-of-frame waits: the frame whose end resumes it
  double until = 0;
  std::function<bool()> condition;
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

// An asynchronous scene load as a routine sees it.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class World;
  float progress_ = 0;
  bool done_ = false;
};

enum class FramePhase {
  Outside,
  Queue,
  Input,
  Start,
  Hooks,
  Routines,
  Advance,
  Render,
  EndOfFrame,
  Cleanup
};

class World;

// Every call from outside the world runs inside one: the desktop's input phase, a scenario's
// commands between frames. Nested ones are one: the outermost applies a scene load asked for
// inside it as it unwinds (inside a frame, the frame's end does).
class CallIn {
 public:
  explicit CallIn(World& world);
  ~CallIn();
  CallIn(const CallIn&) = delete;
  CallIn& operator=(const CallIn&) = delete;

 private:
  World& world_;
};

class World {
 public:
  // Frames a deterministic scene load takes from its start to its completion.
  static constexpr uint64_t kDeterministicLoadFrames = 30;

  explicit World(std::unique_ptr<FrameClock> clock = std::make_unique<FixedStepClock>());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects
  GameObject& CreateRoot(std::string name, bool active = true);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // "/Root/Child" from the roots of every loaded scene; the first match wins.
  GameObject* Find(std::string_view path) const;
  // Depth-first over every live object.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;

  // Runs fn with creation and enable hooks held back until every object fn builds exists
  // and has its fields set; then the hooks run in creation order. When fn throws, the roots it
  // made are destroyed and none of its components gets a hook, also inside an outer build.
  void Build(const std::function<void()>& fn);

  // The frame
  void Frame();
  const Time& time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  FramePhase phase() const { return phase_; }
  bool deterministic() const { return clock_->Deterministic(); }
  FrameClock& clock() { return *clock_; }

  Trace& trace() { return trace_; }
  MainThreadQueue& queue() { return queue_; }
  Services& services() { return services_; }

  // Between frames: seconds of real time until the world next has work of its own (a post, a
  // start, a scene load, a routine's wait, a frame hook or a ticker that says so), 0 for the
  // next frame, kNothingDue when only input or a post can bring any. A post from another
  // thread wakes a sleeper through the queue's wake-up.
  double NextDueIn() const;

  void AddTicker(Ticker* ticker);
  void RemoveTicker(Ticker* ticker);
  void SetInputPhase(std::function<void()> fn) { inputPhase_ = std::move(fn); }
  void SetRenderPhase(std::function<void()> fn) { renderPhase_ = std::move(fn); }

  // Scenes
  void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
  // The start-up entry: builds the scene at once. Throws std::runtime_error on a bad scene and
  // leaves no half of it behind; std::logic_error inside a frame, a build or a CallIn.
  void StartScene(int index);
  // A request: the scene is built once the CallIn it was asked in has unwound, or at the end
  // of the frame, so the caller and its routine list outlive the call. Asked for outside both
  // (a test's own call), it is its own CallIn. A bad scene becomes the world's failure.
  void LoadScene(int index);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  // -1 before the first scene and after a failed change (the old scene is gone by then).
  int activeScene() const { return activeScene_; }

  // A failure the frame cannot recover from (a bad scene file met while loading).
  void Fail(std::string message);
  const std::optional<std::string>& failure() const { return failure_; }

  // Routines (used by Component and the awaiters)
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  size_t RoutineCount() const;

 private:
  friend class GameObject;
  friend class CallIn;
  friend struct WaitAwaiter;
  void Register(Component& component);
  void ActivateComponent(Component& component);
  void Resume(RoutineEntry& entry);
  void Cancel(RoutineEntry& entry);
  void RunStarts();
  void RunFrameHooks();
  void RunRoutines();
  void RunEndOfFrame();
  void Cleanup();
  void FinishSceneChange();
  void ApplyDeferredLoad();
  void FinishPendingLoad();
  void ReplaceScene(int index, std::unique_ptr<PreparedScene> prepared);
  void BeginWait(RoutineEntry& entry, WaitKind kind, double seconds, std::function<bool()> cond);

  std::unique_ptr<FrameClock> clock_;
  Time time_;
  FramePhase phase_ = FramePhase::Outside;
  Trace trace_;
  MainThreadQueue queue_;
  Services services_;

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // creation order
  int building_ = 0;
  std::vector<Component*> heldBack_;
  bool destroyPending_ = false;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<Ticker*> tickers_;
  std::function<void()> inputPhase_;
  std::function<void()> renderPhase_;

  SceneSource* sceneSource_ = nullptr;
  int activeScene_ = -1;
  struct PendingLoad;
  std::unique_ptr<PendingLoad> pendingLoad_;
  std::optional<int> deferredLoad_;
  int callDepth_ = 0;
  bool changingScene_ = false;
  std::optional<std::string> failure_;
};

}  // namespace engine
