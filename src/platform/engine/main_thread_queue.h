// Closures posted by worker threads, run by the frame on the main thread.
// A Ticket is a post promised for a given frame: on a deterministic clock the frame waits for
// it at exactly that frame, so the result arrives at the same frame on any machine.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/handle.h"

namespace engine {

class MainThreadQueue {
  struct TicketState;
  struct Shared;

 public:
  class Ticket {
   public:
    Ticket() = default;
    // Thread-safe; call once. A ticket dropped without a post counts as an empty post.
    void Post(std::function<void()> work);
    explicit operator bool() const { return state_ != nullptr; }

   private:
    friend class MainThreadQueue;
    explicit Ticket(std::shared_ptr<TicketState> s) : state_(std::move(s)) {}
    std::shared_ptr<TicketState> state_;
  };

  // What a worker thread keeps instead of the queue: posts through it after the queue has gone
  // are dropped, so a worker never needs to know whether the world still exists.
  class Poster {
   public:
    Poster() = default;
    // Thread-safe. Runs `work` at the next drain, in posting order.
    void Post(std::function<void()> work) const;
    // Thread-safe. Runs `work` at the next drain only if `target` is still alive then.
    void Post(const Living& target, std::function<void()> work) const;
    void Post(std::weak_ptr<const void> target, std::function<void()> work) const;
    explicit operator bool() const { return !shared_.expired(); }

   private:
    friend class MainThreadQueue;
    explicit Poster(std::weak_ptr<Shared> s) : shared_(std::move(s)) {}
    std::weak_ptr<Shared> shared_;
  };

  MainThreadQueue();
  ~MainThreadQueue();

  // Thread-safe: runs at the next drain, in posting order.
  void Post(std::function<void()> work);
  // Thread-safe: runs at the next drain if `target` is alive then (a component, an object, or
  // anything whose lifetime a shared pointer tracks).
  void Post(const Living& target, std::function<void()> work);
  void Post(std::weak_ptr<const void> target, std::function<void()> work);
  Poster poster() const { return Poster(shared_); }

  // Reserves a post due at `dueFrame`. On a deterministic clock it runs at that frame's drain
  // (the drain blocks until the worker has posted); otherwise as soon as it is posted.
  Ticket Reserve(uint64_t dueFrame);

  // Main thread only. Runs due tickets (in reservation order), then plain posts.
  void Drain(uint64_t frame, bool deterministic);

  // True while reserved tickets are outstanding.
  bool HasPending() const;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
