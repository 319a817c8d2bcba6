// Closures posted by worker threads, run by the frame on the main thread.
// A Ticket is a post promised for a given frame: on a deterministic clock the frame waits for
// it at exactly that frame, so the result arrives at the same frame on any machine.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/weak_target.h"

namespace engine {

// The order of a drain: due tickets in reservation order, then plain posts in posting order.
// What a closure posts while it runs (itself, or through a worker it waits for) runs right
// after it, ahead of the rest of the drain, so a hand-over that settles inside a closure keeps
// its place in the frame. A drain asked for while one runs does nothing: the running drain
// takes up what is new. After kMaxFollowUps closures taken up that way, new posts wait for the
// next frame, so a closure that posts itself again cannot hold the frame forever.
class MainThreadQueue {
  struct TicketState;
  struct Promise;
  struct Shared;

 public:
  static constexpr int kMaxFollowUps = 10000;
  static constexpr std::chrono::milliseconds kDefaultTicketDeadline{10000};

  class Ticket {
   public:
    Ticket() = default;
    // Thread-safe; the first post counts, later ones are dropped. Once the last copy of a
    // ticket is gone without a post, the ticket counts as posted empty.
    void Post(std::function<void()> work);
    // Thread-safe: the post runs only if `target` is still alive when the drain reaches it.
    void Post(WeakTarget target, std::function<void()> work);
    explicit operator bool() const { return promise_ != nullptr; }

   private:
    friend class MainThreadQueue;
    explicit Ticket(std::shared_ptr<Promise> p) : promise_(std::move(p)) {}
    std::shared_ptr<Promise> promise_;
  };

  // What a worker thread keeps instead of the queue: posts through it after the queue has gone
  // are dropped, so a worker never needs to know whether the world still exists.
  class Poster {
   public:
    Poster() = default;
    // Thread-safe. Runs `work` at the next drain, in posting order.
    void Post(std::function<void()> work) const;
    // Thread-safe. Runs `work` at the next drain only if `target` is still alive then.
    void Post(WeakTarget target, std::function<void()> work) const;
    explicit operator bool() const { return !shared_.expired(); }

   private:
    friend class MainThreadQueue;
    explicit Poster(std::weak_ptr<Shared> s) : shared_(std::move(s)) {}
    std::weak_ptr<Shared> shared_;
  };

  MainThreadQueue();
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  // Thread-safe: runs at the next drain, in posting order.
  void Post(std::function<void()> work);
  // Thread-safe: runs at the next drain if `target` is alive then.
  void Post(WeakTarget target, std::function<void()> work);
  Poster poster() const { return Poster(shared_); }

  // Reserves a post due at `dueFrame`. On a deterministic clock it runs at that frame's drain
  // (the drain waits until the worker has posted, at most the ticket deadline); otherwise as
  // soon as it is posted. `name` says whose ticket it is when it misses its deadline.
  Ticket Reserve(uint64_t dueFrame, std::string name = {});

  // Main thread. Runs what is due, in the order described above. A ticket that misses its
  // deadline counts as empty (its later post is dropped) and is reported, one line naming it.
  void Drain(uint64_t frame, bool deterministic);

  // True while reserved tickets are outstanding.
  bool HasPending() const;
  // True when a drain now would run something: a plain post or a settled ticket.
  bool HasWork() const;
  // Called on the posting thread after every post and settled ticket, under the queue's lock
  // (so it is never called once replaced): what wakes a main thread asleep between frames.
  // It must not post.
  void SetWakeUp(std::function<void()> wakeUp);

  // How long a deterministic drain waits for one ticket's post.
  void SetTicketDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
  // Where missed deadlines are reported (the world's failure); standard error when unset.
  void SetReporter(std::function<void(std::string)> reporter) { reporter_ = std::move(reporter); }

 private:
  // Takes what is due now onto the back of `run`, last first, so `run` pops in drain order.
  void TakeDue(uint64_t frame, bool deterministic, std::vector<std::function<void()>>& run,
               std::vector<std::string>& missed);
  void Report(std::string line) const;

  std::shared_ptr<Shared> shared_;
  std::chrono::milliseconds deadline_ = kDefaultTicketDeadline;
  std::function<void(std::string)> reporter_;
  bool draining_ = false;
  std::vector<std::function<void()>> run_;  // the running drain's stack, kept for its capacity
};

}  // namespace engine
