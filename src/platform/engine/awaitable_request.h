// A platform request a routine can wait on: `auto answer = co_await request;`.
// The service fills it in on the main thread; the routine resumes on the next routine phase.
#pragma once

#include <memory>
#include <optional>

#include "platform/engine/routine.h"

namespace engine {

template <class T>
class AwaitableRequest {
  struct State {
    std::optional<T> value;
  };

 public:
  AwaitableRequest() : state_(std::make_shared<State>()) {}

  // The service's side: called once with the answer.
  void Complete(T value) const { state_->value = std::move(value); }
  bool IsDone() const { return state_->value.has_value(); }

  auto operator co_await() const {
    struct Awaiter : WaitAwaiter {
      explicit Awaiter(std::shared_ptr<State> s)
          : WaitAwaiter(WaitKind::Condition, 0, [s] { return s->value.has_value(); }),
            state(std::move(s)) {}
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->value.has_value(); }
      T await_resume() const { return *state->value; }
    };
    return Awaiter(state_);
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
