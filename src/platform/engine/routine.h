// Timed routines as C++20 coroutines: `Routine Foo() { co_await NextFrame{}; ... }`.
// Waits: NextFrame, EndOfFrame, Seconds (scaled time), RealSeconds, Until(condition), and
// awaiting another Routine runs it to completion first. Parameters are taken by value.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Scheduler;
struct RoutineEntry;

enum class WaitKind { None, NextFrame, EndOfFrame, Scaled, Real, Condition };

class Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine from inside another runs it as part of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() const noexcept {}

  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// Base of the waits: records what the routine waits for in its scheduler entry.
struct WaitAwaiter {
  explicit WaitAwaiter(WaitKind k, double s = 0, std::function<bool()> c = {})
      : kind(k), seconds(s), condition(std::move(c)) {}
  WaitKind kind;
  double seconds;
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

struct NextFrame : WaitAwaiter {
  NextFrame() : WaitAwaiter(WaitKind::NextFrame) {}
};
struct EndOfFrame : WaitAwaiter {
  EndOfFrame() : WaitAwaiter(WaitKind::EndOfFrame) {}
};
struct Seconds : WaitAwaiter {
  explicit Seconds(double s) : WaitAwaiter(WaitKind::Scaled, s) {}
};
struct RealSeconds : WaitAwaiter {
  explicit RealSeconds(double s) : WaitAwaiter(WaitKind::Real, s) {}
};
// Resumes at the first frame (routine phase) where the condition holds; checked on later
// frames only, like NextFrame.
struct Until : WaitAwaiter {
  explicit Until(std::function<bool()> c) : WaitAwaiter(WaitKind::Condition, 0, std::move(c)) {}
};

}  // namespace engine
