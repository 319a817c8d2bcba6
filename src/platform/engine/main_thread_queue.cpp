/*
 * Carries closures from worker threads to the main thread through one mutex-guarded shared block.
 * Workers append plain posts or settle a reserved ticket; a drain moves what is due onto its own
 * stack under the lock, runs it with the lock released, and looks for newly due work after each
 * closure. The queue owns the shared block while posters and promises hold it weakly, so a post
 * that comes after the queue has gone is dropped.
 */
#include "platform/engine/main_thread_queue.h"

#include <algorithm>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <utility>

namespace engine {

struct MainThreadQueue::Shared {
  std::mutex mutex;
  std::condition_variable settled;
  std::vector<std::function<void()>> plain;
  std::vector<std::shared_ptr<TicketState>> tickets;
  uint64_t reserved = 0;
  std::function<void()> wakeUp;

  // Under `mutex`.
  void WakeLocked() const {
    if (wakeUp) wakeUp();
  }
};

// A reservation as the queue keeps it; guarded by Shared::mutex.
struct MainThreadQueue::TicketState {
  uint64_t dueFrame = 0;
  std::string name;
  bool settled = false;  // posted, dropped by its worker, or given up at its deadline
  std::function<void()> work;
};

// Shared by the copies of one ticket: the last copy to go settles what was never posted.
struct MainThreadQueue::Promise {
  std::weak_ptr<Shared> shared;
  std::shared_ptr<TicketState> state;

  void Settle(std::function<void()> work) {
    auto queue = shared.lock();
    if (!queue) return;
    // Outlives the lock scope below, because destroying a closure that holds a ticket's last copy
    // re-enters Settle, which may lock this same non-recursive mutex.
    std::function<void()> unused;
    {
      std::lock_guard lock(queue->mutex);
      if (state->settled) {
        unused = std::move(work);  // destroyed outside the lock: it may hold tickets
      } else {
        state->work = std::move(work);
        state->settled = true;
        queue->WakeLocked();
      }
    }
    queue->settled.notify_all();
  }
  // After a real post the state is already settled, so this empty one changes nothing.
  ~Promise() { Settle({}); }
};

namespace {

// The target is tested when the closure runs, not when it is posted; for a dead target the wrapper
// still settles its ticket but does nothing.
std::function<void()> IfAlive(WeakTarget target, std::function<void()> work) {
  return [target = std::move(target), work = std::move(work)] {
    if (target.Alive()) work();
  };
}

}  // namespace

void MainThreadQueue::Ticket::Post(std::function<void()> work) {
  if (promise_) promise_->Settle(std::move(work));
}

void MainThreadQueue::Ticket::Post(WeakTarget target, std::function<void()> work) {
  Post(IfAlive(std::move(target), std::move(work)));
}

void MainThreadQueue::Poster::Post(std::function<void()> work) const {
  auto shared = shared_.lock();
  if (!shared) return;
  {
    std::lock_guard lock(shared->mutex);
    shared->plain.push_back(std::move(work));
    shared->WakeLocked();
  }
}

void MainThreadQueue::Poster::Post(WeakTarget target, std::function<void()> work) const {
  Post(IfAlive(std::move(target), std::move(work)));
}

MainThreadQueue::MainThreadQueue() : shared_(std::make_shared<Shared>()) {}
MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::Post(std::function<void()> work) {
  poster().Post(std::move(work));
}

void MainThreadQueue::Post(WeakTarget target, std::function<void()> work) {
  poster().Post(std::move(target), std::move(work));
}

MainThreadQueue::Ticket MainThreadQueue::Reserve(uint64_t dueFrame, std::string name) {
  auto state = std::make_shared<TicketState>();
  state->dueFrame = dueFrame;
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->reserved;
    // Counted up first, so an unnamed third reservation reads #3, while a given name is shown in
    // quotes.
    state->name = name.empty() ? "#" + std::to_string(shared_->reserved) : '"' + name + '"';
    shared_->tickets.push_back(state);
  }
  auto promise = std::make_shared<Promise>();
  promise->shared = shared_;
  promise->state = std::move(state);
  return Ticket(std::move(promise));
}

void MainThreadQueue::TakeDue(uint64_t frame, bool deterministic,
                              std::vector<std::function<void()>>& run,
                              std::vector<std::string>& missed) {
  size_t first = run.size();
  {
    std::unique_lock lock(shared_->mutex);
    auto& tickets = shared_->tickets;
    for (auto it = tickets.begin(); it != tickets.end();) {
      TicketState& t = **it;
      // A deterministic drain skips only tickets of later frames and waits for the rest; otherwise
      // unsettled tickets are skipped, so the wait below returns at once.
      if (deterministic ? t.dueFrame > frame : !t.settled) {
        ++it;
        continue;
      }
      if (!shared_->settled.wait_for(lock, deadline_, [&t] { return t.settled; })) {
        // Marking it settled here makes Settle discard a post that arrives late.
        t.settled = true;
        missed.push_back("main-thread queue: ticket " + t.name + " due at frame " +
                         std::to_string(t.dueFrame) + " was not posted within " +
                         std::to_string(deadline_.count()) + " ms; it counts as empty");
      }
      // Only its closure could hold tickets, and that leaves before the state goes.
      if (t.work) run.push_back(std::exchange(t.work, nullptr));
      it = tickets.erase(it);
    }
    for (auto& w : shared_->plain) run.push_back(std::move(w));
    shared_->plain.clear();
  }
  // Only the part added by this call is reversed: tickets A and B and plain post C become C, B, A,
  // so popping from the back runs A first, and follow-ups land above older work.
  std::reverse(run.begin() + static_cast<std::ptrdiff_t>(first), run.end());
}

void MainThreadQueue::Drain(uint64_t frame, bool deterministic) {
  if (draining_) return;
  draining_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{draining_};
  std::vector<std::string> missed;
  run_.clear();
  TakeDue(frame, deterministic, run_, missed);
  int followUps = 0;
  try {
    while (!run_.empty()) {
      auto work = std::move(run_.back());
      run_.pop_back();
      work();
      // Destroying the closure now settles tickets whose last copy it held; otherwise the next
      // TakeDue could wait out the deadline for them.
      work = nullptr;
      // The limit is tested before a batch is taken, so the last batch may pass it; later posts
      // stay in the shared lists for the next drain.
      if (followUps < kMaxFollowUps) {
        size_t before = run_.size();
        TakeDue(frame, deterministic, run_, missed);
        followUps += static_cast<int>(run_.size() - before);
      }
    }
  } catch (...) {
    // A throwing closure discards the rest of the stack, but missed deadlines are still reported
    // before the exception goes on.
    run_.clear();
    for (auto& line : missed) Report(std::move(line));
    throw;
  }
  for (auto& line : missed) Report(std::move(line));
}

bool MainThreadQueue::HasPending() const {
  std::lock_guard lock(shared_->mutex);
  return !shared_->tickets.empty();
}

bool MainThreadQueue::HasWork() const {
  std::lock_guard lock(shared_->mutex);
  return !shared_->plain.empty() || std::any_of(shared_->tickets.begin(), shared_->tickets.end(),
                                                [](const auto& ticket) { return ticket->settled; });
}

void MainThreadQueue::SetWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(shared_->mutex);
  shared_->wakeUp = std::move(wakeUp);
}

void MainThreadQueue::Report(std::string line) const {
  if (reporter_) {
    reporter_(std::move(line));
  } else {
    std::cerr << line << "\n";
  }
}

}  // namespace engine
