#include "platform/engine/world.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
// Floating-point sums of frame steps land a hair short of the wait they should end.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct World::PendingLoad {
  int index = 0;
  uint64_t startFrame = 0;
  std::shared_ptr<SceneLoad> load;
  std::thread worker;
  std::mutex mutex;
  float workerProgress = 0;
  bool workerDone = false;
  std::unique_ptr<PreparedScene> prepared;
  std::string error;

  ~PendingLoad() {
    if (worker.joinable()) worker.join();
  }
};

World::World(std::unique_ptr<FrameClock> clock) : clock_(std::move(clock)) {
  // A ticket that misses its deadline breaks the run's determinism: the run stops there.
  queue_.SetReporter([this](std::string line) { Fail(std::move(line)); });
}

World::~World() {
  pendingLoad_.reset();
  // Routine frames first: their locals may refer to objects.
  for (auto& r : routines_) {
    if (!r->finished && r->root) r->root.destroy();
    r->finished = true;
  }
  routines_.clear();
  components_.clear();
  roots_.clear();
  // Owned services may still unhook themselves from the ticker list, which goes after this.
  services_.Clear();
}

GameObject& World::CreateRoot(std::string name, bool active) {
  auto root = std::make_unique<GameObject>(*this, std::move(name), nullptr);
  root->activeSelf_ = active;
  root->sceneIndex_ = activeScene_;
  GameObject& ref = *root;
  roots_.push_back(std::move(root));
  ref.RefreshActive(true);
  return ref;
}

GameObject* World::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (auto& root : roots_) {
    if (root->destroying_ || root->name_ != first) continue;
    if (GameObject* found = root->Find(rest)) return found;
  }
  return nullptr;
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroying_) return;
    visit(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

void World::Build(const std::function<void()>& fn) {
  const size_t rootsBefore = roots_.size();
  const size_t heldBefore = heldBack_.size();
  ++building_;
  try {
    fn();
  } catch (...) {
    // What the failed build made gets no hooks, not from an outer build either, and leaves no
    // half-built root; the world builds normally again.
    --building_;
    if (heldBack_.size() > heldBefore) heldBack_.resize(heldBefore);
    for (size_t i = rootsBefore; i < roots_.size(); ++i) roots_[i]->Destroy();
    throw;
  }
  if (--building_ > 0) return;
  auto held = std::move(heldBack_);
  heldBack_.clear();
  for (Component* c : held) {
    if (c->IsAlive() && c->owner_->activeInHierarchy()) ActivateComponent(*c);
  }
}

void World::Register(Component& component) {
  static uint64_t order = 0;
  component.order_ = ++order;
  components_.push_back(&component);
}

void World::ActivateComponent(Component& c) {
  if (building_ > 0) {
    if (!c.created_) {
      if (std::find(heldBack_.begin(), heldBack_.end(), &c) == heldBack_.end())
        heldBack_.push_back(&c);
      return;
    }
  }
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (!c.enabled_ && c.IsActiveAndAlive()) {
    c.enabled_ = true;
    c.OnEnable();
  }
}

void World::AddTicker(Ticker* ticker) {
  if (std::find(tickers_.begin(), tickers_.end(), ticker) == tickers_.end())
    tickers_.push_back(ticker);
}

void World::RemoveTicker(Ticker* ticker) {
  // Nulled, not erased: the advance phase may be iterating.
  std::replace(tickers_.begin(), tickers_.end(), ticker, static_cast<Ticker*>(nullptr));
}

// ---- the frame ----

void World::Frame() {
  double dt = clock_->NextDelta();
  time_.frameCount++;
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += dt;
  trace_.SetTime(time_.frameCount, time_.realtimeSinceStartup);

  phase_ = FramePhase::Queue;
  queue_.Drain(time_.frameCount, deterministic());
  phase_ = FramePhase::Input;
  if (inputPhase_) inputPhase_();
  phase_ = FramePhase::Start;
  RunStarts();
  phase_ = FramePhase::Hooks;
  RunFrameHooks();
  phase_ = FramePhase::Routines;
  RunRoutines();
  phase_ = FramePhase::Advance;
  for (size_t i = 0; i < tickers_.size(); ++i) {
    if (tickers_[i]) tickers_[i]->Tick(time_);
  }
  std::erase(tickers_, nullptr);
  phase_ = FramePhase::Render;
  if (renderPhase_) renderPhase_();
  phase_ = FramePhase::EndOfFrame;
  RunEndOfFrame();
  phase_ = FramePhase::Cleanup;
  Cleanup();
  FinishSceneChange();
  phase_ = FramePhase::Outside;
}

double World::NextDueIn() const {
  if (pendingLoad_ || deferredLoad_ || destroyPending_ || queue_.HasWork()) return 0;
  double due = kNothingDue;
  for (const Component* c : components_) {
    if (!c->IsActiveAndAlive()) continue;
    if (!c->started_) return 0;
    if (c->WantsFrame()) due = std::min(due, c->NextFrameIn());
  }
  for (const auto& r : routines_) {
    if (r->finished || r->cancelled) continue;
    switch (r->kind) {
      case WaitKind::Scaled:
        // Scaled time stands still at a time scale of 0: only a change of the scale (a call,
        // in some frame) can bring the wait's end.
        if (time_.timeScale > 0) due = std::min(due, (r->until - time_.time) / time_.timeScale);
        break;
      case WaitKind::Real:
        due = std::min(due, r->until - time_.realtimeSinceStartup);
        break;
      default:
        return 0;  // the next frame, its end, or a condition asked every frame
    }
  }
  for (const Ticker* ticker : tickers_) {
    if (ticker) due = std::min(due, ticker->NextTickIn(time_));
  }
  return std::max(due, 0.0);
}

void World::RunStarts() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.created_ && !c.started_ && c.IsActiveAndAlive()) {
      c.started_ = true;
      c.OnStart();
    }
  }
}

void World::RunFrameHooks() {
  size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component& c = *components_[i];
    if (c.started_ && c.WantsFrame() && c.IsActiveAndAlive()) c.OnFrame();
  }
}

// ---- routines ----

void World::StartRoutine(Component& owner, Routine routine) {
  if (!owner.IsActiveAndAlive()) return;
  auto handle = routine.Release();
  if (!handle) return;
  auto entry = std::make_unique<RoutineEntry>();
  entry->world = this;
  entry->owner = &owner;
  entry->root = handle;
  entry->current = handle;
  handle.promise().entry = entry.get();
  RoutineEntry& ref = *entry;
  routines_.push_back(std::move(entry));
  Resume(ref);
}

void World::BeginWait(RoutineEntry& e, WaitKind kind, double seconds, std::function<bool()> cond) {
  e.kind = kind;
  e.frame = time_.frameCount;
  e.condition = std::move(cond);
  switch (kind) {
    case WaitKind::Scaled:
      e.until = time_.time + seconds;
      break;
    case WaitKind::Real:
      e.until = time_.realtimeSinceStartup + seconds;
      break;
    case WaitKind::EndOfFrame:
      // Inside a frame before its end: this frame's end. Otherwise the next frame's.
      e.dueFrame = (phase_ == FramePhase::Outside || phase_ == FramePhase::EndOfFrame ||
                    phase_ == FramePhase::Cleanup)
                       ? time_.frameCount + 1
                       : time_.frameCount;
      break;
    default:
      break;
  }
}

void World::Resume(RoutineEntry& e) {
  e.kind = WaitKind::None;
  e.running = true;
  e.current.resume();
  e.running = false;
  if (e.root.done() || e.cancelled) {
    e.root.destroy();
    e.finished = true;
  }
}

void World::Cancel(RoutineEntry& e) {
  if (e.finished) return;
  if (e.running) {
    e.cancelled = true;  // destroyed when it next suspends
    return;
  }
  e.root.destroy();
  e.finished = true;
}

void World::StopRoutines(const Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i]->owner == &owner) Cancel(*routines_[i]);
  }
}

size_t World::RoutineCount() const {
  return std::count_if(routines_.begin(), routines_.end(),
                       [](const auto& r) { return !r->finished && !r->cancelled; });
}

void World::RunRoutines() {
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished || e.running || e.cancelled || e.frame >= time_.frameCount) continue;
    bool ready = false;
    switch (e.kind) {
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::Scaled:
        ready = time_.time + kTimeEpsilon >= e.until;
        break;
      case WaitKind::Real:
        ready = time_.realtimeSinceStartup + kTimeEpsilon >= e.until;
        break;
      case WaitKind::Condition:
        ready = e.condition && e.condition();
        break;
      default:
        break;
    }
    // A condition may have stopped its own routine (destroyed its object): its frame is gone.
    if (ready && !e.finished && !e.cancelled) Resume(e);
  }
}

void World::RunEndOfFrame() {
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished || e.running || e.kind != WaitKind::EndOfFrame) continue;
    if (e.dueFrame <= time_.frameCount) Resume(e);
  }
}

// ---- end of frame ----

void World::Cleanup() {
  std::erase_if(routines_, [](const auto& r) { return r->finished; });
  if (!destroyPending_) return;
  // Hooks first (they may still look at their objects), then forget, then free. A hook may
  // destroy more, anywhere in the tree: walk again until nothing new is pending.
  std::function<void(GameObject&)> hooks = [&](GameObject& o) {
    if (o.destroying_) {
      o.RunDestroyHooks();
      return;
    }
    for (size_t i = 0; i < o.children_.size(); ++i) hooks(*o.children_[i]);
  };
  while (destroyPending_) {
    destroyPending_ = false;
    for (size_t i = 0; i < roots_.size(); ++i) hooks(*roots_[i]);
  }
  std::erase_if(components_, [](Component* c) { return !c->IsAlive() || c->destroying_; });
  std::erase_if(heldBack_, [](Component* c) { return !c->IsAlive() || c->destroying_; });
  // An object a listener still runs for stays (dead) until a later cleanup.
  auto freeable = [this](const auto& o) {
    if (!o->destroying_) return false;
    if (!o->Pinned()) return true;
    destroyPending_ = true;
    return false;
  };
  std::function<void(GameObject&)> prune = [&](GameObject& o) {
    std::erase_if(o.children_, freeable);
    for (auto& child : o.children_) prune(*child);
  };
  std::erase_if(roots_, freeable);
  for (auto& root : roots_) prune(*root);
  std::erase_if(routines_, [](const auto& r) { return r->finished; });
}

// ---- scenes ----

CallIn::CallIn(World& world) : world_(world) {
  ++world_.callDepth_;
}

CallIn::~CallIn() {
  if (--world_.callDepth_ == 0 && world_.phase_ == FramePhase::Outside) world_.ApplyDeferredLoad();
}

void World::StartScene(int index) {
  if (!sceneSource_) throw std::logic_error("no scene source");
  if (phase_ != FramePhase::Outside || callDepth_ > 0 || building_ > 0 || changingScene_) {
    throw std::logic_error("scene " + std::to_string(index) +
                           ": started from inside the world; LoadScene asks for it there");
  }
  trace_.Write("scene", std::to_string(index) + " loading");
  ReplaceScene(index, sceneSource_->Prepare(index, [](float) {}));
}

void World::LoadScene(int index) {
  if (!sceneSource_) throw std::logic_error("no scene source");
  trace_.Write("scene", std::to_string(index) + " loading");
  // The caller (a listener, a hook, a routine) and the routine list must outlive the call.
  deferredLoad_ = index;
  if (phase_ == FramePhase::Outside && callDepth_ == 0) ApplyDeferredLoad();
}

void World::ApplyDeferredLoad() {
  // Asked for by a build (a creation hook, say): the frame's end applies it.
  if (building_ > 0 || changingScene_) return;
  std::optional<int> index = std::exchange(deferredLoad_, std::nullopt);
  if (!index) return;
  try {
    ReplaceScene(*index, sceneSource_->Prepare(*index, [](float) {}));
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(int index) {
  auto load = std::make_shared<SceneLoad>();
  if (!sceneSource_ || pendingLoad_) {
    Fail(pendingLoad_ ? "scene " + std::to_string(index) + ": another scene is still loading"
                      : "no scene source");
    return load;
  }
  trace_.Write("scene", std::to_string(index) + " loading");
  pendingLoad_ = std::make_unique<PendingLoad>();
  PendingLoad& p = *pendingLoad_;
  p.index = index;
  p.startFrame = time_.frameCount;
  p.load = load;
  p.worker = std::thread([&p, source = sceneSource_, index] {
    std::unique_ptr<PreparedScene> prepared;
    std::string error;
    try {
      prepared = source->Prepare(index, [&p](float f) {
        std::lock_guard lock(p.mutex);
        p.workerProgress = std::clamp(f, 0.0f, 1.0f);
      });
    } catch (const std::exception& e) {
      error = e.what();
    }
    std::lock_guard lock(p.mutex);
    p.prepared = std::move(prepared);
    p.error = error.empty() && !p.prepared ? "scene preparation returned nothing" : error;
    p.workerDone = true;
  });
  return load;
}

void World::FinishSceneChange() {
  ApplyDeferredLoad();
  FinishPendingLoad();
}

void World::FinishPendingLoad() {
  if (!pendingLoad_) return;
  PendingLoad& p = *pendingLoad_;
  bool due;
  float progress;
  if (deterministic()) {
    uint64_t elapsed = time_.frameCount - p.startFrame;
    progress = 0.9f * std::min(1.0f, float(elapsed) / float(kDeterministicLoadFrames));
    due = elapsed >= kDeterministicLoadFrames;
  } else {
    std::lock_guard lock(p.mutex);
    progress = 0.9f * p.workerProgress;
    due = p.workerDone;
  }
  p.load->progress_ = progress;
  if (!due) return;
  p.worker.join();
  auto pending = std::move(pendingLoad_);
  if (!pending->error.empty()) {
    Fail(pending->error);
    return;
  }
  try {
    ReplaceScene(pending->index, std::move(pending->prepared));
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  pending->load->progress_ = 1.0f;
  pending->load->done_ = true;
}

void World::ReplaceScene(int index, std::unique_ptr<PreparedScene> prepared) {
  for (auto& root : roots_) {
    if (!root->survives_ && !root->destroying_) root->Destroy();
  }
  Cleanup();
  activeScene_ = index;
  changingScene_ = true;
  try {
    Build([&] { prepared->Build(*this, index); });
  } catch (...) {
    // Half a scene is worse than none: what the failed build made goes at once. The old scene
    // is gone already, so no scene is active.
    changingScene_ = false;
    activeScene_ = -1;
    Cleanup();
    throw;
  }
  changingScene_ = false;
  for (auto& root : roots_) {
    if (root->sceneIndex_ < 0) root->SetSceneIndex(index);
  }
  // The parsed file and the decoders' scratch buffers are gone now: a scene change is when the
  // heap gives what it no longer holds back to the system.
  prepared.reset();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  trace_.Write("scene", std::to_string(index) + " loaded");
}

void World::Fail(std::string message) {
  if (!failure_) failure_ = std::move(message);
}

}  // namespace engine
