#include "platform/engine/main_thread_queue.h"

#include <algorithm>
#include <chrono>

namespace engine {

struct MainThreadQueue::Shared {
  std::mutex mutex;
  std::condition_variable posted;
  std::vector<std::function<void()>> plain;
  std::vector<std::shared_ptr<TicketState>> tickets;
};

struct MainThreadQueue::TicketState {
  std::weak_ptr<Shared> shared;
  uint64_t dueFrame = 0;
  bool done = false;
  std::function<void()> work;
  ~TicketState() = default;
};

void MainThreadQueue::Ticket::Post(std::function<void()> work) {
  if (!state_) return;
  auto shared = state_->shared.lock();
  if (!shared) return;
  {
    std::lock_guard lock(shared->mutex);
    state_->work = std::move(work);
    state_->done = true;
  }
  shared->posted.notify_all();
}

namespace {

std::function<void()> IfAlive(const Living& target, std::function<void()> work) {
  return [life = std::weak_ptr<LifeToken>(target.Life()), work = std::move(work)] {
    auto token = life.lock();
    if (token && token->alive) work();
  };
}

std::function<void()> IfAlive(std::weak_ptr<const void> target, std::function<void()> work) {
  return [target = std::move(target), work = std::move(work)] {
    if (!target.expired()) work();
  };
}

}  // namespace

void MainThreadQueue::Poster::Post(std::function<void()> work) const {
  auto shared = shared_.lock();
  if (!shared) return;
  {
    std::lock_guard lock(shared->mutex);
    shared->plain.push_back(std::move(work));
  }
  shared->posted.notify_all();
}

void MainThreadQueue::Poster::Post(const Living& target, std::function<void()> work) const {
  Post(IfAlive(target, std::move(work)));
}

void MainThreadQueue::Poster::Post(std::weak_ptr<const void> target,
                                   std::function<void()> work) const {
  Post(IfAlive(std::move(target), std::move(work)));
}

MainThreadQueue::MainThreadQueue() : shared_(std::make_shared<Shared>()) {}
MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::Post(std::function<void()> work) {
  poster().Post(std::move(work));
}

void MainThreadQueue::Post(const Living& target, std::function<void()> work) {
  poster().Post(target, std::move(work));
}

void MainThreadQueue::Post(std::weak_ptr<const void> target, std::function<void()> work) {
  poster().Post(std::move(target), std::move(work));
}

MainThreadQueue::Ticket MainThreadQueue::Reserve(uint64_t dueFrame) {
  auto state = std::make_shared<TicketState>();
  state->shared = shared_;
  state->dueFrame = dueFrame;
  std::lock_guard lock(shared_->mutex);
  shared_->tickets.push_back(state);
  return Ticket(state);
}

void MainThreadQueue::Drain(uint64_t frame, bool deterministic) {
  std::vector<std::function<void()>> run;
  {
    std::unique_lock lock(shared_->mutex);
    auto& tickets = shared_->tickets;
    for (auto it = tickets.begin(); it != tickets.end();) {
      auto& t = *it;
      bool due = deterministic ? t->dueFrame <= frame : t->done;
      if (!due) {
        ++it;
        continue;
      }
      // A ticket whose only owner is this list was dropped by its worker: nothing will come.
      while (!t->done && t.use_count() > 1) {
        shared_->posted.wait_for(lock, std::chrono::milliseconds(2));
      }
      if (t->work) run.push_back(std::move(t->work));
      it = tickets.erase(it);
    }
    for (auto& w : shared_->plain) run.push_back(std::move(w));
    shared_->plain.clear();
  }
  for (auto& w : run) w();
}

bool MainThreadQueue::HasPending() const {
  std::lock_guard lock(shared_->mutex);
  return !shared_->tickets.empty();
}

}  // namespace engine
