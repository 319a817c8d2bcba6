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

namespace engine {

class MainThreadQueue {
  struct TicketState;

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

  MainThreadQueue();
  ~MainThreadQueue();

  // Thread-safe: runs at the next drain, in posting order.
  void Post(std::function<void()> work);

  // Reserves a post due at `dueFrame`. On a deterministic clock it runs at that frame's drain
  // (the drain blocks until the worker has posted); otherwise as soon as it is posted.
  Ticket Reserve(uint64_t dueFrame);

  // Main thread only. Runs due tickets (in reservation order), then plain posts.
  void Drain(uint64_t frame, bool deterministic);

  // True while reserved tickets are outstanding.
  bool HasPending() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace engine
